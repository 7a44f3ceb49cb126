#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Button;
class CanvasItem;
class Tween;
class Font;
class Label;
class Node;
class StyleBoxFlat;
}  // namespace engine

namespace ui {

class ServicoSom;

// 0xRRGGBB as an opaque colour.
constexpr engine::Color rgb(uint32_t hex) {
    return engine::Color(static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(hex & 0xFF) / 255.0f, 1.0f);
}

// The game's look, shared by every screen, window and overlay: the palette,
// the two fonts, factories for flat boxes, labels, titles, spacers and buttons,
// and the styling of buttons with the raised skin `ButtonStyle`.
class UIKit {
  public:
    // Red, green and blue moved the fraction `k` of the way to 1, or multiplied by 1 - `k`.
    static engine::Color lightened(engine::Color c, float k);
    static engine::Color darkened(engine::Color c, float k);

    static inline const std::map<std::string, engine::Color, std::less<>> PALETA = {
        {"pedra_escura", rgb(0x2a2623)},  // fill of panels and windows
        {"pedra", rgb(0x3b3631)},
        {"pedra_clara", rgb(0x57504a)},
        {"madeira_escura", rgb(0x3a2414)},
        {"madeira", rgb(0x5c3a20)},
        {"metal_velho", rgb(0x6b6a66)},  // frames and slots
        {"ferro", rgb(0x8d8a83)},
        {"ouro", rgb(0xc9a14a)},         // frame fillets, borders
        {"ouro_brilho", rgb(0xf0d488)},  // titles, key hints
        {"ouro_escuro", rgb(0x7a5a1e)},
        {"pergaminho", rgb(0xe8d6ae)},
        {"pergaminho_texto", rgb(0x3a2414)},
        {"sangue", rgb(0x9b2a22)},
        {"hp", rgb(0xc0392b)},
        {"mana", rgb(0x2e6fd1)},
        {"xp", rgb(0x3fae4a)},
        {"talento", rgb(0xe0a020)},
        {"texto", rgb(0xf2e6c8)},
        {"contorno", rgb(0x120d08)},
        {"fala", rgb(0xffe14d)},
        {"fundo", rgb(0x120f0d)},  // screen background
    };
    // A palette colour; an unknown key gives the default text colour.
    static engine::Color cor(std::string_view key);
    // Eight lower-case hex digits RRGGBBAA, as skins write colours in their keys.
    static std::string hex8(engine::Color c);

    static constexpr engine::Color GOLD = rgb(0xc9a14a);
    static constexpr engine::Color TEXTO = rgb(0xf2e6c8);
    static constexpr engine::Color CONTORNO = rgb(0x120d08);
    static constexpr engine::Color ERRO = rgb(0xe8665a);

    static constexpr const char* FONTE_TITULO = "assets/fonts/Cinzel-Bold.ttf";
    static constexpr const char* FONTE_UI = "assets/fonts/LilitaOne-Regular.ttf";

    struct ButtonColors {
        engine::Color face, lip, edge;
        const char* surface;
    };
    static inline const std::map<std::string, ButtonColors, std::less<>> BTN_COLORS = {
        {"ouro", {rgb(0xc9a14a), rgb(0x7a5a1e), rgb(0x2a1a06), "metal"}},
        {"pedra", {rgb(0x57504a), rgb(0x2a2623), rgb(0x0f0d0b), "pedra"}},
        {"madeira", {rgb(0x6b4426), rgb(0x3a2414), rgb(0x1a0f07), "madeira"}},
        {"sangue", {rgb(0x9b2a22), rgb(0x561410), rgb(0x200605), "metal"}},
        {"esmeralda", {rgb(0x3f8a3a), rgb(0x1f4a1c), rgb(0x0a1a08), "pedra"}},
    };
    static inline const ButtonColors BTN_OFF = {rgb(0x4a4540), rgb(0x2a2623), rgb(0x0f0d0b),
                                                "pedra"};
    static constexpr engine::Color TEXTO_OFF = rgb(0x9a9388);

