/*
 * Runs one simulation at a fixed tick rate and draws it at the frame rate. Frame time is gathered
 * until a tick is due; the tick steps the simulation, passes its events to the dispatcher and then
 * to the host, and creates or frees actor views by their distance from the camera. The frame
 * update then interpolates the views between ticks and puts those out of sight to sleep. Setup has
 * to come first, because it binds the simulation and builds the dispatcher and sounds that the
 * tick uses. The target, the marked entity and the quality watch keep their state across frames.
 */
#include "game/view/game_scene.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/scene/scene_tree.hpp"
#include "engine/ui/embedded_view.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/corpos_layer.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/event_dispatch.hpp"
#include "game/view/event_sounds.hpp"
#include "game/view/map_view.hpp"
#include "game/view/nuvens_view.hpp"
#include "game/view/portal_view.hpp"
#include "game/view/sombra_layer.hpp"
#include "game/view/telegraph_view.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/luz.hpp"
#include "ui/servico_som.hpp"

namespace view {

using engine::Rect2;
using engine::Vector2;

namespace {

// The edges count as inside, all four of them.
bool inside(const Rect2& r, Vector2 p) {
    return p.x >= r.position.x && p.y >= r.position.y && p.x <= r.end().x && p.y <= r.end().y;
}

}  // namespace

// Children exist from construction on, so the map can be prepared before setup. The clouds are the
// exception: setup makes them on request.
GameScene::GameScene() : engine::CanvasItem("GameScene") {
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_process(true);
    map_view = make_child<MapView>();
    map_view->set_name("Map");
    corpos = make_child<CorposLayer>();
    sombras = make_child<SombraLayer>();
    telegraphs = make_child<TelegraphView>();
    aim = make_child<AimView>();
    world = make_child<engine::CanvasItem>("World");
    world->set_y_sort_enabled(true);
    fx = make_child<fx::FxLayer>();
    numbers = make_child<DamageNumbers>();
    camera = make_child<CameraFollow>();
}

// Defined here because the header only forward-declares EventDispatch and EventSounds, and
// unique_ptr needs the complete types to delete them.
GameScene::~GameScene() = default;

// The name is taken by value because a coroutine outlives the caller's full expression; a
// reference could dangle after the first suspension.
engine::Task<bool> GameScene::preparar_mapa(std::string map_name, int64_t orcamento_us) {
    ui::Luz::get().aplicar_motor();
    mapa_preparado = co_await map_view->construir(std::move(map_name), world, orcamento_us);
    co_return mapa_preparado;
}

void GameScene::setup(sim::SimInterface& simulation, const GameSceneOpts& opts) {
    sim_ = &simulation;
    adopt_surface();
    ui::Luz::get().aplicar_motor();
    if (opts.player_name) player_name = *opts.player_name;

    // Three sources in order: the prepared map, a map loaded by name, and a synthetic one from the
    // collision grid. The last also covers a failed load, so there is a map size for the camera
    // bounds.
    bool mapa = opts.mapa_pronto && mapa_preparado;
    if (!mapa && !opts.map_name.empty()) mapa = map_view->load_map(opts.map_name, world);
    if (!mapa) map_view->build_synthetic(int(sim_->col.cols), int(sim_->col.rows), sim_->col.solid);
    camera->set_bounds(map_view->pixel_size());

    if (opts.nuvens) {
        nuvens = make_child<NuvensView>();
        nuvens->setup(map_view->pixel_size(), opts.nuvens_opts);
        // Moved directly after World among the children, ahead of the effects and the damage
        // numbers made earlier.
        move_child(nuvens, world->index_in_parent() + 1);
    }

    // The first player is taken as the local one; a simulation without players gets one added.
    const sim::Entity* me =
        sim_->players().empty() ? sim_->add_player() : sim_->players().front().get();
    player_id_ = me->id;

    EventDispatchCtx ctx;
    ctx.fx = fx;
    ctx.numbers = numbers;
    ctx.telegraphs = telegraphs;
    ctx.corpos = corpos;
    ctx.actor_view = [this](int64_t id) { return view_of(id); };
    ctx.shake = [this](float amp, float secs) { camera->shake(amp, secs); };
    ctx.sim = sim_;
    ctx.local_id = [this] { return player_id_; };
    // A spawn gets a view only near the camera; one farther off is picked up by the loop in tick
    // once it comes within the margin. The view_of test prevents a second view for the same id.
    ctx.spawned = [this](int64_t id) {
        const sim::Entity* e = sim_->get_entity(id);
        if (e && !view_of(id) &&
            (id == player_id_ || inside(visible_rect(MARGEM_CRIAR), e->pos * TILE_PX)))
            create_view(*e);
    };
    ctx.hit_by_local = [this](int64_t id) { mark_target(id); };
    ctx.died = [this](int64_t id) {
        if (id == target_id_) target_id_ = -1;
    };
    ctx.snap_camera = [this](Vector2 p) { camera->snap_to(p); };
    ctx.sound = [this](const sim::SimEvent& ev) { sounds_->play(ev); };
    EventSounds::Contexto som;
    som.audio = [this] { return ui::ServicoSom::de(*this); };
    som.sem_som = [this] { return sem_som; };
    som.local_player = [this]() -> const sim::Entity* { return player(); };
    som.entity = [this](int64_t id) -> const sim::Entity* { return sim_->get_entity(id); };
    // Reads dispatch_ when called, not now, so it does not matter that the dispatcher is made
    // after the sounds.
    som.cast_context = [this](int64_t src) {
        const sim::SimEvent* c = dispatch_->cast_context(src);
        return c ? *c : engine::Dictionary();
    };
    sounds_ = std::make_unique<EventSounds>(std::move(som));
    dispatch_ = std::make_unique<EventDispatch>(std::move(ctx));

    // The views are made around where the camera will stand.
    camera->snap_to(me->pos * TILE_PX);
    const Rect2 criar = visible_rect(MARGEM_CRIAR);
    for (const sim::EntityPtr& e : sim_->entities)
        if (e->id == player_id_ || inside(criar, e->pos * TILE_PX)) create_view(*e);
    if (ActorView* v = view_of(player_id_)) {
        camera->set_target(v);
        camera->snap_to(v->position());
    }

    // Embedded views don't register, so embutida has to be set before setup.
    if (!embutida) {
        // The exits of this map ask the view what is on screen and where the mouse is.
        const engine::NodeRef self = ref();
        PortalView::usar_tela([self]() -> std::optional<Rect2> {
            auto* gs = self.get_as<GameScene>();
            if (!gs) return std::nullopt;
            return gs->visible_rect();
        });
        PortalView::usar_mouse([self]() -> std::optional<Vector2> {
            auto* gs = self.get_as<GameScene>();
            if (!gs || !gs->tree()) return std::nullopt;
            const Vector2 m = gs->tree()->input().state().mouse_position();
            const Vector2 vp = gs->camera->viewport_size();
            // A mouse outside the viewport gives no position; otherwise the inverse transform
            // turns viewport pixels into the scene's own.
            if (m.x < 0 || m.y < 0 || m.x > vp.x || m.y > vp.y) return std::nullopt;
            return gs->global_transform().affine_inverse().xform(m);
        });
    }
    feed_visible();
    player_changed.emit(*me);
}

sim::Entity* GameScene::player() const {
    return sim_ ? sim_->get_entity(player_id_) : nullptr;
}

Rect2 GameScene::visible_rect(float margem) const {
    const Rect2 r = camera->visible_rect();
    // The margin is added on both sides, hence twice in the size: a width of 800 with a margin of
    // 640 becomes 2080.
    return Rect2{r.position - Vector2(margem, margem), r.size + Vector2(2 * margem, 2 * margem)};
}

void GameScene::adopt_surface() {
    if (const engine::EmbeddedView* v = engine::EmbeddedView::of(*this))
        camera->set_viewport_size(v->view_size());
}

// The surface size is adopted first because the visible rectangles used by the ticks depend on it.
// The quality watch and the final feed happen here, so a direct call to advance runs neither.
void GameScene::on_process(double dt) {
    if (!sim_) return;
    adopt_surface();
    advance(dt);
    watch_quality(dt);
    feed_visible();
}

void GameScene::feed_visible() {
    const Rect2 r = visible_rect();
    map_view->set_visivel(r);
    if (nuvens) nuvens->set_visivel(r);
    // The shadow layer compares feet on screen.
    sombras->set_visivel(global_transform().xform_rect(r));
}

void GameScene::advance(double dt) {
    if (!sim_) return;
    acc_ += dt;
    int ran = 0;
    // The small tolerance lets a tick run when rounding leaves the sum just short of DT; the max
    // below keeps the rest from going negative. A frame worth 1.5 ticks runs one and leaves a
    // fraction of 0.5; one worth 7.4 runs five and drops 2.4.
    while (acc_ >= sim::DT - 0.000001 && ran < MAX_TICKS_PER_FRAME) {
        acc_ = std::max(0.0, acc_ - sim::DT);
        tick();
        ++ran;
    }
    // A long frame's rest is dropped, not caught up.
    if (ran == MAX_TICKS_PER_FRAME) acc_ = 0.0;
    fraction_ = std::clamp(acc_ / sim::DT, 0.0, 1.0);
    frame_update(dt, fraction_);
}

void GameScene::tick() {
    ++ticks_;
    std::optional<sim::Cmd> got = provider_ ? provider_() : std::nullopt;
    sim::Cmd cmd = got ? std::move(*got) : sim::make_cmd();
    // A command without a usable sequence number gets the tick count, which starts at 1 and so is
    // not the 0 that means unset.
    if (cmd.seq == 0 || !cmd.has_seq) {
        cmd.seq = ticks_;
        cmd.has_seq = true;
    }
    sim::CmdMap cmds;
    cmds.emplace(player_id_, std::move(cmd));
    sim::EventList evs = sim_->step(cmds);
    // Views of removed entities go before the events are handled, so view_of gives null for them
    // during dispatch.
    for (int64_t id : sim_->removidos()) free_view(id);

    dispatch_->begin_tick(visible_rect(MARGEM_CRIAR));
    for (const sim::SimEvent& ev : evs) {
        dispatch_->handle(ev);
        event.emit(ev);
    }
    dispatch_->end_tick();

    for (const sim::MonsterProjectile& p : sim_->projectiles) fx->missile_set(p.id, p.pos);
    // The offset keeps the two id spaces apart in the one effects layer: spell projectile 7
    // becomes 1000007. It holds as long as monster projectile ids stay below the base.
    for (const sim::SpellProjectile& p : sim_->pprojs) fx->missile_set(PPROJ_BASE + p.id, p.pos);

    const Rect2 criar = visible_rect(MARGEM_CRIAR);
    // Views are made within 640 pixels (10 tiles) and freed beyond 1024 (16 tiles). The gap stops
    // an entity that walks along the border from being made and freed over and over.
    const Rect2 apagar = visible_rect(MARGEM_APAGAR);
    for (const sim::EntityPtr& e : sim_->entities) {
        const Vector2 p = e->pos * TILE_PX;
        auto it = views.find(e->id);
        if (it == views.end()) {
            if (e->id == player_id_ || inside(criar, p)) create_view(*e);
            continue;
        }
        ActorView* v = it->second;
        // A sleeping view only has its position kept current, which frame_update needs to notice
        // its return. The player, bosses and dying views are not freed for distance.
        if (v->dormindo) {
            v->cur = p;
            if (e->id != player_id_ && !e->is_boss() && !v->dying && !inside(apagar, p))
                free_view(e->id);
        } else if (!v->dying) {
            v->tick_update(*e);
        }
    }
    update_target();
    if (const sim::Entity* me = player()) player_changed.emit(*me);
}

void GameScene::mark_target(int64_t id) {
    // Stores the tick as well, so another hit on the same entity renews the hold time.
    target_id_ = id;
    target_tick_ = sim_ ? sim_->tick : 0;
}

void GameScene::frame_update(double dt, double alpha) {
    const Rect2 vista = visible_rect(MARGEM_VISTA);
    // Finished views are gathered and freed after the loop, because free_view erases from the map
    // being walked.
    std::vector<int64_t> acabados;
    for (auto& [id, v] : views) {
        const bool dentro = inside(vista, v->cur);
        if (v->dormindo) {
            if (dentro) {
                // A dying view off screen is neither skipped nor put to sleep; it keeps updating
                // so that its death can finish and the view be freed.
                v->acordar(sim_->get_entity(id));
            } else if (!v->dying) {
                continue;
            }
        } else if (!dentro && !v->dying) {
            v->dormir();
            continue;
        }
        v->elev_alvo = map_view->elevacao_em(v->cur / TILE_PX);
        if (!v->frame_update(alpha, dt)) acabados.push_back(id);
    }
    for (int64_t id : acabados) free_view(id);
    dispatch_->frame(dt);
    fx->advance(dt);
    numbers->advance(dt);
    telegraphs->advance(dt);
}

void GameScene::watch_quality(double dt) {
    ui::Luz& luz = ui::Luz::get();
    if (embutida || !sim_ || luz.qualidade != "auto" || luz.leve) return;
    // Under the player's own cap the rate says nothing about the machine.
    if (luz.limite_fps > 0 && luz.limite_fps < ui::Luz::FPS_MIN_AUTO) return;
    // Frames away from the window or behind a pause are not the game's pace.
    if (engine::SceneTree* t = tree()) {
        const engine::InputState& st = t->input().state();
        if (!st.is_focused() || st.is_app_paused() || t->is_paused()) return;
    }
    // The first 6 seconds are left out of the measurement; after that the rate is judged in
    // windows of at least 3 seconds. 120 frames in 3.0 seconds read as 40 per second. Skipped
    // frames leave a begun window as it is.
    auto_run_ += dt;
    if (auto_run_ < AUTO_ESPERA) return;
    auto_medido_ += dt;
    ++auto_quadros_;
    if (auto_medido_ < AUTO_JANELA) return;
    const double rate = double(auto_quadros_) / auto_medido_;
    auto_medido_ = 0.0;
    auto_quadros_ = 0;
    // The sum of frame times carries rounding: a steady 45 must not read as 44.99.
    if (rate + 1e-6 < ui::Luz::FPS_MIN_AUTO) set_leve(true, true);
}

void GameScene::set_leve(bool on, bool automatico) {
    // Light mode hides the clouds and the map's shadow node, where they exist. The signal's second
    // value tells listeners whether the quality watch or a caller made the change.
    ui::Luz::get().aplicar_leve(on);
    if (nuvens) nuvens->set_visible(!on);
    if (auto* s = dynamic_cast<engine::CanvasItem*>(map_view->find_child("SombrasMapa")))
        s->set_visible(!on);
    qualidade_mudou.emit(on, automatico);
}

void GameScene::update_target() {
    if (target_id_ >= 0 && sim_) {
        const sim::Entity* e = sim_->get_entity(target_id_);
        // Strictly greater: the target is still held 100 ticks after the last mark and dropped at
        // 101. A dead or vanished target is dropped at once.
        if (!e || !e->alive || sim_->tick - target_tick_ > TARGET_HOLD_TICKS) target_id_ = -1;
    }
    // Listeners hear of a change once, and a lost target is announced as null.
    if (target_id_ == announced_id_) return;
    announced_id_ = target_id_;
    target_changed.emit(target_id_ >= 0 && sim_ ? sim_->get_entity(target_id_) : nullptr);
}

// Repeating the same id only renews the hold time. Passing -1 takes the highlight off the old view
// but leaves the current target to run out by itself.
void GameScene::set_marked(int64_t id) {
    if (id == marked_id_) {
        if (id >= 0 && sim_) target_tick_ = sim_->tick;
        return;
    }
    if (ActorView* v = view_of(marked_id_)) v->set_targeted(false);
    marked_id_ = id;
    if (id >= 0 && sim_) {
        mark_target(id);
        if (ActorView* v = view_of(id); v && !v->dying) v->set_targeted(true);
    }
    update_target();
}

ActorView* GameScene::view_of(int64_t id) const {
    auto it = views.find(id);
    return it == views.end() ? nullptr : it->second;
}

// The id must not have a view yet: the map entry would be overwritten and the old view left in
// World without an owner to free it. The callers test for this, or run while the map is still
// empty.
ActorView* GameScene::create_view(const sim::Entity& e) {
    auto* v = world->make_child<ActorView>();
    const bool local = e.id == player_id_;
    // The entity's own name wins; player_name fills in for the local player only, and others
    // without a name stay unnamed.
    const std::string name = !e.nome.empty() ? e.nome : local ? player_name : std::string();
    engine::Dictionary look = e.look;
    if (look.empty() && e.is_player()) look = ui::OutfitView::look_of_class(*this, e.type);
    v->setup(e, name, look);
    views[e.id] = v;
    // The player's view made again (taken out and back) is followed again.
    if (local && camera->target() == nullptr) camera->set_target(v);
    if (!e.alive) {
        v->die(e.is_player());
    } else if (e.id == marked_id_) {
        // Marked before it came into view.
        v->set_targeted(true);
    }
    return v;
}

void GameScene::free_view(int64_t id) {
    auto it = views.find(id);
    if (it == views.end()) return;
    // The node's deletion is queued, but the map entry goes now, so view_of stops returning it at
    // once.
    it->second->queue_free();
    views.erase(it);
}

void GameScene::show_aim(const engine::Dictionary& def, Vector2 dir, Vector2 mouse_tile) {
    const sim::Entity* me = player();
    if (!me) return;
    const Vector2 origin = me->pos * TILE_PX;
    aim->show_for(def, origin, dir);
    // show_for may leave the preview inactive, and then there is nothing to point.
    if (aim->active) aim->aim_dir(dir, origin, mouse_tile * TILE_PX);
}

void GameScene::update_aim(Vector2 dir, Vector2 mouse_tile) {
    // The origin is read from the entity again at each call, so the preview follows a moving
    // player.
    const sim::Entity* me = player();
    if (!me || !aim->active) return;
    aim->aim_dir(dir, me->pos * TILE_PX, mouse_tile * TILE_PX);
}

void GameScene::hide_aim() {
    aim->hide_aim();
}

}  // namespace view
