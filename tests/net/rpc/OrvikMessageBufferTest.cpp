/*
 * Exercises a buffer that hands messages to targets and parks those whose target does not exist
 * yet. The fixture supplies the two callbacks: one finds a target by name or returns null, the
 * other records the delivery. Parked messages are tried again only when the buffer is called, so a
 * test makes a target and then calls ReceiveMessage or ReceiveMessages to see them arrive.
 */
#include "net/rpc/OrvikMessageBuffer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vm::rpc {
namespace {

struct Target {
    std::string name;
    std::vector<int> delivered;
};

/// Messages are (target name, number); targets appear when the test makes them.
struct Fixture {
    // Held by pointer so that the references returned by Make stay valid while the vector grows.
    std::vector<std::unique_ptr<Target>> targets;
    // The finder captures this, so a Fixture has to stay where it was built. The 4 at the end is
    // the capacity.
    OrvikMessageBuffer<std::pair<std::string, int>, Target> buffer{
        [this](const std::pair<std::string, int>& m) -> Target* {
            for (auto& t : targets) {
                if (t->name == m.first) return t.get();
            }
            return nullptr;
        },
        [](Target& t, std::pair<std::string, int>& m) { t.delivered.push_back(m.second); }, 4};
    Target& Make(std::string name) {
        targets.push_back(std::make_unique<Target>(Target{std::move(name), {}}));
        return *targets.back();
    }
};

TEST(OrvikMessageBufferTest, ParkedMessagesWaitForTheirTargetInOrderAndOthersOvertake) {
    Fixture f;
    Target& here = f.Make("here");
    f.buffer.ReceiveMessage();  // an empty retry does nothing
    for (int i = 1; i <= 3; ++i) f.buffer.ReceiveMessage({"later", i});
    // A message with a target is delivered at once, past the three still parked for another.
    f.buffer.ReceiveMessage({"here", 10});
    EXPECT_EQ(here.delivered, std::vector<int>{10});
    EXPECT_EQ(f.buffer.BuffLength(), 3u);

    Target& later = f.Make("later");
    // The new message triggers the retry and goes behind the parked ones, which keeps the order
    // within one target.
    f.buffer.ReceiveMessage({"later", 4});
    EXPECT_EQ(later.delivered, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.buffer.BuffLength(), 0u);
}

TEST(OrvikMessageBufferTest, ItHoldsAtMostItsCapacityAndFreesWhatItIsTold) {
    Fixture f;
    for (int i = 1; i <= 6; ++i) f.buffer.ReceiveMessage({i % 2 ? "odd" : "even", i});
    EXPECT_EQ(f.buffer.BuffLength(), 4u);  // the two oldest gave way
    EXPECT_EQ(f.buffer.Overflowed(), 2u);
    // Messages 1 and 2 were pushed out, leaving 3 to 6; dropping the odd ones leaves 4 and 6.
    f.buffer.RemoveIf([](const auto& m) { return m.first == "odd"; });
    EXPECT_EQ(f.buffer.BuffLength(), 2u);
    Target& even = f.Make("even");
    f.buffer.ReceiveMessage();
    EXPECT_EQ(even.delivered, (std::vector<int>{4, 6}));
    // An empty finder is refused at construction. The extra parentheses keep the macro from
    // splitting at the template's comma.
    EXPECT_THROW((OrvikMessageBuffer<int, Target>(
                     {}, [](Target&, int&) {}, 4)),
                 std::invalid_argument);
}

TEST(OrvikMessageBufferTest, ASequenceFollowsTheParkedMessagesAndPrintingEmptiesTheBuffer) {
    Fixture f;
    f.buffer.ReceiveMessage({"late", 1});
    f.buffer.ReceiveMessage({"gone", 2});
    Target& late = f.Make("late");
    std::vector<std::pair<std::string, int>> more = {{"late", 3}, {"gone", 4}, {"late", 5}};
    f.buffer.ReceiveMessages(more);
    EXPECT_EQ(late.delivered, (std::vector<int>{1, 3, 5})) << "the parked one first, then in order";
    ASSERT_EQ(f.buffer.BuffLength(), 2u);

    std::vector<int> printed;
    f.buffer.PrintBuff([&](const std::pair<std::string, int>& m) { printed.push_back(m.second); });
    EXPECT_EQ(printed, (std::vector<int>{2, 4}));
    EXPECT_EQ(f.buffer.BuffLength(), 0u) << "printing takes them out";
}

}  // namespace
}  // namespace vm::rpc
