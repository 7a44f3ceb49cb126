#include "scenes/arvore/label_placer.hpp"

#include <gtest/gtest.h>

using engine::Rect2;
using engine::Vector2;

// Boxes are tested against every box kept in the cells they cover, wherever
// they lie: across cell borders, at negative coordinates, larger than a cell.
TEST(LabelPlacerTest, KeepsOnlyBoxesThatOverlapNoKeptOne) {
    scenes::LabelPlacer placer(64);
    ASSERT_TRUE(placer.try_place(Rect2{Vector2(60, 60), Vector2(40, 10)}));  // spans four cells
    struct Case {
        Rect2 box;
        bool kept;
    } cases[] = {
        {Rect2{Vector2(95, 65), Vector2(20, 20)}, false},    // overlaps in a neighbouring cell
        {Rect2{Vector2(100, 60), Vector2(20, 10)}, true},    // only touches its right edge
        {Rect2{Vector2(60, 70), Vector2(40, 10)}, true},     // only touches its bottom edge
        {Rect2{Vector2(-300, -10), Vector2(500, 5)}, true},  // wide, above everything so far
        {Rect2{Vector2(-5, -8), Vector2(2, 2)}, false},      // inside the wide one
        {Rect2{Vector2(-130, -200), Vector2(4, 4)}, true},
        {Rect2{Vector2(10, 10), Vector2(0, 5)}, false},  // empty boxes are never kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(placer.try_place(c.box), c.kept) << c.box.position.x << ", " << c.box.position.y;
    EXPECT_EQ(placer.placed().size(), 5u);
    placer.clear();
    EXPECT_TRUE(placer.try_place(Rect2{Vector2(95, 65), Vector2(20, 20)}));
}
