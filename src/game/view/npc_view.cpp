/*
 * Builds an NPC out of child items and animates the mark above its head. One setup call reads the
 * record, makes the parts and places them; after that only the mark moves, driven by on_process.
 * The stall's back and counter are separate children, because the outfit must be drawn between
 * them and actors must be able to pass in front of or behind each. Both hold a reference to the
 * NpcView and read its style and awning colours when they draw. The plate and the mark leave this
 * sorting through absolute z indices.
 */
#include "game/view/npc_view.hpp"

#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/render/shadow_material.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/view/sombra_layer.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/luz.hpp"
#include "ui/ui_kit.hpp"

namespace view {

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

Color cor_texto(const std::string& s, Color def) {
    return Color::html(s.c_str(), def);
}

const Color MADEIRA = ui::UIKit::cor("madeira");
const Color MADEIRA_ESCURA = ui::UIKit::cor("madeira_escura");
const Color OURO = ui::UIKit::cor("ouro");

// A bottle standing on `y` at `x`.
void garrafa(engine::DrawList& l, float x, float y, Color c) {
    // The neck and its collar come first, then the body over them: a darker disc of radius 7 with
    // the liquid's disc of 5.5 on top, which leaves a 1.5 pixel rim. The body's lowest point is
    // exactly y, so the bottle rests on the line it is given.
    l.draw_rect(Rect2{Vector2(x - 2, y - 20), Vector2(4, 5)}, Color(0.55f, 0.4f, 0.25f));
    l.draw_rect(Rect2{Vector2(x - 3, y - 16), Vector2(6, 3)}, Color(0.85f, 0.85f, 0.9f, 0.9f));
    l.draw_circle(Vector2(x, y - 7), 7, ui::UIKit::darkened(c, 0.35f));
    l.draw_circle(Vector2(x, y - 7), 5.5f, c);
    l.draw_circle(Vector2(x - 2, y - 9), 1.8f, Color(1, 1, 1, 0.6f));
}

// As with the bottle, y is the line the piece stands on: the grip ends there and the tip is 38
// pixels above. The shield keeps to the same rule, with a radius of 12 centred 12 above y, so the
// shelf loop can pass one y for any goods.
void espada(engine::DrawList& l, float x, float y) {
    l.draw_polygon({{x - 2, y - 6}, {x - 2, y - 34}, {x, y - 38}, {x + 2, y - 34}, {x + 2, y - 6}},
                   Color(0.82f, 0.84f, 0.88f));
    l.draw_rect(Rect2{Vector2(x - 7, y - 8), Vector2(14, 3)}, OURO);
    l.draw_rect(Rect2{Vector2(x - 1.5f, y - 5), Vector2(3, 5)}, MADEIRA_ESCURA);
}

void escudo(engine::DrawList& l, float x, float y) {
    l.draw_circle(Vector2(x, y - 12), 12, ui::UIKit::cor("metal_velho"));
    l.draw_circle(Vector2(x, y - 12), 9.5f, Color(0.55f, 0.18f, 0.14f));
    l.draw_circle(Vector2(x, y - 12), 3, OURO);
}

}  // namespace

// The back of the stall, 20 pixels above the marker: its shadow, the back
// wall with two shelves of goods, the posts and the awning.
class NpcView::Fundo : public engine::CanvasItem {
  public:
    explicit Fundo(const NpcView& n) : engine::CanvasItem("BarracaFundo"), n_(n) {
        // The offset is the sort key as well as the place: at -20 the back sorts before the foot
        // shadow (14), the outfit (20) and the counter (96). Moving it means correcting every y in
        // on_draw by the same amount.
        set_position(Vector2(0, -20));
    }

