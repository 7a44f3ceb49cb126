#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/sim/path_grid.hpp"
#include "game/sim/sim_interface.hpp"

namespace support {

// A world for tests of the view, the HUD and the input: entities and players
// are set by the test, `step` records the commands and hands out scripted
// events, and it plays the mirror's marks: a cast queued with `predict` comes
// back marked "pred" on the next step and marked "conf" on the step after.
class FakeSim final : public sim::SimInterface {
    using Vector2 = engine::Vector2;

  public:
    // A 32 x 32 open map with a border wall, as the built-in world has.
    FakeSim() { set_map(std::vector<std::string>(32, std::string(32, '.')), true); }

    // Rows of '#' (solid) and anything else (free); `border` walls the edge.
    void set_map(const std::vector<std::string>& rows, bool border = false) {
        int64_t h = static_cast<int64_t>(rows.size());
        int64_t w = h ? static_cast<int64_t>(rows[0].size()) : 0;
        std::vector<uint8_t> solid(static_cast<size_t>(w * h), 0);
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x) {
                bool edge = border && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
                char c = x < static_cast<int64_t>(rows[y].size()) ? rows[y][x] : '.';
                solid[y * w + x] = (edge || c == '#') ? 1 : 0;
            }
        col.setup(w, h, solid);
        grid_ = sim::PathGrid();
    }

    // Registers a made entity (players also join `plist`, after those there).
    sim::Entity* add(sim::EntityPtr e) {
        if (e->id == 0) e->id = next_id_++;
        if (e->is_player()) plist.push_back(e);
        entities.push_back(e);
        return e.get();
    }
    sim::Entity* add_entity(const std::string& kind, const std::string& type, Vector2 pos) {
        auto e = std::make_shared<sim::Entity>();
        e->kind = kind;
        e->type = type;
        e->pos = e->prev_pos = pos;
        return add(std::move(e));
    }
    // Takes an entity out; its id is handed out by the next `removidos`.
    void remove(int64_t id) {
        for (size_t i = 0; i < entities.size(); ++i) {
            if (entities[i]->id != id) continue;
            std::erase(plist, entities[i]);
            entities.erase(entities.begin() + static_cast<long>(i));
            removed.push_back(id);
            return;
        }
    }
    // A cast the mirror would predict now and the server confirm a tick later.
    void predict(sim::SimEvent cast) { predicted_.push_back(std::move(cast)); }

    sim::EventList step(const sim::CmdMap& cmds = {}) override {
        ++tick;
        commands.push_back(cmds);
        // As the mirror: its own predictions first, then the server's events.
        sim::EventList out;
        for (sim::SimEvent& c : predicted_) {
            sim::SimEvent p = c;
            p.set(PRED, true);
            out.push_back(std::move(p));
        }
        for (sim::SimEvent& c : confirm_) {
            c.set(CONF, true);
            out.push_back(std::move(c));
        }
        confirm_ = std::move(predicted_);
        predicted_.clear();
        if (!script.empty()) {
            for (sim::SimEvent& ev : script.front()) out.push_back(std::move(ev));
            script.pop_front();
        }
        return out;
    }
    sim::Entity* get_entity(int64_t id) const override {
        for (const sim::EntityPtr& e : entities)
            if (e->id == id) return e.get();
        return nullptr;
    }
    const std::vector<sim::EntityPtr>& players() const override { return plist; }
    sim::Entity* add_player(Vector2 pos = {-1.0f, -1.0f},
                            const std::string& cls = "knight") override {
        return add_entity("player", cls, pos.x < 0.0f ? player_start : pos);
    }
    std::vector<int64_t> removidos() override {
        std::vector<int64_t> out;
        out.swap(removed);
        return out;
    }
    bool em_pz(Vector2 pos) const override {
        for (const engine::Rect2& r : pz)
            if (r.has_point(pos)) return true;
        return false;
    }
    std::vector<Vector2> astar_path(Vector2 from, Vector2 to) override {
        ++path_requests;
        if (!grid_.built()) grid_.build(col, {}, false);
        return grid_.find(from, to);
    }
    bool equip_item(sim::Entity&, const std::string& id, sim::EventList& ev) override {
        ev.push_back(sim::SimEvent{{"t", "equip"}, {"item", id}});
        return true;
    }
    bool unequip_item(sim::Entity&, const std::string& slot, sim::EventList& ev) override {
        ev.push_back(sim::SimEvent{{"t", "unequip"}, {"slot", slot}});
        return true;
    }

    std::vector<sim::EntityPtr> plist;  // the local player first
    std::deque<sim::EventList> script;  // the events of the next steps, one list a step
    std::vector<sim::CmdMap> commands;  // what each step was given
    std::vector<int64_t> removed;       // handed out by the next `removidos`
    std::vector<engine::Rect2> pz;      // protection zones, in tiles
    Vector2 player_start{16.0f, 16.0f};
    int path_requests = 0;  // calls of astar_path

  private:
    int64_t next_id_ = 1;
    sim::PathGrid grid_;
    std::vector<sim::SimEvent> predicted_, confirm_;
};

}  // namespace support
