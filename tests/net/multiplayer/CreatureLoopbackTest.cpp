// A real host, in this process as the headless host runs it (the engine's null back ends, the host's
// scenes, a flat survival world), with players that speak the protocol by hand over loopback: the
// creatures the host runs reach them as replicated objects, their blows and falls go back as commands,
// and what the host decides is read off the wire.

#include "HostedWorld.h"

#include "blocks/Block.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/scene/Stage.h"
#include "entities/actions/CreatureAction.h"
#include "entities/core/LivingCreature.h"
#include "entities/hostile/Creeper.h"
#include "entities/hostile/Spider.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerServer.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/NetworkTransport.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "net/rpc/RpcServer.h"
#include "net/rpc/RpcTestSupport.h"
#include "online/PostgreLogUtility.h"
#include "players/PlayerServer.h"
#include "support/WaitFor.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>

namespace vm {
namespace CreatureLoopbackCases {
namespace {

using rpc::test::RawPlayer;

using Call = test::HostCall;
using test::CallsOf;

/// A creature as a player's device knows it: only the replicated values it was sent, applied in order.
struct Shown {
    std::int32_t extra[3] = {0, 0, 0};
    AnimantionType animation = AnimantionType::Stop;
    EntityId kind = EntityId::NotSet;
    bool inited = false;
    Vector3i cell{0, -1, 0};
    float yaw = 0;
    Vector3f place{0, -1, 0};
    std::vector<AnimantionType> animations;                   // every animation value received, in order
    std::vector<EntityId> kinds;                              // every kind value received, in order
    std::vector<std::pair<EntityId, AnimantionType>> states;  // kind and animation after each record
};

/// The replicated values a player heard for one network id, decoded by the variables' name order.
Shown ShownTo(const RawPlayer& raw, std::int32_t networkId) {
    Shown shown;
    for (const auto& packet : raw.packets) {
        if (packet.Command != rpc::RpcCommands::RpcSyncServerObjectVars || packet.Data.empty()) continue;
        const rpc::NetArg decoded = rpc::CustomSerializer::Deserialize(packet.Data[0]);
        const auto* list = rpc::ArgAs<std::vector<rpc::SyncVarData>>(decoded);
        if (list == nullptr) continue;
        for (const auto& record : *list) {
            if (record.NetworkId != networkId || record.Data.empty()) continue;
            const rpc::NetArg maskArg = rpc::CustomSerializer::Deserialize(record.Data[0]);
            const auto* mask = rpc::ArgAs<std::int32_t>(maskArg);
            if (mask == nullptr) continue;
            std::size_t next = 1;
            for (int bit = 0; bit < 9 && next < record.Data.size(); ++bit) {
                if ((*mask & (1 << bit)) == 0) continue;
                const rpc::NetArg value = rpc::CustomSerializer::Deserialize(record.Data[next++]);
                if (bit < 3) shown.extra[bit] = *rpc::ArgAs<std::int32_t>(value);
                if (bit == 3)
                    shown.animations.push_back(shown.animation = *rpc::ArgAs<AnimantionType>(value));
                if (bit == 4) shown.kinds.push_back(shown.kind = *rpc::ArgAs<EntityId>(value));
                if (bit == 5) shown.inited = *rpc::ArgAs<bool>(value);
                if (bit == 6) shown.cell = *rpc::ArgAs<Vector3i>(value);
                if (bit == 7) shown.yaw = *rpc::ArgAs<float>(value);
                if (bit == 8) shown.place = *rpc::ArgAs<Vector3f>(value);
            }
            shown.states.emplace_back(shown.kind, shown.animation);
        }
    }
    return shown;
}

class CreatureLoopback : public test::HostedWorld {
  protected:
    CreatureLoopback() {
        worldName = "Creatures";
        seed = 4343;
        nameA = "Ada";
        distanceB = 5;
        emptyNewBackpacks = true;
    }

    void BeforePlayers() override {
        ASSERT_TRUE(Run([] { return ServiceLocator::Instance()->SpawnManager() != nullptr; }));
        ASSERT_NE(dynamic_cast<SpawnManagerServer*>(ServiceLocator::Instance()->SpawnManager()), nullptr);
        // Only the creatures a test makes.
        Spawner().DisableSpawn = true;
    }
    void SetUp() override {
        HostedWorld::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Run([] { return ServiceLocator::Instance()->World()->WorldBuilded(); }));
    }

