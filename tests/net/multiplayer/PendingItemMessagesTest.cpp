#include "net/multiplayer/PendingItemMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vm {
namespace {

/// A device's item objects as the messages meet them: an object is there or not; it shows an item
/// once described and nothing once removed.
struct Device {
    std::map<std::int32_t, bool> shown;  // the objects there, and whether each shows its item
    std::vector<std::string> applied;
    PendingItemMessages pending;

    void Describe(std::int32_t id) {
        pending.Offer(id, [this, id] { return Apply(id, true); });
    }
    void Remove(std::int32_t id) {
        pending.Offer(id, [this, id] { return Apply(id, false); });
    }
    bool Apply(std::int32_t id, bool show) {
        auto it = shown.find(id);
        if (it == shown.end()) return false;
        it->second = show;
        applied.push_back((show ? "show " : "hide ") + std::to_string(id));
        return true;
    }
};

TEST(PendingItemMessages, AnItemTakenAsSoonAsItsObjectCameIsNotShownAfterItsRemoval) {
    // The description comes before the object, the removal once the object is there but before the
    // next retry: the removal waits behind the description instead of going first.
    Device device;
    device.Describe(7);
    EXPECT_EQ(device.pending.Size(), 1u);
    device.shown[7] = false;
    device.Remove(7);
    EXPECT_TRUE(device.applied.empty()) << "the removal went ahead of the waiting description";
    device.pending.Retry();
    EXPECT_FALSE(device.shown[7]);
    EXPECT_EQ(device.applied, (std::vector<std::string>{"show 7", "hide 7"}));
    EXPECT_TRUE(device.pending.Empty());
}

TEST(PendingItemMessages, AnOldRemovalStillWaitingDoesNotHideTheItemDescribedAfterIt) {
    // An object's first item goes, and it carries the next one: both messages wait for the object
    // and apply in the order they came, whatever their kinds.
    Device device;
    device.Remove(3);
    device.Describe(3);
    device.shown[3] = true;
    device.pending.Retry();
    EXPECT_TRUE(device.shown[3]);
    EXPECT_EQ(device.applied, (std::vector<std::string>{"hide 3", "show 3"}));
}

TEST(PendingItemMessages, OnlyMessagesOfTheSameObjectWaitForEachOther) {
    Device device;
    device.shown[1] = false;
    device.Describe(2);  // its object is not there yet
    device.Describe(1);  // applies at once
    EXPECT_EQ(device.applied, (std::vector<std::string>{"show 1"}));
    device.Remove(2);
    device.pending.Retry();  // still no object 2: both wait
    EXPECT_EQ(device.pending.Size(), 2u);
    device.shown[2] = false;
    device.pending.Retry();
    EXPECT_EQ(device.applied, (std::vector<std::string>{"show 1", "show 2", "hide 2"}));
    EXPECT_TRUE(device.pending.Empty());
    device.Remove(9);
    device.pending.Clear();
    EXPECT_TRUE(device.pending.Empty());
}

}  // namespace
}  // namespace vm
