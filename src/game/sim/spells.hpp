#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"

namespace sim {

// One catalogue spell: "forma", "elem", "tags", "classes", "mult", "cooldown",
// "efeitos", "conv", "fx" and the parameters of its form; every key optional.
using MagiaDef = engine::Dictionary;
// One catalogue rune: "tags_aceitas", "mods", "forma_mods", "efeitos_add", "conv".
using RunaDef = engine::Dictionary;
// A spell as one player casts it: the catalogue entry after nodes, runes,
// evolution, conversion, stat scaling and aim fields, plus "id", "fator",
// "afin", "ls" (local stats), "kind" and the crit and leech extras.
using ResolvedSpell = engine::Dictionary;

// The spell and rune catalogues of the talent tree, and the resolution of a
// catalogue spell (or a class skill) for one player. Pure with respect to the
// world: resolution reads the player's nodes, stats and class only.
class Spells {
  public:
    static constexpr const char* MAGIAS_PATH = "data/arvore/magias.json";
    static constexpr const char* RUNAS_PATH = "data/arvore/runas.json";
    static constexpr double COOLDOWN_MIN = 0.4;
    // Stats can push the duration factor to zero or below, which would give
    // permanent summons and negative effect times; it stops here.
    static constexpr double DURATION_FACTOR_MIN = 0.1;

    // Read together on the first call; a missing or non-object file gives an
    // empty catalogue, and a failed read is not retried.
    static const engine::Dictionary& magias();
    static const engine::Dictionary& runas();
    // The catalogue entry, or an empty record when unknown.
    static const MagiaDef& base(std::string_view id);
    // Replaces both catalogues and counts them as read (hosts and tests).
    static void set_catalog(engine::Dictionary magias = {}, engine::Dictionary runas = {});

    // The evolutions: spell id -> modification map.
    static const engine::Dictionary& evolucoes();

    // Applies a modification map to rec in place, in the map's key order.
    static void apply_mods(engine::Dictionary& rec, const engine::Dictionary& mods);
    // Whether v is an operation: a non-empty object whose keys are only "add"
    // and "mult".
    static bool is_operation(const engine::Variant& v);

    // [damage factor, cooldown factor] of the player's class for the spell.
    static std::array<double, 2> affinity(const Entity& p, const engine::Dictionary& spell);

    // Empty when the id is not in the catalogue.
    static ResolvedSpell resolve(const Entity& p, std::string_view id,
                                 const std::vector<std::string>& runas_ids = {});
    // Class skill n (1..4) modified by the player's nodes; empty when no node
    // modifies it or the class table lacks the slot.
    static ResolvedSpell resolve_legacy(const Entity& p, int64_t n);

  private:
    static void apply_nodes(const Entity& p, const std::string& id, ResolvedSpell& rec,
                            engine::Dictionary& ls);
    static void convert(ResolvedSpell& rec, const std::vector<engine::Dictionary>& convs,
                        std::vector<std::string>& tags);
    static void scale(const Entity& p, ResolvedSpell& rec, const engine::Dictionary& ls,
                      std::array<double, 2> aff);
    static void aim_fields(ResolvedSpell& rec);
};

}  // namespace sim
