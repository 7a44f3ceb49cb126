/*
 * Builds player commands and converts them to and from dictionaries. Extras are written only when
 * set, and an absent sequence number stays absent, so a record survives the round trip without
 * gaining keys for them.
 */
#include "game/sim/cmd.hpp"

namespace sim {

Cmd make_cmd(int64_t seq, Vector2 move, bool atk, int64_t skill, int64_t potion, Vector2 aim,
             Vector2 point) {
    Cmd c;
    c.seq = seq;
    c.move = move;
    c.atk = atk;
    c.skill = skill;
    c.potion = potion;
    c.aim = aim;
    c.point = point;
    return c;
}

engine::Dictionary Cmd::to_dict() const {
    engine::Dictionary d;
    if (has_seq) d.set("seq", seq);
    d.set("move", move);
    d.set("atk", atk);
    d.set("skill", skill);
    d.set("potion", potion);
    d.set("aim", aim);
    d.set("point", point);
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
    const engine::Variant* seq = d.find("seq");
    // A "seq" of another kind, such as the float 3.0, counts as missing, and the number is then 0.
    c.has_seq = seq && seq->is_int();
    c.seq = c.has_seq ? seq->as_int() : 0;
    c.move = d.get_vector2("move");
    c.atk = d.get_bool("atk");
    c.skill = d.get_int("skill");
    c.potion = d.get_int("potion");
    c.aim = d.get_vector2("aim");
    c.point = d.get_vector2("point");
    c.equip = d.get("equip");
    c.unequip = d.get("unequip");
    for (const auto& v : d.get_array("move_extra")) {
        // Entries that are not vectors are dropped; the rest keep their order.
        if (v.get_if<Vector2>()) c.move_extra.push_back(v.as_vector2());
    }
    return c;
}

}  // namespace sim
