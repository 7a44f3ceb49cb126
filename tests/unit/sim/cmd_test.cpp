#include <gtest/gtest.h>

#include "game/sim/cmd.hpp"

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
    Cmd empty = Cmd::from_dict(engine::Dictionary{{"skill", "x"}, {"move", 3}});
    EXPECT_EQ(empty, Cmd());
}
