/*
 * Keeps short texts in a fixed pool and draws each from its age alone. add() fills a slot,
 * advance() ages the texts and ends those that reach LIFE, and on_draw() asks look() for the rise,
 * alpha and size of the moment.
 */
#include "game/view/damage_numbers.hpp"

#include <cmath>
#include <memory>

#include "engine/core/random.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_style.hpp"
#include "ui/ui_kit.hpp"

namespace view {

using engine::Color;
using engine::Vector2;

DamageNumbers::Look DamageNumbers::look(double age, int size) {
    double k = age / LIFE;
    Look l;
    // Fast at first, then slowing: at half the life 46 * (1 - 0.25) = 34.5 pixels are already
    // covered.
    l.rise = static_cast<float>(RISE * (1.0 - (1.0 - k) * (1.0 - k)));
    // At k = 0.775, halfway through the fade, alpha is 0.5; the max keeps it from going negative
    // past LIFE.
    l.alpha = k < FADE_FROM
                  ? 1.0f
                  : static_cast<float>(std::max(0.0, 1.0 - (k - FADE_FROM) / (1.0 - FADE_FROM)));
    l.size = k < POP ? size + POP_SIZE : size;
    return l;
}

DamageNumbers::DamageNumbers() : engine::CanvasItem("Numbers"), rng_(engine::Random::randi()) {
    set_z_index(DRAW_Z);
}

void DamageNumbers::add(Vector2 pos, std::string text, Color color, int size) {
    Entry* slot = entries_.take();
    if (!slot) {
        // The oldest (the first of equals) makes room.
        slot = &entries_[0];
        for (Entry& e : entries_)
            if (e.age > slot->age) slot = &e;
    }
    float dx = static_cast<float>(rng_.randf_range(-JITTER, JITTER));
    *slot = Entry{true, pos + Vector2(dx, 0.0f), 0.0, color, size, std::move(text)};
    queue_redraw();
}

void DamageNumbers::damage(Vector2 pos, int64_t value, bool crit, bool hurt) {
    // A critical hit keeps its own colour even when `hurt` is set.
    if (crit) {
        add(pos, std::to_string(value) + "!", COL_CRIT, 32);
    } else {
        add(pos, std::to_string(value), hurt ? COL_HURT : COL_DAMAGE, 22);
    }
}

void DamageNumbers::heal(Vector2 pos, int64_t value) {
    add(pos, "+" + std::to_string(value), COL_HEAL, 24);
}

void DamageNumbers::advance(double dt) {
    if (entries_.taken() == 0) return;
    entries_.age(dt, [](const Entry& e) { return e.age >= LIFE; });
    // Also needed when the last text has just ended, since the next call returns early and would
    // leave it drawn.
    queue_redraw();
}

void DamageNumbers::on_draw(engine::DrawList& list) {
    if (entries_.taken() == 0) return;
    for (const Entry& e : entries_) {
        if (!e.taken) continue;
        Look l = look(e.age, e.size);
        std::shared_ptr<engine::Font> font = engine::Font::load(ui::UIKit::FONTE_UI, l.size);
        if (!font) continue;
        engine::TextStyle style;
        style.outline_size = OUTLINE;
        style.outline_color = COL_OUTLINE.with_alpha(l.alpha);
        // Measured with the font of the current size, so the text stays centred during the pop.
        float w = font->string_width(e.text);
        list.draw_string(*font, Vector2(e.pos.x - w * 0.5f, e.pos.y - l.rise), e.text,
                         e.color.with_alpha(e.color.a * l.alpha), style);
    }
}

}  // namespace view