    static SpawnManagerServer& Spawner() {
        return *dynamic_cast<SpawnManagerServer*>(ServiceLocator::Instance()->SpawnManager());
    }
    static World& GetWorld() { return *ServiceLocator::Instance()->World(); }
    /// Waits until the work queued for the host's main thread before now has run: a job queued after it
    /// runs after it.
    void QueuedWorkDone() {
        auto done = std::make_shared<bool>(false);
        GetWorld().QueueOnMainThread([done] { *done = true; });
        ASSERT_TRUE(Run([&] { return *done; }));
    }

    /// The cell above the flat land at a column, once the host has built it.
    Vector3i Ground(int x, int z) {
        int top = -1;
        // The land comes from the workers: the host's clock follows the wall's meanwhile, or a slowed
        // machine's wait would pass for minutes of players standing still, and the host would send
        // them away (and let its creatures go with them).
        Run(
            [&] {
                for (int y = 127; y > 0 && top < 0; --y)
                    if (GetWorld().GetBlock(Vector3i(x, y, z)).GetBlock().IsCollider()) top = y;
                return top >= 0;
            },
            std::chrono::seconds(60), HostClock::Wall);
        EXPECT_GE(top, 0) << "the host built no land at " << x << " " << z;
        return {x, top + 1, z};
    }

    /// Asks the host's registry for a creature and waits until its object carries it, made and set up.
    EntityNetworkBehaviour* Spawn(EntityId kind, Vector3i at) {
        EntityData record;
        record.SetId(kind);
        record.SetPos(at);
        return Spawn(record);
    }
    EntityNetworkBehaviour* Spawn(const EntityData& record) {
        const Vector3i at = record.Pos();
        Chunk* chunk = GetWorld().GetChunk(at.x, at.z);
        EXPECT_NE(chunk, nullptr);
        if (chunk == nullptr) return nullptr;
        const std::size_t before = Bound().size();
        Spawner().SpawnEntity(*chunk, record, MobType::None, false);
        EntityNetworkBehaviour* found = nullptr;
        Run([&] {
            const auto bound = Bound();
            if (bound.size() > before) found = bound.back();
            return found != nullptr;
        });
        return found;
    }
    /// The objects that carry a creature now, in the order they were made.
    static std::vector<EntityNetworkBehaviour*> Bound() {
        std::vector<EntityNetworkBehaviour*> bound;
        for (EntityNetworkBehaviour* behaviour : Spawner().NetworkEntities())
            if (behaviour->Inited() && behaviour->Entity() != nullptr) bound.push_back(behaviour);
        return bound;
    }
    static LivingCreature* Creature(EntityNetworkBehaviour* behaviour) {
        return behaviour ? dynamic_cast<LivingCreature*>(behaviour->Entity()) : nullptr;
    }
    /// The health of the creature that a network id names while the host still carries it; 0 once it
    /// is gone (a dead creature's body is freed a few ticks later, so a pointer kept to it may dangle).
    static float HealthOf(std::int32_t networkId) {
        for (EntityNetworkBehaviour* behaviour : Bound())
            if (behaviour->NetworkId() == networkId && !behaviour->IsReleased())
                if (LivingCreature* creature = Creature(behaviour)) return creature->CurHealth();
        return 0;
    }
};

TEST_F(CreatureLoopback, ACreatureOfTheHostReachesEveryPlayerAndItsDeathClearsItThere) {
    const Vector3i at = Ground(8, 8);
    EntityNetworkBehaviour* pig = Spawn(EntityId::Pig, at);
    ASSERT_NE(pig, nullptr);
    const std::int32_t id = pig->NetworkId();
    for (RawPlayer* raw : {&a, &b}) {
        ASSERT_TRUE(Run([&] {
            const Shown shown = ShownTo(*raw, id);
            return shown.kind == EntityId::Pig && shown.inited;
        })) << raw->own.UserId
            << " never heard of the pig";
        const Shown shown = ShownTo(*raw, id);
        EXPECT_LE(std::abs(shown.cell.x - at.x) + std::abs(shown.cell.z - at.z), 8)
            << "it may have walked a little";
        EXPECT_TRUE(std::isfinite(shown.place.x) && std::isfinite(shown.place.y) &&
                    std::isfinite(shown.place.z));
    }
    // Each player is told of its object once; the announcement may come after the values it heard.
    auto announced = [&](const RawPlayer& raw) {
        return std::count_if(raw.packets.begin(), raw.packets.end(), [&](const rpc::OrvikPacket& packet) {
            return packet.Command == rpc::RpcCommands::RpcCreateServerObject && !packet.Data.empty() &&
                   rpc::OrvikSerializer::DeserializeAs<rpc::SpawnableObject>(packet.Data[0]).NetworkId == id;
        });
    };
    ASSERT_TRUE(Run([&] { return announced(a) > 0 && announced(b) > 0; }));
    EXPECT_EQ(announced(a), 1);
    EXPECT_EQ(announced(b), 1);

    // It dies on the host: the players see it fall dead, then its object is cleared for reuse.
    Creature(pig)->ProduceImpact(1000, glm::vec3(0), nullptr, DamageType::Natural);
    ASSERT_TRUE(Run(
        [&] { return ShownTo(a, id).kind == EntityId::NotSet && ShownTo(b, id).kind == EntityId::NotSet; }));
    for (RawPlayer* raw : {&a, &b}) {
        const Shown shown = ShownTo(*raw, id);
        ASSERT_FALSE(shown.animations.empty());
        EXPECT_NE(std::find(shown.animations.begin(), shown.animations.end(), AnimantionType::Dead),
                  shown.animations.end())
            << "the death is shown before the creature goes";
        EXPECT_EQ(shown.cell, Vector3i(0, -1, 0));
        EXPECT_EQ(shown.extra[0], -1);
        EXPECT_EQ(shown.extra[1], -1);
        EXPECT_EQ(shown.extra[2], -1);
        EXPECT_FALSE(shown.inited);
    }
    ASSERT_TRUE(Run([&] { return Spawner().ReleasedCount() == 1; }));
    const std::vector<EntityNetworkBehaviour*> released = Spawner().NetworkEntities();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_FALSE(released[0]->Object().ActiveSelf()) << "a released object rests inactive";

    // The next creature takes the released object: no new object reaches the players.
    const std::size_t objects = a.Count(rpc::RpcCommands::RpcCreateServerObject);
    EntityNetworkBehaviour* cow = Spawn(EntityId::Cow, at);
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->NetworkId(), id);
    EXPECT_EQ(Spawner().ReleasedCount(), 0u);
    EXPECT_TRUE(cow->Object().ActiveSelf());
    ASSERT_TRUE(Run([&] { return ShownTo(a, id).kind == EntityId::Cow; }));
    EXPECT_EQ(a.Count(rpc::RpcCommands::RpcCreateServerObject), objects);

