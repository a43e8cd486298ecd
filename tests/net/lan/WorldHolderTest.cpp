/*
 * Tests how worlds are announced and found on a local network. The advert's JSON form is checked
 * first. Then a holder is fed adverts by hand under a clock the test controls, to check which ones
 * it lists and for how long. Last, two holders exchange real datagrams over the loopback address.
 * Work on heard adverts and the update event goes through the main thread's queue of the shared
 * ThreadProcessor, so the tests start the pool first and run that queue themselves.
 */
#include "net/lan/WorldHolder.h"

#include "core/threading/ThreadProcessor.h"
#include "net/rpc/Utf16.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace vm {
namespace WorldHolderCases {
namespace {

using namespace std::chrono_literals;

// The port is left at zero when binding, so the system picks a free one, and getsockname reads
// back which. The socket is closed again so that the holders can bind the port, and the number is
// turned from network to host byte order.
int FreeUdpPort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

/// Adverts on the loopback address only, no hop, on a free port.
MulticastManager::Options Loopback(int port) {
    MulticastManager::Options options;
    options.addresses = std::vector<std::string>{"127.0.0.1"};
    options.hops = 0;
    options.port = port;
    return options;
}

// The owner's key is what the tests vary: a holder tells its own worlds from others' by comparing
// it with the player's key.
InitWorldData World(std::int32_t id, const std::string& ownerKey,
                    WorldAccessLevel level = WorldAccessLevel::Public) {
    InitWorldData world;
    world.WorldId = id;
    world.WorldName = "World " + std::to_string(id);
    world.GameType = GameType::Creative;
    world.WorldStatus = WorldStatus::Online;
    world.WorldAccessLevel = level;
    world.Owner = JavaPlayer{"Owner", ownerKey};
    return world;
}

// The identity is a pair of functions, not values. They capture copies, so they outlive the
// arguments given here.
WorldHolder::Identity Player(std::string key, Provider provider = Provider::Google) {
    return {[provider] { return provider; }, [key] { return key; }};
}

TEST(WorldAdvert, TheAdvertIsOneCompactTextWithoutEmptyMembers) {
    SimpleWorldData advert;
    advert.WorldName = "Castle";
    advert.WorldId = 42;
    advert.GameType = GameType::Survival;
    advert.Owner = JavaPlayer{"Ann", "key-a"};
    advert.Provider = Provider::Google;
    // Members that were not set, such as WorldType and WorldStatus, are left out instead of being
    // written as null. The game type is written by name but the provider as a number.
    EXPECT_EQ(
        advert.ToJson(),
        R"({"WorldName":"Castle","WorldId":42,"GameType":"Survival","Owner":{"Name":"Ann","PublicKey":"key-a"},"Provider":1})");
    // The members come in another order here, and reading must not depend on it.
    const SimpleWorldData back = SimpleWorldData::FromJson(
        R"({"Provider":1,"WorldStatus":"Online","Owner":{"PublicKey":"key-a","Name":"Ann"},"WorldId":42,"WorldName":"Castle","WorldType":"Flat"})");
    EXPECT_EQ(back.WorldId, 42);
    EXPECT_EQ(back.WorldType, WorldType::Flat);
    EXPECT_EQ(back.WorldStatus, WorldStatus::Online);
    EXPECT_FALSE(back.GameType.has_value());
    EXPECT_EQ(back.Owner->PublicKey, "key-a");
    EXPECT_THROW(SimpleWorldData::FromJson("not json"), std::invalid_argument);
    // An unknown enum name is an error, like broken JSON, and is not quietly skipped.
    EXPECT_THROW(SimpleWorldData::FromJson(R"({"GameType":"Hardcore"})"), std::invalid_argument);
}

TEST(WorldHolderTest, AWorldHeardIsOfferedForTenSecondsAndOnlyOthersWorldsOfTheSameProviderAreListed) {
    ThreadProcessor::Instance().StarPool();  // the main thread's queue takes tasks
    WorldHolder holder;
    auto now = WorldHolder::Clock::now();
    // The holder reads this local through a reference, so moving it forward ages the entries
    // without waiting.
    holder.SetClock([&] { return now; });
    holder.Init(false, nullptr, Player("me"), Loopback(FreeUdpPort()));
    // Tells the holder that world 7 belongs to this player, which the last advert below depends
    // on.
    holder.OnWorldsFound({World(7, "me")});
    auto heard = [&](std::int32_t id, const std::string& owner, Provider provider = Provider::Google) {
        SimpleWorldData advert;
        advert.WorldId = id;
        advert.WorldName = "Heard " + std::to_string(id);
        advert.WorldStatus = WorldStatus::Online;
        advert.Owner = JavaPlayer{"Other", owner};
        advert.Provider = provider;
        // Handed straight to the holder, so no datagram is involved in this test.
        holder.OnMessageReceived(advert);
    };
    heard(1, "other");
    heard(2, "other", Provider::Apple);  // another sign-in provider
    heard(3, "me");                      // this device's own advert, back
    heard(7, "other");                   // a world this player owns
    ASSERT_EQ(holder.GetLanWorlds().size(), 1u);
    const InitWorldData offered = holder.GetLanWorlds()[0];
    EXPECT_EQ(offered.WorldId, 1);
    EXPECT_EQ(offered.WorldStatus, WorldStatus::Offline) << "the advert's own status is not used";
    ASSERT_TRUE(offered.WorldAccesses && offered.WorldAccesses->size() == 1);
    // The advert's owner becomes the single access entry of the offered world, with the owner's
    // mode.
    EXPECT_EQ((*offered.WorldAccesses)[0].AccessMode, AccessMode::Owner);
    EXPECT_EQ((*offered.WorldAccesses)[0].Player.PublicKey, "other");

    now += 9s;
    EXPECT_EQ(holder.GetLanWorlds().size(), 1u) << "heard 9 s ago";
    heard(4, "third");
    now += 2s;  // world 1 heard 11 s ago, world 4 2 s ago
    const auto listed = holder.GetLanWorlds();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].WorldId, 4);
    // A repeat renews its world in place of the earlier entry.
    heard(4, "third");
    // World 4 was first heard 11 s ago but renewed 9 s ago, so it is still within the ten seconds.
    now += 9s;
    EXPECT_EQ(holder.GetLanWorlds().size(), 1u);
    // Raised on the main thread with the list as it stands then.
    std::vector<std::int32_t> raised;
    auto hook = holder.LanWorldsUpdated.Subscribe([&](const std::vector<InitWorldData>& worlds) {
        raised.clear();
        for (const auto& w : worlds) raised.push_back(w.WorldId);
    });
    // The adverts above only queued their events. The hook was subscribed after them and still
    // hears them, since they are raised here.
    ThreadProcessor::Instance().RunMainThreadQueue(1000);
    EXPECT_EQ(raised, (std::vector<std::int32_t>{4})) << "world 1 left the list with the later advert";
    ThreadProcessor::Instance().StopPool();
}

