#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Label;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

namespace scenes {

class ArvoreScreen;
class ClassCard;
class SkillPreview;
class SkillTile;

// The character screen: the player picks one of the four classes (cards on
// the left), studies its four class skills (live preview, tiles, role and
// base stats in the middle; the chosen skill's details on the right) and goes
// on to play, to the talent tree editor or back to the lobby. It keeps nothing
// of its own: the choice lives in the account, and the screen shows whatever
// the account holds after each change (also after a refused one).
class PersonagemScreen : public engine::Control {
  public:
    static constexpr const char* TITULO = "ESCOLHA SEU PERSONAGEM";
    static constexpr const char* TITULO_HABILIDADES = "Habilidades - clique para ver funcionando";
    static constexpr const char* STATS = "Vida %d    Ataque %d    Defesa %d";
    static constexpr const char* DICA_MIRA =
        "Segure %s para mirar (a mira segue o mouse) e solte para lancar. Clique esquerdo "
        "cancela. Com um alvo marcado, sai direto nele.";
    static constexpr const char* DICA_USO = "Aperte %s para usar.";
    // The kinds that are aimed by holding their key.
    static constexpr std::array<std::string_view, 9> KINDS_MIRA = {
        "single", "pierce", "dash", "wave", "spin", "pull", "burst", "rain", "freeze"};
    static const std::map<std::string, std::string, std::less<>>& KIND_TXT();
    // Sizes tried for the detail texts, largest first; the hint is 2 smaller.
    static constexpr std::array<int, 8> TAMANHOS = {19, 18, 17, 16, 15, 14, 13, 12};
    static constexpr int DICA_MIN = 11;
    static constexpr int CAMADA_ARVORE = 30;

    PersonagemScreen();
    ~PersonagemScreen() override;

    // The number lines of a skill definition, one per line.
    static std::string skill_numbers(const engine::Dictionary& def);
    // A number as the lines write it: whole when within 0.01 of a whole
    // number, else to one decimal with a decimal comma.
    static std::string numero(double n);
    // The hint under a skill's numbers, with its key's label.
    static std::string dica(std::string_view kind, const std::string& tecla);

    int skill_index() const { return skill_index_; }
    int fit_counter() const { return fit_counter_; }
    ClassCard* card(std::string_view cls) const;
    SkillTile* tile(int i) const;
    SkillTile& icone_detalhe() const { return *icone_; }
    SkillPreview& previa() const { return *previa_; }
    engine::ScrollContainer& rolagem() const { return *rolagem_; }
    engine::Label* label(std::string_view nome) const;
    // The tree editor while it is open.
    ArvoreScreen* arvore() const;

    // Shows the selected class again with skill `skill_index` in detail.
    void refresh();
    // A tile pick: that skill in detail, the class unchanged.
    void escolher_habilidade(int i);
    void jogar();
    void voltar();
    void abrir_arvore();

  protected:
    void on_enter_tree() override;
    void on_resized() override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    void montar();
    void montar_cards(engine::Control* pai);
    void montar_centro(engine::Control* pai);
    void montar_detalhes(engine::Control* pai);
    void ao_mudar_classe();
    void fechar_arvore();
    void ajustar_textos();
    engine::Task<void> ajuste(int run);

    bool montada_ = false;
    int skill_index_ = 1;
    int fit_counter_ = 0;
    std::map<std::string, ClassCard*, std::less<>> cards_;
    std::array<SkillTile*, 4> tiles_{};
    SkillTile* icone_ = nullptr;
    SkillPreview* previa_ = nullptr;
    engine::ScrollContainer* rolagem_ = nullptr;
    engine::VBoxContainer* textos_ = nullptr;
    std::map<std::string, engine::Label*, std::less<>> labels_;
    engine::NodeRef camada_arvore_;
    engine::NodeRef arvore_;
};

}  // namespace scenes
