/*
 * Shows a portal as a pulsing glow with a label, sparks and, off phones, a tip under the mouse.
 * atualizar_estado decides from the player's progress whether the portal is open, and colour, tip
 * text, pulse and sparks all follow that result. Each frame, on_process feeds the screen rectangle
 * to a visibility watcher whose signals put the portal to sleep or wake it, then runs the spark
 * timer, then the pulse and the tip. The mouse and screen sources are shared by all portals and
 * may be unset.
 */
#include "game/view/portal_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/draw_list.hpp"
#include "engine/render/image_generators.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "fmt/format.h"
#include "fx/fx_layer.hpp"
#include "ui/luz.hpp"
#include "ui/ui_kit.hpp"

namespace view {

namespace {

// Kept in a function-local static, so it exists from the first use on. An empty function means no
// source: without a mouse the tip never opens, and without a screen rectangle the portal never
// goes to sleep.
std::function<std::optional<engine::Vector2>()>& mouse_fn() {
    static std::function<std::optional<engine::Vector2>()> f;
    return f;
}
std::function<std::optional<engine::Rect2>()>& tela_fn() {
    static std::function<std::optional<engine::Rect2>()> f;
    return f;
}

// The glow picture: white at the centre, 0.55 at 45 % of the radius, clear
// at the edge; made once.
const std::shared_ptr<engine::Texture>& brilho_tex() {
    static const std::shared_ptr<engine::Texture> t =
        engine::Texture::from_image(engine::make_radial_gradient(
            128, 128, {{0.0f, {1, 1, 1, 1}}, {0.45f, {1, 1, 1, 0.55f}}, {1.0f, {1, 1, 1, 0}}},
            {64, 64}, 64));
    return t;
}

// The glow: the picture drawn additively over `size`, centred.
class Brilho : public engine::CanvasItem {
  public:
    explicit Brilho(engine::Vector2 size) : engine::CanvasItem("Brilho"), size_(size) {}

  protected:
    void on_draw(engine::DrawList& list) override {
        list.set_blend_mode(engine::BlendMode::ADD);
        list.draw_texture_rect(brilho_tex(), engine::Rect2{size_ * -0.5f, size_});
    }

