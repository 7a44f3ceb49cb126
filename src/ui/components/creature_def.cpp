/*
 * Reads creature sheet records from JSON into one shared table looked up by type. The first
 * `table` or `find` call reads the file and passes each dictionary entry through `from`, which
 * replaces sizes, counts and anchors out of range. `reset` empties the holder, so the next lookup
 * reads again.
 */
#include "ui/components/creature_def.hpp"

#include <algorithm>
#include <optional>

#include "game/world/ler_objeto_json.hpp"

namespace ui {

using engine::Dictionary;

namespace {

using Table = std::map<std::string, CreatureDef, std::less<>>;

std::optional<Table>& lida() {
    static std::optional<Table> t;
    return t;
}

constexpr int64_t LIMIT = 1 << 16;

int positive(const Dictionary& d, const char* key, int def) {
    const int64_t v = d.get_int(key, def);
    // Checked while still 64 bits wide, so the cast to int cannot turn a huge number into a
    // plausible one.
    return v >= 1 && v <= LIMIT ? static_cast<int>(v) : def;
}

// A coordinate within a frame; a missing or absurd one takes `def`.
int coord(const Dictionary& d, const char* key, int def) {
    const int64_t v = d.get_int(key, def);
    return v >= -LIMIT && v <= LIMIT ? static_cast<int>(v) : def;
}

}  // namespace

CreatureDef CreatureDef::from(const Dictionary& d) {
    CreatureDef c;
    c.fw = positive(d, "fw", c.fw);
    c.fh = positive(d, "fh", c.fh);
    c.idle = positive(d, "idle", c.idle);
    c.walk = positive(d, "walk", c.walk);
    // Needs `fw` and `fh` already read: a 96 by 80 frame without an anchor gets (48, 80).
    c.ax = coord(d, "ax", c.fw / 2);
    c.ay = coord(d, "ay", c.fh);
    const engine::Array u = d.get_array("used");
    if (u.size() >= 4) {
        int v[4];
        for (size_t i = 0; i < 4; ++i)
            v[i] = static_cast<int>(std::clamp<int64_t>(u[i].as_int(0), 0, LIMIT));
        c.used = engine::Rect2i{{v[0], v[1]}, {v[2], v[3]}};
    }
    c.name = d.get_string("name");
    return c;
}

const Table& CreatureDef::table() {
    auto& t = lida();
    if (!t) {
        // Filled before the read, so a failed one leaves an empty table that counts as read until
        // `reset`.
        t.emplace();
        for (const auto& [k, v] : world::ler_objeto_json(PATH).get_dict("creatures"))
            if (v.is_dict()) t->emplace(k.as_string(), from(v.as_dict()));
    }
    return *t;
}

const CreatureDef* CreatureDef::find(std::string_view type) {
    const Table& t = table();
    auto it = t.find(type);
    // The pointer leads into the shared table and dies with `reset`; a longer-lived holder must
    // copy the record, as `CreatureSprite` does.
    return it == t.end() ? nullptr : &it->second;
}

void CreatureDef::reset() {
    lida().reset();
}

}  // namespace ui
