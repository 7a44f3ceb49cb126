#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/button.hpp"

namespace chat {

// A chat button that draws its own mark over the wooden skin: the opacity
// disc (one half filled), or a chevron pointing down (minimise) or up
// (restore); the restore button also carries the unread badge.
class ChatGlyphButton : public engine::Button {
  public:
    enum class Glyph : uint8_t { HalfDisc, ChevronDown, ChevronUp };

    // Drawn in red, with the count, while above 0.
    static constexpr uint32_t BADGE_RED = 0xd8281e;
    static constexpr float BADGE_RADIUS = 13.0f;
    static constexpr float BADGE_RIM = 15.0f;
    static constexpr int BADGE_FONT = 18;

    ChatGlyphButton(std::string name, Glyph glyph);

    Glyph glyph() const { return glyph_; }
    // Alpha of the disc's filled half.
    void set_fill_alpha(float a);
    float fill_alpha() const { return fill_alpha_; }
    // Unread count shown on the top-right corner; 0 hides the badge.
    void set_badge(int count);
    int badge() const { return badge_; }
    // The badge's text: the count up to 9, "9+" above.
    static std::string badge_text(int count);

  protected:
    void on_draw(engine::DrawList& list) override;
    void on_resized() override { queue_redraw(); }

  private:
    Glyph glyph_;
    float fill_alpha_ = 1.0f;
    int badge_ = 0;
};

}  // namespace chat