    // Released and unused for more than half a minute, it goes from every peer; a little less, it stays.
    Spawner().DisposeEntity(*cow->Entity(), true);
    ASSERT_TRUE(Run([&] { return Spawner().ReleasedCount() == 1; }));
    const auto now = std::chrono::steady_clock::now();
    Spawner().RetireReleased(now + std::chrono::seconds(29));
    EXPECT_EQ(Spawner().NetworkEntities().size(), 1u);
    Spawner().RetireReleased(now + std::chrono::milliseconds(30500));
    EXPECT_TRUE(Spawner().NetworkEntities().empty());
    ASSERT_TRUE(Run([&] { return b.Count(rpc::RpcCommands::RpcDestroyServerObject) > 0; }));
}

// A creature's object let go while it lies dead, and the next creature asked for before the host's next
// round of values: every player hears the object empty before it carries the next one, and the next one
// standing, not the fall of the one before.
TEST_F(CreatureLoopback, AnObjectLetGoIsHeardEmptyBeforeItCarriesTheNextCreatureAndNotItsFall) {
    const Vector3i at = Ground(8, 8);
    EntityNetworkBehaviour* pig = Spawn(EntityId::Pig, at);
    ASSERT_NE(pig, nullptr);
    const std::int32_t id = pig->NetworkId();
    Creature(pig)->ProduceImpact(1000, glm::vec3(0), nullptr, DamageType::Natural);
    // The host's object shows the fall from its next frame, while the body lies dead.
    ASSERT_TRUE(Run([&] { return pig->AnimationType() == AnimantionType::Dead || pig->IsReleased(); }));
    ASSERT_FALSE(pig->IsReleased()) << "the body still lies dead on the host";
    // Between two of the host's frames: the body goes, and the next creature is asked for.
    Spawner().DisposeEntity(*pig->Entity(), true);
    EntityData record;
    record.SetId(EntityId::Cow);
    record.SetPos(at);
    Spawner().SpawnEntity(*GetWorld().GetChunk(at.x, at.z), record, MobType::None, false);
    // The host's queued work of the release and of the next creature, before its next round of values.
    ThreadProcessor& threads = ThreadProcessor::Instance();
    for (int i = 0; i < 100 && threads.GetTaskCount(Priority::MainThread) > 0; ++i)
        threads.RunMainThreadQueue(threads.CurrentTime());
    ASSERT_EQ(threads.GetTaskCount(Priority::MainThread), 0u);
    ASSERT_TRUE(Run([&] {
        const auto bound = Bound();
        return std::any_of(bound.begin(), bound.end(), [](EntityNetworkBehaviour* behaviour) {
            return behaviour->EntityId() == EntityId::Cow;
        });
    }));
    const std::int32_t cow = [] {
        for (EntityNetworkBehaviour* behaviour : Bound())
            if (behaviour->EntityId() == EntityId::Cow) return behaviour->NetworkId();
        return 0;
    }();
    ASSERT_TRUE(Run([&] {
        const Shown toA = ShownTo(a, cow), toB = ShownTo(b, cow);
        return toA.kind == EntityId::Cow && toA.inited && toB.kind == EntityId::Cow && toB.inited;
    }));
    for (RawPlayer* raw : {&a, &b}) {
        for (const std::int32_t object : {id, cow}) {
            const Shown shown = ShownTo(*raw, object);
            for (std::size_t i = 1; i < shown.kinds.size(); ++i)
                EXPECT_TRUE(shown.kinds[i - 1] == shown.kinds[i] || shown.kinds[i - 1] == EntityId::NotSet ||
                            shown.kinds[i] == EntityId::NotSet)
                    << raw->own.UserId << " heard object " << object << " go from kind "
                    << static_cast<int>(shown.kinds[i - 1]) << " to " << static_cast<int>(shown.kinds[i])
                    << " with no release between";
            for (const auto& [kind, animation] : shown.states)
                EXPECT_FALSE(kind == EntityId::Cow && animation == AnimantionType::Dead)
                    << raw->own.UserId << " heard the cow lying dead";
        }
    }
}

TEST_F(CreatureLoopback, APlayerWhoJoinsLaterHearsEveryCreatureWhole) {
    const Vector3i at = Ground(8, 8);
    EntityNetworkBehaviour* sheep = Spawn(EntityId::Sheep, at);
    ASSERT_NE(sheep, nullptr);
    ASSERT_TRUE(Run([&] { return ShownTo(a, sheep->NetworkId()).inited; }));
    RawPlayer late{TransportLayerProviderType::Udp, "740003"};
    late.Connect(Server());
    ASSERT_TRUE(Run([&] {
        late.Poll();
        return late.Greeted();
    }));
    late.SendHandshake(late.own, 7400013);
    NetLoadWorldData request;
    request.PlayerData = std::make_shared<PlayerData>();
    request.Settings.RenderDistance = 3;
    ASSERT_TRUE(Run([&] {
        late.Poll();
        return Host(late.own.UserId) != nullptr;
    }));
    late.Send("CmdConnectPlayer", {rpc::MakeArg(request)});
    ASSERT_TRUE(Run([&] {
        late.Poll();
        const Shown shown = ShownTo(late, sheep->NetworkId());
        return shown.kind == EntityId::Sheep && shown.inited;
    }));
    // The sheep's wool, colour and regrowth go with it.
    const Shown shown = ShownTo(late, sheep->NetworkId());
    const auto& values = sheep->Entity()->AdditionalData();
    ASSERT_EQ(values.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown.extra[i], values[static_cast<std::size_t>(i)]);
    late.rpc->Disconnect();
}

/// A blow a player's device reports, as it would send it.
NetHitData Blow(std::int32_t networkId, float damage, DamageType type = DamageType::Player) {
    NetHitData hit;
    hit.EntityNetworkId = networkId;
    hit.Damage = damage;
    hit.Dir = {1, 0, 0};
    hit.ItemId = ItemId::Void;
    hit.DamageType = type;
    return hit;
}

TEST_F(CreatureLoopback, ABlowOfAJoinedPlayerHurtsTheCreatureOnceAndEveryPlayerSeesTheHit) {
    EntityNetworkBehaviour* shared = Spawn(EntityId::Cow, Ground(8, 8));
    ASSERT_NE(shared, nullptr);
    LivingCreature* cow = Creature(shared);
    const float full = cow->CurHealth();
    const std::int32_t id = shared->NetworkId();

    NetHitData nan = Blow(id, 1), far = Blow(id, 1), none = Blow(id + 1, 1);
    nan.Damage = std::numeric_limits<float>::quiet_NaN();
    far.Dir.y = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<const char*, NetHitData>> refused = {
        {"a damage that is no number", nan},
        {"a direction at infinity", far},
        {"a healing blow", Blow(id, -5)},
        {"more than a bare hand deals", Blow(id, 50)},
        {"a blast", Blow(id, 1, DamageType::Blast)},
        {"the host's own report of a blow", Blow(id, 1, DamageType::ServerPlayer)},
        {"a creature there is not", none},
    };
    for (const auto& [what, hit] : refused) a.Send("CmdHit", {rpc::MakeArg(hit)});
    Echo();
    EXPECT_EQ(cow->CurHealth(), full) << "a refused blow changed the creature";
    EXPECT_TRUE(CallsOf(b, "RpcHit").empty());

    a.Send("CmdHit", {rpc::MakeArg(Blow(id, 1))});
    ASSERT_TRUE(Run([&] { return !CallsOf(a, "RpcHit").empty() && !CallsOf(b, "RpcHit").empty(); }));
    EXPECT_EQ(cow->CurHealth(), full - 1);
    for (RawPlayer* raw : {&a, &b}) {
        const auto calls = CallsOf(*raw, "RpcHit");
        ASSERT_EQ(calls.size(), 1u) << raw->own.UserId;
        const auto* hit = rpc::ArgAs<NetHitData>(calls[0].args[0]);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->EntityNetworkId, id);
        EXPECT_EQ(hit->DamageType, DamageType::ServerPlayer) << "the devices blink on the host's report only";
        EXPECT_FLOAT_EQ(hit->Damage, 1);
        EXPECT_EQ(hit->ItemId, ItemId::Void);
    }
    // With a sword in hand the blow may be a sword's.
    ItemPtr sword = ItemSet::GetItemClone(ItemId::Diamond_Sword, 0);
    Player(kA)->TakeItemToBackpack(*sword);
    Echo();
    const int slot = Player(kA)->Hotbar().GetSlot(Player(kA)->Backpack().GetItems().front().get());
    a.Send("CmdSelectHotbarSlot", {rpc::MakeArg(static_cast<std::int32_t>(slot))});
    ASSERT_TRUE(Run([&] { return Player(kA)->ItemInHand() != nullptr; }));
    // The blow is sent again until the creature's pause between hits is over and it lands; on a slow
    // host several ticks pass in a frame, so no blow follows once one has landed.
    int tries = 0;
    ASSERT_TRUE(Run([&] {
        if (HealthOf(id) == full - 1 && tries++ % 5 == 0) a.Send("CmdHit", {rpc::MakeArg(Blow(id, 5))});
        return CallsOf(b, "RpcHit").size() >= 2;
    }));
    EXPECT_LT(HealthOf(id), full - 1);
}

