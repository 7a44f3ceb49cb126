#include "engine/core/string_name.hpp"

#include <string>
#include <unordered_set>

namespace engine {

namespace {

// Interned texts live for the whole run; node-based sets keep their addresses.
std::unordered_set<std::string>& pool() {
    static std::unordered_set<std::string> p;
    return p;
}

}  // namespace

StringName::StringName() : p_(&*pool().emplace().first) {}

StringName::StringName(std::string_view text) : p_(&*pool().emplace(text).first) {}

}  // namespace engine
