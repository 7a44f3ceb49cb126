#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node_ref.hpp"
#include "game/sim/sim_interface.hpp"
#include "ui/med_window.hpp"

namespace engine {
class Control;
class GridContainer;
class Label;
class Texture;
}  // namespace engine

namespace ui {
class MedSlot;
}

namespace hud {

class ItemCompare;

// One character's equipment and bag: the nine equipment slots, 24 bag cells
// (the potion stacks first, then the bag's items) and a footer with attack,
// defence, maximum health and gold. Hovering shows item cards, a click or a
// tap opens an info card with its buttons, and items may be dragged between
// the bag and their slots. It changes nothing itself: it asks its owner with
// `equip_requested` and `unequip_requested`, and the owner calls `refresh`
// after every change it makes or receives.
class InventoryWindow : public ui::MedWindow {
  public:
    static constexpr float SLOT_PX = 72.0f;
    static constexpr int GRID_COLS = 6;
    static constexpr int MAX_SLOTS = 24;
    static constexpr float DRAG_MIN = 10.0f;
    static inline const std::map<std::string, std::string, std::less<>> SLOT_NAMES = {
        {"arma", "Arma"},         {"escudo", "Escudo"},   {"capacete", "Capacete"},
        {"armadura", "Armadura"}, {"calca", "Calca"},     {"bota", "Botas"},
        {"anel", "Anel"},         {"amuleto", "Amuleto"}, {"mochila", "Mochila"},
    };
    // The equipment grid, three columns by four rows; "" is a gap.
    static constexpr std::array<const char*, 12> EQUIP_GRID = {
        "amuleto", "capacete", "mochila", "arma", "armadura", "escudo",
        "anel",    "calca",    "",        "",     "bota",     ""};
    // The tint of a bag item the character cannot wear.
    static constexpr engine::Color TINT_VETADO{1.0f, 0.55f, 0.5f, 1.0f};
    // The opacity of cells past the bag's capacity.
    static constexpr float ALFA_FORA = 0.35f;

    InventoryWindow();

    // The picture named by a data file's "imagem", which is read under
    // "assets/" only and must be a plain relative path; none when it is not,
    // or when the file is missing.
    static std::shared_ptr<engine::Texture> imagem(std::string_view rel);
    // The item's picture; none without "imagem" or its file.
    static std::shared_ptr<engine::Texture> icon_of(const std::string& id);

    // Binds the character and refreshes.
    void setup(sim::EntityPtr who);
    void refresh();
    void fit_to(engine::Vector2 screen);

    // The item under a key (an equipment slot's name, or a bag cell's index):
    // "" for potion cells and empty places.
    std::string item_at(const engine::Variant& key, bool is_equip) const;

    void open_info(const std::string& id, const engine::Variant& key, bool is_equip);
    void close_info();

    void begin_drag(const std::string& id, const engine::Variant& key, bool is_equip,
                    engine::Vector2 at);
    void update_drag(engine::Vector2 at);
    void end_drag(engine::Vector2 at);
    bool is_dragging() const { return drag_.has_value(); }

    // What is shown, for the owner's and the tests' eyes.
    ui::MedSlot* equip_slot(std::string_view slot) const;
    ui::MedSlot* bag_cell(int i) const;
    engine::GridContainer* bag_grid() const { return grade_; }
    engine::Label* footer_value(std::string_view caption) const;
    ItemCompare* info_card() const;
    ItemCompare* tip() const;
    engine::Control* ghost() const;

    sim::EntityPtr entity;
    bool touch_mode = false;

    engine::Signal<const std::string&> equip_requested;
    engine::Signal<const std::string&> unequip_requested;

  private:
    struct Press {
        std::string id;
        engine::Variant key;
        bool is_equip = false;
        engine::Vector2 at;
    };
    struct Drag {
        std::string id;
        engine::Variant key;
        bool is_equip = false;
    };

    ui::MedSlot* novo_slot(engine::Node* onde, const std::string& nome);
    void slot_input(ui::MedSlot* slot, const engine::Variant& key, bool is_equip,
                    const engine::InputEvent& ev);
    void show_tip(const engine::Variant& key, bool is_equip, engine::Vector2 at);
    void hide_tip();
    void largar_arrasto();
    engine::Vector2 screen_size() const;
    void som(const char* nome, float pitch = 1.0f) const;
    bool sobre(const engine::Control* c, engine::Vector2 at) const;

    std::map<std::string, ui::MedSlot*, std::less<>> slots_;
    std::map<std::string, engine::Label*, std::less<>> legendas_;
    std::array<ui::MedSlot*, MAX_SLOTS> celulas_{};
    engine::GridContainer* grade_ = nullptr;
    std::map<std::string, engine::Label*, std::less<>> rodape_;
    std::vector<std::string> pilhas_;

    engine::NodeRef tip_;
    engine::Variant tip_key_;
    bool tip_equip_ = false;
    engine::NodeRef info_;
    engine::NodeRef ghost_;
    std::optional<Press> press_;
    std::optional<Drag> drag_;
    int64_t ultimo_toque_ms_ = -100000;
};

}  // namespace hud