TEST(WorldHolderTest, OwnWorldsAreAdvertisedOnTheLoopbackAndHeardByAnotherDevice) {
    ThreadProcessor::Instance().StarPool();  // adverts heard are handled on the main thread
    const int port = FreeUdpPort();
    WorldHolder mine;
    WorldHolder other;
    // Both holders use one port, so each one's adverts can reach the other, and its own can come
    // back.
    other.Init(false, nullptr, Player("other"), Loopback(port));
    mine.Init(false, nullptr, Player("me"), Loopback(port));
    ASSERT_TRUE(mine.Multicast()->IsListening());
    mine.Advertise();  // no answer from the service yet: nothing to tell
    // Only world 11 should go out: 12 has another owner's key and 13 has the bad access level.
    mine.OnWorldsFound(
        {World(11, "me"), World(12, "someone else"), World(13, "me", WorldAccessLevel::BadWorld)});
    // A newly created world joins those found earlier without another answer from the service.
    mine.OnWorldCreated(World(14, "me"));
    std::mutex lock;
    std::vector<std::int32_t> seen;
    // The other device's listener takes the adverts; its own list shows them.
    const bool heard = test::WaitFor(
        [&] {
            // Datagrams may be lost, so the adverts are sent again on each try.
            mine.Advertise();
            // Without this run the adverts received would stay in the queue and the other's list
            // would remain empty.
            ThreadProcessor::Instance().RunMainThreadQueue(1000);
            std::vector<std::int32_t> ids;
            for (const InitWorldData& world : other.GetLanWorlds()) ids.push_back(world.WorldId);
            std::lock_guard guard(lock);
            seen = ids;
            return ids.size() >= 2;
        },
        10s, 20ms);
    ASSERT_TRUE(heard);
    // Arrival order is not fixed, so the ids are sorted before comparing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::int32_t>{11, 14})) << "not another's world, nor a bad one";
    EXPECT_TRUE(mine.GetLanWorlds().empty()) << "a device does not list its own adverts";
    mine.StopMulticasting();
    other.StopMulticasting();
    // Runs what was queued before the stop while both holders still exist, and before the pool
    // shared with other tests is stopped.
    ThreadProcessor::Instance().RunMainThreadQueue(1000);
    ThreadProcessor::Instance().StopPool();
}

}  // namespace
}  // namespace WorldHolderCases
}  // namespace vm