  protected:
    void on_draw(engine::DrawList& l) override {
        // The counter's foot is at 96 in the NPC's space and this item sits at -20, so the same
        // line is 96 + 20 = 116 here. The shadow and the posts both end on it.
        const float w = LARG / 2, chao = 116.0f;  // the counter's foot, in this item's space
        // The shadow: the stall's outline 158 pixels high, sheared up and left.
        std::vector<Vector2> contorno = {
            {-w - 6, chao}, {w + 6, chao}, {w + 6, chao - 158}, {-w - 6, chao - 158}};
        // Each corner is sheared about the foot line, so the base of the shadow stays joined to
        // the stall while its top slides away.
        for (Vector2& p : contorno) p = engine::ShadowMaterial::cisalhar(p, chao);
        l.draw_polygon(contorno, ui::Luz::COR.with_alpha(0.2f));
        // Back wall two tiles high, planks.
        l.draw_rect(Rect2{Vector2(-w, -88), Vector2(LARG, 128)}, Color(0.2f, 0.13f, 0.08f));
        // Starts at 1 because the wall's left edge needs no seam: 192 pixels in planks of 32 make
        // six planks and five seams between them.
        for (int i = 1; i < 6; ++i)
            l.draw_rect(Rect2{Vector2(-w + float(i) * 32, -88), Vector2(2, 128)},
                        Color(0.13f, 0.08f, 0.05f));
        // Two shelves with goods.
        const Color cores[] = {ui::rgb(0xc0392b), ui::rgb(0xe0a020), ui::rgb(0xc0392b),
                               ui::rgb(0x8e44ad), ui::rgb(0xe0a020), ui::rgb(0xc0392b),
                               ui::rgb(0x2e6fd1)};
        for (int s = 0; s < 2; ++s) {
            // The shelf tops are at -40 and 4. The goods are drawn first and stand on that y; the
            // board is then drawn from y downwards, so it does not cover them.
            const float y = -40.0f + float(s) * 44.0f;
            for (int i = 0; i < 7; ++i) {
                // Seven places centred on the stall: with w = 96 the first is at -74 and the last
                // at -74 + 6 * 24.7 = 74.2.
                const float x = -w + 22 + float(i) * 24.7f;
                if (n_.estilo_ == "pocoes")
                    garrafa(l, x, y, cores[(i + 2 * s) % 7]);
                else if (i % 2 == 0)
                    espada(l, x, y);
                else
                    escudo(l, x, y);
            }
            l.draw_rect(Rect2{Vector2(-w + 4, y), Vector2(LARG - 8, 6)}, MADEIRA);
            l.draw_rect(Rect2{Vector2(-w + 4, y + 6), Vector2(LARG - 8, 2)}, MADEIRA_ESCURA);
        }
        // Posts.
        for (float x : {-w - 2, w - 8})
            l.draw_rect(Rect2{Vector2(x, -150), Vector2(10, 266)}, MADEIRA_ESCURA);
        // A lighter strip 4 pixels wide inside each 10 pixel post, 2 pixels in from the left edge
        // of each. Both run from -150 to 116, the foot line.
        for (float x : {-w, w - 6}) l.draw_rect(Rect2{Vector2(x, -150), Vector2(4, 266)}, MADEIRA);
        // Awning: 8 stripes 26 wide over 208, each with a pointed scallop.
        const float aw = 208.0f / 8, x0 = -104.0f, top = -170.0f, bottom = -120.0f;
        // The stripes run from -104 to 104, so the awning overhangs the 192 pixel wall by 8 on
        // each side. Colours alternate by the parity of i, and each stripe's point hangs 12 pixels
        // below the straight edge.
        for (int i = 0; i < 8; ++i) {
            const float x = x0 + float(i) * aw;
            const Color c = n_.toldo_[i % 2];
            l.draw_polygon(
                {{x, top}, {x + aw, top}, {x + aw, bottom}, {x + aw / 2, bottom + 12}, {x, bottom}},
                c);
            l.draw_polygon({{x, bottom - 2},
                            {x + aw, bottom - 2},
                            {x + aw, bottom},
                            {x + aw / 2, bottom + 12},
                            {x, bottom}},
                           ui::UIKit::darkened(c, 0.25f));
        }
        l.draw_rect(Rect2{Vector2(x0 - 2, top - 6), Vector2(212, 8)},
                    ui::UIKit::lightened(n_.toldo_[0], 0.3f));
    }

  private:
    const NpcView& n_;
};

