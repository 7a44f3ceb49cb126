/*
 * Runs a real match as a moving picture: a simulated world, a match view embedded in the stage,
 * and a pilot that plays the hero in place of a person. iniciar_classe builds world, hero and view
 * for one class; the view then asks comando() for input, which hands the battle to piloto.
 * on_process keeps the hero healthy, sends new waves and, when the time is up, has trocar fade to
 * the next class. The view holds a reference to its world, so the world must outlive it at each
 * change and at destruction.
 */
#include "scenes/auth/showcase_view.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/embedded_view.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/game_scene.hpp"
#include "game/world/map_loader.hpp"
#include "scenes/auth/showcase_sound_button.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Vector2;

namespace {

// The largest of a skill's "range", "radius" and "distance" (0 when absent).
double alcance(const engine::Dictionary& skill) {
    return std::max(
        {skill.get_float("range"), skill.get_float("radius"), skill.get_float("distance"), 0.0});
}

// Works byte by byte, so in the default C locale accented UTF-8 letters stay as they are: "maça"
// becomes "MAçA". The cast to unsigned char is needed because toupper is undefined for negative
// values other than EOF.
std::string maiusculas(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A line of the gold frame: a border of `largura` in `cor`, `recuo` pixels in.
void linha_da_moldura(engine::Control& dono, const char* nome, float recuo, float largura,
                      engine::Color cor) {
    auto* p = dono.make_child<engine::Panel>(nome);
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_draw_center(false);
    box->set_border_width_all(largura);
    box->set_border_color(cor);
    p->set_style_box(box);
    p->set_mouse_filter(engine::MouseFilter::Ignore);
    p->set_anchors_preset(engine::LayoutPreset::FullRect);
    // The anchors sit on the parent's edges, so right and bottom need negative offsets to move
    // inwards.
    p->set_offset(engine::Side::Left, recuo);
    p->set_offset(engine::Side::Top, recuo);
    p->set_offset(engine::Side::Right, -recuo);
    p->set_offset(engine::Side::Bottom, -recuo);
}

}  // namespace

ShowcaseView::ShowcaseView() : engine::Control("ShowcaseView") {
    set_custom_minimum_size({480, 280});
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_process(true);
    palco_ = make_child<engine::EmbeddedView>("Palco");
    palco_->set_anchors_preset(engine::LayoutPreset::FullRect);
    palco_->set_background(ui::UIKit::cor("fundo"));
    palco_->set_texture_filter(engine::TextureFilter::NEAREST);
}

ShowcaseView::~ShowcaseView() {
    // The match view reads its world until it goes: it goes first.
    if (gs_) palco_->remove_child(gs_);
}

void ShowcaseView::on_ready() {
    // The second line lies within the first: the dark one covers pixels 0 to 6, the bright one 3
    // to 5, so dark gold shows on both sides of it.
    linha_da_moldura(*this, "MolduraFora", 0, 6, ui::UIKit::cor("ouro_escuro"));
    linha_da_moldura(*this, "MolduraDentro", 3, 2, ui::UIKit::cor("ouro"));

    auto titulo = ui::UIKit::titulo("", 34, ui::UIKit::cor("ouro_brilho"),
                                    engine::HorizontalAlignment::Center, 9);
    titulo->set_name("Titulo");
    titulo->set_mouse_filter(engine::MouseFilter::Ignore);
    titulo_ = add(std::move(titulo));
    titulo_->set_anchor(engine::Side::Left, 0);
    titulo_->set_anchor(engine::Side::Right, 1);
    titulo_->set_anchor(engine::Side::Top, 1);
    titulo_->set_anchor(engine::Side::Bottom, 1);
    titulo_->set_offset(engine::Side::Top, -52);
    titulo_->set_offset(engine::Side::Bottom, -10);

    som_ = make_child<ShowcaseSoundButton>();
    som_->set_anchors_preset(engine::LayoutPreset::BottomRight);
    const float l = ShowcaseSoundButton::LADO;
    // Offsets count back from the bottom right corner: with LADO 40 the button spans -54 to -14
    // across and -52 to -12 down.
    som_->set_offset(engine::Side::Left, -14 - l);
    som_->set_offset(engine::Side::Right, -14);
    som_->set_offset(engine::Side::Top, -12 - l);
    som_->set_offset(engine::Side::Bottom, -12);
    // The button merely asks; the state is flipped here and comes back to it through aplicar_som.
    som_->alternar.connect([this] { set_mudo(!mudo_); });

    // Over everything, including the frame, and never in the pointer's way.
    cortina_ = make_child<engine::ColorRect>("Cortina", ui::UIKit::cor("fundo"));
    cortina_->set_anchors_preset(engine::LayoutPreset::FullRect);
    cortina_->set_mouse_filter(engine::MouseFilter::Ignore);
    // Starts transparent; trocar animates this alpha.
    engine::Color c = cortina_->color();
    c.a = 0.0f;
    cortina_->set_color(c);

    aplicar_som();
    iniciar_classe(0);
}

// Looked up by id on each call, so no entity pointer is kept between frames. Null while there is
// no world.
sim::Entity* ShowcaseView::hero() const {
    return world_ ? world_->get_entity(hero_id_) : nullptr;
}

Vector2 ShowcaseView::inicio_de(bool mapa_carregado, const sim::WorldSim& world) {
    // The fixed default lies in a corner of the plain grid, where most wave
    // points are walls.
    if (!mapa_carregado) return Vector2(float(world.col.cols) / 2, float(world.col.rows) / 2);
    return world.player_start;
}

std::string ShowcaseView::nome_da_classe(const std::string& cls) {
    const std::string n = sim::bal_section("classes").get_dict(cls).get_string("nome");
    return n.empty() ? cls : n;
}

void ShowcaseView::iniciar_classe(int i) {
    // The double modulo wraps negative indices too: with five classes, -1 gives 4 and 5 gives 0.
    indice_ = ((i % int(CLASSES.size())) + int(CLASSES.size())) % int(CLASSES.size());
    const std::string cls = CLASSES[size_t(indice_)];
    if (gs_) {
        gs_->queue_free();
        gs_ = nullptr;
    }
    // Kept until the freed view is gone at the end of the frame.
    world_antigo_ = std::move(world_);
    hero_id_ = -1;

    const world::SimMap mapa = world::MapLoader::load_file(MAPA);
    sim::WorldSim::Created feito = sim::WorldSim::create(11 + indice_, mapa);
    titulo_->set_text(maiusculas(nome_da_classe(cls)));
    t_ = 0.0;
    onda_t_ = 0.0;
    // The timers are already reset and hero() is null, so a failed class shows an empty stage
    // until its time runs out and trocar moves on.
    if (!feito.ok) {
        engine::log_error("ShowcaseView", "sem mundo para a vitrine: {}", feito.error);
        return;
    }
    world_ = std::move(feito.world);
    inicio_ = inicio_de(!mapa.empty(), *world_);
    sim::Entity* h = world_->add_player(inicio_, cls);
    hero_id_ = h->id;
    h->atk *= FATOR_ATAQUE;
    // Remembers the boosted value so that comando can tell when the attack has been recomputed.
    // With a factor of 3, a base of 10 is stored as 30; a level-up that sets 12 differs from 30
    // and becomes 36.
    atk_dado_ = h->atk;

    gs_ = palco_->make_child<view::GameScene>();
    gs_->embutida = true;
    gs_->sem_som = mudo_;
    gs_->camera->set_zoom(ZOOM);
    view::GameSceneOpts opts;
    opts.map_name = MAPA;
    opts.player_name = nome_da_classe(cls);
    gs_->setup(*world_, opts);
    gs_->set_input_provider([this] { return comando(); });
    onda(ONDA_INICIAL);
}

std::optional<sim::Cmd> ShowcaseView::comando() {
    sim::Entity* h = hero();
    if (!world_ || !h) return std::nullopt;
    // A level-up recomputes the attack from the class: the boost goes on again.
    if (h->atk != atk_dado_) {
        h->atk *= FATOR_ATAQUE;
        atk_dado_ = h->atk;
    }
    return piloto(*world_, *h, inicio_, t_);
}

// Nearest living enemy, or null when there is none. On equal distances the earlier entity in the
// list wins. The pointer belongs to the world.
const sim::Entity* ShowcaseView::alvo(const sim::WorldSim& world, const sim::Entity& hero) {
    const sim::Entity* melhor = nullptr;
    float perto = 0.0f;
    for (const sim::EntityPtr& e : world.entities) {
        if (!e->alive || !e->is_enemy()) continue;
        const float d = e->pos.distance_to(hero.pos);
        if (!melhor || d < perto) {
            melhor = e.get();
            perto = d;
        }
    }
    return melhor;
}

// Counts living enemies, within raio of the hero (border included) or in the whole world when raio
// is empty.
int ShowcaseView::inimigos(const sim::WorldSim& world, const sim::Entity& hero,
                           std::optional<double> raio) {
    int n = 0;
    for (const sim::EntityPtr& e : world.entities)
        if (e->alive && e->is_enemy() && (!raio || e->pos.distance_to(hero.pos) <= *raio)) ++n;
    return n;
}

// Decides from its arguments alone and keeps no state: the same world, hero and time give the same
// command. Without a target it returns the default command.
sim::Cmd ShowcaseView::piloto(const sim::WorldSim& world, const sim::Entity& hero, Vector2 inicio,
                              double t) {
    const sim::Entity* alvo_e = alvo(world, hero);
    if (!alvo_e) return sim::make_cmd();
    const Vector2 to = alvo_e->pos - hero.pos;
    const float dist = to.length();
    const Vector2 dir = to.normalized();
    const double range = sim::Combat::attack_def(hero).get_float("range");
    // The sideways direction flips every LADO_S seconds: if that were 2, t = 3 gives int(1.5) = 1,
    // odd, so -1.
    const float lado = (int(t / LADO_S) % 2 == 0) ? 1.0f : -1.0f;
    const Vector2 perp = Vector2(-dir.y, dir.x) * lado;

    Vector2 move;
    // Short reach: with a range of 2 the hero runs in until 1.6 away, then circles with three
    // parts sideways to one part forward.
    if (range <= 2.5) {
        move = dist > range * 0.8 ? dir : (perp + (dir - perp) * 0.25f).normalized();
    } else if (dist > range - 0.6) {
        move = dir;
    } else if (dist < 3.0f) {
        move = (-dir + perp * 0.6f).normalized();
    } else {
        move = perp;
    }
    // The pull home weighs 1.2 against a move of length 1, so it wins even when the move points
    // straight away: -1 + 1.2 still leads back.
    if (hero.pos.distance_to(inicio) > LEASH)
        move = (move + hero.pos.direction_to(inicio) * 1.2f).normalized();

    const int perto = inimigos(world, hero, PERTO);
    int64_t skill = 0;
    // The order is the priority: the first slot that passes the checks is used, and skill stays 0
    // if none does. Slot 4 waits for three enemies within PERTO.
    for (int64_t slot : {4, 2, 3, 1}) {
        if (hero.skill_cd(slot) > 0) continue;
        const sim::SkillDef def = sim::Combat::skill_def(hero, slot);
        if (def.get_string("kind") == "heal") continue;
        if (slot == 4 && perto < 3) continue;
        // A skill without any reach value counts as 1.5, so it is used up to 2.0 away; one with a
        // reach of 4, up to 4.5.
        if (dist <= std::max(alcance(def), 1.5) + 0.5) {
            skill = slot;
            break;
        }
    }
    return sim::make_cmd(0, move, true, skill, 0, dir, alvo_e->pos);
}

// Places up to n orcs in a ring around the hero and returns how many were added. The count falls
// short when an orc finds no free point in TENTATIVAS tries or add_monster returns null.
int ShowcaseView::onda(int n) {
    sim::Entity* h = hero();
    if (!world_ || !h) return 0;
    int feitos = 0;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < TENTATIVAS; ++k) {
            // Only the look of the showing: the process-wide generator, not the world's.
            const double a = engine::Random::randf_range(0.0, 2.0 * std::numbers::pi);
            const double d = engine::Random::randf_range(ONDA_MIN, ONDA_MAX);
            const Vector2 p = h->pos + Vector2(float(std::cos(a) * d), float(std::sin(a) * d));
            if (!world_->col.is_free(p, ONDA_RAIO)) continue;
            if (sim::Entity* orc = world_->add_monster("orc", p)) {
                // Set to chase the hero from the start, without having to notice him first.
                orc->ai_state = sim::AI_CHASE;
                orc->target_id = h->id;
                ++feitos;
            }
            // A free point ends the tries for this orc, even if add_monster gave nothing.
            break;
        }
    }
    return feitos;
}

