#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace ui {

// The kit's named icon: one of seven shapes drawn in code ("coin", "gem",
// "trophy", "crown", "level", "clan", "flask") or a vector image of
// "assets/icons_ui/", named by the table `SVG` or by "svg:" and the file's
// name. Any other kind draws nothing. Lets the pointer through; at least
// 48 x 48 unless its owner sets another minimum.
class IconGlyph : public engine::Control {
  public:
    static inline const std::map<std::string, std::string, std::less<>> SVG = {
        {"swords", "sword"},  {"person", "user"},          {"gear", "gear-six"},
        {"exit", "sign-out"}, {"chest", "treasure-chest"}, {"bolt", "lightning"},
        {"bag", "backpack"},
    };
    static constexpr const char* PREFIXO_SVG = "svg:";
    static constexpr const char* PASTA_SVG = "assets/icons_ui/";
    // Vector images are rasterised once at this size: sharp up to about 100 px.
    static constexpr int LADO_SVG = 128;

    explicit IconGlyph(std::string kind = "coin", std::string name = {});

    const std::string& kind() const { return kind_; }
    void set_kind(std::string kind);

    // The image of a vector-image name, loaded once for the whole run; null
    // when it cannot be loaded (remembered: a file added later is not seen)
    // or when the name is not made of [a-z0-9_-].
    static std::shared_ptr<engine::Texture> svg_tex(std::string_view name);
    // The image name a kind is drawn from; empty for the drawn shapes and
    // unknown kinds.
    static std::string nome_svg(std::string_view kind);

    // The square the glyph is drawn in: the side is the smaller of the
    // control's, centred.
    static engine::Rect2 quadrado(engine::Vector2 size);
    // The width of the black outlines of a glyph of side `s`.
    static float contorno(float s);

  protected:
    void on_draw(engine::DrawList& list) override;
    void on_resized() override { queue_redraw(); }
    void on_enter_tree() override;

  private:
    std::string kind_;
};

}  // namespace ui
