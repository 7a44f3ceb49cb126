/*
 * Checks how Equipment decides what a character may wear, moves items between slots and bag, and
 * turns worn items into attack and defence. Most tests set level, slots and bag by hand on a hero,
 * call one operation and compare the whole bag, slot map or event, so an unwanted side effect
 * fails too. Starter kits, bag capacity and potion stacks are covered at the end.
 */
#include "game/sim/equipment.hpp"

#include <gtest/gtest.h>

#include "rules_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class EquipmentTest : public sim::testing::RulesWorld {
  protected:
    using Equip = std::map<std::string, std::string>;
};

}  // namespace

TEST_F(EquipmentTest, CatalogueLookups) {
    EXPECT_EQ(Equipment::item("sword").get_string("classe"), "espada");
    EXPECT_TRUE(Equipment::item("nothing").empty());
    // The catalogue keeps its items in a fixed order, and this id comes first.
    EXPECT_EQ(Equipment::catalog().keys()[0], "leather_helmet");
}

TEST_F(EquipmentTest, WearRulesInTheirOrder) {
    struct Case {
        const char* cls;
        int64_t level;
        Equip worn;
        const char* id;
        const char* reason;
    };
    // An empty reason means the item may be worn. The axe row pair shows that the level needed is
    // itself enough: 5 is refused, 6 passes. A bow blocks the shield because it takes both hands,
    // but a worn weapon the catalogue does not know blocks nothing.
    const Case cases[] = {
        {"knight", 1, {}, "sword", ""},
        {"knight", 1, {}, "crown", "item"},
        {"knight", 5, {}, "axe", "nivel"},
        {"knight", 6, {}, "axe", ""},
        {"sorcerer", 20, {}, "wand", ""},
        {"knight", 20, {}, "wand", "vocacao"},
        {"knight", 1, {}, "robe", "nivel"},  // fails level and vocation: level first
        {"paladin", 1, {}, "sword", "arma_classe"},
        {"paladin", 1, {}, "bow", ""},
        {"sorcerer", 1, {}, "bow", ""},  // a class without "armas" wields anything
        {"knight", 1, {{"arma", "sword"}}, "wooden_shield", ""},
        {"paladin", 1, {{"arma", "bow"}}, "wooden_shield", "duas_maos"},
        {"knight", 1, {{"arma", "unknown_blade"}}, "wooden_shield", ""},
        {"paladin", 1, {{"arma", "bow"}}, "ring", "nivel"},
    };
    for (const Case& c : cases) {
        Entity& p = hero(c.cls);
        p.level = c.level;
        p.equip = c.worn;
        EXPECT_EQ(Equipment::why_not(p, c.id), c.reason) << c.cls << " " << c.id;
        // The yes-or-no form must agree with the reason in each row: true exactly when the reason
        // is empty.
        EXPECT_EQ(Equipment::can_equip(p, c.id), std::string(c.reason).empty()) << c.id;
    }
}

TEST_F(EquipmentTest, RefusedEquipRaisesItsReason) {
    Entity& p = hero("paladin");
    p.inventory = {"sword"};
    EXPECT_FALSE(Equipment::equip(p, "sword", ev));
    ASSERT_EQ(ev.size(), 1u);
    // Compares the complete event, so an extra or missing key fails as well. The checks after it
    // show that a refusal leaves slots and bag untouched.
    EXPECT_EQ(
        ev[0],
        (SimEvent{
            {"t", "equip_fail"}, {"alvo", p.id}, {"item", "sword"}, {"motivo", "arma_classe"}}));
    EXPECT_TRUE(p.equip.empty());
    EXPECT_EQ(p.inventory, std::vector<std::string>{"sword"});
}

