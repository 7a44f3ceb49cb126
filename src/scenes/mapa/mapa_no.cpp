/*
 * Builds a map node's children once and paints the medallion beneath them. montar reads the public
 * fields and adds emblem or number, lock, stars and name; on_draw reads locked and stars again for
 * the colours, so a later change to these two recolours the medallion at the next redraw but
 * leaves the children as built. Geometry is local, with the centre at (R, R). The hover lift moves
 * the children and the painted medallion by the same LEVANTA, and selection turns on the per-frame
 * clock that drives the ring and the arrow.
 */
#include "scenes/mapa/mapa_no.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"
#include "ui/assado_cache.hpp"
#include "ui/components/creature_def.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/star_row.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::UIKit;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float ESCALA_EMBLEMA = 1.25f;
// The emblem's anchor falls this far below the centre.
constexpr float PE_EMBLEMA = 30.0f;
constexpr float CADEADO_PX = 40.0f;
constexpr float CADEADO_EMBLEMA = 0.55f;
constexpr float CADEADO_ABAIXO = 26.0f;
constexpr float ARO = 7.0f;  // width of the rim
const Color TINTA_BLOQUEADA{0.35f, 0.35f, 0.4f, 1.0f};
const Color NOME_BLOQUEADO{0.62f, 0.6f, 0.58f, 1.0f};

struct Cores {
    Color face, rim, lip;
};

// A locked node takes the locked set whatever its stars. chave_de must split the cases the same
// way, because its key stands for a picture painted with these colours.
Cores cores_de(bool locked, int stars) {
    if (locked)
        return {UIKit::cor("pedra_clara"), UIKit::cor("metal_velho"), UIKit::cor("pedra_escura")};
    if (stars > 0) return {ui::rgb(0x3f8a3a), UIKit::cor("ouro"), ui::rgb(0x1f4a1c)};
    return {UIKit::cor("ouro"), UIKit::cor("ouro_brilho"), UIKit::cor("ouro_escuro")};
}

// The medallion without its drop shadow, in a square of 2 R from the origin.
void medalhao(engine::DrawList& list, const Cores& c) {
    // The discs are stacked from back to front, and what a smaller disc leaves uncovered becomes a
    // ring. With r = 46 the outline shows from 46 to 44.5, the rim from 44.5 to 39 and a dark
    // groove from 39 to 37.
    const float r = MapaNo::R;
    const Vector2 centro(r, r);
    list.draw_circle(centro + Vector2(0, 5), r, c.lip, true, 1.0f, true);
    list.draw_circle(centro, r, UIKit::CONTORNO, true, 1.0f, true);
    list.draw_circle(centro, r - 1.5f, c.rim, true, 1.0f, true);
    list.draw_circle(centro, r - ARO, UIKit::darkened(c.rim, 0.45f), true, 1.0f, true);
    list.draw_circle(centro, r - ARO - 2, c.face, true, 1.0f, true);
    // Light from above on the face.
    list.draw_arc(centro, r - ARO - 6, PI * 1.15f, PI * 1.85f, 16, Color(1, 1, 1, 0.22f), 3.0f,
                  true);
    for (float graus : {45.0f, 135.0f, 225.0f, 315.0f}) {
        const float a = graus * PI / 180.0f;
        // 46 - 3.5 - 0.75 = 41.75, halfway between the rim's edges at 44.5 and 39, so the rivets
        // sit in the middle of the band.
        const Vector2 p = centro + Vector2(std::cos(a), std::sin(a)) * (r - ARO * 0.5f - 0.75f);
        list.draw_circle(p, 3.0f, UIKit::darkened(c.rim, 0.55f), true, 1.0f, true);
        list.draw_circle(p - Vector2(0.7f, 0.7f), 1.3f, UIKit::lightened(c.rim, 0.5f), true, 1.0f,
                         true);
    }
}

std::string chave_de(bool locked, int stars) {
    return locked ? "mapa_no:fechado" : stars > 0 ? "mapa_no:feito" : "mapa_no:aberto";
}

}  // namespace

// A padlock centred on its position, `lado` pixels tall.
class MapaNo::Cadeado : public engine::CanvasItem {
  public:
    explicit Cadeado(float lado) : engine::CanvasItem("Cadeado"), lado_(lado) {}