  private:
    engine::Vector2 size_;
};

// Accepts equal values and also equal text, so a requirement of 3 is met by a list holding "3" and
// the other way round.
bool tem(const engine::Array& a, const engine::Variant& v) {
    const std::string s = v.as_string(v.to_string());
    for (const engine::Variant& x : a)
        if (x == v || x.as_string(x.to_string()) == s) return true;
    return false;
}

}  // namespace

void PortalView::usar_mouse(std::function<std::optional<engine::Vector2>()> f) {
    mouse_fn() = std::move(f);
}
void PortalView::usar_tela(std::function<std::optional<engine::Rect2>()> f) {
    tela_fn() = std::move(f);
}

PortalView::PortalView()
    : engine::CanvasItem("Portal"), celular(ui::Luz::Plataforma::desta_maquina().celular) {
    tela_.screen_entered.connect([this] { acordar(); });
    tela_.screen_exited.connect([this] { dormir(); });
}

PortalView& PortalView::setup(const engine::Dictionary& rec, const PortalCtx& ctx, fx::FxLayer* fx,
                              bool leve_) {
    sd = rec;
    leve = leve_;
    // Held as a reference that can go stale, not as a bare pointer: faisca asks for the layer each
    // time and does nothing when it is gone.
    fx_ = fx ? fx->ref() : engine::NodeRef();
    set_name("Portal_" + sd.get_string("nome"));
    const engine::Rect2 r = sd.get("rect").as_rect2();
    const engine::Vector2 size = r.size * T;
    // The node sits at the centre of the record's rectangle, which is in tiles: position (10, 5)
    // with size (2, 1) gives (11, 5.5) times T. area_ is the same rectangle around the node's
    // origin, so code that needs world pixels adds position() to it.
    set_position((r.position + r.size * 0.5f) * T);
    area_ = engine::Rect2{size * -0.5f, size};
    set_z_index(-1);
    base_ = ui::UIKit::cor(sd.get_string("cor", "dourado") == "azul" ? "mana" : "ouro_brilho");

    brilho_ = make_child<Brilho>(size + engine::Vector2(1.4f * T, 1.4f * T));
    brilho_escala_ = engine::Vector2(1.0f, 0.62f);
    brilho_->set_scale(brilho_escala_);

    const float topo = -(size.y / 2) - 1.2f * T - 14.0f;
    rotulo_ = add(ui::UIKit::titulo(placa_texto(), 20, ui::UIKit::cor("ouro_brilho"),
                                    engine::HorizontalAlignment::Center, 5));
    rotulo_->set_size(engine::Vector2(260, 28));
    rotulo_->set_position(engine::Vector2(-130, topo));
    rotulo_->set_z_index(Z_ROTULO);
    rotulo_->set_z_as_relative(false);
    rotulo_->set_mouse_filter(engine::MouseFilter::Ignore);

    // On phones the tip is never made and both of its pointers stay null, which is why every later
    // use tests them.
    if (!celular) {
        auto caixa = ui::UIKit::margins(
            ui::UIKit::box(ui::UIKit::cor("pedra_escura"), 6, ui::UIKit::cor("ouro_escuro"), 2), 10,
            6, 10, 6);
        dica_ = make_child<engine::PanelContainer>("Dica");
        dica_->set_style_box(caixa);
        dica_->set_mouse_filter(engine::MouseFilter::Ignore);
        dica_->set_z_index(Z_DICA);
        dica_->set_z_as_relative(false);
        dica_lbl_ = dica_->add(ui::UIKit::lbl("", 18, ui::UIKit::cor("texto"),
                                              engine::HorizontalAlignment::Center, 4));
        dica_lbl_->set_mouse_filter(engine::MouseFilter::Ignore);
        dica_->hide();
    }
    // Comes after the children are made, since it colours the glow and the label and fills in the
    // tip.
    atualizar_estado(ctx);
    // The watched rectangle is the area plus MARGEM_PX on each side and 96 more at the top, where
    // the label and the tip hang. The portal thus stays awake while only those are in view.
    tela_.set_rect(
        engine::Rect2{position() + area_.position - engine::Vector2(MARGEM_PX, MARGEM_PX + 96.0f),
                      area_.size + engine::Vector2(2 * MARGEM_PX, 2 * MARGEM_PX + 96.0f)});
    set_process(true);
    return *this;
}

std::string PortalView::placa_texto() const {
    return sd.get_string("rotulo");
}

std::string PortalView::destino_nome() const {
    const std::string r = sd.get_string("rotulo");
    constexpr std::string_view P = "Portal: ";
    // rfind with position 0 tests for a prefix: "Portal: Mina" gives "Mina". A label without it
    // falls back to the destination field.
    if (r.rfind(P, 0) == 0) return r.substr(P.size());
    return sd.get_string("destino");
}

std::string PortalView::dica_texto() const {
    std::string t = fmt::format("Portal: {}", destino_nome());
    if (!ativo_) t += "\n" + motivo_;
    return t;
}

// Returns the first unmet condition, in the order destination, level, boss, stage, item, and an
// empty text when the portal is open. atualizar_estado takes emptiness as the open state, so each
// refusal must return some text.
std::string PortalView::requisito_faltando(const PortalCtx& ctx) const {
    if (!ctx.existe) return "Destino desconhecido";
    const engine::Variant& req_v = sd.get("requisito");
    if (!req_v.is_dict()) return "";
    const engine::Dictionary req = req_v.as_dict();
    if (const int64_t nivel = req.get_int("nivel", 0); nivel > ctx.nivel)
        return fmt::format("Nivel {}", nivel);
    // The flag is named after the zone the player is in, not the destination: in a zone with base
    // "x" it is "chefe_x".
    if (req.get_bool("chefe", false) && !ctx.flags.get_bool("chefe_" + ctx.zona_base, false))
        return "Derrote o chefe deste mapa";
    if (const engine::Variant* f = req.find("fase"); f && !f->is_nil() && !tem(ctx.fases, *f))
        return fmt::format("Conclua a fase {}", f->as_string(f->to_string()));
    if (const engine::Variant* i = req.find("item"); i && !i->is_nil() && !tem(ctx.itens, *i))
        return fmt::format("Precisa do item {}", i->as_string(i->to_string()));
    return "";
}

engine::Color PortalView::cor_brilho() const {
    return ativo_ ? base_.with_alpha(0.85f) : ui::UIKit::cor("metal_velho").with_alpha(0.25f);
}

void PortalView::atualizar_estado(const PortalCtx& ctx) {
    motivo_ = requisito_faltando(ctx);
    ativo_ = motivo_.empty();
    if (brilho_) {
        brilho_->set_modulate(cor_brilho());
        // A closed portal is not pulsed by on_process, so the scale is put back here; otherwise
        // the glow would stay at whatever size the last pulse left.
        if (!ativo_) brilho_->set_scale(brilho_escala_);
    }
    if (rotulo_) rotulo_->set_font_color(ui::UIKit::cor(ativo_ ? "ouro_brilho" : "ferro"));
    if (dica_lbl_) dica_lbl_->set_text(dica_texto());
}

bool PortalView::quadro_ativo() const {
    return !leve && !celular && !dormindo_;
}

void PortalView::iniciar_timer(bool primeira) {
    // The first wait is a random 30 to 100 % of the interval, so portals entering together do not
    // all spark at the same moment.
    espera_ = primeira ? intervalo() * rng_.randf_range(0.3, 1.0) : intervalo();
}

void PortalView::on_enter_tree() {
    if (!dormindo_) iniciar_timer(true);
}

void PortalView::dormir() {
    if (dormindo_) return;
    dormindo_ = true;
    // A negative wait means the timer is stopped. Processing itself is left on, because on_process
    // feeds the watcher that will wake the portal.
    espera_ = -1.0;
    if (dica_) dica_->hide();
    hide();
}

void PortalView::acordar() {
    // A second wake would otherwise restart the wait and put off the next spark.
    if (!dormindo_) return;
    dormindo_ = false;
    show();
    iniciar_timer(false);
}

void PortalView::faisca() {
    auto* fx = fx_.get_as<fx::FxLayer>();
    if (dormindo_ || !ativo_ || !fx) return;
    const int64_t* par = sd.get_string("cor", "dourado") == "azul" ? FX_AZUL : FX_DOURADO;
    const int64_t id = par[proxima_];
    // Flips between 0 and 1, so the two effects of the colour's pair take turns. It changes only
    // when a spark is really played.
    proxima_ = 1 - proxima_;
    // Around the centre, within 0.5 * 0.7 = 35 % of the width and 0.4 * 0.5 = 20 % of the height
    // to each side, so sparks start inside the area.
    const engine::Vector2 at =
        position() + engine::Vector2(float(rng_.randf_range(-0.5, 0.5)) * area_.size.x * 0.7f,
                                     float(rng_.randf_range(-0.4, 0.4)) * area_.size.y * 0.5f);
    fx->play_effect(id, at, id == 11 || id == 8 ? 2.0f : 1.6f, engine::Color(1, 1, 1, 0.9f));
    ++faiscas_;
}

void PortalView::on_process(double dt) {
    if (tela_fn())
        if (const auto r = tela_fn()()) {
            tela_.update(*r);
            // One that starts off screen sleeps at once.
            if (!tela_vista_ && !tela_.is_on_screen()) dormir();
            tela_vista_ = true;
        }
    if (espera_ >= 0.0) {
        espera_ -= dt;
        if (espera_ <= 0.0) {
            // The overshoot is carried over: a wait that ends at -0.02 with an interval of 1
            // continues at 0.98, which keeps the average rate. The floor of 0 keeps a very long
            // frame from leaving a negative wait, which would stop the timer, and a frame plays
            // one spark at most.
            espera_ = std::max(espera_ + intervalo(), 0.0);
            faisca();
        }
    }
    // Sparks above also run on phones and in light mode; the pulse and the tip below do not.
    if (!quadro_ativo()) return;
    t_ += dt;
    if (ativo_) {
        // k swings between 0 and 1 once every PULSO_S seconds, which takes the scale from 0.92 to
        // 1.04 of its base and the alpha from 0.55 to 0.95.
        const float k = 0.5f + 0.5f * float(std::sin(2.0 * std::numbers::pi * t_ / PULSO_S));
        brilho_->set_scale(brilho_escala_ * (0.92f + 0.12f * k));
        brilho_->set_modulate(cor_brilho().with_alpha(0.55f + 0.4f * k));
    }
    if (!dica_) return;
    const auto m = mouse_fn() ? mouse_fn()() : std::nullopt;
    // The mouse is compared in the same space as position(), with 16 pixels of slack on each side
    // of the area.
    const engine::Rect2 perto{position() + area_.position - engine::Vector2(16, 16),
                              area_.size + engine::Vector2(32, 32)};
    const bool dentro = m && m->x >= perto.position.x && m->y >= perto.position.y &&
                        m->x <= perto.end().x && m->y <= perto.end().y;
    if (dentro && !dica_->is_visible()) {
        // Measured at the moment of showing, so the box fits the text last set by
        // atualizar_estado. Its bottom edge lies 8 pixels above the label's top (22 against 14),
        // so the two do not overlap.
        const engine::Vector2 s = dica_->combined_minimum_size();
        dica_->set_size(s);
        dica_->set_position(
            engine::Vector2(-s.x / 2, -(area_.size.y / 2) - 1.2f * T - 22.0f - s.y));
        dica_->show();
    } else if (!dentro && dica_->is_visible()) {
        dica_->hide();
    }
}

}  // namespace view
