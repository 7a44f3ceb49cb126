/*
 * Turns the room's state into the quest rows. The first case that fits wins: hub, then free zone,
 * then a stage with its kill row and, if it has one, its boss row.
 */
#include "scenes/jogo/missoes.hpp"

#include <fmt/printf.h>

#include <algorithm>

namespace scenes {

engine::Array Missoes::lista(const Estado& e) {
    engine::Array out;
    if (e.hub) {
        for (const char* t : CIDADE) out.push_back(t);
        return out;
    }
    if (e.zona_livre) {
        out.push_back(fmt::sprintf("Explore %s", e.fase.get_string("nome", "a zona")));
        return out;
    }
    // A goal of 0 or less counts as 1, and kills stop at the goal: 12 kills of 10 show as 10 of
    // 10.
    const int64_t meta = std::max<int64_t>(1, e.meta);
    out.push_back(engine::Dictionary{
        {"nome", "Derrote os inimigos"}, {"atual", std::min(e.kills, meta)}, {"total", meta}});
    if (e.has_boss)
        out.push_back(engine::Dictionary{{"nome", "Derrote o chefe"}, {"feito", e.boss_dead}});
    return out;
}

}  // namespace scenes
