/*
 * Provides the city's settings, NPCs, playable map and exit, and carries out the potion purchases
 * and item sales made there. Settings and NPCs are read on first use into one shared Estado and
 * stay there until limpar_cache. The settings name the map, so the NPC, map and exit lookups all
 * pass through data() first. Trading works directly on the entity's gold and bag, with prices
 * taken from the shop and the item catalogue.
 */
#include "game/world/cidade.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/rounding.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/equipment.hpp"
#include "game/world/ler_objeto_json.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/npcs.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Rect2;
using engine::Variant;
using engine::Vector2;

namespace {

struct Estado {
    Dictionary data;
    // Separate from the list because a city without NPCs is a valid result that should be cached
    // too.
    bool tem_npcs = false;
    Array npcs;
};

Estado& estado() {
    static Estado e;
    return e;
}

std::string mapa_da_cidade() {
    return Cidade::data().get_string("mapa", "cidade");
}

}  // namespace

// An empty dictionary counts as not loaded. The fallback is cached like real data, so a failed
// read is not tried again until limpar_cache.
const Dictionary& Cidade::data() {
    Estado& e = estado();
    if (e.data.empty()) {
        e.data = ler_objeto_json(CIDADE_PATH);
        if (e.data.empty())
            e.data = Dictionary{{"nome", "Cidade"}, {"mapa", "cidade"}, {"inicio", Array{5, 5}}};
    }
    return e.data;
}

Array Cidade::npcs() {
    Estado& e = estado();
    if (e.tem_npcs) return e.npcs;
    MapaFonteRecord fonte = MapaFonte::carregar(mapa_da_cidade());
    std::vector<std::string> avisos;
    Array lista = Npcs::resolver(fonte.get_array("npcs"), avisos);
    for (const std::string& a : avisos) engine::log_warning("Cidade", "{}", a);
    // Only a map source that loaded is cached. After a failed load the next call tries again, and
    // the list resolved from the empty source is returned meanwhile.
    if (!fonte.empty()) {
        e.npcs = lista;
        e.tem_npcs = true;
    }
    return lista;
}

NpcRecord Cidade::npc(const std::string& id) {
    for (const Variant& n : npcs())
        if (n.as_dict().get_string("id") == id) return n.as_dict();
    return {};
}

NpcRecord Cidade::npc_perto(Vector2 pos) {
    return Npcs::perto(npcs(), pos);
}

// The city reuses an ordinary map file, or a synthetic map if that comes back empty, then strips
// its spawns and boss and marks it "segura". The start position comes from the settings and
// replaces any in the map.
SimMap Cidade::montar_mapa() {
    SimMap m = MapLoader::load_file(mapa_da_cidade());
    if (m.empty()) m = MapLoader::synthetic(SINTETICO_COLS, SINTETICO_ROWS);
    m.set("spawns", Array());
    m.set("boss", Variant());
    const Array ini = data().get_array("inicio");
    const double x = ini.size() >= 2 ? ini[0].as_float(5.0) : 5.0;
    const double y = ini.size() >= 2 ? ini[1].as_float(5.0) : 5.0;
    // Adding 0.5 moves the start from the cell's corner to its centre: cell 5 becomes 5.5.
    m.set("player_start", Vector2(static_cast<float>(x + 0.5), static_cast<float>(y + 0.5)));
    Npcs::bloquear(m, npcs());
    m.set("segura", true);
    return m;
}

// The map's own "saida" wins if it is exactly four numbers, then the one in the settings, then a 1
// x 1 rectangle at the origin.
Rect2 Cidade::saida() {
    auto rect = [](double x, double y, double w, double h) {
        return Rect2{Vector2(static_cast<float>(x), static_cast<float>(y)),
                     Vector2(static_cast<float>(w), static_cast<float>(h))};
    };
    const Array a = MapaFonte::carregar(mapa_da_cidade()).get_array("saida");
    // The size test must come first: all_of is true for an empty array.
    if (a.size() == 4 &&
        std::all_of(a.begin(), a.end(), [](const Variant& v) { return v.is_number(); }))
        return rect(a[0].as_float(), a[1].as_float(), a[2].as_float(), a[3].as_float());
    if (const auto* s = data().get("saida").get_if<Dictionary>())
        return rect(s->get_float("x"), s->get_float("y"), s->get_float("w"), s->get_float("h"));
    return rect(0, 0, 1, 1);
}

void Cidade::limpar_cache() {
    estado() = Estado();
}