// The counter, 1.5 tiles below the marker, in front of the NPC.
class NpcView::Balcao : public engine::CanvasItem {
  public:
    explicit Balcao(const NpcView& n) : engine::CanvasItem("BarracaBalcao"), n_(n) {
        // Being lower on the screen than the outfit, at 96 against 20, it sorts after it and hides
        // the NPC's legs. Its drawing goes upwards from y 0, which is the foot of the counter.
        set_position(Vector2(0, 96));
    }

  protected:
    void on_draw(engine::DrawList& l) override {
        const float w = 102.0f;
        l.draw_rect(Rect2{Vector2(-w, -44), Vector2(204, 44)}, MADEIRA);
        for (int i = 0; i < 3; ++i)
            l.draw_rect(Rect2{Vector2(-w, -30 + float(i) * 12), Vector2(204, 2)}, MADEIRA_ESCURA);
        l.draw_rect(Rect2{Vector2(-w - 4, -52), Vector2(212, 10)},
                    ui::UIKit::lightened(MADEIRA, 0.2f));
        l.draw_rect(Rect2{Vector2(-w - 4, -43), Vector2(212, 2)}, MADEIRA_ESCURA);
        l.draw_rect(Rect2{Vector2(-w, -2), Vector2(204, 2)}, MADEIRA_ESCURA);
        for (int i = 0; i < 6; ++i) l.draw_circle(Vector2(-w + 14 + float(i) * 35, -22), 3, OURO);
        if (n_.estilo_ == "pocoes") {
            const Color cs[] = {ui::rgb(0xc0392b), ui::rgb(0xe0a020), ui::rgb(0x2e6fd1)};
            // The slab's upper edge is at -52, so the bottles are given that y as their standing
            // line.
            for (int i = 0; i < 3; ++i) garrafa(l, -50 + float(i) * 50, -52, cs[i]);
        } else {
            for (int i = 0; i < 5; ++i) {
                const Vector2 c(-60 + float(i) * 30, -56);
                l.draw_circle(c, 6, ui::UIKit::cor("ouro_escuro"));
                l.draw_circle(c, 4.5f, OURO);
            }
        }
    }

  private:
    const NpcView& n_;
};

// The soft ellipse under the feet.
class NpcView::Sombra : public engine::CanvasItem {
  public:
    Sombra() : engine::CanvasItem("SombraPe") { set_position(Vector2(0, 14)); }

  protected:
    void on_draw(engine::DrawList& l) override {
        // A circle of radius 22 under a vertical scale of 0.42 becomes an ellipse 44 wide and
        // about 18 high. The identity is set again afterwards so the squash stays with this one
        // shape.
        l.set_transform(engine::Transform2D{{1, 0}, {0, 0.42f}, {}});
        l.draw_circle(Vector2(), 22, Color(0, 0, 0, 0.3f));
        l.set_transform(engine::Transform2D());
    }
};

// The default awning colours are in place before setup runs, since setup uses the current values
// as the fallback for the record's own.
NpcView::NpcView() : engine::CanvasItem("Npc") {
    toldo_[0] = cor_texto(TOLDO_A, {});
    toldo_[1] = cor_texto(TOLDO_B, {});
}

