#include "gameplay/building/CubeCursor.h"

#include "blocks/BlockData.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual[a], expected[a], 1e-4f) << what << " axis " << a;
}

TEST(CubeCursorTest, TheOutlineTakesTheShapeTheBlockIsDrawnWith) {
    struct Case {
        const char* what;
        BlockData block;
        glm::vec3 size;
        glm::vec3 offset;
    };
    const Case cases[] = {
        {"stone", BlockData(ItemId::Stone, 0), glm::vec3(1.01f), glm::vec3(0)},
        {"lower slab", BlockData(ItemId::Stone_Slab, 0, 7), {1.01f, 0.51f, 1.01f}, {0, -0.25f, 0}},
        {"pane east-west",
         BlockData(ItemId::Glass_Pane, 0, Direction::South, 1 | 4),
         {1.01f, 1.01f, 0.21f},
         {}},
        {"pane north", BlockData(ItemId::Glass_Pane, 0, Direction::South, 2), {0.21f, 1.01f, 1.01f}, {}},
        {"pane corner", BlockData(ItemId::Glass_Pane, 0, Direction::South, 2 | 4), glm::vec3(1.01f), {}},
        {"pane alone", BlockData(ItemId::Glass_Pane, 0), glm::vec3(1.01f), {}},
        {"standing torch", BlockData(ItemId::Torch, 0), {0.21f, 0.65f, 0.21f}, {0, -0.17f, 0}},
        {"frame facing south",
         BlockData(ItemId::Item_Frame, 0, Direction::South),
         {0.76f, 0.76f, 0.0725f},
         {0, 0, 0.45f}},
    };
    for (const Case& c : cases) {
        const CubeCursor::CursorShape shape = CubeCursor::ShapeOf(c.block);
        ExpectNear(shape.size, c.size, c.what);
        ExpectNear(shape.offset, c.offset, c.what);
    }
}

}  // namespace
}  // namespace vm
