/*
 * Turns a floor's map record into a picture with one pixel per tile and shows the part around the
 * player as a disc. set_map makes the picture and keeps it in texture_, while update_dots and
 * set_allies only store positions in tile units and ask for a redraw. on_draw then stacks the dark
 * disc, the map cut into bands, the markers and the rim. Drawing and clicks share one scale,
 * side() / VIEW_TILES, so tile_at can undo what draw_markers does. Presses leave as the signals
 * walk_to and walk_cancel; nothing here moves the player.
 */
#include "game/hud/hud_minimap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <string_view>

#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/label.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/zonas.hpp"
#include "ui/assado_cache.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using ui::UIKit;

namespace {

// classe_de searches this list first, so an id added here wins over the other lists. The search is
// linear, so the order of the ids is free.
constexpr std::array<int64_t, 72> IDS_PAREDE = {
    1295, 1297, 1303, 1294, 1299, 1301, 1298, 1300, 1302, 1304, 1296, 6253, 6250, 1738, 1739,
    7646, 7648, 7654, 7645, 7650, 7652, 7649, 7651, 7653, 7655, 7647, 7716, 7713, 1282, 1284,
    1290, 5151, 5152, 1281, 1286, 1288, 5153, 5154, 1287, 1285, 1289, 1291, 1283, 1634, 1636,
    1734, 1735, 6840, 6842, 6848, 6839, 6844, 6846, 6843, 6845, 6847, 6849, 6841, 6882, 6883,
    7025, 7026, 6858, 6860, 6866, 6857, 6862, 6864, 6861, 6863, 6865, 6867};
constexpr std::array<int64_t, 6> IDS_CERCA = {2171, 2172, 2173, 2174, 2177, 2179};
constexpr std::array<int64_t, 11> IDS_ARVORE = {3682, 3614, 3626, 3622, 3617, 3618,
                                                3619, 957,  3615, 3681, 3699};
// These ids count only in the "chao" layer; in "baixo" or "alto" they give no class.
constexpr std::array<int64_t, 11> IDS_RUA = {870, 409, 410, 8230, 499, 454,
                                             455, 456, 103, 4822, 952};

// The values are both a rank and an index: imagem_de keeps the highest one found in a cell and
// then uses it to pick from `cores`. A new or moved class has to fit both uses.
enum Classe : uint8_t { NENHUMA = 0, RUA = 1, ARVORE = 2, CERCA = 3, PAREDE = 4 };

template <size_t N>
bool em(const std::array<int64_t, N>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first list that holds the id decides. Id 870 gives RUA with `chao` true and NENHUMA with it
// false.
Classe classe_de(int64_t id, bool chao) {
    if (em(IDS_PAREDE, id)) return PAREDE;
    if (em(IDS_CERCA, id)) return CERCA;
    if (em(IDS_ARVORE, id)) return ARVORE;
    if (chao && em(IDS_RUA, id)) return RUA;
    return NENHUMA;
}

// The numbers of a list value, packed or plain.
std::vector<int64_t> numeros(const Variant& v) {
    // A value of none of the four types leaves the list empty, so a missing layer simply has no
    // cells.
    std::vector<int64_t> out;
    if (const auto* p = v.get_if<engine::PackedInt32Array>()) {
        out.assign(p->begin(), p->end());
    } else if (const auto* b = v.get_if<engine::PackedByteArray>()) {
        out.assign(b->begin(), b->end());
    } else if (const auto* q = v.get_if<engine::PackedInt64Array>()) {
        out.assign(q->begin(), q->end());
    } else if (const auto* a = v.get_if<engine::Array>()) {
        out.reserve(a->size());
        for (const Variant& e : *a) out.push_back(e.as_int(-1));
    }
    return out;
}

// A plain array is measured directly, as its entries need not be numbers; the packed kinds are
// counted through numeros.
size_t tamanho_lista(const Variant& v) {
    if (const auto* a = v.get_if<engine::Array>()) return a->size();
    return numeros(v).size();
}

// Colour `c` moved the fraction `k` toward `to`, rounded to 8 bits a channel.
Color misturar(Color c, Color to, float k) {
    // The result lands on a step of 1/255: a channel at 0.5 that does not move becomes 127.5,
    // rounds to 128 and comes back as about 0.502.
    auto ch = [k](float a, float b) { return std::round((a + (b - a) * k) * 255.0f) / 255.0f; };
    return Color(ch(c.r, to.r), ch(c.g, to.g), ch(c.b, to.b), 1.0f);
}

// Mixing a colour with itself changes nothing but the rounding, and sets alpha to 1.
Color oito_bits(Color c) {
    return misturar(c, c, 0.0f);
}

// The corners of a regular polygon around `c`. With 48 sides there is one every 7.5 degrees, the
// first straight to the right.
std::vector<Vector2> disco(Vector2 c, float r) {
    std::vector<Vector2> pts;
    pts.reserve(HudMinimap::DISC_SIDES);
    for (int i = 0; i < HudMinimap::DISC_SIDES; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * float(i) / HudMinimap::DISC_SIDES;
        pts.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return pts;
}

// Shortens an offset to `max` and keeps its direction, so a far marker still points at its target:
// (30, 40) with max 25 becomes (15, 20).
Vector2 preso(Vector2 off, float max) {
    return off.length() > max ? off.normalized() * max : off;
}

}  // namespace

HudMinimap::HudMinimap(std::string name) : engine::Control(std::move(name)) {
    set_default_cursor_shape(engine::CursorShape::PointingHand);
    set_texture_filter(engine::TextureFilter::NEAREST);
    auto lbl = UIKit::lbl("", 16, UIKit::cor("ouro"), engine::HorizontalAlignment::Center, 4);
    // The label lies over the map, so it must let presses through to the minimap.
    lbl->set_mouse_filter(engine::MouseFilter::Ignore);
    lbl->hide();
    floor_label_ = add(std::move(lbl));
}

HudMinimap::~HudMinimap() = default;

// The passes paint over each other in order: tile classes or blocked cells, the "pz" tint,
// "degraus", then "portais". Moving one changes which colour wins on a shared cell.
engine::Image HudMinimap::imagem_de(const Dictionary& rec) {
    // At least 1 by 1, so a record without a size still gives a valid picture.
    const int cols = int(std::max<int64_t>(rec.get_int("cols"), 1));
    const int rows = int(std::max<int64_t>(rec.get_int("rows"), 1));
    const size_t n = size_t(cols) * size_t(rows);
    engine::Image img(cols, rows, UIKit::darkened(UIKit::cor("xp"), 0.55f));

    std::vector<uint8_t> classe(n, NENHUMA);
    if (rec.has("tiles") && rec.has("chao")) {
        // Layers store positions in "tiles", not ids. An entry that is no dictionary still adds
        // -1, which keeps the later positions right.
        std::vector<int64_t> ids;
        for (const Variant& t : rec.get_array("tiles"))
            ids.push_back(t.is_dict() ? t.as_dict().get_int("id", -1) : -1);
        // The flag marks the ground layer for classe_de. The order of the layers does not matter,
        // as the highest class wins.
        std::vector<std::pair<Variant, bool>> camadas{{rec.get("chao"), true}};
        for (const char* k : {"baixo", "alto"})
            for (const Variant& l : rec.get_array(k)) camadas.emplace_back(l, false);
        for (const auto& [camada, chao] : camadas) {
            const std::vector<int64_t> cel = numeros(camada);
            // A layer may be shorter or longer than the map; only the cells both have are read.
            for (size_t i = 0; i < std::min(cel.size(), n); ++i) {
                const int64_t t = cel[i];
                if (t < 0 || t >= int64_t(ids.size())) continue;
                const Classe c = classe_de(ids[size_t(t)], chao);
                // With RUA (1) on the ground and ARVORE (2) in "alto", the cell ends as ARVORE.
                if (c > classe[i]) classe[i] = c;
            }
        }
    }

    const engine::PackedByteArray solid = world::MapLoader::solid_cells(rec.get("solid"), n);
    // Indexed by Classe, so the order must match the enum. Entry 0 is a filler: cells of NENHUMA
    // take the branch below.
    const Color cores[] = {Color(), UIKit::lightened(UIKit::cor("ferro"), 0.3f),
                           UIKit::darkened(UIKit::cor("xp"), 0.15f),
                           UIKit::lightened(UIKit::cor("madeira"), 0.35f),
                           UIKit::lightened(UIKit::cor("sangue"), 0.1f)};
    const Color bloqueado = UIKit::cor("pedra_clara");
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const size_t i = size_t(y) * size_t(cols) + size_t(x);
            // The class comes before the blocked colour, so a blocked tree cell still shows as a
            // tree. Cells with neither keep the background.
            if (classe[i] != NENHUMA)
                img.set_pixel(x, y, cores[classe[i]]);
            else if (solid[i])
                img.set_pixel(x, y, bloqueado);
        }

    const std::vector<int64_t> pz = numeros(rec.get("pz"));
    // A list that does not cover the map is ignored whole, since the loop reads one entry for
    // every cell.
    if (pz.size() >= n) {
        const Color verde = ui::rgb(0x3f8a3a);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                if (pz[size_t(y) * size_t(cols) + size_t(x)] != 0)
                    img.set_pixel(x, y, misturar(img.get_pixel(x, y), verde, 0.4f));
    }

    for (const Variant& d : rec.get_array("degraus")) {
        if (!d.is_dict()) continue;
        const Dictionary e = d.as_dict();
        // A missing coordinate becomes -1 and fails the bounds test below.
        const int64_t x = e.get_int("x", -1), y = e.get_int("y", -1);
        if (x >= 0 && y >= 0 && x < cols && y < rows)
            img.set_pixel(int(x), int(y), UIKit::cor("fala"));
    }

    const Color azul = oito_bits(UIKit::lightened(UIKit::cor("mana"), 0.15f));
    const Color ouro = oito_bits(UIKit::cor("ouro_brilho"));
    for (const Variant& p : rec.get_array("portais")) {
        if (!p.is_dict()) continue;
        const Dictionary e = p.as_dict();
        const engine::Array area = e.get_array("area");
        // An area is x, y, width and height; without exactly four numbers the portal is skipped.
        if (area.size() != 4 ||
            !std::all_of(area.begin(), area.end(), [](const Variant& v) { return v.is_number(); }))
            continue;
        const std::string cor = e.get_string("cor");
        // The colour given in the record decides. Only without one does the destination count:
        // "cidade" gives blue, anything else gold.
        const bool e_azul = cor == "azul" || (cor.empty() && e.get_string("destino") == "cidade");
        const int64_t x0 = std::max<int64_t>(area[0].as_int(), 0);
        const int64_t y0 = std::max<int64_t>(area[1].as_int(), 0);
        // The far edge comes from the unclipped start, so only the part outside is lost: x -2 with
        // width 5 paints columns 0 to 2. An area wholly outside paints nothing.
        const int64_t x1 = std::min<int64_t>(area[0].as_int() + area[2].as_int(), cols);
        const int64_t y1 = std::min<int64_t>(area[1].as_int() + area[3].as_int(), rows);
        for (int64_t y = y0; y < y1; ++y)
            for (int64_t x = x0; x < x1; ++x) img.set_pixel(int(x), int(y), e_azul ? azul : ouro);
    }
    return img;
}

// Works on a copy of the record, in which the size and blocked cells given here replace its own.
// The player's position stays as it was until update_dots.
void HudMinimap::set_map(int cols, int rows, const Variant& solid, const Dictionary& rec) {
    Dictionary r = rec;
    r.set("cols", int64_t{cols});
    r.set("rows", int64_t{rows});
    r.set("solid", solid);
    cols_ = cols;
    rows_ = rows;
    texture_ = engine::Texture::from_image(imagem_de(r));
    if (tamanho_lista(rec.get("andares")) > 1) {
        floor_label_->set_text(world::Zonas::rotulo_andar(rec.get_int("andar", 7)));
        floor_label_->show();
    } else {
        floor_label_->hide();
    }
    queue_redraw();
}

// Each call replaces the whole set: an empty list clears the monsters and an empty `boss` removes
// its marker.
void HudMinimap::update_dots(Vector2 player_pos, std::vector<Vector2> monsters,
                             std::optional<Vector2> boss) {
    player_pos_ = player_pos;
    monsters_ = std::move(monsters);
    boss_ = boss;
    queue_redraw();
}

void HudMinimap::set_allies(std::vector<AllyMarker> allies) {
    allies_ = std::move(allies);
    queue_redraw();
}

// Unlike in set_map, nothing is filled in, so the record itself must carry "cols", "rows" and
// "solid".
std::shared_ptr<engine::Texture> HudMinimap::textura_de(const Dictionary& rec) const {
    return engine::Texture::from_image(imagem_de(rec));
}

// At a side of 240 a tile is 8 pixels, so a point 40 pixels right of the centre is 5 tiles right
// of the player. A side of zero divides by 1 instead.
Vector2 HudMinimap::tile_at(Vector2 local) const {
    const float scale = side() / VIEW_TILES;
    return clamp_tile(player_pos_ + (local - centre()) / (scale > 0 ? scale : 1.0f));
}

// The inner max keeps the upper limit from falling below 0.5, which std::clamp requires. Before
// the first set_map, with a size of 0, both coordinates become 0.5.
Vector2 HudMinimap::clamp_tile(Vector2 t) const {
    return {std::clamp(t.x, 0.5f, std::max(float(cols_) - 0.5f, 0.5f)),
            std::clamp(t.y, 0.5f, std::max(float(rows_) - 0.5f, 0.5f))};
}

namespace {

// A white disc of radius `r` with a soft one-pixel edge, made once per
// radius: copying it costs far less than filling a feathered circle, and a
// busy map has a hundred markers.
const std::shared_ptr<engine::Texture>& disc_picture(float r) {
    // Shared by every minimap and kept until the program ends. The key is the radius in tenths of
    // a pixel, so 2.6 is stored under 26. References into a std::map stay valid as more radii are
    // added.
    static std::map<int, std::shared_ptr<engine::Texture>> made;
    auto& t = made[static_cast<int>(std::lround(r * 10))];
    if (t) return t;
    // Radius 2.6 gives an 8-pixel square with its centre at 4, while the soft edge ends at 3.1, so
    // it is not cut off.
    const int n = 2 * static_cast<int>(std::ceil(r)) + 2;
    engine::Image img(n, n);
    const float c = float(n) / 2;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            // Alpha falls from 1 to 0 as the pixel's centre goes from half a pixel inside the
            // radius to half a pixel outside.
            img.set_pixel(x, y, Color(1, 1, 1, std::clamp(r + 0.5f - d, 0.0f, 1.0f)));
        }
    t = engine::Texture::from_image(std::move(img));
    return t;
}

void draw_disc(engine::DrawList& list, Vector2 at, float r, Color c) {
    const auto& tex = disc_picture(r);
    const Vector2 size = tex->size();
    list.draw_texture_rect(tex, engine::Rect2{at - size / 2, size}, c);
}

}  // namespace

