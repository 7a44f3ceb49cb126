/*
 * Answers which talent nodes a character holds, can take, can give back or can be routed to, using
 * the node catalogue supplied by Stats. An adjacency map is derived from that catalogue and
 * cached, and the graph walks read it through neighbors. The start node of a class counts as held
 * without being listed and costs nothing, so it is added when the held set is built and skipped
 * when points are counted. The cached map is the only state that changes between calls; the id
 * lists belong to the caller and are not modified.
 */
#include "game/sim/tree_logic.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>

#include "game/sim/stats.hpp"

namespace sim {

namespace {

struct Graph {
    uint64_t version = UINT64_MAX;
    std::unordered_map<std::string, TreeLogic::Ids> adj;
};

const Graph& graph() {
    static Graph gr;
    uint64_t v = Stats::tree_version();
    // While the version is unchanged the cached lists are returned as they are, so a catalogue
    // edit that leaves tree_version alone is not seen here. A rebuild clears the map, which
    // invalidates list references handed out earlier by neighbors.
    if (gr.version == v) return gr;
    gr.version = v;
    gr.adj.clear();
    const engine::Dictionary& t = Stats::tree();
    engine::Dictionary nos = t.get_dict("nos");
    // Gives each node an empty list, so a node without edges is still present and the edge loop
    // can tell real ids from unknown ones.
    for (const auto& [k, n] : nos) gr.adj[k.as_string()];
    for (const engine::Variant& e : t.get_array("arestas")) {
        engine::Array pair = e.as_array();
        if (pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) continue;
        std::string a = pair[0].as_string(), b = pair[1].as_string();
        auto ia = gr.adj.find(a), ib = gr.adj.find(b);
        if (ia == gr.adj.end() || ib == gr.adj.end()) continue;
        // Edges have no direction: the pair ["a", "b"] puts b in a's list and a in b's.
        ia->second.push_back(b);
        ib->second.push_back(a);
    }
    return gr;
}

bool contains(const TreeLogic::Ids& v, std::string_view id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

bool known(std::string_view id) {
    return Stats::tree().get_dict("nos").has(id);
}

}  // namespace

const TreeLogic::Ids& TreeLogic::neighbors(std::string_view id) {
    static const Ids none;
    const Graph& gr = graph();
    auto it = gr.adj.find(std::string(id));
    return it == gr.adj.end() ? none : it->second;
}

// Returns the first matching node; an empty string means the class has no start, and callers test
// for that before using it.
std::string TreeLogic::start_of(std::string_view cls) {
    for (const auto& [k, n] : Stats::tree().get_dict("nos")) {
        engine::Dictionary d = n.as_dict();
        if (d.get_string("tipo") == "inicio" && d.get_string("classe") == cls) return k.as_string();
    }
    return {};
}

TreeLogic::IdSet TreeLogic::active_set(const Ids& nos, std::string_view cls) {
    IdSet s(nos.begin(), nos.end());
    std::string start = start_of(cls);
    if (!start.empty()) s.insert(start);
    return s;
}

// Level 1 gives no point and each later level gives one: level 10 with 2 extras gives 9 + 2 = 11.
// The floor of 0 covers levels below 1.
int64_t TreeLogic::points_total(int64_t level, int64_t extras) {
    return std::max<int64_t>(0, level - 1) + extras;
}

int64_t TreeLogic::points_spent(const Ids& nos, std::string_view cls) {
    std::string start = start_of(cls);
    return std::count_if(nos.begin(), nos.end(),
                         [&](const std::string& id) { return start.empty() || id != start; });
}

// Can be negative when the list holds more than the level pays for: level 3 without extras and 5
// paid nodes give 2 - 5 = -3.
int64_t TreeLogic::points_free(int64_t level, int64_t extras, const Ids& nos,
                               std::string_view cls) {
    return points_total(level, extras) - points_spent(nos, cls);
}

TreeLogic::Ids TreeLogic::ids_of(const engine::Variant& v) {
    Ids out;
    engine::Variant list = v.is_dict() ? v.as_dict().get("nos") : v;
    if (const auto* packed = list.get_if<engine::PackedStringArray>()) return packed->vec();
    for (const engine::Variant& e : list.as_array()) {
        if (e.is_string()) out.push_back(e.as_string());
    }
    return out;
}

// Charges for each saved id that is absent from work; newly added ids cost nothing. Dropping 3
// nodes at level 10 costs 3 * (10 + 30) = 120.
int64_t TreeLogic::respec_cost(const engine::Variant& saved, const engine::Variant& work,
                               int64_t level) {
    Ids s = ids_of(saved), w = ids_of(work);
    int64_t n =
        std::count_if(s.begin(), s.end(), [&](const std::string& id) { return !contains(w, id); });
    return n * (10 + 3 * level);
}

int64_t TreeLogic::region_points(const Ids& nos, std::string_view cls, std::string_view regiao) {
    std::string start = start_of(cls);
    int64_t n = 0;
    for (const std::string& id : nos) {
        if (!start.empty() && id == start) continue;
        if (Stats::node(id).get_string("regiao") == regiao) ++n;
    }
    return n;
}

bool TreeLogic::requirement_met(std::string_view id, const Ids& nos, std::string_view cls) {
    if (!known(id)) return false;
    NoArvore n = Stats::node(id);
    // A numeric "coroa" is a threshold on points held in the node's own region; the start node
    // does not count towards it.
    if (const engine::Variant* c = n.find("coroa"); c && c->is_number()) {
        if (static_cast<double>(region_points(nos, cls, n.get_string("regiao"))) < c->as_float())
            return false;
    }
    if (n.get_string("tipo") == "evolucao") {
        engine::Dictionary req = n.get_dict("req");
        std::string magia = req.get_string("magia"), runa = req.get_string("runa");
        bool has_magia = false, has_runa = false;
        // The spell and the rune may come from two different held nodes, and the start node can
        // supply either one.
        for (const std::string& a : active_set(nos, cls)) {
            NoArvore an = Stats::node(a);
            std::string tipo = an.get_string("tipo");
            if (tipo == "magia" && an.get_string("magia") == magia) has_magia = true;
            if (tipo == "runa" && an.get_string("runa") == runa) has_runa = true;
        }
        return has_magia && has_runa;
    }
    return true;
}

// Looks one step out from the held nodes. Nodes found here are not expanded, so a node two steps
// away is absent until the one between is taken.
TreeLogic::IdSet TreeLogic::reachable(const Ids& nos, std::string_view cls) {
    IdSet active = active_set(nos, cls);
    IdSet out;
    for (const std::string& id : active) {
        for (const std::string& nb : neighbors(id)) {
            if (active.count(nb) || out.count(nb)) continue;
            if (requirement_met(nb, nos, cls)) out.insert(nb);
        }
    }
    return out;
}

bool TreeLogic::can_alloc(const Ids& nos, std::string_view id, std::string_view cls, int64_t level,
                          int64_t extras) {
    if (contains(nos, id)) return false;
    std::string start = start_of(cls);
    if (!start.empty() && id == start) return false;
    if (points_free(level, extras, nos, cls) <= 0) return false;
    return reachable(nos, cls).count(std::string(id)) > 0;
}

// Tries the removal on a copy, then requires that each remaining node still connects to the start
// and that gated nodes still meet their requirement. In a chain start-a-b, b can go but a cannot,
// since b would be cut off.
bool TreeLogic::can_remove(const Ids& nos, std::string_view id, std::string_view cls) {
    if (!contains(nos, id)) return false;
    Ids rest;
    for (const std::string& e : nos) {
        if (e != id) rest.push_back(e);
    }
    IdSet in_rest(rest.begin(), rest.end());
    IdSet seen;
    std::deque<std::string> queue;
    std::string start = start_of(cls);
    if (!start.empty()) {
        seen.insert(start);
        queue.push_back(start);
    }
    while (!queue.empty()) {
        std::string cur = queue.front();
        queue.pop_front();
        for (const std::string& nb : neighbors(cur)) {
            // The walk passes only through nodes that remain, so a connection that ran through the
            // removed id no longer counts.
            if (in_rest.count(nb) && seen.insert(nb).second) queue.push_back(nb);
        }
    }
    for (const std::string& e : rest) {
        if (!seen.count(e)) return false;
    }
    // Connection alone is not enough: the removed node may have supplied a region point, spell or
    // rune that another node depends on.
    for (const std::string& e : rest) {
        NoArvore n = Stats::node(e);
        if ((n.has("coroa") || n.get_string("tipo") == "evolucao") &&
            !requirement_met(e, rest, cls))
            return false;
    }
    return true;
}

// Breadth-first search from all held nodes at once, so the result has the fewest new nodes.
// Requirements and points are ignored here; alloc_path applies them. An already held target and an
// unreachable one both give an empty path.
TreeLogic::Ids TreeLogic::path_to(const Ids& nos, std::string_view target, std::string_view cls) {
    IdSet active = active_set(nos, cls);
    std::string goal(target);
    if (active.count(goal)) return {};
    std::map<std::string, std::string> pred;
    IdSet seen;
    std::deque<std::string> queue;
    auto seed = [&](const std::string& id) {
        if (seen.insert(id).second) queue.push_back(id);
    };
    for (const std::string& id : nos) seed(id);
    if (std::string start = start_of(cls); !start.empty()) seed(start);
    bool found = false;
    while (!queue.empty()) {
        std::string cur = queue.front();
        queue.pop_front();
        if (cur == goal) {
            found = true;
            break;
        }
        for (const std::string& nb : neighbors(cur)) {
            if (seen.insert(nb).second) {
                pred[nb] = cur;
                queue.push_back(nb);
            }
        }
    }
    if (!found) return {};
    Ids path;
    // Walks back from the goal to the first held node, which is left out. Seeds have no pred
    // entry, so stopping at a held node is what ends the loop.
    for (std::string cur = goal; !active.count(cur); cur = pred[cur]) path.push_back(cur);
    std::reverse(path.begin(), path.end());
    return path;
}

// Takes the longest affordable prefix, rechecking against the growing work list so that each step
// pays a point and opens the next. With 2 free points and a valid path of 4 ids, the first 2 are
// returned.
TreeLogic::Ids TreeLogic::alloc_path(const Ids& nos, const Ids& path, std::string_view cls,
                                     int64_t level, int64_t extras) {
    Ids work = nos, taken;
    for (const std::string& id : path) {
        if (!can_alloc(work, id, cls, level, extras)) break;
        work.push_back(id);
        taken.push_back(id);
    }
    return taken;
}

TreeLogic::Ids TreeLogic::unlocked_spells(const Ids& nos) {
    Ids out;
    for (const std::string& id : nos) {
        NoArvore n = Stats::node(id);
        if (n.get_string("tipo") == "magia" && !n.get_string("magia").empty())
            out.push_back(n.get_string("magia"));
    }
    return out;
}

TreeLogic::Ids TreeLogic::unlocked_runas(const Ids& nos) {
    Ids out;
    for (const std::string& id : nos) {
        NoArvore n = Stats::node(id);
        if (n.get_string("tipo") == "runa" && !n.get_string("runa").empty())
            out.push_back(n.get_string("runa"));
    }
    return out;
}

// Returns node ids, unlike unlocked_spells and unlocked_runas, which return the names stored in
// the nodes.
TreeLogic::Ids TreeLogic::mods_of(const Ids& nos, std::string_view magia) {
    Ids out;
    for (const std::string& id : nos) {
        NoArvore n = Stats::node(id);
        if (n.get_string("tipo") == "mod_magia" && n.get_string("magia") == magia)
            out.push_back(id);
    }
    return out;
}

}  // namespace sim
