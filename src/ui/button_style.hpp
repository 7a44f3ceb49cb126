#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/ui/style_box.hpp"

namespace ui {

// The raised button skin: a drop shadow, a dark edge, a lip below a face with
// a surface texture (wood grain, stone specks or brushed metal), a light fillet,
// optional rivets and a gloss line. Baked once per look and size through
// `AssadoCache`; drawn directly until the baked texture is ready.
class ButtonStyle : public engine::StyleBox {
  public:
    // Room below the body for its drop shadow, and how far a pressed body sinks.
    static constexpr float SHADOW = 6.0f;
    static constexpr float PRESS_DROP = 4.0f;

    engine::Color face{0.79f, 0.63f, 0.29f, 1};
    engine::Color lip{0.48f, 0.35f, 0.12f, 1};
    engine::Color edge{0.16f, 0.1f, 0.02f, 1};
    float radius = 6.0f;
    float border = 4.0f;
    float lip_size = 10.0f;
    bool pressed = false;
    // "none", "madeira", "pedra" or "metal".
    std::string textura = "none";
    bool rebites = false;
    engine::Color filete_cor{1, 1, 1, 0.55f};

    // Colours and proportions; the content margins follow them so the label
    // sinks with the face when pressed.
    ButtonStyle& setup(engine::Color face, engine::Color lip, engine::Color edge, float radius,
                       float border, float lip_size, bool pressed, float pad_h = 16.0f,
                       float pad_v = 2.0f);
    // Surface texture and rivets; the fillet takes a light tint of the face.
    ButtonStyle& configure(std::string textura, bool rebites);

    // Noise from two integers, 0 to 1: equal arguments always give equal values.
    static double _hash(int64_t a, int64_t b);

    // What fixes the drawing apart from the size (the insets do not change it).
    std::string chave() const;

    void draw(engine::DrawList& list, engine::Rect2 rect) const override;
    // The layers straight into `rect`, without the cache.
    void draw_direct(engine::DrawList& list, engine::Rect2 rect) const;
};

}  // namespace ui