// The wider disc goes first, so what shows of it is a ring: 1.4 pixels for radii 2.6 and 4.0.
void HudMinimap::draw_dot(engine::DrawList& list, Vector2 at, float r, float under, Color c) {
    draw_disc(list, at, under, UIKit::CONTORNO);
    draw_disc(list, at, r, c);
}

void HudMinimap::on_resized() {
    // A strip 22 pixels high that ends 2 pixels above the bottom edge.
    floor_label_->set_rect({{0, size().y - 24}, {size().x, 22}});
    queue_redraw();
}

void HudMinimap::draw_map(engine::DrawList& list, Vector2 c, float radius) const {
    if (!texture_) return;
    const float scale = side() / VIEW_TILES;
    // Places the picture so that the player's tile position falls on `c`. With 8 pixels a tile,
    // the player at (10.5, 4.5) and `c` at (120, 120), its corner is at (36, 84).
    const engine::Rect2 img{c - player_pos_ * scale, Vector2(float(texture_->width()) * scale,
                                                             float(texture_->height()) * scale)};
    // The disc is cut as thin bands, each an upright copy of the picture under
    // a clip: upright copies are sampled exactly, pixel for pixel, on every
    // renderer. The bands' steps lie under the rim.
    for (float y = c.y - radius; y < c.y + radius; y += BAND) {
        // The edge nearer the centre gives the wider chord, so a band spills a little over the
        // circle instead of leaving a gap.
        const float inner = std::min(std::abs(y - c.y), std::abs(y + BAND - c.y));
        const float half = std::sqrt(std::max(radius * radius - inner * inner, 0.0f));
        // Cut to the picture as well: past the map's border the dark disc stays visible, and bands
        // with nothing to show are skipped.
        const float x0 = std::max(c.x - half, img.position.x);
        const float x1 = std::min(c.x + half, img.end().x);
        const float y0 = std::max(y, img.position.y);
        const float y1 = std::min(y + BAND, img.end().y);
        if (x1 <= x0 || y1 <= y0) continue;
        // Only the whole tiles under the band, placed as in the whole picture:
        // a copy of all of it for every band costs milliseconds on the
        // software renderer.
        const Vector2 t0{std::floor((x0 - img.position.x) / scale),
                         std::floor((y0 - img.position.y) / scale)};
        // Rounded outward, so the tiles cover the band: from 20 to 22 pixels down at 8 a tile is
        // row 2 alone. The clip then trims them to the band.
        const Vector2 t1{std::ceil((x1 - img.position.x) / scale),
                         std::ceil((y1 - img.position.y) / scale)};
        list.push_clip({{x0, y0}, {x1 - x0, y1 - y0}});
        list.draw_texture_rect_region(texture_, {img.position + t0 * scale, (t1 - t0) * scale},
                                      {t0, t1 - t0});
        list.pop_clip();
    }
}