void ShowcaseView::set_mudo(bool on) {
    mudo_ = on;
    aplicar_som();
}

// Pushes mudo_ to the button and the current view, skipping whichever does not exist. A view made
// later takes the value in iniciar_classe.
void ShowcaseView::aplicar_som() {
    if (som_) {
        som_->set_mudo(mudo_);
        som_->set_tooltip_text(mudo_ ? DICA_MUDO : DICA_SOM);
    }
    if (gs_) gs_->sem_som = mudo_;
}

void ShowcaseView::on_process(double dt) {
    // Done before the visibility check, so the parked world is released even while the showcase is
    // hidden.
    world_antigo_.reset();
    const bool shown = palco_->is_shown();
    // Unseen, the battle waits: its world does not step either.
    if (gs_) gs_->set_process(shown);
    // The clocks stop as well, so a hidden class keeps the rest of its showing time.
    if (!shown) return;
    // Refilled on each shown frame, so damage does not add up over the showing.
    if (sim::Entity* h = hero()) h->hp = h->hp_max;
    t_ += dt;
    onda_t_ += dt;
    if (sim::Entity* h = hero();
        h && inimigos(*world_, *h) <= MAX_VIVOS_PARA_ONDA && onda_t_ > ONDA_ESPERA) {
        // The timer restarts whatever onda returns, so a wave that found no room is tried again
        // after the full wait.
        onda(ONDA);
        onda_t_ = 0.0;
    }
    // t_ stays past DURACAO until iniciar_classe resets it during the fade; without trocando_ each
    // frame would start another tween.
    if (t_ >= DURACAO && !trocando_) trocar();
}

void ShowcaseView::trocar() {
    trocando_ = true;
    auto alfa = [this](float a) {
        engine::Color c = cortina_->color();
        c.a = a;
        cortina_->set_color(c);
    };
    auto tw = create_tween();
    tw->tween_method<float>(alfa, 0.0f, 1.0f, FADE_SAIDA);
    // The swap comes between the two fades, with the curtain opaque, so the change of world is not
    // seen.
    tw->tween_callback([this] { iniciar_classe(indice_ + 1); });
    tw->tween_method<float>(alfa, 1.0f, 0.0f, FADE_ENTRADA);
    tw->tween_callback([this] { trocando_ = false; });
}

}  // namespace scenes