TEST_F(CreatureLoopback, AHostileOfAHostWithNoPlayerOfItsOwnHuntsTheNearestJoinedPlayer) {
    // Ada goes twenty blocks off, past a lion's chase; Bo stays where both came in.
    const Vector3i far = Ground(8, 28);
    MoveTo(a, glm::vec3(8.5f, static_cast<float>(far.y) + 0.9f, 28.5f));
    const int adaFull = Player(kA)->PlayerStats().Health();
    const int boFull = Player(kB)->PlayerStats().Health();
    EntityNetworkBehaviour* lion = Spawn(EntityId::Lion, Ground(11, 8));
    ASSERT_NE(lion, nullptr);
    // Bo takes a step, three blocks from the lion.
    const Vector3i near = Ground(8, 9);
    MoveTo(b, glm::vec3(8.5f, static_cast<float>(near.y) + 0.9f, 9.5f));
    ASSERT_TRUE(Run([&] { return Player(kB) != nullptr && Player(kB)->PlayerStats().Health() < boFull; }))
        << "the host's creatures hunt no joined player";
    ASSERT_NE(Player(kA), nullptr);
    EXPECT_EQ(Player(kA)->PlayerStats().Health(), adaFull) << "the player out of its reach is left alone";
    // Bo's device is told of a lion's blow.
    ASSERT_TRUE(Run([&] {
        for (const Call& call : CallsOf(b, "RpcReceiveDamage"))
            if (call.target == kB && *rpc::ArgAs<DamageType>(call.args[0]) == DamageType::Lion) return true;
        return false;
    }));
}

