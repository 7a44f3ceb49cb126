/*
 * Checks the skill tree rules in TreeLogic against one small graph: adjacency, points, allocation,
 * paths, removal, respec cost and unlocks. The functions under test take the allocated ids as
 * arguments but read the graph from the catalogue held by Stats, so that shared catalogue has to
 * be set before any query. SetUp installs it again for each test, which also undoes the swap one
 * of them makes.
 */
#include "game/sim/tree_logic.hpp"

#include <gtest/gtest.h>

#include "engine/core/json.hpp"
#include "game/sim/stats.hpp"

using namespace sim;
using Ids = TreeLogic::Ids;
using IdSet = TreeLogic::IdSet;

namespace {

// ini_k - a - {b, c, crown, m, r};  crown - alem;  m - evo - r;  ini_s - s1.
// a, b, c and crown are region "r1"; crown needs 3 nodes of it.
const char* GRAPH = R"({
    "nos": {
        "a": {"regiao": "r1"},
        "ini_k": {"tipo": "inicio", "classe": "knight"},
        "ini_k2": {"tipo": "inicio", "classe": "knight"},
        "b": {"regiao": "r1"},
        "c": {"regiao": "r1"},
        "crown": {"regiao": "r1", "coroa": 3},
        "alem": {"regiao": "r2"},
        "m": {"tipo": "magia", "magia": "fogo"},
        "r": {"tipo": "runa", "runa": "eco"},
        "evo": {"tipo": "evolucao", "req": {"magia": "fogo", "runa": "eco"}, "magia": "fogo", "runa": "eco"},
        "mm": {"tipo": "mod_magia", "magia": "fogo"},
        "ini_s": {"tipo": "inicio", "classe": "sorcerer"},
        "s1": {}
    },
    "arestas": [["ini_k", "a"], ["a", "b"], ["a", "c"], ["a", "crown"], ["crown", "alem"],
                ["a", "m"], ["a", "r"], ["m", "evo"], ["r", "evo"], ["m", "mm"],
                ["ini_s", "s1"], ["a", "fantasma"], ["a"]]
})";

class TreeLogicTest : public ::testing::Test {
  protected:
    void SetUp() override { Stats::set_tree(engine::json_parse(GRAPH).value.as_dict()); }
};

}  // namespace

TEST_F(TreeLogicTest, GraphAndStartNodes) {
    // Edges work both ways and neighbours keep the order of "arestas". The edge to "fantasma",
    // which has no node, and the one-ended ["a"] are dropped.
    EXPECT_EQ(TreeLogic::neighbors("a"), (Ids{"ini_k", "b", "c", "crown", "m", "r"}));
    EXPECT_TRUE(TreeLogic::neighbors("fantasma").empty());
    // First "inicio" of the class in the catalogue's key order.
    EXPECT_EQ(TreeLogic::start_of("knight"), "ini_k");
    EXPECT_EQ(TreeLogic::start_of("sorcerer"), "ini_s");
    EXPECT_EQ(TreeLogic::start_of("druid"), "");
    // The start node counts as active without being in the allocated list.
    EXPECT_EQ(TreeLogic::active_set({"b"}, "knight"), (IdSet{"b", "ini_k"}));
}

TEST_F(TreeLogicTest, GraphIsRebuiltWhenTheCatalogueChanges) {
    // Asking once before the swap matters: a graph kept from this call would still give one
    // neighbour afterwards instead of x and y.
    EXPECT_EQ(TreeLogic::neighbors("ini_s").size(), 1u);
    Stats::set_tree(engine::json_parse(R"({"nos": {"ini_s": {}, "x": {}, "y": {}},
                                          "arestas": [["ini_s", "x"], ["ini_s", "y"]]})")
                        .value.as_dict());
    EXPECT_EQ(TreeLogic::neighbors("ini_s"), (Ids{"x", "y"}));
    EXPECT_TRUE(TreeLogic::neighbors("a").empty());
}

