#pragma once

#include <memory>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace scenes {

// A square tile with a skill's icon and, in a round badge at its lower right
// corner, the key that casts it. A press on it reports its skill number.
class SkillTile : public engine::Control {
  public:
    static constexpr float LADO_PADRAO = 92.0f;
    static constexpr int FONTE_TECLA = 22;

    explicit SkillTile(std::string name = "SkillTile");

    int index = 1;

    const std::shared_ptr<engine::Texture>& icon() const { return icon_; }
    void set_icon(std::shared_ptr<engine::Texture> icon);
    // No badge when "".
    const std::string& key_text() const { return key_text_; }
    void set_key_text(std::string text);
    bool selected() const { return selected_; }
    void set_selected(bool on);
    float tile_px() const { return tile_px_; }
    // Also the tile's minimum size.
    void set_tile_px(float px);

    engine::Signal<int> picked;

  protected:
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_draw(engine::DrawList& list) override;

  private:
    std::shared_ptr<engine::Texture> icon_;
    std::string key_text_;
    bool selected_ = false;
    float tile_px_ = LADO_PADRAO;
};

}  // namespace scenes
