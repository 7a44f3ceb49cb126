#pragma once

#include "engine/ui/container.hpp"

namespace engine {

// Children in a row or a column with `separation` between them. Room left
// over goes to the children that expand, by their stretch ratios; with none,
// `alignment` places the group at the start, centre or end.
class BoxContainer : public Container {
  public:
    enum class Alignment : uint8_t { Begin, Center, End };

    BoxContainer(bool vertical, std::string name);

    bool is_vertical() const { return vertical_; }
    float separation() const;
    void set_separation(float px);
    Alignment alignment() const { return alignment_; }
    void set_alignment(Alignment a);

  protected:
    Vector2 get_minimum_size() const override;
    void sort_children() override;

  private:
    bool vertical_;
    float separation_ = -1.0f;  // negative: the theme's
    Alignment alignment_ = Alignment::Begin;
};

}  // namespace engine
