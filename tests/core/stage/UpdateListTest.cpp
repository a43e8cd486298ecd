/*
 * Checks that a list of update callbacks is walked from the newest to the oldest and survives
 * callbacks that unsubscribe, subscribe or throw while it is being walked.
 */
#include "core/stage/UpdateList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vm {
namespace {

TEST(UpdateList, WalksNewestFirstAndToleratesChangesDuringTheWalk) {
    UpdateList updates;
    std::vector<std::string> calls;
    // Declared before the callbacks, which capture them by reference and change them during the
    // walk.
    engine::Connection self, added, removedLater;
    auto first = updates.Subscribe([&] { calls.push_back("first"); });
    removedLater = updates.Subscribe([&] { calls.push_back("removed"); });
    self = updates.Subscribe([&] {
        calls.push_back("self");
        self.Disconnect();          // leaves during its own call
        removedLater.Disconnect();  // and takes an older entry with it
        added = updates.Subscribe([&] { calls.push_back("added"); });
    });
    // Subscribed last and so called first: its exception must not keep the older entries from
    // running.
    auto failing = updates.Subscribe([] { throw std::runtime_error("broken"); });
    updates.Run();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "first"}));
    calls.clear();
    updates.Run();
    EXPECT_EQ(calls, (std::vector<std::string>{"added", "first"}));
    // The first, the failing and the added entry remain.
    EXPECT_EQ(updates.Count(), 3u);
    updates.Clear();
    EXPECT_EQ(updates.Count(), 0u);
    added.Disconnect();  // inert after Clear
}

}  // namespace
}  // namespace vm
