#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "ui/med_panel.hpp"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace scenes {

// An invitation from another player shown over the match: who asks for what,
// and the buttons that accept or refuse. Its owner answers the server and
// removes it.
class ConvitePopup : public ui::MedPanel {
  public:
    static constexpr int Z = 60;
    static constexpr int TITULO_PX = 24;
    static constexpr int TEXTO_PX = 18;
    static constexpr float TEXTO_LARGURA = 340;
    static constexpr float SEPARACAO_BOTOES = 10;

    ConvitePopup(std::string tipo, std::string de);

    // The title and text of an invitation of that kind from `de`.
    static std::string titulo_de(const std::string& tipo);
    static std::string texto_de(const std::string& tipo, const std::string& de);

    const std::string& tipo() const { return tipo_; }
    const std::string& de() const { return de_; }
    engine::Label* titulo() const { return titulo_; }
    engine::Label* texto() const { return texto_; }
    engine::Button* botao_aceitar() const { return aceitar_btn_; }
    engine::Button* botao_recusar() const { return recusar_btn_; }

    engine::Signal<> aceitar;
    engine::Signal<> recusar;

  private:
    std::string tipo_;
    std::string de_;
    engine::Label* titulo_ = nullptr;
    engine::Label* texto_ = nullptr;
    engine::Button* aceitar_btn_ = nullptr;
    engine::Button* recusar_btn_ = nullptr;
};

}  // namespace scenes
