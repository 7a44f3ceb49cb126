/*
 * Checks what a kill is worth: which drops are rolled, in what order random numbers are spent, and
 * how a roll is handed to a player. Most roll tests keep a second Rng with the same seed and make
 * the expected draws on it by hand; equal states at the end mean equal numbers of draws.
 * Loot::roll fills a LootRoll, Loot::give moves it into the player and emits one event, and the
 * last test drives both through Combat::apply_damage.
 */
#include "game/sim/loot.hpp"

#include <gtest/gtest.h>

#include "game/sim/combat.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/world_sim.hpp"
#include "rules_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class LootTest : public sim::testing::RulesWorld {
  protected:
    Entity& orc() {
        Entity& m = monster();
        m.type = "orc";
        return m;
    }
    Entity& warlord() {
        Entity& b = add("boss", {12, 10});
        b.type = "warlord";
        return b;
    }
    // Turns a loot array into plain strings so that it can be compared with a vector in one step.
    static std::vector<std::string> texts(const Array& a) {
        std::vector<std::string> out;
        for (const auto& v : a) out.push_back(v.as_string());
        return out;
    }
};

}  // namespace

TEST_F(LootTest, MonsterDrawsGoldThenPotions) {
    Entity& m = orc();
    // Equal states prove the number of draws, not their order. Comparing the gold with the first
    // scripted draw is what shows that gold comes first.
    Rng rng(3), script(3);
    LootRoll r = Loot::roll(rng, m);
    // No killer: gold, the life potion chance (1.0), the mana chance (0.0).
    int64_t gold = script.rangei(3, 9);
    // Chances of 1.0 and 0.0 still cost a draw each, so tuning a chance does not shift the
    // sequence for later rolls.
    script.randf();
    script.randf();
    EXPECT_EQ(rng.state, script.state);
    EXPECT_EQ(r.get_int("gold"), gold);
    EXPECT_EQ(r.get_int("vida"), 1);
    EXPECT_EQ(r.get_int("mana"), 0);
    EXPECT_TRUE(r.get_array("equip").empty());
    EXPECT_TRUE(r.get_array("items").empty());
}

TEST_F(LootTest, DrawOrderFollowsTheTable) {
    struct Case {
        const char* what;
        Dictionary orc_entry;
        bool killer;
        bool use_mana;
        int draws;  // draws after gold, all made with randf
        bool gold_drawn;
    };
    // Draws after gold are the equipment chance, made only with a killer, then the life chance,
    // then the mana chance if mana is in use. That gives 3 in the first case, 1 in the second and
    // 2 in the others. A chance missing from the entry is still drawn and fails.
    const Case cases[] = {
        {"equipment chance at 0 still draws",
         Dictionary{{"gold", Array{3, 9}}, {"potion_vida", 0.0}, {"potion_mana", 0.0}}, true, true,
         3, true},
        {"no mana draw without mana", Dictionary{{"gold", Array{3, 9}}, {"potion_vida", 0.0}},
         false, false, 1, true},
        {"fixed gold draws nothing", Dictionary{{"gold", Array{5, 5}}, {"potion_vida", 0.0}}, false,
         true, 2, false},
        {"missing gold", Dictionary{}, false, true, 2, false},
    };
    for (const Case& c : cases) {
        tune("monsters", "orc", c.orc_entry);
        tune(nullptr, "use_mana", c.use_mana);
        Entity& m = orc();
        Entity& p = hero();
        Rng rng(9), script(9);
        LootRoll r = Loot::roll(rng, m, c.killer ? &p : nullptr);
        // A range such as 5 to 5 takes no draw, and neither does missing gold, so the script skips
        // this one for both.
        if (c.gold_drawn) script.rangei(3, 9);
        for (int i = 0; i < c.draws; ++i) script.randf();
        EXPECT_EQ(rng.state, script.state) << c.what;
        EXPECT_EQ(r.get_int("mana"), 0) << c.what;
    }
    // The empty entry of the last case is still in force, so missing gold is worth 0.
    Entity& m = orc();
    Rng rng(9);
    EXPECT_EQ(Loot::roll(rng, m).get_int("gold"), 0);
}

TEST_F(LootTest, MonsterDefinitionWinsOverTheTable) {
    Entity& m = orc();
    // The monster's own cfg overrides its type's table entry: 40 gold instead of 3 to 9, and 30 xp
    // instead of 15.
    m.cfg = Dictionary{{"gold", Array{40, 40}}, {"xp", 30}};
    Rng rng(1);
    EXPECT_EQ(Loot::roll(rng, m).get_int("gold"), 40);
    EXPECT_EQ(Loot::xp_value(m), 30);
}

