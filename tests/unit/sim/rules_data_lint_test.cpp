// The shipped tuning table and item catalogue checked against the rules that
// read them: an unknown skill kind silently eats mana and cooldown, and a
// missing starter item leaves a new character without it.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/sim/combat.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/sim_const.hpp"
#include "support/shipped_data.hpp"

using namespace sim;
using engine::Dictionary;

namespace {

// Loads the shipped files for each test and installs them as the global balance and item
// catalogue.
class ShippedRulesData : public ::testing::Test {
  protected:
    void SetUp() override {
        table = support::shipped_dict(BALANCE_PATH);
        items = support::shipped_dict(Equipment::ITENS_PATH).get_dict("itens");
        // An empty table would let the loops below pass without checking a single entry, so
        // loading failures stop the test here.
        ASSERT_FALSE(table.empty());
        ASSERT_FALSE(items.empty());
        set_balance(table);
        Equipment::set_catalog(items);
    }
    void TearDown() override {
        // Both settings outlive the test object, so they are cleared for whichever test runs next.
        set_balance({});
        Equipment::set_catalog({});
    }
    Dictionary table, items;
};

}  // namespace

TEST_F(ShippedRulesData, EverySkillKindIsKnown) {
    const std::vector<std::string>& known = Combat::skill_kinds();
    auto check = [&](const Dictionary& skills, const std::string& where) {
        for (const auto& [n, def] : skills) {
            std::string kind = def.as_dict().get_string("kind");
            EXPECT_NE(std::find(known.begin(), known.end(), kind), known.end())
                << where << "." << n.as_string() << ": kind \"" << kind << "\"";
        }
    };
    // The same check covers the shared skills and those each class defines for itself; the second
    // argument only locates a failure in its message.
    check(table.get_dict("skills"), "skills");
    for (const auto& [cls, def] : table.get_dict("classes")) {
        check(def.as_dict().get_dict("skills"), "classes." + cls.as_string() + ".skills");
    }
}

TEST_F(ShippedRulesData, EveryStarterItemExistsAndCanBeWorn) {
    for (const auto& [cls, def] : table.get_dict("classes")) {
        // A bare player with only its class set, so a level or class rule that a starter item
        // breaks shows up as a refused equip.
        Entity p;
        p.kind = "player";
        p.type = cls.as_string();
        for (const auto& [slot, id] : Equipment::starter(p.type)) {
            ItemDef d = Equipment::item(id);
            ASSERT_FALSE(d.empty()) << p.type << ": starter item " << id << " missing";
            EXPECT_EQ(d.get_string("slot"), slot) << id;
        }
        // Worn in slot order, as a new character is dressed.
        EventList ev;
        std::map<std::string, std::string> kit = Equipment::starter(p.type);
        for (const char* slot : Equipment::SLOTS) {
            auto it = kit.find(slot);
            if (it == kit.end()) continue;
            EXPECT_TRUE(Equipment::equip(p, it->second, ev))
                << p.type << " cannot wear " << it->second << ": "
                << (ev.empty() ? "" : ev.back().get_string("motivo"));
        }
        // Comparing whole maps also catches a kit entry whose slot is not in SLOTS: the loop above
        // would pass over it and it would never be worn.
        EXPECT_EQ(p.equip, kit) << p.type;
    }
}
