#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sim {

// Charges of one skill slot.
struct ChargeState {
    int64_t n = 0;    // charges ready
    int64_t max = 0;  // capacity
    int64_t tk = 0;   // ticks until the next charge is back, 0 = not recharging

    bool operator==(const ChargeState&) const = default;
};

// Slot to its charges, kept in the order the slots were first used: the
// player update recharges them in that order.
class ChargeMap {
  public:
    ChargeState* find(int64_t slot);
    const ChargeState* find(int64_t slot) const;
    // The slot's state, appended with `init` when the slot has none yet.
    ChargeState& get_or_add(int64_t slot, ChargeState init);
    bool erase(int64_t slot);
    void clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

    using Item = std::pair<int64_t, ChargeState>;
    std::vector<Item>::iterator begin() { return items_.begin(); }
    std::vector<Item>::iterator end() { return items_.end(); }
    std::vector<Item>::const_iterator begin() const { return items_.begin(); }
    std::vector<Item>::const_iterator end() const { return items_.end(); }

    bool operator==(const ChargeMap&) const = default;

  private:
    std::vector<Item> items_;
};

}  // namespace sim
