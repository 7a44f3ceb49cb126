#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"
#include "game/sim/sim_interface.hpp"

namespace engine {
class Label;
}

namespace hud {
class HudAvatar;
class InventoryWindow;
class ItemCard;
}  // namespace hud

namespace ui {
class BigButton;
class CurrencyPill;
class MedBar;
}  // namespace ui

namespace intro {
class IntroCena;
}

namespace scenes {

class AvatarPicker;
class LobbySlot;
class LobbyStage;
class OutfitWindow;

// The home screen of a signed-in player: the selected class as a card
// (portrait, name, level, experience, its look, its equipment), the
// account's gold and gems, and a menu into the hub city, the character
// screen, the settings and out. From the card the player changes the
// portrait, the look and the equipment (through the bag window), and can
// watch the prologue again. It reads and changes the account only through
// the account service.
class Lobby : public engine::Control {
  public:
    static constexpr const char* TITULO = "QUELVAR";
    static constexpr float SLOT_PX = 88.0f;
    // The equipment grid, three columns by four rows; "" is an empty cell.
    static constexpr std::array<const char*, 12> GRID = {"amuleto",  "capacete", "mochila", "arma",
                                                         "armadura", "escudo",   "anel",    "calca",
                                                         "anel2",    "",         "bota",    ""};
    static constexpr int CAMADA_HISTORIA = 30;
    static constexpr float AVATAR_PX = 104.0f;
    static constexpr engine::Vector2 XP_BAR{250, 30};
    static constexpr float MENU_MIN_W = 400.0f;

    struct MenuItem {
        const char* texto;
        const char* variante;
        const char* tamanho;
        const char* icone;
    };
    static constexpr std::array<MenuItem, 4> MENU = {{
        {"Entrar na cidade", "esmeralda", "XL", "svg:castle-turret"},
        {"Personagem", "pedra", "LG", "person"},
        {"Configurações", "pedra", "LG", "gear"},
        {"Sair", "sangue", "LG", "exit"},
    }};
    // A menu button's text size: a text of more than 10 characters is
    // smaller and keeps clear of the icon.
    static int menu_font_px(std::string_view tamanho, std::string_view texto);
    static float menu_margem(std::string_view texto);

    Lobby();
    ~Lobby() override;

    void refresh_character();
    void open_bag();
    void open_outfit();
    void open_avatar_picker();

    void rever_historia();
    void entrar_na_cidade();
    void personagem();
    void configuracoes();
    void sair();

    // What the screen shows, for the tests' eyes.
    LobbySlot* slot(std::string_view nome) const;
    engine::Label* label(std::string_view nome) const;
    ui::BigButton* botao(std::string_view texto) const;
    ui::CurrencyPill& gold_pill() const { return *ouro_; }
    ui::CurrencyPill& gem_pill() const { return *gemas_; }
    ui::MedBar& xp_bar() const { return *xp_; }
    hud::HudAvatar& avatar_badge() const { return *avatar_; }
    hud::InventoryWindow* bag() const { return bag_; }
    AvatarPicker* avatar_picker() const { return picker_; }
    OutfitWindow* outfit_window() const { return outfit_; }
    LobbyStage& stage() const { return *stage_; }
    // The prologue while it is replayed.
    intro::IntroCena* historia() const;
    hud::ItemCard* tooltip_card() const;
    hud::ItemCard* info_card() const;
    // The entity the bag window shows.
    const sim::EntityPtr& bag_entity() const { return bag_ent_; }
    bool troca_pendente() const { return troca_pendente_; }
    bool busy() const { return busy_; }

  protected:
    void on_enter_tree() override;

  private:
    void montar();
    void montar_topo(engine::Control* pai);
    void montar_card(engine::Control* pai);
    void montar_menu(engine::Control* pai);
    void mostrar_jogador(const engine::Dictionary& p);
    void slot_input(LobbySlot* s, const engine::InputEvent& ev);
    void slot_hover(LobbySlot* s, engine::Vector2 tela);
    void abrir_info(const std::string& id);
    void remover_tip();
    void remover_info();
    // A bag change: an item id to equip, or a slot name to empty.
    void troca_bolsa(bool equipar, const std::string& valor);
    engine::Task<void> esperar_troca(std::string op, engine::Dictionary args, std::string cls,
                                     engine::Dictionary antes);
    engine::Task<void> sair_tarefa();
    engine::Vector2 tela() const;
    bool mostrado() const;

    bool montado_ = false;
    bool busy_ = false;
    bool troca_pendente_ = false;
    std::map<std::string, LobbySlot*, std::less<>> slots_;
    std::map<std::string, engine::Label*, std::less<>> labels_;
    std::map<std::string, ui::BigButton*, std::less<>> botoes_;
    ui::CurrencyPill* ouro_ = nullptr;
    ui::CurrencyPill* gemas_ = nullptr;
    ui::MedBar* xp_ = nullptr;
    hud::HudAvatar* avatar_ = nullptr;
    engine::Control* palco_ = nullptr;
    // The windows' layer under the toasts.
    engine::Control* janelas_ = nullptr;
    hud::InventoryWindow* bag_ = nullptr;
    AvatarPicker* picker_ = nullptr;
    OutfitWindow* outfit_ = nullptr;
    LobbyStage* stage_ = nullptr;
    engine::NodeRef historia_;
    engine::NodeRef camada_historia_;
    sim::EntityPtr bag_ent_;
    engine::NodeRef tip_;
    LobbySlot* tip_slot_ = nullptr;
    engine::NodeRef info_;
};

}  // namespace scenes