TEST_F(TreeLogicTest, Points) {
    // The total is level - 1, not below 0, plus the second argument: level 3 with 2 extra gives 4.
    EXPECT_EQ(TreeLogic::points_total(1), 0);
    EXPECT_EQ(TreeLogic::points_total(0), 0);
    EXPECT_EQ(TreeLogic::points_total(10), 9);
    EXPECT_EQ(TreeLogic::points_total(3, 2), 4);
    // The start node is free; a duplicate counts twice.
    EXPECT_EQ(TreeLogic::points_spent({"ini_k", "a", "a"}, "knight"), 2);
    EXPECT_EQ(TreeLogic::points_free(3, 2, {"a", "b"}, "knight"), 2);
    // The balance is not clamped: level 2 gives 1 point, 2 are spent, so -1 is left.
    EXPECT_EQ(TreeLogic::points_free(2, 0, {"a", "b"}, "knight"), -1);
    EXPECT_EQ(TreeLogic::region_points({"ini_k", "a", "a", "m"}, "knight", "r1"), 2);
    // An empty region matches nodes without one. That is m here; ini_k has none either, but the
    // start node is left out of the count.
    EXPECT_EQ(TreeLogic::region_points({"ini_k", "a", "m"}, "knight", ""), 1);
}

TEST_F(TreeLogicTest, ReachableAndAllocationHonourPointsAndRequirements) {
    EXPECT_EQ(TreeLogic::reachable({}, "knight"), (IdSet{"a"}));
    EXPECT_EQ(TreeLogic::reachable({}, "sorcerer"), (IdSet{"s1"}));
    EXPECT_TRUE(TreeLogic::reachable({}, "druid").empty());
    // The crown needs three "r1" nodes; the evolution its spell and rune.
    EXPECT_EQ(TreeLogic::reachable({"a"}, "knight"), (IdSet{"b", "c", "m", "r"}));
    // Three "r1" nodes open the crown. The evolution touches m too, yet stays out because its rune
    // r is missing.
    EXPECT_EQ(TreeLogic::reachable({"a", "b", "c", "m"}, "knight"), (IdSet{"crown", "mm", "r"}));
    EXPECT_EQ(TreeLogic::reachable({"a", "m", "r"}, "knight"), (IdSet{"b", "c", "evo", "mm"}));

    EXPECT_FALSE(TreeLogic::can_alloc({}, "a", "knight", 1, 0));  // no points at level 1
    EXPECT_TRUE(TreeLogic::can_alloc({}, "a", "knight", 1, 1));
    EXPECT_TRUE(TreeLogic::can_alloc({}, "a", "knight", 2, 0));
    EXPECT_FALSE(TreeLogic::can_alloc({"a"}, "a", "knight", 9, 0));   // already taken
    EXPECT_FALSE(TreeLogic::can_alloc({}, "ini_k", "knight", 9, 0));  // the start node
    EXPECT_FALSE(TreeLogic::can_alloc({}, "b", "knight", 9, 0));      // not adjacent
    // Level 2 gives one point, and a has already taken it.
    EXPECT_FALSE(TreeLogic::can_alloc({"a"}, "b", "knight", 2, 0));   // points used up
    EXPECT_FALSE(TreeLogic::can_alloc({"a", "m"}, "evo", "knight", 9, 0));
    EXPECT_TRUE(TreeLogic::can_alloc({"a", "m", "r"}, "evo", "knight", 9, 0));
    EXPECT_FALSE(TreeLogic::requirement_met("fantasma", {}, "knight"));
}

