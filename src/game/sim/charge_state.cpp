/*
 * Looks up slot charges by linear search in one vector; new slots go to the back and erasing
 * closes the gap, so first-use order holds.
 */
#include "game/sim/charge_state.hpp"

#include <algorithm>

namespace sim {

ChargeState* ChargeMap::find(int64_t slot) {
    for (auto& [s, c] : items_) {
        if (s == slot) return &c;
    }
    return nullptr;
}

const ChargeState* ChargeMap::find(int64_t slot) const {
    return const_cast<ChargeMap*>(this)->find(slot);
}

// The reference lasts only until the next add, erase or clear, which may move or destroy the
// items.
ChargeState& ChargeMap::get_or_add(int64_t slot, ChargeState init) {
    if (ChargeState* c = find(slot)) return *c;
    items_.emplace_back(slot, init);
    return items_.back().second;
}

bool ChargeMap::erase(int64_t slot) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.first == slot; });
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

}  // namespace sim
