#pragma once

namespace ui {

// Marks a control that reports a choice by a signal of its own (a pick, not a
// button press), or an item slot: a left press on it, or on a control inside
// it, plays the interface's select sound.
class Escolhivel {
  public:
    virtual ~Escolhivel() = default;
};

}  // namespace ui
