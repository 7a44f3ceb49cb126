/*
 * Turns palette keys, variant names and size names into colours, labels, boxes and finished
 * buttons. Most of the work is in `style_button`, which `make_button` also uses: it settles the
 * variant, looks up colours and measures, sets a skin for each state and connects the hover
 * animation and the sounds. Metadata on the button records which handlers are connected and which
 * press sound applies, so a button can be restyled at will. Unknown colour, variant and size names
 * fall back to a default.
 */
#include "ui/ui_kit.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/ascii_text.hpp"
#include "engine/core/log.hpp"
#include "engine/core/utf8.hpp"
#include "engine/render/font.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/baked_box.hpp"
#include "ui/button_style.hpp"
#include "ui/servico_som.hpp"

namespace ui {

using engine::Button;
using engine::Color;
using engine::Vector2;

// Each channel covers the fraction `k` of its distance to 1: 0.2 with `k` 0.5 becomes 0.6. The
// alpha is kept.
Color UIKit::lightened(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

Color UIKit::darkened(Color c, float k) {
    return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a};
}

Color UIKit::cor(std::string_view key) {
    auto it = PALETA.find(key);
    if (it != PALETA.end()) return it->second;
    engine::log_warning("UIKit", "cor desconhecida: {}", key);
    return TEXTO;
}

std::string UIKit::hex8(Color c) {
    auto byte = [](float v) {
        // The clamp keeps each channel at two digits, and halves round up: 0.5 gives 127.5, then
        // 128, written "80".
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return fmt::format("{:02x}{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

std::shared_ptr<engine::Font> UIKit::fonte_titulo(int size) {
    return engine::Font::load(FONTE_TITULO, size);
}

std::shared_ptr<engine::StyleBoxFlat> UIKit::box(Color bg, float radius, Color border, float bw,
                                                 bool shadow) {
    // Baked once per look and size: its round corners are many triangles.
    std::shared_ptr<engine::StyleBoxFlat> s = std::make_shared<BakedBox>();
    s->set_bg_color(bg);
    s->set_corner_radius_all(radius);
    if (bw > 0) {
        s->set_border_width_all(bw);
        s->set_border_color(border);
    }
    if (shadow) {
        s->set_shadow_color(Color(0, 0, 0, 0.45f));
        s->set_shadow_size(6);
        s->set_shadow_offset({0, 4});
    }
    s->set_anti_aliased(true);
    return s;
}

std::unique_ptr<engine::Label> UIKit::lbl(std::string text, int size, Color color,
                                          engine::HorizontalAlignment align, int outline) {
    auto l = std::make_unique<engine::Label>("", std::move(text));
    l->set_horizontal_alignment(align);
    l->set_vertical_alignment(engine::VerticalAlignment::Center);
    l->set_font_size(size);
    l->set_font_color(color);
    l->set_outline_size(outline);
    return l;
}

std::unique_ptr<engine::Label> UIKit::titulo(std::string text, int size, Color color,
                                             engine::HorizontalAlignment align, int outline) {
    auto l = lbl(std::move(text), size, color, align, outline);
    l->set_font(FONTE_TITULO);
    return l;
}

std::unique_ptr<engine::Control> UIKit::spacer(float h, bool expand, float ratio) {
    auto c = std::make_unique<engine::Control>("Spacer");
    c->set_custom_minimum_size({0, h});
    c->set_mouse_filter(engine::MouseFilter::Ignore);
    if (expand) {
        c->set_size_flags_vertical(engine::SIZE_EXPAND_FILL);
        c->set_size_flags_stretch_ratio(ratio);
    }
    return c;
}

std::string UIKit::variante_por_texto(std::string_view text, std::string_view variant) {
    // The whole text must match after trimming and lower-casing: " Voltar " counts as "voltar",
    // but "Voltar a cidade" matches nothing and keeps the caller's variant.
    std::string t = engine::utf8_lower(engine::strip_ascii_space(text));
    auto in = [&t](const auto& list) {
        return std::find(list.begin(), list.end(), t) != list.end();
    };
    if (in(TEXTOS_VERMELHOS)) return "sangue";
    // The blank in the prefix lets "Jogar agora" match without taking in longer words that begin
    // with "jogar"; "Jogar" alone is in the list.
    if (in(TEXTOS_VERDES) || t.starts_with("jogar ")) return "esmeralda";
    return std::string(variant);
}

int UIKit::contorno_texto(int px) {
    // A fifth of the text size, but at least 4: 40 px gives 8, 22 px gives 4.
    return std::max(4, px / 5);
}

float UIKit::hover_amplitude(float width) {
    // Turns the ends of the button by about 14 px whatever its width, within the limits: 1000 wide
    // gives 0.028, while 400 would give 0.07 and is held at 0.06. The inner maximum avoids a
    // division by zero for a button that has no width yet.
    return std::clamp(14.0f / std::max(width / 2.0f, 1.0f), 0.012f, 0.06f);
}

const char* UIKit::som_de(std::string_view variant) {
    if (variant == "sangue") return "ui_back";
    if (variant == "esmeralda") return "ui_confirm";
    return "ui_click";
}

ServicoSom* UIKit::_audio(const engine::Node& from) {
    return ServicoSom::de(from);
}

std::unique_ptr<Button> UIKit::make_button(std::string_view variant, std::string_view size,
                                           std::string text) {
    // The text goes in before the styling, because `style_button` reads it to choose the variant.
    auto b = std::make_unique<Button>("", std::move(text));
    style_button(*b, variant, size);
    return b;
}

namespace {

// The wiggle when the pointer comes in and the settling when it leaves; one
// animation at a time per button.
void ligar_animacao(Button& b) {
    b.set_meta("anim_hover", true);
    Button* bp = &b;
    // Scaling and turning happen about the pivot, so it has to follow the centre whenever the size
    // changes.
    b.set_pivot_offset(b.size() / 2.0f);
    b.resized.connect(b, [bp] { bp->set_pivot_offset(bp->size() / 2.0f); });
    // A shared holder: both handlers copy the outer pointer, so each can stop the tween that the
    // other started.
    auto atual = std::make_shared<std::shared_ptr<engine::Tween>>();
    auto parar = [atual] {
        if (*atual) (*atual)->kill();
        atual->reset();
    };
    std::function<Vector2()> escala = [bp] { return bp->scale(); };
    std::function<void(Vector2)> por_escala = [bp](Vector2 s) { bp->set_scale(s); };
    std::function<float()> giro = [bp] { return bp->rotation(); };
    std::function<void(float)> por_giro = [bp](float r) { bp->set_rotation(r); };
    b.mouse_entered.connect(b, [=] {
        if (bp->is_disabled()) return;
        // Without this, a settling animation still under way would write the same scale and
        // rotation as the new one.
        parar();
        float a = UIKit::hover_amplitude(bp->size().x);
        auto t = bp->create_tween();
        // The steps run one after another: 0.06 s of growth, then five turns of 0.05 s that die
        // down and end at 0, so the button finishes upright.
        t->tween_property<Vector2>(escala, por_escala, {1.05f, 1.05f}, 0.06);
        for (float alvo : {-a, a, -0.6f * a, 0.35f * a, 0.0f})
            t->tween_property<float>(giro, por_giro, alvo, 0.05);
        *atual = t;
    });
    // There is no test for a disabled button here, so one that was disabled under the pointer
    // still returns to its normal size and angle.
    b.mouse_exited.connect(b, [=] {
        parar();
        auto t = bp->create_tween();
        t->tween_property<Vector2>(escala, por_escala, {1, 1}, 0.08);
        t->parallel().tween_property<float>(giro, por_giro, 0.0f, 0.08);
        *atual = t;
    });
}

void tocar(const Button& b, const std::string& nome) {
    // Without a sound service the button stays silent.
    if (ServicoSom* a = UIKit::_audio(b)) a->ui(nome);
}

void ligar_sons(Button& b) {
    b.set_meta("som_ligado", true);
    Button* bp = &b;
    b.mouse_entered.connect(b, [bp] {
        if (!bp->is_disabled()) tocar(*bp, "ui_hover");
    });
    b.button_down.connect(b, [bp] {
        // The sound name is read at the press, so restyling changes it without a new connection.
        // "sem_som" mutes this sound alone, not the hover or error sounds.
        if (!bp->has_meta("sem_som")) tocar(*bp, bp->get_meta("som_tipo", "ui_click").as_string());
    });
    // The error sound is taken from the raw input event and plays only while the button is
    // disabled.
    b.gui_input.connect(b, [bp](const engine::InputEvent& ev) {
        const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
        if (m && m->pressed && m->button == 1 && bp->is_disabled()) tocar(*bp, "ui_error");
    });
}

}  // namespace

void UIKit::style_button(Button& b, std::string_view variant, std::string_view size, int font_px,
                         bool round, bool min_h) {
    std::string v(variant);
    // The label outranks the requested variant: "Voltar" asked for in "ouro" comes out as
    // "sangue", unless "sem_regra_cor" is set. A text changed later has no effect on the colours
    // until the button is styled again.
    if (!b.has_meta("sem_regra_cor")) v = variante_por_texto(b.text(), v);
    auto ci = BTN_COLORS.find(v);
    // An unknown variant gets the gold colours, and an unknown size the measures of "MD".
    const ButtonColors& c = ci != BTN_COLORS.end() ? ci->second : BTN_COLORS.at("ouro");
    auto si = BTN_SIZES.find(size);
    const ButtonSize& z = si != BTN_SIZES.end() ? si->second : BTN_SIZES.at("MD");
    float raio = round ? 999.0f : z.radius;
    bool rebites = z.rivets && !round;

    // Holds the locals of this call by reference, so it must not outlive the call.
    auto pele = [&](Color face, const ButtonColors& cores, bool pressed, const char* surface,
                    bool com_rebites) {
        auto s = std::make_shared<ButtonStyle>();
        s->setup(face, cores.lip, cores.edge, raio, z.border, z.lip, pressed);
        s->configure(surface, com_rebites);
        return s;
    };
    auto normal = pele(c.face, c, false, c.surface, rebites);
    auto down = pele(c.face, c, true, c.surface, rebites);
    b.set_style_box("normal", normal);
    b.set_style_box("hover", pele(lightened(c.face, 0.12f), c, false, c.surface, rebites));
    // "focus" shares one object with "normal", as "hover_pressed" does with "pressed"; a change
    // made to that object shows in both states.
    b.set_style_box("focus", normal);
    b.set_style_box("pressed", down);
    b.set_style_box("hover_pressed", down);
    b.set_style_box("disabled", pele(BTN_OFF.face, BTN_OFF, false, "pedra", false));

    int px = font_px > 0 ? font_px : z.text;
    b.set_font_size(px);
    b.set_outline_size(contorno_texto(px));
    Color texto = (v == "sangue" || v == "esmeralda") ? Color(1, 1, 1, 1) : TEXTO;
    for (const char* estado : {"normal", "hover", "pressed", "hover_pressed", "focus"})
        b.set_font_color(estado, texto);
    b.set_font_color("disabled", TEXTO_OFF);
    b.set_outline_color(c.edge);
    b.set_shadow(Color(0, 0, 0, 0.55f), {0, 3});

    b.set_focus_mode(engine::FocusMode::None);
    b.set_default_cursor_shape(engine::CursorShape::PointingHand);
    // Only ever raises the height: with "LG", which asks for 100, a button already set to 150
    // keeps it. The width is left alone.
    if (min_h && b.custom_minimum_size().y < z.min_h)
        b.set_custom_minimum_size({b.custom_minimum_size().x, z.min_h});

    if (!b.has_meta("anim_hover")) ligar_animacao(b);
    // Written on every call, unlike the handlers around it, which the two marks keep from being
    // connected twice.
    b.set_meta("som_tipo", som_de(v));
    if (!b.has_meta("som_ligado")) ligar_sons(b);
}

std::shared_ptr<engine::Tween> UIKit::aparecer_e_sumir(engine::CanvasItem& item, double entrada,
                                                       double fica, double saida) {
    engine::CanvasItem* p = &item;
    std::function<float()> alfa = [p] { return p->modulate().a; };
    // Writes white with the given alpha, so the fade replaces whatever tint the item's modulate
    // had.
    std::function<void(float)> por_alfa = [p](float a) { p->set_modulate(Color(1, 1, 1, a)); };
    std::shared_ptr<engine::Tween> t = item.create_tween();
    t->tween_property<float>(alfa, por_alfa, 1.0f, entrada);
    t->tween_interval(fica);
    t->tween_property<float>(alfa, por_alfa, 0.0f, saida);
    // The item ends at opacity 0 but is neither hidden nor freed; the returned tween lets the
    // caller add a step for that.
    return t;
}

}  // namespace ui
