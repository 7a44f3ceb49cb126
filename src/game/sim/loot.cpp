/*
 * Rolls what a dead monster drops and hands it to a player. roll draws coins, equipment and
 * potions into a LootRoll without changing any entity, and give then applies that record and
 * reports it in an event. Both the roll and the experience value read the same drop record, while
 * equipment is chosen from the catalogue to suit the killer.
 */
#include "game/sim/loot.hpp"

#include <vector>

#include "engine/core/rounding.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"

namespace sim {

// Bosses use the balance data even when they carry a cfg; other monsters prefer their own cfg and
// fall back to the balance entry for their type.
engine::Dictionary Loot::drop_record(const Entity& m) {
    if (m.is_boss()) return bal_section("boss").get_dict(m.type);
    if (!m.cfg.empty()) return m.cfg;
    return bal_section("monsters").get_dict(m.type);
}

// The order and number of draws affect every later result from the same rng. Without a killer, the
// equipment draws are skipped.
LootRoll Loot::roll(Rng& rng, const Entity& m, const Entity* killer) {
    engine::Dictionary d = drop_record(m);
    bool boss = m.is_boss();
    engine::Array gold = d.get_array("gold");
    int64_t lo = gold.at_or_nil(0).as_int();
    // A gold list with one number gives a fixed amount, as the upper bound falls back to the
    // lower.
    int64_t hi = gold.at_or_nil(1).as_int(lo);
    int64_t coins = rng.rangei(lo, hi);
    engine::Array equip;
    if (killer) {
        double chance = bal_section("equip_drop").get_float(boss ? "boss" : "normal");
        if (rng.randf() < chance) {
            // The margin is how far an item's level may exceed the killer's: at level 10, up to 16
            // from a boss and 13 otherwise.
            std::string id = pick_equipment(rng, *killer, boss ? 6 : 3);
            if (!id.empty()) equip.push_back(id);
        }
    }
    int64_t vida = 0, mana = 0;
    engine::Array items;
    if (boss) {
        vida = d.get_int("potions_vida");
        for (const engine::Variant& v : d.get_array("items")) items.push_back(v.as_string());
        mana = Combat::uses_mana() ? 2 : 0;
    } else {
        if (rng.randf() < d.get_float("potion_vida")) vida = 1;
        // When mana is not in use, the short circuit also skips this draw.
        if (Combat::uses_mana() && rng.randf() < d.get_float("potion_mana")) mana = 1;
    }
    return LootRoll{
        {"gold", coins}, {"vida", vida}, {"mana", mana}, {"items", items}, {"equip", equip}};
}

// Picks with equal chance among the items whose level, vocation and weapon class fit the killer.
// Bags are left out.
std::string Loot::pick_equipment(Rng& rng, const Entity& killer, int64_t margin) {
    engine::Array armas = Equipment::class_weapons(killer.type);
    std::vector<std::string> pool;
    for (const auto& [key, entry] : Equipment::catalog()) {
        ItemDef d = entry.as_dict();
        if (d.get_int("nivel") > killer.level + margin) continue;
        engine::Array voc = d.get_array("vocacoes");
        if (!voc.empty() && !voc.has(killer.type)) continue;
        std::string slot = d.get_string("slot");
        if (slot == "mochila") continue;
        if (slot == "arma" && !armas.empty() && !armas.has(d.get_string("classe"))) continue;
        pool.push_back(key.as_string());
    }
    // Needed before the draw, whose upper bound would otherwise be -1.
    if (pool.empty()) return "";
    return pool[static_cast<size_t>(rng.rangei(0, static_cast<int64_t>(pool.size()) - 1))];
}

int64_t Loot::xp_value(const Entity& m) {
    int64_t xp = drop_record(m).get_int("xp");
    // Integer division rounds down: 15 becomes 7.
    return m.summoned ? xp / 2 : xp;
}

// Writes the increased gold back into loot, so passing the same record twice would apply the bonus
// twice.
void Loot::give(Entity& p, const Entity& m, LootRoll& loot, EventList& ev) {
    // 50 coins with 25 percent more make 62.5, which rounds to 63.
    int64_t gold = engine::round_half_away(static_cast<double>(loot.get_int("gold")) *
                                           (1.0 + Stats::g(p, "inc_gold") / 100.0));
    loot.set("gold", gold);
    p.gold += gold;
    int64_t vida = loot.get_int("vida"), mana = loot.get_int("mana");
    // Potions are added before the equipment below, so a new stack can take the last free place in
    // the bag.
    p.potions[1] += vida;
    p.potions[2] += mana;

    engine::Array itens, taken;
    // These go to p.items, which the bag limit does not count.
    for (const engine::Variant& v : loot.get_array("items")) {
        p.items.push_back(v.as_string());
        itens.push_back(v.as_string());
    }
    // Space is checked again for each piece because the previous one may have filled the bag.
    for (const engine::Variant& v : loot.get_array("equip")) {
        // What does not fit is lost.
        if (Equipment::slots_usados(p) >= Equipment::bag_capacity(p)) continue;
        std::string id = v.as_string();
        p.inventory.push_back(id);
        taken.push_back(id);
        // The event lists display names in "itens", or the id when there is no name, and plain ids
        // in "equip".
        itens.push_back(Equipment::item(id).get_string("nome", id));
    }
    ev.push_back(SimEvent{{"t", "loot"},
                          {"alvo", p.id},
                          {"src", m.id},
                          {"pos", m.pos},
                          {"ouro", gold},
                          {"vida", vida},
                          {"mana", mana},
                          {"itens", itens},
                          {"equip", taken}});
}

}  // namespace sim
