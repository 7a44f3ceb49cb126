/*
 * Checks that a player command survives the trip to a dictionary and back, that bad fields fall
 * back to defaults, and that make_cmd() without arguments matches a default Cmd.
 */
#include "game/sim/cmd.hpp"

#include <gtest/gtest.h>

using namespace sim;

TEST(Cmd, RecordHasTheSevenKeysAndReadsBack) {
    Cmd c;
    c.seq = 12;
    c.move = {1, 0};
    c.atk = true;
    c.skill = 3;
    c.aim = {0, -1};
    c.point = {4.5f, 2.5f};
    auto d = c.to_dict();
    EXPECT_EQ(d.size(), 7u);
    EXPECT_EQ(Cmd::from_dict(d), c);
    // Values of the wrong kind are ignored. A missing "seq" is remembered through has_seq, so
    // writing the command out again leaves the key out.
    Cmd empty = Cmd::from_dict(engine::Dictionary{{"skill", "x"}, {"move", 3}});
    Cmd unnumbered;
    unnumbered.has_seq = false;
    EXPECT_EQ(empty, unnumbered);
    EXPECT_FALSE(empty.to_dict().has("seq"));
}

TEST(Cmd, MakeCmdHasExactlyTheSevenKeys) {
    Cmd c = make_cmd(4, {1, 0}, true, 2, 1, {0, 1}, {3, 3});
    EXPECT_TRUE(c.has_seq);
    EXPECT_EQ(c.seq, 4);
    EXPECT_EQ(c.skill, 2);
    EXPECT_EQ(c.potion, 1);
    EXPECT_EQ(c.point, Vector2(3, 3));
    EXPECT_EQ(make_cmd().to_dict(), Cmd().to_dict());
    auto d = make_cmd().to_dict();
    EXPECT_EQ(d.size(), 7u);
    EXPECT_EQ(d.get("seq"), engine::Variant(0));
    EXPECT_TRUE(Cmd::from_dict(d).has_seq);
}
