#include "game/sim/cmd.hpp"

namespace sim {

engine::Dictionary Cmd::to_dict() const {
    engine::Dictionary d{{"seq", seq},   {"move", move}, {"atk", atk},    {"skill", skill},
                         {"potion", potion}, {"aim", aim}, {"point", point}};
    if (!equip.is_nil()) d.set("equip", equip);
    if (!unequip.is_nil()) d.set("unequip", unequip);
    if (!move_extra.empty()) {
        engine::Array a;
        for (auto v : move_extra) a.push_back(v);
        d.set("move_extra", a);
    }
    return d;
}

Cmd Cmd::from_dict(const engine::Dictionary& d) {
    Cmd c;
    c.seq = d.get_int("seq");
    c.move = d.get_vector2("move");
    c.atk = d.get_bool("atk");
    c.skill = d.get_int("skill");
    c.potion = d.get_int("potion");
    c.aim = d.get_vector2("aim");
    c.point = d.get_vector2("point");
    c.equip = d.get("equip");
    c.unequip = d.get("unequip");
    for (const auto& v : d.get_array("move_extra")) {
        if (v.get_if<Vector2>()) c.move_extra.push_back(v.as_vector2());
    }
    return c;
}

}  // namespace sim