  protected:
    void on_draw(engine::DrawList& list) override {
        const float s = lado_;
        const Color contorno = UIKit::CONTORNO;
        const Color metal = UIKit::cor("ferro");
        const Vector2 alca(0, -0.14f * s);
        const float ra = 0.25f * s;
        // The first pass lays a thicker shackle in the outline colour, the second the metal over
        // it. At s = 40 the strokes are 10 and 4.4 pixels wide, which leaves 2.8 of outline on
        // either side.
        for (int passo = 0; passo < 2; ++passo) {
            const float extra = passo == 0 ? 0.07f * s : 0.0f;
            const Color cor = passo == 0 ? contorno : metal;
            const float grossura = 0.11f * s + 2 * extra;
            list.draw_arc(alca, ra, PI, 2 * PI, 18, cor, grossura, true);
            list.draw_line(alca + Vector2(-ra, 0), Vector2(-ra, 0.05f * s), cor, grossura);
            list.draw_line(alca + Vector2(ra, 0), Vector2(ra, 0.05f * s), cor, grossura);
        }
        const Rect2 corpo{{-0.38f * s, -0.06f * s}, {0.76f * s, 0.54f * s}};
        list.draw_rect(Rect2{corpo.position - Vector2(2, 2), corpo.size + Vector2(4, 4)}, contorno);
        list.draw_rect(corpo, UIKit::cor("ouro_escuro"));
        list.draw_rect(Rect2{corpo.position, {corpo.size.x, 0.12f * s}}, UIKit::cor("ouro"));
        list.draw_circle(Vector2(0, 0.16f * s), 0.08f * s, contorno, true, 1.0f, true);
        list.draw_rect(Rect2{{-0.035f * s, 0.16f * s}, {0.07f * s, 0.18f * s}}, contorno);
    }

  private:
    float lado_;
};

MapaNo::MapaNo(std::string name) : engine::Control(std::move(name)) {
    set_default_cursor_shape(engine::CursorShape::PointingHand);
    set_size({2 * R, 2 * R});
}

MapaNo::~MapaNo() = default;

void MapaNo::on_enter_tree() {
    engine::Control::on_enter_tree();
    // Keeps a node that leaves the tree and comes back from getting its children twice.
    if (montado_) return;
    montado_ = true;
    montar();
}

void MapaNo::montar() {
    const Vector2 centro(R, R);
    if (!emblema.empty()) {
        auto s = std::make_unique<ui::CreatureSprite>("Emblema");
        s->creature_id = emblema;
        s->zoom = ESCALA_EMBLEMA;
        s->dir = ui::CreatureSprite::DIR_S;
        s->walking = false;
        const ui::CreatureDef* def = ui::CreatureDef::find(emblema);
        const Vector2 ancora = def ? Vector2(def->ax, def->ay) : Vector2(48, 64);
        // The sprite is placed by its corner, so the anchor has to be scaled by the zoom before it
        // is taken off. With the fallback anchor (48, 64) that gives 46 - 60 = -14 and 46 + 30 -
        // 80 = -4.
        s->set_position(centro + Vector2(0, PE_EMBLEMA) - ancora * ESCALA_EMBLEMA);
        if (locked) s->set_modulate(TINTA_BLOQUEADA);
        sprite_ = add(std::move(s));
    } else if (!locked && numero > 0) {
        numero_ = add(UIKit::lbl(std::to_string(numero), 46, UIKit::TEXTO,
                                 engine::HorizontalAlignment::Center, 9));
        numero_->set_name("Numero");
        numero_->set_mouse_filter(engine::MouseFilter::Ignore);
        numero_->set_rect(Rect2{{}, {2 * R, 2 * R}});
    }
    if (locked) {
        // Reads the sprite_ set above, so this block must come after the emblem's.
        const bool menor = sprite_ != nullptr;
        auto c = std::make_unique<Cadeado>(menor ? CADEADO_PX * CADEADO_EMBLEMA : CADEADO_PX);
        c->set_position(menor ? centro + Vector2(0, CADEADO_ABAIXO) : centro);
        cadeado_ = add(std::move(c));
    }
    // y runs down the column below the medallion from 100. Without a star row the name goes there;
    // otherwise it moves down by the row's height and 2.
    float y = 2 * R + 8;
    if (com_estrelas && !locked) {
        estrelas_ = make_child<ui::StarRow>("Estrelas");
        estrelas_->set_star_px(ESTRELA_PX);
        estrelas_->set_count(stars);
        const Vector2 tam = estrelas_->combined_minimum_size();
        estrelas_->set_rect(Rect2{{R - tam.x / 2, y}, tam});
        y += tam.y + 2;
    }
    std::string texto = titulo;
    if (!subtitulo.empty()) texto += "\n" + subtitulo;
    nome_ = add(UIKit::lbl(texto, 19, locked ? NOME_BLOQUEADO : UIKit::TEXTO,
                           engine::HorizontalAlignment::Center, 6));
    nome_->set_name("Nome");
    nome_->set_mouse_filter(engine::MouseFilter::Ignore);
    nome_->set_autowrap(true);
    nome_->set_custom_minimum_size({LARGURA_NOME, 0});
    nome_->set_rect(Rect2{{R - LARGURA_NOME / 2, y}, {LARGURA_NOME, 0}});
}