TEST_F(CreatureLoopback, ASkeletonsArrowsHurtAJoinedPlayerInsteadOfLandingAtItsFeet) {
    // Night, so that the skeleton does not burn; Ada goes twenty blocks off, Bo stays in its reach.
    Run([] {
        ServiceLocator::Instance()->StageEvents()->SetTime(15000);
        return true;
    });
    const Vector3i far = Ground(8, 28);
    MoveTo(a, glm::vec3(8.5f, static_cast<float>(far.y) + 0.9f, 28.5f));
    const Vector3i near = Ground(8, 9);
    MoveTo(b, glm::vec3(8.5f, static_cast<float>(near.y) + 0.9f, 9.5f));
    const int boFull = Player(kB)->PlayerStats().Health();
    EntityNetworkBehaviour* skeleton = Spawn(EntityId::Skeleton, Ground(8, 2));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_TRUE(Run([&] { return Player(kB) != nullptr && Player(kB)->PlayerStats().Health() < boFull; }))
        << "the skeleton's arrows do not hurt the joined player";
    ASSERT_TRUE(Run([&] {
        for (const Call& call : CallsOf(b, "RpcReceiveDamage"))
            if (call.target == kB && *rpc::ArgAs<DamageType>(call.args[0]) == DamageType::Skeleton)
                return true;
        return false;
    }));
}