TEST_F(TreeLogicTest, PathRunsThroughAnUnmetCrownAndAllocationStopsBeforeIt) {
    Ids path = TreeLogic::path_to({}, "alem", "knight");
    // The search looks at edges and not at requirements, so it can lead through a node that cannot
    // be taken yet.
    EXPECT_EQ(path, (Ids{"a", "crown", "alem"}));
    // Nodes are taken in path order up to the first refusal. After a, "r1" has one node, so crown
    // is refused and alem is not tried, although 8 points remain.
    EXPECT_EQ(TreeLogic::alloc_path({}, path, "knight", 10, 0), (Ids{"a"}));
    // The path begins at the edge of what is already allocated and leaves owned nodes out.
    EXPECT_EQ(TreeLogic::path_to({"a", "b", "c"}, "alem", "knight"), (Ids{"crown", "alem"}));
    EXPECT_EQ(TreeLogic::alloc_path({"a", "b", "c"}, {"crown", "alem"}, "knight", 10, 0),
              (Ids{"crown", "alem"}));
    // Points run out part way.
    EXPECT_EQ(TreeLogic::alloc_path({"a", "b", "c"}, {"crown", "alem"}, "knight", 5, 0),
              (Ids{"crown"}));
    EXPECT_TRUE(TreeLogic::path_to({"a"}, "a", "knight").empty());
    EXPECT_TRUE(TreeLogic::path_to({}, "ini_k", "knight").empty());
    EXPECT_TRUE(TreeLogic::path_to({}, "s1", "knight").empty());  // another class's island
    EXPECT_TRUE(TreeLogic::path_to({}, "fantasma", "knight").empty());
    // Going through m or through r is equally long; a lists m first. The path does not include r,
    // although evo requires its rune.
    EXPECT_EQ(TreeLogic::path_to({}, "evo", "knight"), (Ids{"a", "m", "evo"}));
}

TEST_F(TreeLogicTest, Removal) {
    struct Row {
        Ids nos;
        const char* id;
        const char* cls;
        bool ok;
        const char* why;
    };
    // A node may go if it is allocated and the nodes left behind still connect to the start node
    // and meet their requirements. Taking b from a, b and crown leaves at most two "r1" nodes
    // where crown needs three.
    const Row rows[] = {
        {{"a", "b"}, "a", "knight", false, "bridge to the start node"},
        {{"a", "b"}, "b", "knight", true, "leaf"},
        {{"a", "b"}, "c", "knight", false, "not allocated"},
        {{"a", "b", "crown"}, "b", "knight", false, "the crown loses its region count"},
        {{"a", "b", "crown"}, "crown", "knight", true, "the crown itself"},
        {{"a", "m", "r", "evo"}, "r", "knight", false, "the evolution loses its rune"},
        {{"a", "m", "r", "evo"}, "evo", "knight", true, "the evolution itself"},
        {{"a", "b", "b"}, "b", "knight", true, "every copy goes"},
        {{"a"}, "a", "druid", true, "no start node, last one"},
        {{"a", "b"}, "b", "druid", false, "no start node, the rest is unreachable"},
    };
    for (const Row& r : rows) EXPECT_EQ(TreeLogic::can_remove(r.nos, r.id, r.cls), r.ok) << r.why;
}

TEST_F(TreeLogicTest, RespecCost) {
    using engine::Array;
    using engine::Dictionary;
    Array saved{"a", "b", "c"}, work{"a", "d"};
    // Dropping b and c costs 40 each, 80 in all, and the newly added d costs nothing.
    EXPECT_EQ(TreeLogic::respec_cost(saved, work, 10), 80);
    // A record holding the list under "nos" is read the same way as a bare list.
    EXPECT_EQ(TreeLogic::respec_cost(Dictionary{{"nos", saved}}, Dictionary{{"nos", work}}, 10),
              80);
    EXPECT_EQ(TreeLogic::respec_cost(work, saved, 10), 0 + 40);  // only "d" was dropped
    EXPECT_EQ(TreeLogic::respec_cost(Array{"a"}, Array{"a", "b"}, 30), 0);
    // Null on both sides counts as no nodes, so nothing was dropped.
    EXPECT_EQ(TreeLogic::respec_cost(engine::Variant(), engine::Variant(), 10), 0);
}

TEST_F(TreeLogicTest, Unlocks) {
    // The ids m, evo and mm carry "fogo", and r and evo carry "eco", yet each name comes out once.
    // The unknown "fantasma" is passed over.
    Ids nos{"a", "r", "m", "evo", "mm", "fantasma"};
    EXPECT_EQ(TreeLogic::unlocked_spells(nos), (Ids{"fogo"}));
    EXPECT_EQ(TreeLogic::unlocked_runas(nos), (Ids{"eco"}));
    EXPECT_EQ(TreeLogic::mods_of(nos, "fogo"), (Ids{"mm"}));
    EXPECT_TRUE(TreeLogic::mods_of(nos, "gelo").empty());
}