// Leaves out entries without a positive price, and the mana potion when combat does not use mana.
Array Cidade::pocoes(const std::string& loja) {
    const bool mana = sim::Combat::uses_mana();
    Array out;
    for (const Variant& v : Npcs::loja(loja).get_array("itens")) {
        const auto* d = v.get_if<Dictionary>();
        if (!d || d->get_int("compra", 0) <= 0) continue;
        if (!mana && d->get_string("id") == "mana") continue;
        out.push_back(*d);
    }
    return out;
}

LojaItem Cidade::pocao(const std::string& id) {
    for (const Variant& v : Npcs::loja("pocoes").get_array("itens")) {
        const auto* d = v.get_if<Dictionary>();
        // The first entry with this id decides: without a positive price it counts as not for
        // sale, and later entries are not searched.
        if (d && d->get_string("id") == id) return d->get_int("compra", 0) > 0 ? *d : LojaItem();
    }
    return {};
}

int64_t Cidade::quantas(const sim::Entity& p, const std::string& id) {
    return sim::Equipment::pocao_qtd(p, id);
}

int64_t Cidade::max_pocoes(const sim::Entity& p, const std::string& id) {
    const LojaItem it = pocao(id);
    if (it.empty()) return 0;
    // Whole potions only: 100 gold at a price of 30 gives 3. The inner max keeps the divisor at 1
    // or more, and the outer one turns negative gold into 0.
    return std::max<int64_t>(0, p.gold / std::max<int64_t>(it.get_int("compra", 1), 1));
}

// Returns an empty string on success, otherwise a code for the reason. All checks come before the
// first change, so a refused purchase leaves the entity untouched.
std::string Cidade::comprar_pocao(sim::Entity& p, const std::string& id, int64_t qtd) {
    const LojaItem it = pocao(id);
    if (it.empty() || qtd <= 0) return "item";
    // Above what the gold pays for the cost could not be held; refusing first keeps
    // the product in range.
    if (qtd > max_pocoes(p, id)) return "ouro";
    const int64_t custo = it.get_int("compra") * qtd;
    if (p.gold < custo) return "ouro";
    // Room matters only for a kind not yet held, since more of a held kind joins the existing
    // count.
    if (quantas(p, id) <= 0 && sim::Equipment::slots_usados(p) >= sim::Equipment::bag_capacity(p))
        return "cheia";
    p.gold -= custo;
    if (id == "vida")
        p.potions[1] += qtd;
    else if (id == "mana")
        p.potions[2] += qtd;
    else
        p.pocoes_t[id] += qtd;
    return "";
}

// A positive "venda" is used with its fraction cut off, so 12.9 sells for 12. Otherwise level and
// power set the price: level 10 with power 5 gives 20 + 45 + 60 = 125, which is then clamped.
// Unknown items are worth 0.
int64_t Cidade::preco_venda(const std::string& item_id) {
    const Variant* e = sim::Equipment::catalog().find(item_id);
    if (!e || !e->is_dict()) return 0;
    const sim::ItemDef d = e->as_dict();
    const double venda = d.get_float("venda", 0.0);
    if (venda > 0) return engine::trunc_to_int(venda);
    const double nivel = d.get_float("nivel", 0.0);
    const double poder = d.get_float("ataque", 0.0) + d.get_float("defesa", 0.0) +
                         d.get_float("armadura", 0.0) + d.get_float("defesa_base", 0.0);
    return std::clamp<int64_t>(engine::round_half_away(20.0 + nivel * nivel * 0.45 + poder * 12.0),
                               PRECO_MIN, PRECO_MAX);
}

// Makes the same test on "venda" as preco_venda, so callers can tell a listed price from a
// computed one.
bool Cidade::venda_estimada(const std::string& item_id) {
    return !(sim::Equipment::item(item_id).get_float("venda", 0.0) > 0);
}

int64_t Cidade::vender_item(sim::Entity& p, int64_t idx) {
    if (idx < 0 || idx >= static_cast<int64_t>(p.inventory.size())) return 0;
    // The price must be read before the erase, which shifts the following items onto this index.
    const int64_t preco = preco_venda(p.inventory[static_cast<size_t>(idx)]);
    p.gold += preco;
    p.inventory.erase(p.inventory.begin() + idx);
    return preco;
}

int64_t Cidade::vender_tudo(sim::Entity& p) {
    int64_t total = 0;
    // Going from the end keeps the remaining indices valid, because each sale removes the current
    // last item.
    for (int64_t i = static_cast<int64_t>(p.inventory.size()) - 1; i >= 0; --i)
        total += vender_item(p, i);
    return total;
}

}  // namespace world
