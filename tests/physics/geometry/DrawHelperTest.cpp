/*
 * Checks the outlines that the drawing helper and the collision checks queue, and how long the
 * debug view shows them. The queue and its on/off switch are static and shared by all tests here,
 * so the fixture empties the one and resets the other. TakeLines hands over the queued edges and
 * leaves the queue empty; the tests fold those edges back into boxes, twelve at a time, and
 * compare them in the order they were drawn. The last test instead runs stage frames and lets the
 * view collect the edges.
 */
#include "physics/geometry/DrawHelper.h"

#include "blocks/BlockDatas.h"
#include "devtools/DebugBoxes.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "physics/bounds/BoundsChecker.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vm {
namespace DrawHelperCases {
namespace {

using namespace DebugBoxColors;

/// One outlined box as read back from its twelve queued edges.
struct Outline {
    glm::vec3 min;
    glm::vec3 max;
    engine::Color color;
    float seconds;
};

/// Every twelve edges are one box; each edge runs along one axis between two of its corners.
std::vector<Outline> Outlines(const std::vector<DebugLine>& lines) {
    // A failed check here does not stop the function: the loop below still reads the complete
    // groups of twelve and drops a leftover tail.
    EXPECT_EQ(lines.size() % 12, 0u);
    std::vector<Outline> boxes;
    for (std::size_t i = 0; i + 12 <= lines.size(); i += 12) {
        Outline box{lines[i].From, lines[i].From, lines[i].Color, lines[i].Seconds};
        for (std::size_t j = i; j < i + 12; ++j) {
            const DebugLine& l = lines[j];
            const glm::vec3 d = l.To - l.From;
            // At most one axis may differ, not exactly one, because a flat box still has twelve
            // edges and those along its missing axis have no length.
            EXPECT_EQ(int(d.x != 0) + int(d.y != 0) + int(d.z != 0) <= 1, true) << "edge " << j;
            EXPECT_EQ(l.Color, box.color);
            EXPECT_EQ(l.Seconds, box.seconds);
            // Both corners start at the first edge's start point and widen over all twelve edges,
            // so the result does not depend on the order of the edges.
            box.min = glm::min(box.min, glm::min(l.From, l.To));
            box.max = glm::max(box.max, glm::max(l.From, l.To));
        }
        boxes.push_back(box);
    }
    return boxes;
}

void ExpectBox(const Outline& box, glm::vec3 min, glm::vec3 max, engine::Color32 color, float seconds) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.min[a], min[a], 1e-5f) << "axis " << a;
        EXPECT_NEAR(box.max[a], max[a], 1e-5f) << "axis " << a;
    }
    EXPECT_EQ(box.color, engine::ToColor(color));
    EXPECT_EQ(box.seconds, seconds);
}

class DrawHelperTest : public ::testing::Test {
  protected:
    // Taking the lines discards whatever an earlier test left in the shared queue; the destructor
    // switches drawing off even when a test ends early on a failed ASSERT.
    DrawHelperTest() { DrawHelper::TakeLines(); }
    ~DrawHelperTest() override { DrawHelper::SetEnabled(false); }
};

SurroundingBlock Stone(int x, int y, int z) {
    return SurroundingBlock({x, y, z}, test::Stone(), true, false);
}

TEST_F(DrawHelperTest, SwitchedOffNothingIsQueuedByTheHelperOrTheCollisionChecks) {
    DrawHelper::SetEnabled(false);
    DrawHelper::DrawBox(Box{{0, 0, 0}, {1, 1, 1}}, Red, 1);
    DrawHelper::DrawBox(Vector3i(1, 2, 3), Red, false, 1, 1, 1, 0);
    DrawHelper::DrawBox(glm::vec3(1, 2, 3), Red, true, 1, 1, 1, 0);
    // With drawing on, both checks would at least outline the body's box, so an empty queue shows
    // that they respect the switch too.
    BoundsChecker checker(0.1f);
    const Box body = Box::Around({0, 1.52f, 0}, {0.6f, 1.8f, 0.6f});
    checker.GetAllCollisions(false, 20, body, {Stone(0, 0, 0)}, false);
    checker.GetFastCheck(body, {Stone(0, 1, 0)});
    EXPECT_TRUE(DrawHelper::TakeLines().empty());
}

TEST_F(DrawHelperTest, EachFormOutlinesItsBoxWithTwelveEdgesInTheColourAsFloats) {
    DrawHelper::SetEnabled(true);
    DrawHelper::DrawBox(Box{{-1, 0, 2}, {1, 3, 2.5f}}, Red, 1);
    // The flag after the colour picks the anchor. With false the point is the lowest corner, so
    // (4, 5, 6) sized 1, 2, 1 ends at (5, 7, 7); with true it is the centre, so size 0.5 spans
    // 3.75 to 4.25 on x.
    DrawHelper::DrawBox(Vector3i(4, 5, 6), Halved(Blue), false, 1, 2, 1, 0);
    DrawHelper::DrawBox(glm::vec3(4, 5, 6), Yellow, true, 0.5f, 0.5f, 0.5f, 0);
    DrawHelper::DrawBox(glm::vec3(0, 0, 0), Green, false, 2, 0, 1, 0);  // flat: a rectangle
    const std::vector<Outline> boxes = Outlines(DrawHelper::TakeLines());
    ASSERT_EQ(boxes.size(), 4u);
    ExpectBox(boxes[0], {-1, 0, 2}, {1, 3, 2.5f}, Red, 1);
    ExpectBox(boxes[1], {4, 5, 6}, {5, 7, 7}, Halved(Blue), 0);
    ExpectBox(boxes[2], {3.75f, 4.75f, 5.75f}, {4.25f, 5.25f, 6.25f}, Yellow, 0);
    ExpectBox(boxes[3], {0, 0, 0}, {2, 0, 1}, Green, 0);
    // Halving works on whole bytes and includes alpha: 255 becomes 127, not 127.5.
    EXPECT_EQ(engine::ToColor(Halved(Blue)), engine::Color(0, 0, 127, 127) / 255.0f);
    EXPECT_TRUE(DrawHelper::TakeLines().empty()) << "taking empties the queue";
}

