#pragma once

#include <cstdint>

namespace engine {

// The pointer's look over a screen area; the display shows it on the window.
enum class CursorShape : uint8_t { Arrow, PointingHand, Cross, IBeam, Drag };
inline constexpr int CURSOR_SHAPE_COUNT = 5;

}  // namespace engine