TEST_F(EquipmentTest, EquipSwapsThroughTheBag) {
    Entity& p = hero();
    p.level = 10;
    p.equip = {{"arma", "sword"}, {"escudo", "wooden_shield"}};
    p.inventory = {"ring", "axe", "axe"};
    ASSERT_TRUE(Equipment::equip(p, "axe", ev));
    // The old weapon and then the shield go to the bag; one axe leaves it.
    EXPECT_EQ(p.inventory, (std::vector<std::string>{"ring", "axe", "sword", "wooden_shield"}));
    EXPECT_EQ(p.equip, (Equip{{"arma", "axe"}}));
    // The displaced sword and shield raise no events of their own.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (SimEvent{{"t", "equip"}, {"alvo", p.id}, {"slot", "arma"}, {"item", "axe"}}));

    // An item that is not in the bag is still worn: the server has vouched for it.
    ASSERT_TRUE(Equipment::equip(p, "ring", ev));
    ASSERT_TRUE(Equipment::equip(p, "leather_helmet", ev));
    EXPECT_EQ(p.equip.at("capacete"), "leather_helmet");
    // The ring has left the bag and went into an empty slot, so nothing came back in exchange. The
    // helmet was never in the bag and changes nothing there.
    EXPECT_EQ(p.inventory, (std::vector<std::string>{"axe", "sword", "wooden_shield"}));
}

TEST_F(EquipmentTest, BagsAreExchangedNeverTakenOff) {
    Entity& p = hero();
    p.equip = {{"mochila", "backpack"}, {"bota", "leather_boots"}};
    p.inventory = {"small_bag"};
    ASSERT_TRUE(Equipment::equip(p, "small_bag", ev));
    EXPECT_EQ(p.equip.at("mochila"), "small_bag");
    EXPECT_TRUE(p.inventory.empty());  // the old bag is gone

    ev.clear();
    // Taking off the bag is refused, and so is emptying a slot that holds nothing. Both return
    // false without raising an event.
    EXPECT_FALSE(Equipment::unequip(p, "mochila", ev));
    EXPECT_FALSE(Equipment::unequip(p, "anel", ev));
    EXPECT_TRUE(ev.empty());

    ASSERT_TRUE(Equipment::unequip(p, "bota", ev));
    EXPECT_EQ(p.inventory, std::vector<std::string>{"leather_boots"});
    // The slot's key is erased, not left behind with an empty value.
    EXPECT_EQ(p.equip.count("bota"), 0u);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (SimEvent{{"t", "unequip"}, {"alvo", p.id}, {"slot", "bota"}}));
}

TEST_F(EquipmentTest, BonusFromWornItems) {
    struct Case {
        const char* what;
        Equip worn;
        double atk, def;
    };
    // The axe's 21 is already 0.7 of its top damage, and the weapon factor 0.5 makes it 10.5. In
    // the last row the unknown weapon id adds no attack and does not disturb the defence total.
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"weapon attack", {{"arma", "sword"}}, 7, 0},
        {"0.7 of the top damage", {{"arma", "axe"}}, 10.5, 0},  // 21 x 0.5
        {"plain ranged weapon", {{"arma", "bow"}}, 6.3, 0},     // 0.7 x 18 x 0.5
        {"defence in every slot",
         {{"capacete", "leather_helmet"},
          {"escudo", "wooden_shield"},
          {"anel", "ring"},
          {"arma", "gone"}},
         0,
         5},
    };
    for (const Case& c : cases) {
        Entity& p = hero();
        p.equip = c.worn;
        Equipment::Bonus b = Equipment::bonus(p);
        EXPECT_DOUBLE_EQ(b.atk, c.atk) << c.what;
        EXPECT_DOUBLE_EQ(b.def, c.def) << c.what;
    }
    // A ranged weapon with neither attack nor damage counts 20; the factors
    // default to 0.4 and 1.0 without the section.
    Dictionary cat = Equipment::catalog();
    // A weapon with no numbers at all, to reach the fallback: 20 x 0.4 = 8. The armour's 2 then
    // counts in full, as its factor falls back to 1.0.
    cat.set("sling", Dictionary{{"slot", "arma"}, {"classe", "distancia"}});
    Equipment::set_catalog(cat);
    Dictionary t = bal();
    t.erase("equip");
    // The table must be set again without the section before the bonus is read, or the tuned
    // factors would still apply.
    set_balance(t);
    Entity& p = hero();
    p.equip = {{"arma", "sling"}, {"armadura", "leather_armor"}};
    EXPECT_DOUBLE_EQ(Equipment::bonus(p).atk, 8.0);
    EXPECT_DOUBLE_EQ(Equipment::bonus(p).def, 2.0);
}

