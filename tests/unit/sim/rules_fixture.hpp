/*
 * Supplies a small, fixed set of rules for tests: an item catalogue, a tuning table and a world
 * fixture that installs both. Tests take an entity from hero(), change single balance values with
 * tune() and put skills straight into slots with slot(). The table and the catalogue are global
 * state, so SetUp installs them anew for each test and changes made by one test do not reach the
 * next. Tests compute their expected results from these numbers, so editing an entry means
 * reworking those results.
 */
#pragma once

#include <string>
#include <vector>

#include "combat_fixture.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim::testing {

using engine::Array;
using engine::Dictionary;

// A small item catalogue: the starter kit plus one item for each wear rule.
inline Dictionary rules_items() {
    // Some entries matter for what they leave out or set to zero: bow has only dano_max, axe has
    // ataque 0 beside dano_max 30, and plain_bag has no capacidade. Filling in such a key changes
    // the case the item stands for.
    return Dictionary{
        {"leather_helmet", Dictionary({{"slot", "capacete"}, {"defesa", 1}})},
        {"leather_armor", Dictionary({{"slot", "armadura"}, {"defesa", 2}})},
        {"leather_legs", Dictionary({{"slot", "calca"}, {"defesa", 1}})},
        {"leather_boots", Dictionary({{"slot", "bota"}, {"defesa", 1}})},
        {"backpack", Dictionary({{"slot", "mochila"}, {"capacidade", 20}})},
        {"sword",
         Dictionary({{"nome", "Espada"}, {"slot", "arma"}, {"classe", "espada"}, {"ataque", 14}})},
        {"wooden_shield", Dictionary({{"slot", "escudo"}, {"defesa", 3}})},
        {"bow",
         Dictionary({{"slot", "arma"}, {"classe", "distancia"}, {"maos", 2}, {"dano_max", 18}})},
        {"axe", Dictionary({{"nome", "Machado"},
                            {"slot", "arma"},
                            {"classe", "machado"},
                            {"maos", 2},
                            {"nivel", 6},
                            {"ataque", 0},
                            {"dano_max", 30}})},
        {"wand",
         Dictionary({{"slot", "arma"}, {"classe", "varinha"}, {"vocacoes", Array{"sorcerer"}}})},
        {"small_bag", Dictionary({{"slot", "mochila"}, {"capacidade", 2}})},
        {"plain_bag", Dictionary({{"slot", "mochila"}})},
        {"robe", Dictionary({{"slot", "armadura"},
                             {"nivel", 10},
                             {"vocacoes", Array{"sorcerer", "druid"}},
                             {"defesa", 6}})},
        {"ring", Dictionary({{"slot", "anel"}, {"nivel", 3}, {"defesa", 1}})},
    };
}

