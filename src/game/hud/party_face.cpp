/*
 * Paints a round portrait with a ringed border, falling back to a letter worked out once in the
 * constructor. The border and portrait go through a cache keyed by avatar number, while the letter
 * is drawn directly on top.
 */
#include "game/hud/party_face.hpp"

#include <algorithm>
#include <string>

#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "ui/assado_cache.hpp"
#include "ui/components/avatars.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

namespace {

// The first character (a whole UTF-8 sequence), a-z raised to A-Z.
std::string first_letter(const std::string& s) {
    // The lead byte tells the length: 0xC3, which starts an accented Latin letter, gives 2 bytes.
    // Only a single-byte result is raised to upper case; longer sequences stay as they are.
    if (s.empty()) return {};
    size_t n = 1;
    // Plain char may be signed, which would make these comparisons fail for bytes above 0x7F.
    const auto b = static_cast<unsigned char>(s[0]);
    if (b >= 0xF0)
        n = 4;
    else if (b >= 0xE0)
        n = 3;
    else if (b >= 0xC0)
        n = 2;
    // A name cut in the middle of a sequence yields just the bytes it has.
    std::string out = s.substr(0, std::min(n, s.size()));
    if (out.size() == 1 && out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
    return out;
}

}  // namespace

using engine::Rect2;
using engine::Vector2;
using ui::UIKit;

PartyFace::PartyFace(int avatar, std::string member_name)
    : engine::Control("Rosto"), avatar_(avatar) {
    set_custom_minimum_size({SIDE, SIDE});
    set_mouse_filter(engine::MouseFilter::Ignore);
    initial_ = first_letter(member_name);
}

void PartyFace::on_draw(engine::DrawList& list) {
    const Vector2 c = size() / 2;
    // The rings and the portrait are the same for every frame: baked.
    const int avatar = avatar_;
    // Captures the avatar by value and takes its size as a parameter, so it does not depend on
    // this control. At 44 by 44 the discs have radii 22, 20.5 and 18.5, and the portrait is a
    // square of side 36.
    auto rings = [avatar](engine::DrawList& l, Vector2 tam) {
        const float rr = std::min(tam.x, tam.y) / 2;
        const Vector2 cc = tam / 2;
        l.draw_circle(cc, rr, UIKit::CONTORNO);
        l.draw_circle(cc, rr - 1.5f, UIKit::cor("metal_velho"));
        l.draw_circle(cc, rr - 3.5f, UIKit::cor("pedra_escura"));
        l.draw_arc(cc, rr - 2.5f, 0, 6.2831853f, 40, UIKit::GOLD, 2.0f, true);
        const float h = rr - 4;
        if (auto tex = ui::Avatars::texture(avatar))
            l.draw_texture_rect(tex, Rect2{cc - Vector2(h, h), Vector2(2 * h, 2 * h)});
    };
    // When the cache did not draw, the same lambda paints straight into the list, so the face is
    // not left blank.
    if (!ui::AssadoCache::desenhar_assado_margem(list, Rect2{{0, 0}, size()}, 1,
                                                 "party_face|" + std::to_string(avatar), rings,
                                                 *this, [this] { queue_redraw(); }))
        rings(list, size());
    if (ui::Avatars::texture(avatar_)) return;
    auto font = UIKit::fonte_titulo(26);
    if (!font || initial_.empty()) return;
    const float w = font->string_width(initial_);
    list.draw_string(*font, {c.x - w / 2, c.y + 0.35f * float(font->ascent())}, initial_,
                     UIKit::cor("ouro_brilho"));
}

}  // namespace hud