TEST_F(CreatureLoopback, ACreatureThatHeedsAPlayerHeedsEachJoinedOneOnAHostWithNoneOfItsOwn) {
    // Ada goes twenty blocks off; everything happens around Bo.
    const Vector3i far = Ground(8, 28);
    MoveTo(a, glm::vec3(8.5f, static_cast<float>(far.y) + 0.9f, 28.5f));

    // Bo's spider follows Bo and stays Bo's.
    EntityData spiderRecord;
    spiderRecord.SetId(EntityId::Spider);
    spiderRecord.SetPos(Ground(11, 8));
    spiderRecord.SetStrData(std::make_shared<std::string>(kB));
    auto* spider = dynamic_cast<Spider*>(Creature(Spawn(spiderRecord)));
    ASSERT_NE(spider, nullptr);
    ASSERT_TRUE(Run([&] {
        const CreatureAction* action = spider->ActiveAction();
        return action != nullptr && action->ToString() == "FollowOwnerCreatureAction";
    })) << "the spider never followed its owner";
    ASSERT_TRUE(spider->OwnerId().has_value());
    EXPECT_EQ(*spider->OwnerId(), kB) << "a joined owner is one of the game's players";

    // A creeper's fuse lit beside Bo burns down: the player within its reach keeps it going.
    EntityNetworkBehaviour* shownCreeper = Spawn(EntityId::Creeper, Ground(10, 10));
    auto* creeper = dynamic_cast<Creeper*>(Creature(shownCreeper));
    ASSERT_NE(creeper, nullptr);
    creeper->Fuse(Creeper::DEFAULT_FUSE_TIME);
    int lowest = Creeper::DEFAULT_FUSE_TIME;
    // Until the blast takes the creeper away, or the fuse has burnt half down.
    Run([&] {
        const bool there = shownCreeper->Entity() == creeper;
        if (there) lowest = std::min(lowest, creeper->FuseCounter());
        return !there || lowest < Creeper::DEFAULT_FUSE_TIME / 2;
    });
    EXPECT_LT(lowest, Creeper::DEFAULT_FUSE_TIME / 2) << "the fuse went out beside a joined player";

    // Bo milks a cow: the bucket in Bo's hand on the host becomes a bucket of milk.
    EntityNetworkBehaviour* shownCow = Spawn(EntityId::Cow, Ground(6, 8));
    ASSERT_NE(shownCow, nullptr);
    ItemPtr bucket = ItemSet::GetItemClone(ItemId::Bucket, 0);
    Player(kB)->TakeItemToBackpack(*bucket);
    Echo();
    const int slot = Player(kB)->Hotbar().GetSlot(Player(kB)->Backpack().GetItems().front().get());
    b.Send("CmdSelectHotbarSlot", {rpc::MakeArg(static_cast<std::int32_t>(slot))});
    ASSERT_TRUE(Run([&] { return Player(kB)->ItemInHand() != nullptr; }));
    NetHitData tap = Blow(shownCow->NetworkId(), 1);
    tap.ItemId = ItemId::Bucket;
    b.Send("CmdHit", {rpc::MakeArg(tap)});
    auto holds = [&](ItemId id) {
        int count = 0;
        for (const ItemPtr& stack : Player(kB)->Backpack().GetItems())
            if (stack->ItemId() == id) count += stack->StackCount();
        return count;
    };
    ASSERT_TRUE(Run([&] { return holds(ItemId::Milk_Bucket) == 1; })) << "no milk for a joined player";
    EXPECT_EQ(holds(ItemId::Bucket), 0);
}

