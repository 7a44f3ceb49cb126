#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

// One entry of the item catalogue: "nome", "slot", "nivel", "vocacoes",
// "classe", "maos", "defesa", "ataque", "dano_min", "dano_max", "capacidade",
// "imagem", prices and display keys.
using ItemDef = engine::Dictionary;

// The item catalogue, the nine equipment slots and the rules for wearing,
// the attack and defence equipment gives, the starting kit and the bag.
class Equipment {
  public:
    static constexpr const char* ITENS_PATH = "data/itens.json";
    static constexpr std::array<const char*, 9> SLOTS = {
        "arma", "escudo", "capacete", "armadura", "calca", "bota", "anel", "amuleto", "mochila"};
    static constexpr int64_t BAG_BONUS = 4;
    static constexpr int64_t BAG_DEFAULT = 24;  // a bag of 20 places plus the bonus

    struct Bonus {
        double atk = 0.0;
        double def = 0.0;
    };

    // Item id -> ItemDef in file order. Read whenever the cached catalogue is
    // empty, so a missing file is tried again at the next use.
    static const engine::Dictionary& catalog();
    static ItemDef item(std::string_view id);
    static void set_catalog(engine::Dictionary d);

    // "" when p may wear the item, else the reason: "item", "nivel",
    // "vocacao", "arma_classe" or "duas_maos".
    static std::string why_not(const Entity& p, const std::string& id);
    static bool can_equip(const Entity& p, const std::string& id);
    // Neither checks that the item is in the bag nor that the bag has room:
    // the client applies only what the server already accepted.
    static bool equip(Entity& p, const std::string& id, EventList& ev);
    static bool unequip(Entity& p, const std::string& slot, EventList& ev);

    static Bonus bonus(const Entity& p);
    static std::map<std::string, std::string> starter(const std::string& cls);
    static std::vector<std::string> sem_mochilas(const std::vector<std::string>& inv);
    // The weapon classes cls may wield; empty means any.
    static engine::Array class_weapons(const std::string& cls);

    static int64_t bag_capacity(const Entity& p);
    static int64_t pocao_qtd(const Entity& p, const std::string& id);
    static std::vector<std::string> pilhas_pocao(const Entity& p);
    static int64_t slots_usados(const Entity& p);
};

}  // namespace sim
