#include "ui/components/creature_def.hpp"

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

int positive(const Dictionary& d, const char* key, int def) {
    const int64_t v = d.get_int(key, def);
    return v >= 1 && v <= (1 << 16) ? static_cast<int>(v) : def;
}

}  // namespace

CreatureDef CreatureDef::from(const Dictionary& d) {
    CreatureDef c;
    c.fw = positive(d, "fw", c.fw);
    c.fh = positive(d, "fh", c.fh);
    c.idle = positive(d, "idle", c.idle);
    c.walk = positive(d, "walk", c.walk);
    if (d.has("ax") || d.has("ay"))
        c.anchor = engine::Vector2i(static_cast<int>(d.get_int("ax", 0)),
                                    static_cast<int>(d.get_int("ay", 0)));
    const engine::Array u = d.get_array("used");
    if (u.size() >= 4)
        c.used = engine::Rect2i{{static_cast<int>(u[0].as_int()), static_cast<int>(u[1].as_int())},
                                {static_cast<int>(u[2].as_int()), static_cast<int>(u[3].as_int())}};
    c.name = d.get_string("name");
    return c;
}

const Table& CreatureDef::table() {
    auto& t = lida();
    if (!t) {
        t.emplace();
        for (const auto& [k, v] : world::ler_objeto_json(PATH).get_dict("creatures"))
            if (v.is_dict()) t->emplace(k.as_string(), from(v.as_dict()));
    }
    return *t;
}

const CreatureDef* CreatureDef::find(std::string_view type) {
    const Table& t = table();
    auto it = t.find(type);
    return it == t.end() ? nullptr : &it->second;
}

void CreatureDef::reset() {
    lida().reset();
}

}  // namespace ui
