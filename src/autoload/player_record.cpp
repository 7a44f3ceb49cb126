/*
 * Builds player dictionaries, from a received one or with starting values for a given name.
 */
#include "autoload/player_record.hpp"

namespace autoload {

PlayerRecord player_record_de(const engine::Dictionary& p) {
    PlayerRecord r = p;
    // Absent keys and values that aren't floating-point stay untouched, so no counter is added
    // here.
    for (const char* k : {"level", "xp", "xpToNext", "gold", "gems"}) {
        const engine::Variant* v = r.find(k);
        if (v && v->is_float()) r.set(k, v->as_int());
    }
    return r;
}

PlayerRecord player_record_dev(const std::string& nome) {
    return PlayerRecord{{"id", "dev:" + nome}, {"username", nome}, {"level", 1}, {"xp", 0},
                        {"xpToNext", 100},     {"gold", 0},        {"gems", 0}};
}

}  // namespace autoload