// Later markers cover earlier ones, so the player's comes last. Monsters beyond the disc are left
// out, while the boss and allies are held at its edge.
void HudMinimap::draw_markers(engine::DrawList& list, Vector2 c, float s) const {
    const float scale = s / VIEW_TILES;
    const float radius = s / 2 - 2;
    for (Vector2 m : monsters_) {
        const Vector2 off = (m - player_pos_) * scale;
        // At a side of 240 this drops monsters more than 115 pixels away, a little over 14 tiles.
        if (off.length() > radius - 3) continue;
        draw_dot(list, c + off, 2.6f, 4.0f, UIKit::cor("hp"));
    }
    if (boss_) {
        const Vector2 at = c + preso((*boss_ - player_pos_) * scale, s / 2 - 8);
        draw_dot(list, at, 4.6f, 6.5f, UIKit::cor("sangue"));
        list.draw_circle(at, 4.6f, UIKit::cor("ouro_brilho"), false, 1.5f, true);
    }
    const Color aliado = UIKit::lightened(UIKit::cor("mana"), 0.35f);
    for (const AllyMarker& a : allies_)
        draw_dot(list, c + preso((a.pos - player_pos_) * scale, s / 2 - 6), 3.8f, 5.5f, aliado);
    draw_dot(list, c, 4.0f, 6.0f, UIKit::cor("ouro_brilho"));
}

