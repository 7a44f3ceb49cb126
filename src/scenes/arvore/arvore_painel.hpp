#pragma once

#include <memory>
#include <string>

#include "ui/med_panel.hpp"

namespace engine {
class Button;
class Control;
class Font;
class Label;
class VBoxContainer;
}  // namespace engine

namespace scenes {

class ArvoreScreen;
class PreviaMagia;

// The tree editor's side panel, scrolling: the selected node with its accept
// or remove button, the equip row of an allocated spell, the preview box of
// the focus spell, that spell's rune list and the loadout "EQUIPADAS". It
// edits the editor's working copy and asks the editor to refresh, which
// rebuilds it.
class ArvorePainel : public ui::MedPanel {
  public:
    static constexpr float ICONE = 28.0f;
    static constexpr float PREVIA_H = 250.0f;
    static constexpr const char* AJUDA =
        "Clique num no para ver os detalhes; use Aceitar (ou Enter) para alocar. Roda: zoom. "
        "Arraste: mover. Botao direito: remover.";
    static constexpr const char* SEM_RUNAS =
        "Nenhuma runa liberada ainda: procure os losangos verdes na arvore.";

    explicit ArvorePainel(ArvoreScreen& tela);
    ~ArvorePainel() override;

    // Rebuilds every part from the editor's state.
    void reconstruir();
    // Puts the live preview in the box; `c` must also be a `PreviaMagia`.
    void plug_previa(std::unique_ptr<engine::Control> c);

    engine::VBoxContainer* no() const { return no_; }
    engine::VBoxContainer* equipar() const { return equipar_; }
    engine::Control* previa() const { return previa_box_; }
    engine::Label* previa_titulo() const { return previa_titulo_; }
    engine::VBoxContainer* runas() const { return runas_; }
    engine::VBoxContainer* equipadas() const { return equipadas_; }

    // `text` cut (with "...") to fit `largura` pixels in `font`.
    static std::string cortado(const engine::Font& font, const std::string& text, float largura);

  private:
    void montar_no();
    void montar_equipar();
    void montar_previa();
    void montar_runas();
    void montar_equipadas();
    void linha_slot(int n);
    void linha_aura(int i);

    ArvoreScreen& tela_;
    engine::VBoxContainer* no_ = nullptr;
    engine::VBoxContainer* equipar_ = nullptr;
    engine::Control* previa_box_ = nullptr;
    engine::Label* previa_titulo_ = nullptr;
    engine::Control* previa_area_ = nullptr;
    PreviaMagia* previa_ = nullptr;
    engine::VBoxContainer* runas_ = nullptr;
    engine::VBoxContainer* equipadas_ = nullptr;
};

}  // namespace scenes