TEST_F(EquipmentTest, StarterKits) {
    Equip common{{"capacete", "leather_helmet"},
                 {"armadura", "leather_armor"},
                 {"calca", "leather_legs"},
                 {"bota", "leather_boots"},
                 {"mochila", "backpack"}};
    struct Case {
        const char* cls;
        const char* arma;
        const char* escudo;
    };
    // A null weapon or shield means the slot must be absent, which the map comparison checks. The
    // paladin gets no shield, since the bow takes both hands, and the class "bard" gets only the
    // common items.
    for (Case c :
         {Case{"knight", "sword", "wooden_shield"}, Case{"paladin", "bow", nullptr},
          Case{"sorcerer", "wand_of_vortex", "wooden_shield"},
          Case{"druid", "snakebite_rod", "wooden_shield"}, Case{"bard", nullptr, nullptr}}) {
        Equip want = common;
        if (c.arma) want["arma"] = c.arma;
        if (c.escudo) want["escudo"] = c.escudo;
        EXPECT_EQ(Equipment::starter(c.cls), want) << c.cls;
    }
}

TEST_F(EquipmentTest, BagCapacityAndPotionStacks) {
    Entity& p = hero();
    struct Case {
        const char* bag;
        int64_t capacity;
    };
    // Only the small bag differs: 6 places. The other three cases, one of them with no bag at all,
    // end at 24, the same as the backpack.
    for (Case c : {Case{"backpack", 24}, Case{"small_bag", 6}, Case{"plain_bag", 24},
                   Case{"lost_bag", 24}, Case{nullptr, 24}}) {
        p.equip.clear();
        if (c.bag) p.equip["mochila"] = c.bag;
        EXPECT_EQ(Equipment::bag_capacity(p), c.capacity) << (c.bag ? c.bag : "none");
    }

    p.inventory = {"ring", "sword", "backpack"};
    // Index 1 counts the "vida" potions and index 2 the "mana" ones; the other kinds are counted
    // by name in the map.
    p.potions = {0, 2, 3};
    p.pocoes_t = {{"suprema", 1}, {"forte", 0}, {"unknown", 4}};
    EXPECT_EQ(Equipment::pilhas_pocao(p), (std::vector<std::string>{"vida", "suprema", "mana"}));
    // Three items plus three potion stacks. A stack takes one place however many potions it holds;
    // a kind with a count of zero takes none, and neither does the unknown kind, although its
    // count can still be read.
    EXPECT_EQ(Equipment::slots_usados(p), 6);
    EXPECT_EQ(Equipment::pocao_qtd(p, "vida"), 2);
    EXPECT_EQ(Equipment::pocao_qtd(p, "mana"), 3);
    EXPECT_EQ(Equipment::pocao_qtd(p, "unknown"), 4);
    EXPECT_EQ(Equipment::pocao_qtd(p, "forte"), 0);
    EXPECT_EQ(Equipment::pocao_qtd(p, "nada"), 0);

    tune(nullptr, "use_mana", false);
    // The mana stack disappears with the setting off, even though three mana potions are still
    // held.
    EXPECT_EQ(Equipment::pilhas_pocao(p), (std::vector<std::string>{"vida", "suprema"}));
    p.potions = {0, 0, 3};
    EXPECT_EQ(Equipment::pilhas_pocao(p), std::vector<std::string>{"suprema"});

    // Ids missing from the catalogue are kept, since only known bags are dropped, and the rest
    // stay in order.
    EXPECT_EQ(Equipment::sem_mochilas({"ring", "backpack", "mystery", "small_bag", "sword"}),
              (std::vector<std::string>{"ring", "mystery", "sword"}));
}