    struct ButtonSize {
        float radius, border, lip, min_h;
        int text;
        bool rivets;
    };
    static inline const std::map<std::string, ButtonSize, std::less<>> BTN_SIZES = {
        {"XL", {6, 5, 14, 120, 56, true}},
        {"LG", {6, 4, 12, 100, 40, true}},
        {"MD", {6, 4, 10, 84, 30, false}},
        {"SM", {6, 3, 7, 64, 22, false}},
    };

    static constexpr std::array<std::string_view, 7> TEXTOS_VERMELHOS = {
        "voltar", "fechar", "x", "cancelar", "sair", "nao", "não"};
    static constexpr std::array<std::string_view, 14> TEXTOS_VERDES = {
        "jogar", "aceitar", "confirmar",        "aplicar",     "equipar",   "trocar",  "sim",
        "ok",    "entrar",  "entrar na cidade", "criar conta", "continuar", "proxima", "próxima"};

    // The title font at `size` pixels; null when the file cannot be read.
    static std::shared_ptr<engine::Font> fonte_titulo(int size);

    // A flat box filled with `bg`, every corner rounded by `radius`; a border
    // of `bw` when above 0; with `shadow`, black at 45%, size 6, offset (0, 4).
    static std::shared_ptr<engine::StyleBoxFlat> box(engine::Color bg, float radius = 16,
                                                     engine::Color border = engine::Color(0, 0, 0,
                                                                                          0),
                                                     float bw = 0, bool shadow = false);
    // Content margins left, top, right, bottom of `s`.
    template <class S>
    static std::shared_ptr<S> margins(std::shared_ptr<S> s, float l, float t, float r, float b) {
        s->set_content_margin(engine::Side::Left, l);
        s->set_content_margin(engine::Side::Top, t);
        s->set_content_margin(engine::Side::Right, r);
        s->set_content_margin(engine::Side::Bottom, b);
        return s;
    }

    // A label centred vertically, in the theme's font.
    static std::unique_ptr<engine::Label> lbl(
        std::string text, int size = 28, engine::Color color = TEXTO,
        engine::HorizontalAlignment align = engine::HorizontalAlignment::Center, int outline = 8);
    // `lbl` in the title font.
    static std::unique_ptr<engine::Label> titulo(
        std::string text, int size = 40, engine::Color color = TEXTO,
        engine::HorizontalAlignment align = engine::HorizontalAlignment::Center, int outline = 8);
    // Empty room of minimum height `h` that ignores the pointer; with `expand`
    // it also fills the height left, with stretch ratio `ratio`.
    static std::unique_ptr<engine::Control> spacer(float h = 0, bool expand = false,
                                                   float ratio = 1.0f);

    // The variant of a button labelled `text`: "sangue" for the texts that go
    // back or refuse, "esmeralda" for those that go on or accept, else `variant`.
    static std::string variante_por_texto(std::string_view text, std::string_view variant);

    // A new button with that text, styled (so it always gets the kit's sounds).
    static std::unique_ptr<engine::Button> make_button(std::string_view variant = "ouro",
                                                       std::string_view size = "MD",
                                                       std::string text = "");
    // Styles `b` in place; calling it again restyles without doubling the
    // hover animation or the sound handlers.
    static void style_button(engine::Button& b, std::string_view variant = "ouro",
                             std::string_view size = "MD", int font_px = 0, bool round = false,
                             bool min_h = true);

    // The size of the text outline of a button whose text is `px` pixels.
    static int contorno_texto(int px);
    // How far the hover wiggle turns a button `width` pixels wide (radians).
    static float hover_amplitude(float width);
    // The press sound of a final variant.
    static const char* som_de(std::string_view variant);

    // Fades `item` in from its current opacity over `entrada` seconds, holds
    // it for `fica`, fades it out over `saida`; the tween is bound to `item`.
    static std::shared_ptr<engine::Tween> aparecer_e_sumir(engine::CanvasItem& item, double entrada,
                                                           double fica, double saida);

    // The sound service of the tree `from` is in, or null.
    static ServicoSom* _audio(const engine::Node& from);
};

}  // namespace ui