// Tests a circle, so the corners of the node's square, about 65 pixels from the centre, do not
// count, while points up to 6 pixels beyond the middle of a side do.
bool MapaNo::has_point(Vector2 local) const {
    return local.distance_to(Vector2(R, R)) <= RAIO_TOQUE;
}

// Restarting the clock makes ring and arrow begin from the same phase at each selection.
// Processing stops on deselection, so the redraw asked for here is what wipes them off.
void MapaNo::set_selected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    time_ = 0.0;
    set_process(on);
    queue_redraw();
}

// centro_ keeps the place without the shake's offset, so set_desvio can call this repeatedly
// without the node drifting.
void MapaNo::colocar(Vector2 c) {
    centro_ = c;
    set_position(c - Vector2(R, R) + Vector2(desvio_, 0));
}

void MapaNo::set_desvio(float dx) {
    desvio_ = dx;
    colocar(centro_);
}

// A running shake is killed first, otherwise two tweens would both write desvio_. Each step starts
// where the one before ended, and the last ends at 0, back on the true centre.
void MapaNo::tremer() {
    if (tremor_) tremor_->kill();
    tremor_ = create_tween();
    float de = 0.0f;
    for (float para : {-8.0f, 8.0f, -5.0f, 5.0f, 0.0f}) {
        tremor_->tween_method<float>([this](float dx) { set_desvio(dx); }, de, para, 0.04);
        de = para;
    }
}

bool MapaNo::on_gui_input(const engine::InputEvent& ev) {
    if (!engine::is_pick_press(ev)) return false;
    escolhido.emit(this);
    return true;
}

void MapaNo::on_hover_changed(bool hovered) {
    levantar(hovered && !locked);
}

// The shift is relative to the children's present position, so the early return matters: lifting
// twice would move them 6 pixels, and lowering once would not bring them back. Stars, name and
// shadow stay put.
void MapaNo::levantar(bool on) {
    if (levantado_ == on) return;
    levantado_ = on;
    const Vector2 d(0, on ? -LEVANTA : LEVANTA);
    for (engine::Control* c :
         {static_cast<engine::Control*>(sprite_), static_cast<engine::Control*>(numero_)})
        if (c) c->set_position(c->position() + d);
    if (cadeado_) cadeado_->set_position(cadeado_->position() + d);
    queue_redraw();
}

void MapaNo::on_process(double dt) {
    time_ += dt;
    queue_redraw();
}

void MapaNo::on_draw(engine::DrawList& list) {
    const Vector2 centro(R, R);
    if (selected_) {
        const float t = static_cast<float>(time_);
        const float p = 0.5f + 0.5f * std::sin(6.0f * t);
        Color anel = UIKit::cor("ouro_brilho");
        anel.a = 0.35f + 0.45f * p;
        list.draw_circle(centro, R + ARO + 4.0f * p, anel, false, 4.0f, true);
        const float bob = 5.0f * std::sin(7.0f * t);
        // k scales the arrow about its tip, and 2k - 2 pushes a larger one's tip slightly down
        // (0.6 pixels at 1.3), so the dark copy shows round the gold one.
        auto seta = [&](float k) {
            const Vector2 ponta(R, -12.0f + bob);
            return std::vector<Vector2>{ponta + Vector2(0, 2.0f * k - 2.0f),
                                        ponta + Vector2(-13.0f * k, -22.0f * k),
                                        ponta + Vector2(13.0f * k, -22.0f * k)};
        };
        std::vector<Vector2> sombra = seta(1.3f);
        for (Vector2& v : sombra) v.y += 3.0f;
        list.draw_polygon(sombra, Color(0, 0, 0, 0.35f), true);
        list.draw_polygon(seta(1.3f), UIKit::CONTORNO, true);
        list.draw_polygon(seta(1.0f), UIKit::cor("ouro_brilho"), true);
    }
    list.draw_circle(centro + Vector2(0, 8), R, Color(0, 0, 0, 0.4f), true, 1.0f, true);
    const Cores cores = cores_de(locked, stars);
    const Rect2 onde{{0, levantado_ ? -LEVANTA : 0.0f}, {2 * R, 2 * R}};
    // On false the medallion is painted directly below, so the node is not left blank in that
    // frame. The margin of 8 covers the lip, which reaches 5 pixels below the square. cores is
    // captured by value, so the painter holds no reference to this call's locals.
    if (!ui::AssadoCache::desenhar_assado_margem(
            list, onde, 8.0f, chave_de(locked, stars),
            [cores](engine::DrawList& l, Vector2) { medalhao(l, cores); }, *this,
            [this] { queue_redraw(); })) {
        engine::Transform2D antes = list.transform();
        list.set_transform(antes * engine::Transform2D::translation(onde.position));
        medalhao(list, cores);
        list.set_transform(antes);
    }
}

}  // namespace scenes