TEST_F(LootTest, BossDropsItsItemsAndDrawsNoPotions) {
    Entity& b = warlord();
    Entity& p = hero();
    // The pool depends on the killer's level: 1 plus a margin of 6 admits items up to level 7.
    p.level = 1;
    Rng rng(5), script(5);
    LootRoll r = Loot::roll(rng, b, &p);
    int64_t gold = script.rangei(100, 200);
    script.randf();  // the equipment chance (1.0)
    // Margin 6 for a boss: every knight item up to level 7 that is not a bag.
    std::vector<std::string> pool = {
        "leather_helmet", "leather_armor", "leather_legs", "leather_boots",
        "sword",          "wooden_shield", "axe",          "ring"};
    std::string id = pool[static_cast<size_t>(script.rangei(0, 7))];
    EXPECT_EQ(rng.state, script.state);
    EXPECT_EQ(r.get_int("gold"), gold);
    EXPECT_EQ(texts(r.get_array("equip")), std::vector<std::string>{id});
    // Boss potions are fixed amounts. The state check above allows three draws in all: gold,
    // equipment chance and item.
    EXPECT_EQ(r.get_int("vida"), 3);
    EXPECT_EQ(r.get_int("mana"), 2);
    EXPECT_EQ(texts(r.get_array("items")), (std::vector<std::string>{"Machado", "Estandarte"}));
    EXPECT_EQ(Loot::xp_value(b), 600);

    tune(nullptr, "use_mana", false);
    EXPECT_EQ(Loot::roll(rng, b).get_int("mana"), 0);
}

TEST_F(LootTest, EquipmentPoolFollowsTheCatalogue) {
    Entity& p = hero("paladin");
    p.level = 1;
    Rng rng(2), script(2);
    // Margin 3: level 4 and below; no bags; only ranged weapons for a paladin.
    std::vector<std::string> pool = {
        "leather_helmet", "leather_armor", "leather_legs", "leather_boots",
        "wooden_shield",  "bow",           "ring"};
    // Seven candidates give the indices 0 to 6. A missing or extra item would change the range and
    // so the item picked.
    EXPECT_EQ(Loot::pick_equipment(rng, p, 3), pool[static_cast<size_t>(script.rangei(0, 6))]);
    EXPECT_EQ(rng.state, script.state);

    // An item without a level counts as low enough, while level 50 is beyond the limit of 1 + 3 =
    // 4.
    Equipment::set_catalog(Dictionary{{"only", Dictionary{{"slot", "anel"}}},
                                      {"too_high", Dictionary{{"slot", "anel"}, {"nivel", 50}}}});
    uint32_t before = rng.state;
    EXPECT_EQ(Loot::pick_equipment(rng, p, 3), "only");
    EXPECT_EQ(rng.state, before);  // a pool of one draws nothing

    Equipment::set_catalog(Dictionary{{"bag", Dictionary{{"slot", "mochila"}}}});
    // With bags left out nothing remains; the answer is an empty id, again without a draw.
    EXPECT_EQ(Loot::pick_equipment(rng, p, 3), "");
    EXPECT_EQ(rng.state, before);
}

TEST_F(LootTest, SummonedMonstersAreWorthHalf) {
    Entity& m = orc();
    EXPECT_EQ(Loot::xp_value(m), 15);
    m.summoned = true;
    // Half of 15 is 7.5, and the fraction is dropped.
    EXPECT_EQ(Loot::xp_value(m), 7);
}

