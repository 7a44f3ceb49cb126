#pragma once

// Names for the numbers that input events and bindings files carry: physical
// keys are the platform's scancodes, pad buttons and axes its game-controller
// numbering, mouse buttons its button numbers. The translator checks that
// they agree with the platform.
namespace engine {

namespace keys {
inline constexpr int A = 4;
inline constexpr int D = 7;
inline constexpr int E = 8;
inline constexpr int F = 9;
inline constexpr int G = 10;
inline constexpr int I = 12;
inline constexpr int K = 14;
inline constexpr int M = 16;
inline constexpr int P = 19;
inline constexpr int Q = 20;
inline constexpr int R = 21;
inline constexpr int S = 22;
inline constexpr int V = 25;
inline constexpr int W = 26;
inline constexpr int DIGIT_1 = 30;
inline constexpr int DIGIT_2 = 31;
inline constexpr int RETURN = 40;
inline constexpr int ESCAPE = 41;
inline constexpr int SPACE = 44;
inline constexpr int F1 = 58;
inline constexpr int F5 = 62;
inline constexpr int F12 = 69;
inline constexpr int RIGHT = 79;
inline constexpr int LEFT = 80;
inline constexpr int DOWN = 81;
inline constexpr int UP = 82;
inline constexpr int KP_ENTER = 88;
inline constexpr int LEFT_CTRL = 224;
}  // namespace keys

namespace mouse_buttons {
inline constexpr int LEFT = 1;
inline constexpr int MIDDLE = 2;
inline constexpr int RIGHT = 3;
}  // namespace mouse_buttons

namespace pad {
inline constexpr int A = 0;
inline constexpr int B = 1;
inline constexpr int X = 2;
inline constexpr int Y = 3;
inline constexpr int START = 6;
inline constexpr int LEFT_SHOULDER = 9;
inline constexpr int RIGHT_SHOULDER = 10;
inline constexpr int DPAD_UP = 11;
inline constexpr int DPAD_DOWN = 12;
inline constexpr int DPAD_LEFT = 13;
inline constexpr int DPAD_RIGHT = 14;
// Sticks read -1..1 (up and left negative), triggers 0..1.
inline constexpr int AXIS_LEFT_X = 0;
inline constexpr int AXIS_LEFT_Y = 1;
inline constexpr int AXIS_RIGHT_X = 2;
inline constexpr int AXIS_RIGHT_Y = 3;
inline constexpr int AXIS_TRIGGER_LEFT = 4;
inline constexpr int AXIS_TRIGGER_RIGHT = 5;
}  // namespace pad

}  // namespace engine