TEST_F(CreatureLoopback, CapsAreCountedOverEachPlayersOwnWindow) {
    // A's window is 3 columns wide, B's 5; both hold the spawn's column.
    ASSERT_TRUE(Run([] {
        const auto windows = NetworkServiceLocator::I().PlayerManager().ChunkInterestSnapshot();
        return windows->size() == 2;
    }));
    Chunk* shared = GetWorld().GetChunk(8, 8);
    ASSERT_NE(shared, nullptr);
    // Six animals over three columns of A's window: A is at its cap of 2 x 3, B below its 2 x 5.
    for (int column = 0; column < 3; ++column) {
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(Spawn(EntityId::Pig, Ground(16 * column - 10 + 4 * i, 8)), nullptr);
    }
    const auto windows = NetworkServiceLocator::I().PlayerManager().GetPlayersByChunkPos(shared->Origin());
    ASSERT_EQ(windows.size(), 2u);
    std::map<std::string, int> counts;
    for (const ChunkInterest& window : windows)
        counts[window.Id] = Spawner().PlayerMobsCount(window, MobType::Animal);
    EXPECT_EQ(counts[kA], 6);
    EXPECT_EQ(counts[kB], 6);
    EXPECT_FALSE(Spawner().CanSpawn(*shared, MobType::Animal)) << "A has no room, though B has";

    // A spawner still serves animals below each player's cap plus its view distance.
    EntityData record;
    record.SetId(EntityId::Chicken);
    record.SetPos(Ground(8, 8));
    int served = 0;
    const auto countedForA = [&] {
        for (const ChunkInterest& window :
             NetworkServiceLocator::I().PlayerManager().GetPlayersByChunkPos(shared->Origin()))
            if (window.Id == kA) return Spawner().PlayerMobsCount(window, MobType::Animal);
        return -1;
    };
    for (int i = 0; i < 5; ++i) {
        // Each one is counted once it stands in the registry, before the next is asked for.
        Spawner().SpawnEntityByPlayer(*shared, record, [&] { ++served; });
        ASSERT_TRUE(Run([&] { return countedForA() == 6 + served; })) << "a served animal stands";
    }
    EXPECT_EQ(served, 3) << "2 x 3 + 3 for A";

    // A kind no world holds is refused and logged; a fish kind from a spawner quietly.
    record.SetId(EntityId::Horse);
    const std::size_t objects = Spawner().NetworkEntities().size();
    Spawner().SpawnEntity(*shared, record, MobType::None, false);
    record.SetId(EntityId::PeacefulFish);
    Spawner().SpawnEntityByPlayer(*shared, record, [&] { ++served; });
    QueuedWorkDone();
    EXPECT_EQ(Spawner().NetworkEntities().size(), objects);
    EXPECT_EQ(served, 3);
}

