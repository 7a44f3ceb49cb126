/*
 * Keeps one process-wide set of texts and hands out pointers to its elements: constructing a name
 * adds its text when absent, while find() only looks.
 */
#include "engine/core/string_name.hpp"

#include <functional>
#include <string>
#include <unordered_set>

namespace engine {

namespace {

// With `std::equal_to<>`, `is_transparent` lets find() search by string_view without building a
// std::string first.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

using Pool = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// Interned texts live for the whole run; node-based sets keep their addresses.
Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

StringName::StringName() : p_(&*pool().emplace().first) {}

StringName::StringName(std::string_view text) : p_(&*pool().emplace(text).first) {}

std::optional<StringName> StringName::find(std::string_view text) {
    auto it = pool().find(text);
    if (it == pool().end()) return std::nullopt;
    return StringName(&*it);
}

size_t StringName::interned_count() {
    return pool().size();
}

}  // namespace engine
