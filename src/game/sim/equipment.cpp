/*
 * Decides what an entity may wear, moves items between its worn slots and its bag, and derives
 * combat bonuses and bag space from them. Entities hold only item ids, in equip and inventory; the
 * definitions come from one catalogue shared by the whole process and loaded on demand. equip
 * relies on why_not for its checks, and the bag count includes potion stacks as well as items.
 */
#include "game/sim/equipment.hpp"

#include <algorithm>

#include "game/sim/combat.hpp"
#include "game/sim/sim_const.hpp"

namespace sim {

namespace {

// Holds the one catalogue that catalog reads and set_catalog replaces; it is created on the first
// call.
engine::Dictionary& cached() {
    static engine::Dictionary c;
    return c;
}

// The id worn in a slot, "" when the slot is empty.
std::string worn(const Entity& p, const std::string& slot) {
    auto it = p.equip.find(slot);
    return it == p.equip.end() ? std::string() : it->second;
}

}  // namespace

const engine::Dictionary& Equipment::catalog() {
    engine::Dictionary& c = cached();
    if (!c.empty()) return c;
    c = read_data_object(ITENS_PATH).get_dict("itens");
    return c;
}

// The callers below treat an empty result as an unknown item.
ItemDef Equipment::item(std::string_view id) {
    return catalog().get_dict(id);
}

// Replaces the content behind references already returned by catalog. Setting an empty dictionary
// makes the next catalog call read the file again.
void Equipment::set_catalog(engine::Dictionary d) {
    cached() = std::move(d);
}

engine::Array Equipment::class_weapons(const std::string& cls) {
    return bal_section("classes").get_dict(cls).get_array("armas");
}

// The tests run in a fixed order and the first failure is the reason given, so an item that fails
// on both level and vocation reports "nivel".
std::string Equipment::why_not(const Entity& p, const std::string& id) {
    const engine::Variant* entry = catalog().find(id);
    if (!entry || !entry->is_dict()) return "item";
    ItemDef d = entry->as_dict();
    if (p.level < d.get_int("nivel")) return "nivel";
    // An empty list means no restriction, here and for the weapon classes below.
    engine::Array voc = d.get_array("vocacoes");
    if (!voc.empty() && !voc.has(p.type)) return "vocacao";
    std::string slot = d.get_string("slot");
    if (slot == "arma") {
        engine::Array armas = class_weapons(p.type);
        if (!armas.empty() && !armas.has(d.get_string("classe"))) return "arma_classe";
    }
    // Only the shield is refused when hands conflict. A two-handed weapon is accepted over a worn
    // shield, and equip then moves the shield to the bag.
    if (slot == "escudo") {
        std::string arma = worn(p, "arma");
        if (!arma.empty()) {
            // An unknown weapon does not block the shield, and a missing "maos" counts as one
            // hand.
            ItemDef w = item(arma);
            if (!w.empty() && w.get_int("maos", 1) == 2) return "duas_maos";
        }
    }
    return "";
}

bool Equipment::can_equip(const Entity& p, const std::string& id) {
    return why_not(p, id).empty();
}

bool Equipment::equip(Entity& p, const std::string& id, EventList& ev) {
    // On refusal the entity is left unchanged and only the failure event is added.
    std::string reason = why_not(p, id);
    if (!reason.empty()) {
        ev.push_back(
            SimEvent{{"t", "equip_fail"}, {"alvo", p.id}, {"item", id}, {"motivo", reason}});
        return false;
    }
    ItemDef d = item(id);
    std::string slot = d.get_string("slot");
    std::string old = worn(p, slot);
    // A bag is exchanged: the old one does not come back into the new one.
    if (!old.empty() && slot != "mochila") p.inventory.push_back(old);
    // Removes one copy at most, so duplicates stay in the bag. If the same id was already worn,
    // the copy just put back balances the one taken out.
    auto held = std::find(p.inventory.begin(), p.inventory.end(), id);
    if (held != p.inventory.end()) p.inventory.erase(held);
    p.equip[slot] = id;
    // Keeps the rule that a two-handed weapon and a shield are not worn together, whichever came
    // first.
    if (slot == "arma" && d.get_int("maos", 1) == 2) {
        std::string escudo = worn(p, "escudo");
        if (!escudo.empty()) p.inventory.push_back(escudo);
        p.equip.erase("escudo");
    }
    ev.push_back(SimEvent{{"t", "equip"}, {"alvo", p.id}, {"slot", slot}, {"item", id}});
    return true;
}

bool Equipment::unequip(Entity& p, const std::string& slot, EventList& ev) {
    std::string id = worn(p, slot);
    // The bag itself cannot be taken off, only exchanged through equip. Both refusals are silent,
    // without an event.
    if (id.empty() || slot == "mochila") return false;
    p.inventory.push_back(id);
    p.equip.erase(slot);
    ev.push_back(SimEvent{{"t", "unequip"}, {"alvo", p.id}, {"slot", slot}});
    return true;
}

// Defence adds up over all worn items, the weapon included, while attack comes from the weapon
// alone. Unknown ids add nothing.
Equipment::Bonus Equipment::bonus(const Entity& p) {
    double atk = 0.0, def = 0.0;
    for (const auto& [slot, id] : p.equip) {
        if (id.empty()) continue;
        ItemDef d = item(id);
        if (d.empty()) continue;
        def += d.get_float("defesa");
        if (slot != "arma") continue;
        atk = d.get_float("ataque");
        // A weapon without an attack value uses its top damage: "dano_max" 30 gives 21, which the
        // default factor 0.4 turns into 8.4. A distance weapon with neither value counts as 20.
        if (atk <= 0.0) atk = 0.7 * d.get_float("dano_max");
        if (atk <= 0.0 && d.get_string("classe") == "distancia") atk = 20.0;
    }
    engine::Dictionary f = bal_section("equip");
    return {atk * f.get_float("atk_factor", 0.4), def * f.get_float("def_factor", 1.0)};
}

// Returns slot to item id without touching an entity. A class outside the four below gets the
// armour and bag but no weapon.
std::map<std::string, std::string> Equipment::starter(const std::string& cls) {
    std::map<std::string, std::string> kit{{"capacete", "leather_helmet"},
                                           {"armadura", "leather_armor"},
                                           {"calca", "leather_legs"},
                                           {"bota", "leather_boots"},
                                           {"mochila", "backpack"}};
    if (cls == "knight") {
        kit["arma"] = "sword";
        kit["escudo"] = "wooden_shield";
    } else if (cls == "paladin") {
        kit["arma"] = "bow";
    } else if (cls == "sorcerer") {
        kit["arma"] = "wand_of_vortex";
        kit["escudo"] = "wooden_shield";
    } else if (cls == "druid") {
        kit["arma"] = "snakebite_rod";
        kit["escudo"] = "wooden_shield";
    }
    return kit;
}

// Keeps the order and the duplicates of the input; ids missing from the catalogue stay in the
// list.
std::vector<std::string> Equipment::sem_mochilas(const std::vector<std::string>& inv) {
    std::vector<std::string> out;
    for (const std::string& id : inv) {
        if (item(id).get_string("slot") != "mochila") out.push_back(id);
    }
    return out;
}

// A worn bag with "capacidade" 8 gives 12 places. With no bag, or one the catalogue does not know,
// the default already includes the bonus.
int64_t Equipment::bag_capacity(const Entity& p) {
    std::string bag = worn(p, "mochila");
    if (bag.empty()) return BAG_DEFAULT;
    ItemDef d = item(bag);
    if (d.empty()) return BAG_DEFAULT;
    return d.get_int("capacidade", 20) + BAG_BONUS;
}

// "vida" and "mana" have fixed counters in potions; other ids are looked up in pocoes_t, where a
// missing one counts as 0.
int64_t Equipment::pocao_qtd(const Entity& p, const std::string& id) {
    if (id == "vida") return p.potions[1];
    if (id == "mana") return p.potions[2];
    auto it = p.pocoes_t.find(id);
    return it == p.pocoes_t.end() ? 0 : it->second;
}

// Lists each potion kind held, once whatever its count, in the order of the balance tiers with
// mana last. Mana potions are left out when mana is not in use.
std::vector<std::string> Equipment::pilhas_pocao(const Entity& p) {
    std::vector<std::string> out;
    for (const engine::Variant& t : bal_section("potions").get_array("tiers")) {
        std::string id = t.as_dict().get_string("id");
        if (pocao_qtd(p, id) > 0) out.push_back(id);
    }
    if (Combat::uses_mana() && p.potions[2] > 0) out.push_back("mana");
    return out;
}

// A stack takes one place: 10 items with two kinds of potion use 12 places, however many potions
// each stack holds.
int64_t Equipment::slots_usados(const Entity& p) {
    return static_cast<int64_t>(p.inventory.size() + pilhas_pocao(p).size());
}

}  // namespace sim