TEST_F(DrawHelperTest, AStepOutlinesTheBodyEachProbeItTestsAndTheHighestBlockItMet) {
    DrawHelper::SetEnabled(true);
    BoundsChecker checker(0.1f);
    // Standing 0.02 deep in a floor block whose top is at 1.5, heading 20 degrees: the bottom probe,
    // then the forward and right probes.
    const Box body = Box::Around({0, 1.48f + 0.9f, 0}, {0.6f, 1.8f, 0.6f});
    // The body spans y 1.48 to 3.28 and the stone cell, centred on its coordinates, y 0.5 to 1.5.
    // The bottom probe, y 1.43 to 1.53, therefore meets it.
    checker.GetAllCollisions(false, 20, body, {Stone(0, 1, 0)}, false);
    const std::vector<Outline> boxes = Outlines(DrawHelper::TakeLines());
    ASSERT_EQ(boxes.size(), 6u);
    ExpectBox(boxes[0], body.Min, body.Max, Yellow, 0);
    // The bottom probe: 0.1 thick across the bottom face, 0.2 narrower on x and z.
    ExpectBox(boxes[1], {-0.2f, 1.43f, -0.2f}, {0.2f, 1.53f, 0.2f}, Halved(Green), 0);
    // The same bottom probe appears a second time in another colour, followed by the block it met,
    // which stays for a second.
    ExpectBox(boxes[2], {-0.2f, 1.43f, -0.2f}, {0.2f, 1.53f, 0.2f}, Blue, 0);
    ExpectBox(boxes[3], {-0.5f, 0.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, Cyan, 1);
    // Side probes are 0.1 thick across their face, here z 0.3, and stop 0.1 short of the body's
    // other edges. Starting at y 1.58 they pass above the floor's top at 1.5, so the floor is not
    // taken for a wall.
    ExpectBox(boxes[4], {-0.2f, 1.58f, 0.25f}, {0.2f, 3.18f, 0.35f}, Blue, 0);
    ExpectBox(boxes[5], {0.25f, 1.58f, -0.2f}, {0.35f, 3.18f, 0.2f}, Red, 0);

    // The fast check outlines its reduced box for a second, and only when it finds a block.
    checker.GetFastCheck(body, {Stone(0, 6, 0)});
    // The reduced box spans y 1.57 to 3.19. The stone at y 6 starts at 5.5 and is missed; the one
    // at y 2 covers 1.5 to 2.5 and is hit.
    ASSERT_EQ(Outlines(DrawHelper::TakeLines()).size(), 1u);  // the session's body box alone
    checker.GetFastCheck(body, {Stone(0, 2, 0)});
    const std::vector<Outline> fast = Outlines(DrawHelper::TakeLines());
    ASSERT_EQ(fast.size(), 2u);
    const Box reduced = Box::Around(body.Centre(), body.Size() * 0.9f);
    // In the fast check the body outline already has the reduced size, so both outlines share
    // their corners and differ in colour and time.
    ExpectBox(fast[0], reduced.Min, reduced.Max, Yellow, 0);
    ExpectBox(fast[1], reduced.Min, reduced.Max, White, 1);
}

TEST_F(DrawHelperTest, TheViewShowsAnEdgeOfNoTimeForOneFrameAndAnEdgeOfASecondForASecond) {
    DrawHelper::SetEnabled(true);
    engine::Stage stage;
    auto& view = stage.CreateObject("DebugBoxes").AddComponent<DebugBoxes>(nullptr);
    // The step stays 0.1 even where the time jumps from 0.3 to 1.1, so the expiry expected below
    // has to follow the absolute time; the summed steps would not reach a second.
    auto frame = [&](double time) { stage.RunFrame({stage.Time().frame + 1, 0.1f, time}); };
    frame(0.1);
    DrawHelper::DrawBox(glm::vec3(0), Yellow, true, 1, 1, 1, 0);
    DrawHelper::DrawBox(glm::vec3(5), Cyan, true, 1, 1, 1, 1);
    frame(0.2);
    EXPECT_EQ(view.Lines().size(), 24u);
    frame(0.3);
    ASSERT_EQ(view.Lines().size(), 12u);
    EXPECT_EQ(view.Lines()[0].Color, engine::ToColor(Cyan));
    // The cyan box was first shown at 0.2: 0.9 seconds have passed at 1.1, and 1.05 at 1.25, when
    // it must be gone.
    frame(1.1);
    EXPECT_EQ(view.Lines().size(), 12u);
    frame(1.25);
    EXPECT_TRUE(view.Lines().empty());
    // Queued within a frame's own work, as a body's step does, it is drawn in that frame.
    struct Drawer final : engine::Component {
        void OnFrame() override { DrawHelper::DrawBox(glm::vec3(0), Red, true, 1, 1, 1, 0); }
    };
    // The drawer joins the stage after the view, so this also covers edges queued by a component
    // created later than the view.
    auto& drawer = stage.CreateObject("Drawer").AddComponent<Drawer>();
    frame(1.3);
    EXPECT_EQ(view.Lines().size(), 12u);
    stage.Destroy(drawer.Object());
    frame(1.4);
    frame(1.5);
    EXPECT_TRUE(view.Lines().empty());
    stage.Shutdown();
}

}  // namespace
}  // namespace DrawHelperCases
}  // namespace vm