// Meant to run once per node: every call makes a new set of children and does not remove earlier
// ones. The parts are placed from sizes measured here, so a later change of name or title would
// need the plate and the mark laid out again.
NpcView& NpcView::setup(const engine::Dictionary& npc) {
    set_name("Npc_" + npc.get_string("id"));
    set_y_sort_enabled(true);
    const engine::Variant& b = npc.get("barraca");
    barraca_ = b.is_dict();
    // The record's position is a tile; the half moves it to the tile's centre. Tile (10, 4) gives
    // (10.5, 4.5) * 64 = (672, 288).
    set_position(Vector2(float(npc.get_float("x", 0)) + 0.5f, float(npc.get_float("y", 0)) + 0.5f) *
                 T);
    if (barraca_) {
        const engine::Dictionary cfg = b.as_dict();
        estilo_ = cfg.get_string("estilo", "pocoes");
        const engine::Array toldo = cfg.get_array("toldo");
        // A list with fewer than two colours is ignored whole, so the awning never mixes one given
        // stripe with one default stripe. Entries past the second are not read.
        if (toldo.size() >= 2) {
            toldo_[0] = cor_texto(toldo[0].as_string(), toldo_[0]);
            toldo_[1] = cor_texto(toldo[1].as_string(), toldo_[1]);
        }
        make_child<Fundo>(*this);
    }
    make_child<Sombra>();
    roupa_ = make_child<ui::OutfitView>("Roupa");
    roupa_->set_scale(Vector2(VIS, VIS));
    // Puts the outfit's origin 10 * 2 = 20 pixels below the marker. sombra_pe returns the same
    // point in world space, so the two must change together.
    roupa_->set_position(Vector2(0, FOOT * VIS));
    roupa_->apply_look(npc.get("look"));
    roupa_->set_dir(std::string_view(npc.get_string("dir", "south")));
    if (barraca_) make_child<Balcao>(*this);

    // The name plate, above the whole world.
    placa_ = make_child<engine::PanelContainer>("Placa");
    placa_->set_style_box(ui::UIKit::margins(
        ui::UIKit::box(ui::UIKit::cor("madeira"), 6, ui::UIKit::cor("madeira_escura"), 3), 12, 2,
        12, 4));
    placa_->set_mouse_filter(engine::MouseFilter::Ignore);
    placa_->set_z_index(Z_PLACA);
    placa_->set_z_as_relative(false);
    auto* col = placa_->make_child<engine::VBoxContainer>();
    col->set_separation(-2);
    col->set_mouse_filter(engine::MouseFilter::Ignore);
    nome_ = col->add(ui::UIKit::titulo(npc.get_string("nome"), 22, ui::UIKit::cor("ouro_brilho"),
                                       engine::HorizontalAlignment::Center, 5));
    titulo_ = col->add(ui::UIKit::lbl(npc.get_string("titulo"), 15, ui::UIKit::cor("texto"),
                                      engine::HorizontalAlignment::Center, 4));
    nome_->set_mouse_filter(engine::MouseFilter::Ignore);
    titulo_->set_mouse_filter(engine::MouseFilter::Ignore);
    // Measured only after both labels are in the column, because their text decides the size.
    const Vector2 s = placa_->combined_minimum_size();
    placa_->set_size(s);
    const float fundo = barraca_ ? PLACA_FUNDO_BARRACA : PLACA_FUNDO;
    // The plate is anchored by its bottom edge and centred on the marker, so a taller plate grows
    // upwards. With a stall the edge is at -224, clear of the awning, whose top lies near -196 in
    // this space.
    placa_->set_position(Vector2(-s.x / 2, fundo - s.y));

    excl_ = add(ui::UIKit::titulo("!", 34, ui::UIKit::cor("ouro_brilho"),
                                  engine::HorizontalAlignment::Center, 8));
    excl_->set_size(Vector2(40, 40));
    excl_->set_mouse_filter(engine::MouseFilter::Ignore);
    excl_->set_z_index(Z_EXCLAMACAO);
    excl_->set_z_as_relative(false);
    // The 40 pixel label plus a gap of 20 above the plate. For a plate 50 high without a stall
    // this is -80 - 50 - 40 - 20 = -190.
    excl_y_ = fundo - s.y - 40 - 20;
    excl_->set_position(Vector2(-20, excl_y_));
    set_process(true);
    return *this;
}

// Empty until setup has made the outfit, so it may be asked at any time.
std::vector<engine::Sprite*> NpcView::sombra_fontes() const {
    return roupa_ ? roupa_->sombra_fontes() : std::vector<engine::Sprite*>();
}

Vector2 NpcView::sombra_pe() const {
    return global_position() + Vector2(0, FOOT * VIS);
}

// Registers for a cast shadow on entering the tree. Where no layer is found the NPC simply goes
// without one and keeps the ellipse at its feet.
void NpcView::on_enter_tree() {
    if (SombraLayer* s = SombraLayer::de(*this)) s->rastrear(this);
}

void NpcView::on_process(double dt) {
    t_ += dt;
    // From the time since setup, so the bob is the same at any frame rate.
    if (excl_)
        excl_->set_position(Vector2(-20, excl_y_ + BOB_PX * float(1.0 - std::cos(4.0 * t_))));
}

}  // namespace view
