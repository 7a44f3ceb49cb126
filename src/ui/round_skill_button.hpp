#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/base_button.hpp"
#include "ui/com_cooldown.hpp"

namespace engine {
class Texture;
}

namespace ui {

// The skill and potion button of the match HUD: a golden base (baked once per
// size and state) with a dark well for the icon or glyph, the cooldown sweep
// with the seconds left, the mana cost, a count badge and the key hint. It
// makes no sounds of its own and never takes keyboard focus.
class RoundSkillButton : public ComCooldown<engine::BaseButton> {
  public:
    static constexpr float DROP = 4.0f;
    static constexpr float LIP = 6.0f;
    static constexpr float LADO_MIN = 96.0f;

    explicit RoundSkillButton(std::string name = "RoundSkillButton");

    // Both show at the next redraw.
    void set_icon(std::shared_ptr<engine::Texture> icon) { icon_ = std::move(icon); }
    const std::shared_ptr<engine::Texture>& icon() const { return icon_; }
    void set_glyph(std::string g) { glyph_ = std::move(g); }
    const std::string& glyph() const { return glyph_; }

    int custo_mana() const { return custo_mana_; }
    void set_custo_mana(int v);
    // -1: no badge.
    int count() const { return count_; }
    void set_count(int v);
    const std::string& hint() const { return hint_; }
    void set_hint(std::string h);
    // Drawn pressed while a touch holds it.
    bool forced_down() const { return forced_down_; }
    void set_forced_down(bool on);

    // The cooldown sector for `frac` pushed out to the square of half-size `h`.
    static std::vector<engine::Vector2> pie_sq(engine::Vector2 centre, float h, float frac);
    // The seconds left as written on the button.
    static std::string texto_segundos(double left);

    // Pressed (or forced down) and not disabled.
    bool looks_down() const;
    // The skin cache's key of the base in its current state.
    std::string chave_base() const;

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    std::shared_ptr<engine::Texture> icon_;
    std::string glyph_;
    int custo_mana_ = 0;
    int count_ = -1;
    std::string hint_;
    bool forced_down_ = false;
};

}  // namespace ui
