/*
 * Draws the backdrop from a running clock: background, glow, stars, then the shooting star. Star
 * places are computed from their index and the clock instead of being stored, so little more than
 * the timers lives between frames. Processing advances those timers and asks for the redraw; while
 * hidden, the sky stands still.
 */
#include "scenes/arvore/star_field.hpp"

#include <cmath>

#include "engine/core/random.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "scenes/arvore/tree_canvas.hpp"
#include "scenes/arvore/tree_textures.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

namespace {

constexpr float GLOW_R = 3300.0f;  // world units of the outermost disc
constexpr int GLOW_SIDE = 512;

// `fmod` keeps the sign of `v`, so a negative rest is shifted up: wrap(-30, 100) gives 70. A size
// of zero gives 0 instead of NaN.
float wrap(float v, float size) {
    if (size <= 0) return 0;
    float r = std::fmod(v, size);
    return r < 0 ? r + size : r;
}

// The nine faint discs of the glow, stacked once into one picture, so the
// backdrop costs one copy a frame instead of nine large blends.
std::shared_ptr<engine::Texture> glow() {
    // Built on the first call and kept, so the palette colour is the one in force at that moment.
    static const std::shared_ptr<engine::Texture> tex = [] {
        engine::Color c = ui::UIKit::cor("ouro_escuro");
        engine::Image img(GLOW_SIDE, GLOW_SIDE);
        float half = GLOW_SIDE / 2.0f;
        for (int y = 0; y < GLOW_SIDE; ++y) {
            for (int x = 0; x < GLOW_SIDE; ++x) {
                // Distance of the pixel's centre from the middle, scaled so that half the side
                // equals GLOW_R.
                float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half * GLOW_R;
                int covering = 0;
                for (int i = 0; i < 9; ++i)
                    if (d <= GLOW_R - 340.0f * i) ++covering;
                // Opacity of `covering` stacked layers of 0.028 each: one gives 0.028, all nine at
                // the centre about 0.23.
                float a = 1.0f - std::pow(1.0f - 0.028f, static_cast<float>(covering));
                img.set_pixel(x, y, engine::Color(c.r, c.g, c.b, a));
            }
        }
        return engine::Texture::from_image(std::move(img));
    }();
    return tex;
}

}  // namespace

StarField::StarField() : engine::Control("StarField") {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_anchors_preset(engine::LayoutPreset::FullRect);
}

void StarField::on_ready() {
    set_process(true);
}

void StarField::on_process(double dt) {
    if (!is_visible_in_tree()) return;
    t_ += dt;
    countdown_ -= dt;
    if (flight_ >= 0) {
        flight_ += dt;
        if (flight_ >= FLIGHT_S) flight_ = -1;
    }
    // The countdown goes on during a flight, so both tests are needed to keep a second star from
    // replacing one in the air.
    if (countdown_ <= 0 && flight_ < 0) {
        engine::Vector2 s = size();
        shot_from_ =
            engine::Vector2(s.x * static_cast<float>(engine::Random::randf_range(0.1, 0.9)),
                            s.y * static_cast<float>(engine::Random::randf_range(0.0, 0.4)));
        flight_ = 0;
        countdown_ = engine::Random::randf_range(5.0, 11.0);
    }
    queue_redraw();
}

void StarField::on_draw(engine::DrawList& list) {
    engine::Vector2 s = size();
    list.draw_rect(engine::Rect2{{0, 0}, s}, ui::rgb(0x0e0c0a));
    engine::Vector2 c = canvas ? canvas->to_screen({0, 0}) : s * 0.5;
    float z = canvas ? canvas->zoom() : 0.3f;
    float depth_on = canvas ? 1.0f : 0.0f;
    float gr = GLOW_R * z;
    list.draw_texture_rect(
        glow(), engine::Rect2{c - engine::Vector2(gr, gr), engine::Vector2(2 * gr, 2 * gr)});

    const engine::Color gold = ui::UIKit::cor("ouro_brilho");
    const engine::Color blue(0xbc / 255.0f, 0xd2 / 255.0f, 0xf0 / 255.0f, 1.0f);
    float t = static_cast<float>(t_);
    for (int i = 0; i < STARS; ++i) {
        // Fixed fractions per star, the same on every run: star 1 gets h = 7932 % 1000 / 1000 =
        // 0.932 and h2 = 104800 % 1000 / 1000 = 0.8.
        float h = static_cast<float>((7919 * i + 13) % 1000) / 1000.0f;
        float h2 = static_cast<float>((104729 * i + 71) % 1000) / 1000.0f;
        float depth = (0.04f + 0.16f * h2) * depth_on;
        // Spread, parallax and drift are summed before wrapping, so a star leaving one side comes
        // back on the other. The drift is 6 to 16 pixels a second to the right and 2 to 6 down.
        float x = wrap(1.7f * h * s.x + c.x * depth + (6 + 10 * h) * t, s.x);
        float y = wrap(1.7f * h2 * s.y + c.y * depth + (2 + 4 * h2) * t, s.y);
        float tw = 0.5f + 0.5f * std::sin(t * (0.8f + 2.2f * h) + 20 * h2);
        engine::Color col = i % 5 == 0 ? blue : gold;
        col.a = 0.05f + 0.2f * tw * (0.4f + h2);
        float r = 0.9f + 1.2f * h2 + 0.5f * tw;
        // A copied disc: ninety tessellated circles a frame cost far more.
        list.draw_texture_rect(
            TreeTextures::disc(2 * r),
            engine::Rect2{engine::Vector2(x - r, y - r), engine::Vector2(2 * r, 2 * r)}, col);
    }
    if (flight_ >= 0) {
        // Runs from 0 to 1 over the flight: the head travels 380 pixels right and 209 down while
        // both parts fade out.
        float k = static_cast<float>(flight_ / FLIGHT_S);
        engine::Vector2 dir(1.0f, 0.55f);
        engine::Vector2 head = shot_from_ + dir * (380.0f * k);
        engine::Vector2 tail = head - dir.normalized() * 70.0f;
        list.draw_line(tail, head, engine::Color(1, 0.95f, 0.75f, 0.7f * (1 - k)), 2.0f, true);
        list.draw_circle(head, 2.4f, engine::Color(1, 1, 0.9f, 0.9f * (1 - k)));
    }
}

}  // namespace scenes