// Wide strokes go first and narrower ones over them; the last is a partial arc from 207 to 288
// degrees.
void HudMinimap::draw_rim(engine::DrawList& list, Vector2 c, float radius) {
    const float volta = 2.0f * std::numbers::pi_v<float>;
    list.draw_arc(c, radius, 0, volta, DISC_SIDES + 1, UIKit::CONTORNO, 7.0f, true);
    list.draw_arc(c, radius, 0, volta, DISC_SIDES + 1, UIKit::cor("metal_velho"), 4.5f, true);
    list.draw_arc(c, radius - 3.5f, 0, volta, DISC_SIDES + 1, UIKit::cor("ouro"), 2.0f, true);
    const float pi = std::numbers::pi_v<float>;
    list.draw_arc(c, radius, 1.15f * pi, 1.6f * pi, 16, UIKit::cor("ferro"), 2.0f, true);
}

void HudMinimap::on_draw(engine::DrawList& list) {
    const float s = side();
    if (s <= 0) return;
    const Vector2 c = centre();
    const float radius = s / 2 - 2;
    // The dark disc and the rim never change with the markers: both are baked
    // once per size, as filling them anew every frame costs more than the rest
    // of the minimap. The rim's feathered edge reaches past the control.
    const engine::Rect2 area{c - Vector2(s, s) / 2, Vector2(s, s)};
    // `desenhar` must depend only on the list, centre and radius it is given, since it draws
    // either into the baked picture or straight onto the control.
    auto assado = [&](std::string_view chave, auto&& desenhar) {
        auto centrado = [desenhar](engine::DrawList& l, Vector2 tam) {
            desenhar(l, tam / 2, tam.x / 2 - 2);
        };
        // The widest rim stroke reaches 3.5 pixels past a radius of s / 2 - 2, so 1.5 beyond the
        // area; hence the margin. On false the shape is drawn directly in this frame.
        if (!ui::AssadoCache::desenhar_assado_margem(list, area, 4, chave, centrado, *this,
                                                     [this] { queue_redraw(); }))
            desenhar(list, c, radius);
    };
    assado("minimapa_disco", [](engine::DrawList& l, Vector2 cc, float r) {
        l.draw_polygon(disco(cc, r), UIKit::CONTORNO);
    });
    draw_map(list, c, radius);
    draw_markers(list, c, s);
    // After the map and markers, so that the rim covers the stepped ends of the bands.
    assado("minimapa_aro", [](engine::DrawList& l, Vector2 cc, float r) { draw_rim(l, cc, r); });
}

bool HudMinimap::on_gui_input(const engine::InputEvent& ev) {
    const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
    if (!m || !m->pressed) return false;
    // The control is a rectangle but the map is round: a press in a corner is consumed without any
    // signal.
    if (m->position.distance_to(centre()) > side() / 2) return true;
    if (m->button == 3) {
        walk_cancel.emit();
    } else if (m->button == 1 && texture_) {
        // Without a picture there is no map to walk on, so the press is consumed and nothing is
        // sent.
        walk_to.emit(tile_at(m->position));
    }
    return true;
}

}  // namespace hud
