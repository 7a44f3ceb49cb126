#pragma once

#include <memory>

#include "engine/ui/button.hpp"

namespace engine {

class Texture;

// A toggle button with a box before its text: a drawn square (filled when
// checked) unless pictures are given for both states.
class CheckBox : public Button {
  public:
    explicit CheckBox(std::string name = {}, std::string text = {});

    void set_check_icons(std::shared_ptr<Texture> checked, std::shared_ptr<Texture> unchecked);
    float box_size() const { return box_; }
    void set_box_size(float px);

  protected:
    void on_draw(DrawList& list) override;

  private:
    std::shared_ptr<Texture> checked_;
    std::shared_ptr<Texture> unchecked_;
    float box_ = 16.0f;
};

}  // namespace engine
