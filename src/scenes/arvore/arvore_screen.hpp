#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/task.hpp"
#include "engine/ui/control.hpp"
#include "scenes/arvore/arvore_edicao.hpp"
#include "scenes/arvore/builds_sugeridas.hpp"

namespace engine {
class Button;
class Label;
class LineEdit;
class PanelContainer;
class Tween;
}  // namespace engine

namespace sim {
struct Entity;
}

namespace scenes {

class ArvorePainel;
class TreeCanvas;

// The talent tree editor "DESTINO": a full-screen overlay over its owner's
// layer on which the player spends points along the tree, removes nodes,
// slots spells, auras and runes, and confirms or undoes the result. It edits
// a working copy (`ArvoreEdicao`) and stores a confirmed tree through the
// account service. Its owner sets `ent` (or leaves it null) before adding it,
// listens to `aplicado` and frees it on `fechar`.
class ArvoreScreen : public engine::Control {
  public:
    static constexpr std::array<const char*, 6> SLOT_KEYS = ArvoreEdicao::SLOT_KEYS;
    static constexpr float PANEL_W = 410.0f;
    static constexpr const char* ERRO_ARVORE =
        "Arvore nao encontrada (front/data/arvore/arvore.json)";
    static constexpr double TOAST_ENTRA_S = 0.12;
    static constexpr double TOAST_FICA_S = 1.6;
    static constexpr double TOAST_SAI_S = 0.5;
    // The user data file that remembers, per user, that the tutorial was read.
    static constexpr const char* TUTORIAL_PATH = "arvore_tutorial.cfg";

    ArvoreScreen();
    ~ArvoreScreen() override;

    // The player entity to edit, or null; its owner keeps it alive while the
    // screen is open.
    sim::Entity* ent = nullptr;
    // The input mode was touch when the screen was made: no hover tooltip.
    bool touch = false;

    engine::Signal<> fechar;
    engine::Signal<> aplicado;

    ArvoreEdicao& edicao() { return ed_; }
    const ArvoreEdicao& edicao() const { return ed_; }
    bool carregado() const { return carregado_; }
    bool confirming() const { return confirming_; }
    TreeCanvas* canvas() const { return canvas_; }
    ArvorePainel* painel() const { return painel_; }
    engine::Control* dialogo() const;
    engine::Label& toast_label() const { return *toast_; }
    engine::PanelContainer& tooltip() const { return *tooltip_; }
    engine::Control* tutorial() const;
    static engine::Color cor_erro();

    // --- What the panel, the dialogs and the canvas signals do ---
    void refresh();
    void aceitar_no(const std::string& id);
    void alocar_caminho(const ArvoreEdicao::Ids& path);
    void remover_no(const std::string& id);
    void confirmar();
    void desfazer();
    void sair();
    void abrir_builds();
    void abrir_grimorio();
    void ver_build(const BuildRecord& b);
    void aplicar_build(const BuildRecord& b);
    // A grimoire pick: centres on the spell's node and selects it.
    void ir_para_magia(const std::string& spell);
    void buscar(const std::string& texto, bool enter);
    // At most one dialog at a time: false (and `d` dropped) when one is open.
    bool abrir_dialogo(std::unique_ptr<engine::Control> d);
    void fechar_dialogo();
    void toast(const std::string& text, engine::Color c);
    void toast_erro(const std::string& text);

    void on_node_clicked(const std::string& id, int button);
    void on_node_double(const std::string& id);
    void on_node_hovered(const std::string& id);

  protected:
    void on_enter_tree() override;
    bool on_input(const engine::InputEvent& ev) override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    void montar();
    void carregar_classe();
    void mostrar_tutorial();
    void aceitar_tutorial();
    bool tutorial_visto() const;
    void abrir_prompt_saida();
    engine::Task<void> confirmar_tarefa(bool fechar_depois);
    void anunciar(const ArvoreEdicao::Ids& feitos);
    void som(const char* nome);

    ArvoreEdicao ed_;
    bool montada_ = false;
    bool carregado_ = false;
    bool confirming_ = false;
    engine::Vector2 mouse_;

    TreeCanvas* canvas_ = nullptr;
    ArvorePainel* painel_ = nullptr;
    engine::Label* titulo_ = nullptr;
    engine::Label* pontos_ = nullptr;
    engine::Label* respec_ = nullptr;
    engine::LineEdit* busca_ = nullptr;
    engine::Button* confirmar_ = nullptr;
    engine::Button* desfazer_ = nullptr;
    engine::Label* toast_ = nullptr;
    engine::PanelContainer* tooltip_ = nullptr;
    engine::Label* tip_titulo_ = nullptr;
    engine::Label* tip_corpo_ = nullptr;
    engine::NodeRef dialogo_;
    engine::NodeRef tutorial_;
    std::shared_ptr<engine::Tween> fade_;
};

}  // namespace scenes