TEST_F(CreatureLoopback, FallsAndBlowsBetweenPlayersAreTheHostsToApplyAndEveryoneSeesADeath) {
    KeepFromHealing(kA);
    KeepFromHealing(kB);
    const int full = Player(kA)->PlayerStats().Health();
    const std::vector<std::pair<const char*, float>> refused = {
        {"no number", std::numeric_limits<float>::quiet_NaN()},
        {"a healing fall", -5.0f},
        {"a fall from above the sky", 1e9f},
    };
    for (const auto& [what, damage] : refused) a.Send("CmdFallingDamage", {rpc::MakeArg(damage)});
    Echo();
    EXPECT_EQ(Player(kA)->PlayerStats().Health(), full);
    EXPECT_TRUE(CallsOf(b, "RpcReceiveDamage").empty());

    a.Send("CmdFallingDamage", {rpc::MakeArg(3.0f)});
    ASSERT_TRUE(Run([&] { return Player(kA)->PlayerStats().Health() == full - 3; }));
    ASSERT_TRUE(Run([&] { return !CallsOf(b, "RpcReceiveDamage").empty(); }));
    const Call shown = CallsOf(b, "RpcReceiveDamage").front();
    EXPECT_EQ(shown.target, kA);
    EXPECT_EQ(*rpc::ArgAs<DamageType>(shown.args[0]), DamageType::Falling);

    // A's blows at B: refused beyond a bare hand, taken within it, each shown with A's name.
    NetHitData blow;
    blow.PlayerId = kB;
    blow.Damage = 30;
    blow.Dir = {0, 0, 1};
    blow.ItemId = ItemId::Void;
    blow.DamageType = DamageType::ServerPlayer;
    a.Send("CmdHitPlayer", {rpc::MakeArg(blow)});
    Echo();
    EXPECT_EQ(Player(kB)->PlayerStats().Health(), full);
    blow.Damage = 1;
    int sent = 0;
    ASSERT_TRUE(Run([&] {
        if (Player(kB)->PlayerStats().Health() > 0 && sent++ % 5 == 0)
            a.Send("CmdHitPlayer", {rpc::MakeArg(blow)});
        return Player(kB)->IsDead();
    }));
    ASSERT_TRUE(
        Run([&] { return !CallsOf(a, "RpcPlayerDead").empty() && !CallsOf(b, "RpcPlayerDead").empty(); }));
    const Call dead = CallsOf(a, "RpcPlayerDead").front();
    EXPECT_EQ(dead.target, kB);
    EXPECT_EQ(*rpc::ArgAs<std::int32_t>(dead.args[0]), static_cast<std::int32_t>(DamageType::ServerPlayer));
    bool named = false;
    for (const Call& call : CallsOf(a, "RpcReceiveDamage"))
        if (call.target == kB && *rpc::ArgAs<std::string>(call.args[1]) == "Ada") named = true;
    EXPECT_TRUE(named) << "the damage display names the attacker";
    // The death is put down to A, and a fall after A's blow would not be.
    EXPECT_EQ(Player(kB)->KillerOf(DamageType::ServerPlayer).PlayerId, kA);
    EXPECT_TRUE(Player(kB)->KillerOf(DamageType::Falling).PlayerId.empty());
}

TEST_F(CreatureLoopback, InAWorldTheServiceNoLongerOffersBlowsBetweenPlayersHurtAndShowNothing) {
    Host(kB)->NetWorldData().World->WorldAccessLevel = WorldAccessLevel::BadWorld;
    KeepFromHealing(kB);
    const int full = Player(kB)->PlayerStats().Health();
    NetHitData blow;
    blow.PlayerId = kB;
    blow.Damage = 1;
    blow.Dir = {0, 0, 1};
    blow.ItemId = ItemId::Void;
    // As the device reports a blow at a player, and as a forger might, as a creature's or a shot's.
    for (const DamageType kind :
         {DamageType::ServerPlayer, DamageType::Player, DamageType::PlayerProjectile}) {
        blow.DamageType = kind;
        for (int i = 0; i < 5; ++i) a.Send("CmdHitPlayer", {rpc::MakeArg(blow)});
    }
    Echo();
    // Only blows between players are off: a fall still hurts, and is shown.
    b.Send("CmdFallingDamage", {rpc::MakeArg(2.0f)});
    ASSERT_TRUE(Run([&] { return !CallsOf(a, "RpcReceiveDamage").empty(); }));
    EXPECT_EQ(Player(kB)->PlayerStats().Health(), full - 2);
    for (const Call& call : CallsOf(a, "RpcReceiveDamage"))
        EXPECT_EQ(*rpc::ArgAs<DamageType>(call.args[0]), DamageType::Falling);
}

}  // namespace
}  // namespace CreatureLoopbackCases
}  // namespace vm
