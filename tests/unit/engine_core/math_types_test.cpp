#include "engine/core/math_types.hpp"

#include <gtest/gtest.h>

using engine::Vector2;

// A vector times numbers is evaluated as written, each number rounded to
// single precision before its multiply: 3.2 then 0.05 gives 0.160000011,
// while the one double product 0.16 would give 0.159999996.
TEST(Vector2, TimesNumbersRoundsEachNumberThenMultipliesInTurn) {
    const Vector2 v(1.0f, -2.0f);
    const double speed = 3.2, dt = 0.05;
    const Vector2 as_written(1.0f * 3.2f * 0.05f, -2.0f * 3.2f * 0.05f);
    EXPECT_EQ(v * speed * dt, as_written);
    EXPECT_EQ(speed * v * dt, as_written);
    Vector2 w = v;
    w *= speed;
    w *= dt;
    EXPECT_EQ(w, as_written);
    // The other order really is a different number.
    EXPECT_NE(v * static_cast<float>(speed * dt), as_written);

    EXPECT_EQ(v / 0.1, Vector2(1.0f / 0.1f, -2.0f / 0.1f));
    Vector2 d = v;
    d /= 0.1;
    EXPECT_EQ(d, v / 0.1);
}