// A tuning table with two classes, potion tiers, a short curve and drops.
inline Dictionary rules_balance() {
    // Builds a base or per_level block; the arguments go in the order health, mana, attack,
    // defence.
    auto values = [](double hp, double mana, double atk, double def) {
        return Dictionary{{"hp", hp}, {"mana", mana}, {"atk", atk}, {"def", def}};
    };
    // Level n works out as base + (n - 1) x per_level, so a level 3 knight has 240 health. The
    // weapon classes in armas match the classe of sword and axe.
    Dictionary knight{
        {"base", values(200, 60, 14, 8)},
        {"per_level", values(20, 4, 2, 1)},
        {"armas", Array{"espada", "machado"}},
        {"attack", Dictionary{{"name", "Golpe"},
                              {"range", 1.5},
                              {"cone_deg", 90.0},
                              {"cooldown", 1.0},
                              {"mult", 1.0},
                              {"tags", Array{"fisico", "golpe"}},
                              {"elem", "fisico"}}},
        {"skills",
         Dictionary{{"2", Dictionary{{"id", "k2"}, {"kind", "burst"}, {"cooldown", 2.0}}}}},
    };
    // Unlike the knight, this class names no skills, and its attack has no name, tags or elem, so
    // it covers records with those keys missing.
    Dictionary paladin{
        {"base", values(150, 80, 12, 5)},
        {"per_level", values(15, 6, 2, 0.5)},
        {"armas", Array{"distancia"}},
        {"attack",
         Dictionary{{"range", 6.0}, {"cone_deg", 30.0}, {"cooldown", 1.0}, {"mult", 1.0}}},
    };
    // The player section also supplies base and per_level for a class that the classes section
    // does not list. The curve has five entries while max_level is 30, so the curve is the limit
    // until a test lowers the cap. The item names under boss are display names: Machado is the
    // nome of axe, and Estandarte matches no entry of rules_items.
    return Dictionary{
        {"player", Dictionary{{"crit_chance", 0.05},
                              {"crit_mult", 1.5},
                              {"max_level", 30},
                              {"mana_regen_base", 1.0},
                              {"mana_regen_per_level", 0.1},
                              {"death_xp_loss", 0.1},
                              {"base", values(100, 50, 10, 2)},
                              {"per_level", values(10, 5, 1, 0.5)}}},
        {"classes", Dictionary{{"knight", knight}, {"paladin", paladin}}},
        {"skills",
         Dictionary{{"1", Dictionary{{"id", "s1"}, {"kind", "spin"}, {"cooldown", 1.0}}},
                    {"2", Dictionary{{"id", "s2"}, {"kind", "spin"}, {"cooldown", 1.0}}}}},
        {"attack", Dictionary{{"range", 1.0}, {"cooldown", 1.0}}},
        {"potions",
         Dictionary{{"tiers", Array{Dictionary{{"id", "vida"}, {"nivel", 1}, {"heal", 50}},
                                    Dictionary{{"id", "forte"}, {"nivel", 1}, {"heal", 150}},
                                    Dictionary{{"id", "suprema"}, {"nivel", 10}, {"heal", 400}}}},
                    {"mana", Dictionary{{"restore", 30.0}}},
                    {"cooldown", 1.0}}},
        {"equip", Dictionary{{"atk_factor", 0.5}, {"def_factor", 1.0}}},
        {"equip_drop", Dictionary{{"normal", 0.0}, {"boss", 1.0}}},
        {"xp_curve", Array{0, 100, 300, 600, 1000}},
        {"monsters", Dictionary{{"orc", Dictionary{{"gold", Array{3, 9}},
                                                   {"xp", 15},
                                                   {"potion_vida", 1.0},
                                                   {"potion_mana", 0.0}}}}},
        {"boss", Dictionary{{"warlord", Dictionary{{"gold", Array{100, 200}},
                                                   {"xp", 600},
                                                   {"potions_vida", 3},
                                                   {"items", Array{"Machado", "Estandarte"}}}}}},
    };
}

// The bare world of the combat tests with the table and catalogue above.
class RulesWorld : public CombatWorld {
  protected:
    void SetUp() override {
        // The base world is set up first, so this table and catalogue are the ones in force when
        // the test starts, whatever the base installs.
        CombatWorld::SetUp();
        set_balance(rules_balance());
        Equipment::set_catalog(rules_items());
    }
    void TearDown() override {
        Equipment::set_catalog({});
        CombatWorld::TearDown();
    }

    // Changes one key of the table's top level or of one of its sections.
    static void tune(const char* section, const char* key, engine::Variant v) {
        // Starts from the balance currently installed, so several calls in one test add up.
        Dictionary t = bal();
        if (!section) {
            t.set(key, std::move(v));
        } else {
            // The section is taken out, changed and stored back under its own name, which keeps
            // its other keys.
            Dictionary s = t.get_dict(section);
            s.set(key, std::move(v));
            t.set(section, s);
        }
        // The change takes effect only once the whole table is installed again.
        set_balance(t);
    }

    // Creates a player facing along +x with full pools. The 100 mana is a round number and not the
    // knight's 60: the class values arrive when a test calls apply_stats.
    Entity& hero(const char* cls = "knight", Vector2 pos = {10, 10}) {
        Entity& p = player(pos);
        p.type = cls;
        p.facing = {1, 0};
        p.mana = p.mana_max = 100.0;
        p.hp = p.hp_max = 200.0;
        return p;
    }
    // Puts a definition into a slot the way a resolved class skill arrives.
    static void slot(Entity& p, int64_t n, Dictionary def) {
        // Writes the record directly, replacing whatever the slot held, with no loadout involved.
        p.resolved[n] = make_spell_rec(std::move(def));
    }
};

}  // namespace sim::testing
