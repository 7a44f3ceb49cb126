#pragma once

#include <vector>

#include "engine/core/variant.hpp"

namespace sim {

// One outcome of the rules: a record whose "t" names its kind. The server's
// events have the same shape, so they pass through the mirror unchanged.
using SimEvent = engine::Dictionary;
using EventList = std::vector<SimEvent>;

}  // namespace sim
