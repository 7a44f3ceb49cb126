/*
 * Builds a small private match around one skill or spell and plays it in a loop. Both show calls
 * pick the mode and then run rebuild, which drops the old view before its world, makes a new world
 * and lets the skill's definition decide where the dummies stand and whether a companion joins.
 * While the preview is shown, a single clock runs, and its thresholds show the aim, reset the
 * scene and leave a cast number in request_. The match view collects that number through next_cmd
 * as an ordinary command. Without a world there is no view, and the script stands still.
 */
#include "scenes/personagem/skill_preview.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/ui/embedded_view.hpp"
#include "game/sim/collision.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/world/map_loader.hpp"

namespace scenes {

using engine::Dictionary;
using engine::Variant;
using engine::Vector2;

namespace {

constexpr double DUMMY_HP = 1000000.0;
constexpr int64_t DUMMY_ATK_CD = 1000000;
constexpr double FREEZE_CHASE_SPEED = 1.4;
constexpr double ALLY_HP_SHARE = 0.4;
// Vertical shifts in tiles, tried in this order: the point itself, then the nearest shifts, down
// before up.
constexpr float FREE_OFFSETS[] = {0.0f, 0.6f, -0.6f, 1.2f, -1.2f};

// `d` tiles from the start at `deg` degrees (clockwise on screen: y grows down).
Vector2 at(double d, double deg) {
    const double a = deg * std::numbers::pi / 180.0;
    return SkillPreview::START + Vector2(float(d * std::cos(a)), float(d * std::sin(a)));
}

// The same polar step around any centre: at() measures from START, so taking START away leaves the
// bare offset. With d = 1.8 and deg = 40 the result is c + (1.38, 1.16).
Vector2 from(Vector2 c, double d, double deg) {
    return c + (at(d, deg) - SkillPreview::START);
}

// A key that is there but holds nil counts as absent, unlike with Dictionary::has.
bool present(const Dictionary& def, const char* key) {
    const Variant* v = def.find(key);
    return v && !v->is_nil();
}

}  // namespace

SkillPreview::SkillPreview() : engine::Control("SkillPreview") {
    set_custom_minimum_size(MIN_SIZE);
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_process(true);
    // The arena is made once and outlives every show; rebuild only swaps the match view inside it.
    arena_ = make_child<engine::EmbeddedView>("Arena");
    arena_->set_anchors_preset(engine::LayoutPreset::FullRect);
}

// sim is a member, so it would be destroyed before the Control base that the child nodes belong
// to. Removing the view here keeps it from outliving its world.
SkillPreview::~SkillPreview() {
    // The view reads the world until it goes: it goes first.
    if (gs) arena_->remove_child(gs);
}

// --- Shows ---

void SkillPreview::show_skill(const std::string& c, int64_t n) {
    cls = c;
    skill = std::clamp<int64_t>(n, 1, 4);
    // build_world tells the two modes apart by custom alone, so it has to be empty before the
    // rebuild.
    custom.reset();
    rebuild();
}

// The slot number is not set here: build_world picks it once it knows whether the spell is an
// aura.
void SkillPreview::show_spell(const std::string& c, const std::string& spell,
                              const std::vector<std::string>& nos,
                              const std::vector<std::string>& runas) {
    cls = c;
    custom = Spell{spell, nos, runas};
    rebuild();
}

// Starts every show from nothing. The view goes first because it reads the world, then the entity
// handles, then the world itself. build_world may leave sim null, and then no view is made.
void SkillPreview::rebuild() {
    if (gs) {
        arena_->remove_child(gs);
        gs = nullptr;
    }
    player.reset();
    ally.reset();
    dummies.clear();
    homes.clear();
    sim.reset();
    def_ = Dictionary();
    build_world();
    if (sim) build_view();
    restart_loop();
}

void SkillPreview::build_world() {
    world::SimMap map = world::MapLoader::load_file(MAP);
    if (!map.empty()) {
        // The demonstration places its own monsters.
        map.set("spawns", engine::Array());
        map.set("boss", Variant());
    }
    // On failure sim stays null, def_ stays empty and advance returns at once, so the preview is
    // left blank after the log line.
    sim::WorldSim::Created made = sim::WorldSim::create(SEED, map);
    if (!made.ok) {
        engine::log_error("SkillPreview", "sem mundo para a previa: {}", made.error);
        return;
    }
    sim = std::move(made.world);
    sim::Entity* p = sim->add_player(START, cls);
    p->facing = AIM_DIR;
    // add_player gives a plain pointer; the handle from by_id is what the preview keeps between
    // frames.
    player = sim->by_id.at(p->id);

    // Spell mode equips the spell as a player would: nodes first, then the aura list or slot 5 of
    // the loadout, then apply_loadout, which has to run before resolved is read. The loadout is
    // keyed by the text "5", resolved by the number 5, or by 100 for an aura. If nothing was
    // resolved, def_ stays empty and arrangement falls back to its ring of five.
    if (custom) {
        player->arvore_nos = custom->nos;
        player->stats_dirty = true;
        const bool aura = sim::Spells::base(custom->id).get_string("slot") == "aura";
        if (aura) {
            player->auras = {custom->id};
        } else {
            engine::Array runas;
            for (const std::string& r : custom->runas) runas.push_back(r);
            player->loadout = Dictionary{{"5", Dictionary{{"id", custom->id}, {"runas", runas}}}};
        }
        sim::SpellEngine::apply_loadout(sim.get(), *player);
        auto it = player->resolved.find(aura ? 100 : 5);
        if (it != player->resolved.end() && it->second) def_ = *it->second;
        // An aura is never cast: 0 is also the value of request_ that means no cast, so the loop
        // runs on without one.
        skill = aura ? 0 : 5;
    } else {
        def_ = sim::Combat::class_skill(cls, skill);
    }

    // Needs def_, which both branches above have just settled.
    place_dummies();

    if (heals(def_)) {
        sim::Entity* a = sim->add_player(ALLY_AT, "knight");
        a->hp = a->hp_max * ALLY_HP_SHARE;
        ally = sim->by_id.at(a->id);
    }
    // Has to follow place_dummies, which sets the speed to 0. Here the dummies walk towards the
    // player, and the late cast gives them time to come closer.
    if (def_.get_string("kind") == "freeze") {
        for (const sim::EntityPtr& d : dummies) {
            d->speed = FREEZE_CHASE_SPEED;
            d->ai_state = sim::AI_CHASE;
            d->target_id = player->id;
        }
    }
}

// Places what fits: a point with no free spot is skipped, so there can be fewer dummies than
// points. The homes are taken only after the clamp, one per dummy in the same order, because
// reset_scene pairs the two lists by index.
void SkillPreview::place_dummies() {
    for (Vector2 p : arrangement(def_, custom.has_value())) {
        std::optional<Vector2> spot = free_spot(sim->col, p);
        if (!spot) continue;
        sim::Entity* d = sim->add_monster("orc", *spot);
        d->speed = 0.0;
        d->atk_cd_tk = DUMMY_ATK_CD;
        d->hp = d->hp_max = DUMMY_HP;
        dummies.push_back(sim->by_id.at(d->id));
    }
    clamp_into_view();
    for (const sim::EntityPtr& d : dummies) homes.push_back(d->pos);
}

// Pulls dummies into the visible area, less a margin of one tile on each side. If half the view is
// 6 tiles wide, room.x is 5 and, around the centre x of 7.5, a dummy at 14 moves to 12.5. When the
// clamped place is blocked the dummy stays where it was, even if that is out of view.
void SkillPreview::clamp_into_view() {
    const float px = ZOOM * view::GameScene::TILE_PX;
    const Vector2 half = view_size() / px / 2.0;
    const Vector2 c = START + CAM_OFF;
    // A view smaller than the margin keeps everything on its centre line.
    const Vector2 room(std::max(half.x - 1.0f, 0.0f), std::max(half.y - 1.0f, 0.0f));
    for (const sim::EntityPtr& d : dummies) {
        const Vector2 to(std::clamp(d->pos.x, c.x - room.x, c.x + room.x),
                         std::clamp(d->pos.y, c.y - room.y, c.y + room.y));
        if (to != d->pos && sim->col.is_free(to, CLEARANCE)) d->pos = d->prev_pos = to;
    }
}

// Before the arena has been laid out its surface can be next to nothing; the minimum size then
// stands in, so the clamp does not squeeze all dummies onto the centre.
Vector2 SkillPreview::view_size() const {
    const Vector2 s = arena_->view_size();
    return s.x > 8.0f ? s : custom_minimum_size();
}

void SkillPreview::build_view() {
    gs = arena_->make_child<view::GameScene>();
    gs->embutida = true;
    gs->sem_som = true;
    // A show comes with every click of its owners: baking the whole map each
    // time would cost far more than drawing the few cells in view.
    gs->map_view->sem_assar = true;
    view::GameSceneOpts opts;
    opts.map_name = MAP;
    opts.player_name = sim::bal().get_dict("classes").get_dict(cls).get_string("nome");
    gs->setup(*sim, opts);
    gs->set_input_provider([this]() -> std::optional<sim::Cmd> { return next_cmd(); });
    place_camera();
}

// Without a target the camera stays put while the character dashes about. It centres on START +
// CAM_OFF, tile (7.5, 15), which leaves more room ahead of the character than behind.
void SkillPreview::place_camera() {
    if (!gs) return;
    gs->camera->set_target(nullptr);
    gs->camera->set_zoom(ZOOM);
    gs->camera->snap_to((START + CAM_OFF) * view::GameScene::TILE_PX);
}

// Only the camera is redone; the dummies keep the homes worked out for the size at build time.
void SkillPreview::on_resized() {
    place_camera();
}

sim::Cmd SkillPreview::next_cmd() {
    // Each request goes out in exactly one command; the view numbers it.
    const int64_t s = std::exchange(request_, 0);
    return sim::make_cmd(0, Vector2(), false, s, 0, AIM_DIR, AIM_POINT);
}

// --- The script ---

bool SkillPreview::delayed() const {
    return def_.get_string("kind") == "freeze";
}

// Skills without a delay start at 3.8 - 0.7 = 3.1, already past the aim and reset marks, so the
// first frame does both and the cast follows 0.7 seconds later. The delayed kind starts at 0 and
// needs its full wait.
void SkillPreview::restart_loop() {
    aim_shown_ = false;
    fired_ = false;
    reset_done_ = false;
    request_ = 0;
    clock_ = delayed() ? 0.0 : LOOP - FIRST;
}

void SkillPreview::on_process(double dt) {
    // While hidden the clock stops, and it goes on from the same point when shown again.
    if (arena_->is_shown()) advance(dt);
}

void SkillPreview::advance(double dt) {
    if (!sim || !gs) return;
    clock_ += dt;
    // From one cast to the next, the scene is reset at 1.9 seconds, the aim appears at 2.6 and the
    // cast comes at 3.8. The flags make each step happen once per loop, as its condition stays
    // true until the clock returns to 0.
    if (!delayed()) {
        if (clock_ >= LOOP - AIM_AHEAD && !aim_shown_) {
            gs->show_aim(def_, AIM_DIR, AIM_POINT);
            aim_shown_ = true;
        }
        if (clock_ >= LOOP - RESET_AHEAD && !reset_done_) {
            reset_scene();
            reset_done_ = true;
        }
        if (clock_ >= LOOP) {
            clock_ = 0.0;
            gs->hide_aim();
            aim_shown_ = false;
            reset_done_ = false;
            request_ = skill;
        }
        return;
    }
    // The delayed kind shows its aim at 0.9 seconds and casts at 1.9, leaving the rest of the loop
    // to watch the effect. The clock runs on after the cast, so fired_ is what stops a second cast
    // and a second aim.
    if (clock_ >= FREEZE_DELAY - 1.0 && !aim_shown_ && !fired_) {
        gs->show_aim(def_, AIM_DIR, AIM_POINT);
        aim_shown_ = true;
    }
    if (clock_ >= FREEZE_DELAY && !fired_) {
        fired_ = true;
        gs->hide_aim();
        request_ = skill;
    }
    if (clock_ >= LOOP) {
        clock_ = 0.0;
        fired_ = false;
        // Every loop shows its aim again before its cast.
        aim_shown_ = false;
        reset_scene();
    }
}

// Undoes what a cast may have changed, so that every loop starts alike: place, dash, cooldowns,
// charges, shield and status of the character, then the companion and the dummies.
void SkillPreview::reset_scene() {
    if (!sim || !player) return;
    sim::Entity& p = *player;
    p.pos = p.prev_pos = START;
    p.facing = AIM_DIR;
    p.dash_tk = 0;
    p.dash_vel = Vector2();
    p.skill_cd_tk.fill(0);
    p.charges.clear();
    p.invuln_tk = 0;
    p.shield = 0.0;
    p.status.clear();

    // Spell mode has more to clear: summons, projectiles, traps, channels, echoes and corpses from
    // one cast would otherwise carry over into the next. The events from removing summons are
    // collected in dropped and not used.
    if (custom) {
        sim::EventList dropped;
        for (const sim::EntityPtr& e : sim->entities)
            if (e->is_summon()) sim->remove_ally(*e, dropped);
        sim->pprojs.clear();
        sim->traps.clear();
        sim->channels.clear();
        sim->echoes.clear();
        sim->corpses.clear();
        for (const sim::EntityPtr& e : sim->entities) {
            if (!e->is_enemy()) continue;
            e->status.clear();
            e->stun_tk = e->fear_tk = e->sleep_tk = 0;
            e->slow_pct = 0.0;
            e->inc_taken = 0.0;
            e->dealt_mult = 1.0;
        }
    }

    p.guard_tk = 0;
    // The druid begins each loop at 40% health, the other classes at full.
    p.hp = p.type == "druid" ? p.hp_max * 0.4 : p.hp_max;
    // A skill dearer than a loop's regeneration would soon fail for mana.
    p.mana = p.mana_max;

    if (ally) {
        ally->hp = ally->hp_max * ALLY_HP_SHARE;
        ally->pos = ALLY_AT;
    }
    const bool freeze = delayed();
    for (size_t i = 0; i < dummies.size(); ++i) {
        sim::Entity& d = *dummies[i];
        d.slow_tk = d.stun_tk = 0;
        // The chase state and target are set again here; the speed given in build_world is left as
        // it is.
        if (freeze) {
            d.ai_state = sim::AI_CHASE;
            d.target_id = p.id;
        }
        d.hp = d.hp_max;
        d.pos = d.prev_pos = homes[i];
        d.pull_tk = d.taunt_tk = 0;
    }
}

// --- Arrangement ---

std::vector<Vector2> SkillPreview::arrangement(const Dictionary& def, bool spell_mode) {
    const std::string kind = def.get_string("kind");
    const auto r_of = [&](const char* k) { return def.get_float(k); };
    std::vector<Vector2> out;
    if (kind == "spin") {
        const double r = r_of("radius");
        const double d = std::max(0.62 * r, 1.0);
        for (double a : {0.0, 90.0, 180.0, 270.0}) out.push_back(at(d, a));
        out.push_back(at(r + 1.7, 40));
        out.push_back(at(r + 1.7, 220));
    } else if (kind == "pierce") {
        const double r = r_of("range");
        for (double k : {0.2, 0.4, 0.62, 0.85}) out.push_back(at(k * r, 0));
        out.push_back(START + Vector2(float(0.5 * r), 1.7f));
        out.push_back(at(r + 1.8, 0));
    } else if (kind == "dash" && def.get("shot").is_dict()) {
        const double s = def.get_dict("shot").get_float("range");
        for (double k : {0.3, 0.55, 0.85}) out.push_back(at(k * s, 0));
        out.push_back(START + Vector2(float(0.5 * s), 1.8f));
        out.push_back(at(s + 2.0, 0));
    } else if (kind == "dash") {
        const double D = r_of("distance");
        // A backward dash mirrors the row, so the dummies stand behind the character, along its
        // path.
        const float g = def.get_bool("back") ? -1.0f : 1.0f;
        for (double k : {1.0, 2.0, 0.95 * D}) out.push_back(START + Vector2(g * float(k), 0));
        out.push_back(START + Vector2(2 * g, 1.9f));
        out.push_back(START + Vector2(g * float(D + 1.6), 0));
    } else if (kind == "single") {
        const double r = r_of("range");
        if (r <= 2.0) {
            out = {at(1.2, 0), at(2.5, 0), at(1.3, 65)};
        } else if (present(def, "chain")) {
            // The links are fixed offsets from the first target rather than shares of the range;
            // the last one stands almost 10 tiles from it, well apart from the rest.
            const Vector2 c0 = at(0.45 * r, 0);
            out = {c0,
                   c0 + Vector2(1.6f, 1.4f),
                   c0 + Vector2(3.1f, 0.3f),
                   c0 + Vector2(4.4f, -1.2f),
                   c0 + Vector2(2.4f, -3.4f),
                   c0 + Vector2(9.0f, 4.0f)};
        } else {
            out = {at(0.5 * r, 0), at(0.85 * r, 0), at(0.6 * r, 55)};
        }
    } else if (kind == "wave") {
        const double r = r_of("range");
        const double a = r_of("cone_deg");
        if (a <= 40.0) {
            for (double k : {0.35, 0.62, 0.9}) out.push_back(at(k * r, 0));
            out.push_back(START + Vector2(float(0.6 * r), 1.6f));
            out.push_back(START + Vector2(float(0.6 * r), -1.6f));
        } else {
            out.push_back(at(0.55 * r, 0));
            // With cone_deg 90 these two stand at 22.5 degrees to either side, and the next two at
            // 77, which is 32 past half the angle.
            out.push_back(at(0.8 * r, a / 4));
            out.push_back(at(0.8 * r, -a / 4));
            out.push_back(at(0.6 * r, a / 2 + 32));
            out.push_back(at(0.6 * r, -(a / 2 + 32)));
        }
        out.push_back(at(r + 1.4, 0));
    } else if (kind == "burst") {
        const double r = r_of("radius");
        out = {at(0.4 * r, 0), at(0.7 * r, 100), at(0.8 * r, -120), at(0.6 * r, 200),
               at(r + 2.0, 20)};
    } else if (kind == "rain") {
        const double r = r_of("radius");
        // Rain is laid out around the aimed point, not around the character.
        const Vector2 c = AIM_POINT;
        out = {c, from(c, 0.6 * r, 40), from(c, 0.65 * r, 165), from(c, 0.55 * r, 265),
               c + Vector2(float(r + 1.8), 0)};
    } else if (kind == "freeze") {
        const Vector2 c = AIM_POINT;
        out = {c + Vector2(3.2f, 0), c + Vector2(4.4f, 1.1f), c + Vector2(4.0f, -1.2f),
               c + Vector2(5.4f, 0.2f), c + Vector2(3.6f, 4.6f)};
    } else if (kind == "pull") {
        const double r = r_of("radius");
        out = {at(0.55 * r, 15), at(0.8 * r, -35), at(0.7 * r, 140), at(0.9 * r, 215),
               at(r + 2.2, 0)};
    } else if (kind == "warcry") {
        out = {at(2.6, 20), at(4.2, -30), at(5.6, 150)};
    } else if (kind == "heal") {
        // The companion is the one to watch.
    } else if (spell_mode) {
        for (int k = 0; k < 5; ++k) {
            // Five dummies 72 degrees apart, 3.6 tiles out; the 0.4 radians turn the ring so that
            // none stands exactly on the aim line.
            const double a = 2.0 * std::numbers::pi * k / 5.0 + 0.4;
            out.push_back(at(3.6, a * 180.0 / std::numbers::pi));
        }
    }
    return out;
}

std::optional<Vector2> SkillPreview::free_spot(const sim::Collision& col, Vector2 point) {
    for (float dy : FREE_OFFSETS) {
        const Vector2 p = point + Vector2(0.0f, dy);
        if (col.is_free(p, CLEARANCE)) return p;
    }
    return std::nullopt;
}

// Shields count as healing here. For the three keys being there is enough, whatever their value;
// in "efeitos", entries that are not dictionaries are passed over.
bool SkillPreview::heals(const Dictionary& def) {
    if (def.get_string("kind") == "heal") return true;
    for (const char* k : {"hot", "heal_pct", "shield_pct"})
        if (def.has(k)) return true;
    for (const Variant& e : def.get_array("efeitos"))
        if (e.is_dict() && e.as_dict().get_string("t") == "heal_aliados") return true;
    return false;
}

}  // namespace scenes