// The order inside give decides what fits. Potions are added before equipment, and each kind held
// takes one place: 3 rings, life and mana use 5 of 6, so the sword fits and the axe is lost.
// Placing equipment first would count the life stack alone and leave room for both.
TEST_F(LootTest, GiveHandsOverAndLosesWhatDoesNotFit) {
    Entity& m = warlord();
    Entity& p = hero();
    p.stats["inc_gold"] = 25.0;
    p.equip["mochila"] = "small_bag";  // 2 + 4 places
    p.inventory = {"ring", "ring", "ring"};
    p.potions = {0, 1, 0};
    LootRoll r{{"gold", 10},
               {"vida", 2},
               {"mana", 1},
               {"items", Array{"Estandarte"}},
               {"equip", Array{"sword", "axe"}}};
    // The roll is changed in place: a bonus of 25 turns 10 gold into 12.5, which is rounded to 13
    // and stored in r as well as added to the player.
    Loot::give(p, m, r, ev);
    // 3 items + the life and mana stacks leave one place: the sword.
    EXPECT_EQ(r.get_int("gold"), 13);  // 12.5 rounded, written back
    EXPECT_EQ(p.gold, 13);
    EXPECT_EQ(p.potions, (std::array<int64_t, 3>{0, 3, 1}));
    EXPECT_EQ(p.items, std::vector<std::string>{"Estandarte"});
    EXPECT_EQ(p.inventory, (std::vector<std::string>{"ring", "ring", "ring", "sword"}));
    ASSERT_EQ(ev.size(), 1u);
    // The event names what was really received. The axe is absent, and the sword appears by
    // display name under itens and by id under equip.
    EXPECT_EQ(ev[0], (SimEvent{{"t", "loot"},
                               {"alvo", p.id},
                               {"src", m.id},
                               {"pos", m.pos},
                               {"ouro", 13},
                               {"vida", 2},
                               {"mana", 1},
                               {"itens", Array{"Estandarte", "Espada"}},
                               {"equip", Array{"sword"}}}));
}

TEST_F(LootTest, FullBagStillTakesGoldAndPotions) {
    Entity& m = orc();
    Entity& p = hero();
    p.equip["mochila"] = "small_bag";
    p.inventory = {"a", "b", "c", "d", "e", "f"};
    LootRoll r{{"gold", 4}, {"vida", 1}, {"mana", 0}, {"equip", Array{"ring"}}};
    Loot::give(p, m, r, ev);
    EXPECT_EQ(p.gold, 4);
    // The life stack held 5 potions by default and grows to 6 without needing a new place.
    EXPECT_EQ(p.potions[1], 6);
    EXPECT_EQ(p.inventory.size(), 6u);
    ASSERT_EQ(ev.size(), 1u);
    // The event is sent even when no item fits, with empty lists, so the gold and potions are
    // still announced.
    EXPECT_TRUE(ev[0].get_array("itens").empty());
    EXPECT_TRUE(ev[0].get_array("equip").empty());
}

TEST_F(LootTest, EachCreditedPlayerGetsItsOwnDropInCreditOrder) {
    WorldSim world(7, Dictionary{}, RuleHooks::defaults());
    world.credito_compartilhado = true;
    Entity* a = world.add_player({10, 10}, "knight");
    Entity* b = world.add_player({11, 10}, "knight");
    a->grupo = b->grupo = 1;
    Entity* m = world.add_monster("orc", {12, 10});
    // Player a gets credit through this damage record, dated to the current tick, while b gets it
    // by striking the final blow.
    m->dano_por[a->id] = world.tick;
    // Copied after the spawns and before the blow, so draws made while setting up the world cannot
    // shift the expected sequence.
    Rng script = world.rng;
    EventList out;
    Combat::apply_damage(world, b, *m, 5, false, out);

    std::vector<std::string> order;
    for (const SimEvent& e : out) {
        std::string t = e.get_string("t");
        if (t == "xp" || t == "loot") order.push_back(t + std::to_string(e.get_int("alvo")));
    }
    std::string ia = std::to_string(a->id), ib = std::to_string(b->id);
    // Both rewards of one player come before those of the next. Handing out all xp first would
    // break this order.
    EXPECT_EQ(order, (std::vector<std::string>{"xp" + ia, "loot" + ia, "xp" + ib, "loot" + ib}));
    // A party of two shares 15 x 1.2; each drop draws gold, the equipment
    // chance and both potion chances of its own.
    std::vector<SimEvent> loot = of_kind(out, "loot");
    ASSERT_EQ(loot.size(), 2u);
    for (const SimEvent& l : loot) {
        EXPECT_EQ(l.get_int("ouro"), script.rangei(3, 9));
        for (int i = 0; i < 3; ++i) script.randf();
        EXPECT_EQ(l.get_int("vida"), 1);
        EXPECT_EQ(l.get_int("src"), m->id);
    }
    EXPECT_EQ(world.rng.state, script.state);
    // 15 x 1.2 = 18, split between two players, is 9 each.
    EXPECT_EQ(a->xp, 9);
    EXPECT_EQ(b->xp, 9);
    EXPECT_EQ(a->potions[1], 1);
}
