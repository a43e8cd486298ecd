// The puppets a joined device shows: they follow what the host replicates and hand their own player's
// blows to the host instead of taking them.

#include "core/records/NetRecords.h"
#include "entities/dummies/EntityDummy.h"

#include "EntityFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace vm {
namespace {

using test::EntityFixture;

// Spawns a puppet: the last argument of ObligateSpawn is true here, where a simulated creature
// gets false. Without data the record keeps its own extra values. The result is null when the body
// is no LivingCreature, so callers check it first.
LivingCreature* Puppet(EntityFixture& f, EntityId kind, int x, int z,
                       std::shared_ptr<std::vector<std::int32_t>> data = nullptr) {
    EntityData record;
    record.SetId(kind);
    record.SetPos({x, 11, z});
    if (data) record.SetAdditionalData(std::move(data));
    Entity* body = f.manager.ObligateSpawn(f.land.At(x, z), record, true);
    f.manager.RunPendingInsertions();
    return dynamic_cast<LivingCreature*>(body);
}

TEST(PuppetTest, OnlyItsOwnPlayersBlowsGoToTheHostAndAnyOtherHitOnlyBlinks) {
    struct Case {
        EntityId kind;
        DamageType type;
        bool handedOver;
    };
    // Kind and damage type decide together: a player's projectile is handed over by a zombie but
    // not by a mummy or a mantis, while the mummy does hand over a direct blow. A blow by
    // ServerPlayer or a blast stays here for the kinds tried.
    const Case cases[] = {
        {EntityId::Zombie, DamageType::Player, true},
        {EntityId::Zombie, DamageType::PlayerProjectile, true},
        {EntityId::Pig, DamageType::Player, true},
        {EntityId::Mummy, DamageType::Player, true},
        {EntityId::Mummy, DamageType::PlayerProjectile, false},
        {EntityId::Mantis, DamageType::PlayerProjectile, false},
        {EntityId::Zombie, DamageType::ServerPlayer, false},
        {EntityId::Sheep, DamageType::Blast, false},
    };
    for (const Case& c : cases) {
        EntityFixture f;
        LivingCreature* puppet = Puppet(f, c.kind, 4, 4);
        ASSERT_NE(puppet, nullptr) << ToString(c.kind);
        EXPECT_TRUE(puppet->IsDummy());
        const float full = puppet->CurHealth();
        std::vector<NetHitData> handed;
        auto hook = puppet->Hited.Subscribe([&](const NetHitData& hit) { handed.push_back(hit); });
        // Drops whatever the spawn may have played, so that the count of exactly one below belongs
        // to the blow.
        f.sounds.clear();
        puppet->ProduceImpact(3, glm::vec3(1, 0, 0), nullptr, c.type);
        const std::string what = std::string(ToString(c.kind)) + " " + std::string(ToString(c.type));
        EXPECT_EQ(puppet->CurHealth(), full) << what << ": a puppet's health is the host's business";
        if (c.handedOver) {
            ASSERT_EQ(handed.size(), 1u) << what;
            EXPECT_EQ(handed[0].DamageType, c.type);
            // The null passed as the third argument arrives as ItemId::Void with decor 0, and the
            // damage goes over whole, 3 for 3.
            EXPECT_EQ(handed[0].ItemId, ItemId::Void);
            EXPECT_EQ(handed[0].DecorId, 0);
            EXPECT_EQ(handed[0].EntityNetworkId, 0);
            EXPECT_FLOAT_EQ(handed[0].Damage, 3);
            EXPECT_FALSE(puppet->IsBlinking()) << what << ": no blink before the host's word";
            EXPECT_TRUE(f.sounds.empty()) << what;
        } else {
            // The two outcomes exclude each other: a blow that is not handed over blinks and
            // sounds at once, since no answer from the host will follow for it.
            EXPECT_TRUE(handed.empty()) << what;
            EXPECT_TRUE(puppet->IsBlinking()) << what;
            ASSERT_EQ(f.sounds.size(), 1u) << what;
            EXPECT_EQ(f.sounds[0].sound, SoundType::Hurt);
        }
    }
}

TEST(PuppetTest, APuppetFollowsTheReplicatedPlaceAndYawAndSimulatesNothing) {
    EntityFixture f;
    LivingCreature* puppet = Puppet(f, EntityId::Cow, 4, 4);
    ASSERT_NE(puppet, nullptr);
    // Hung in the air: a real cow would fall.
    puppet->SetNetTrPosition({6.5f, 20, 4.5f});
    puppet->SetNetPosition({6, 20, 4});
    f.Tick(20);
    EXPECT_EQ(puppet->TrPosition(), glm::vec3(6.5f, 20, 4.5f));
    EXPECT_EQ(puppet->NearestPosition(), Vector3i(6, 20, 4)) << "its cell follows its place";
    EXPECT_EQ(puppet->ActiveAction(), nullptr) << "no behaviour of its own";
}

TEST(PuppetTest, ExtraValuesFromTheHostReachTheKindsThatUseThem) {
    EntityFixture f;
    // The first extra value of a chicken is its egg timer. A simulated chicken would have counted
    // 1234 down to 1194 over the 40 ticks below.
    auto* chicken = dynamic_cast<Chicken*>(
        Puppet(f, EntityId::Chicken, 4, 4,
               std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1234, 0, 0})));
    ASSERT_NE(chicken, nullptr);
    EXPECT_EQ(chicken->EggLay(), 1234);
    f.Tick(40);
    EXPECT_TRUE(f.stacks.empty()) << "a puppet lays no egg";
    EXPECT_EQ(chicken->EggLay(), 1234) << "nor counts down";

    auto* sheep = dynamic_cast<Sheep*>(Puppet(f, EntityId::Sheep, 8, 8));
    ASSERT_NE(sheep, nullptr);
    ASSERT_TRUE(sheep->Wool());
    // AdditionalData returns a reference, so this writes into the sheep's own list, and
    // AdditionalDataChanged then reports it. The write has to come first. In the first value 0
    // means wool and 1 means shorn.
    sheep->AdditionalData()[0] = 1;
    sheep->AdditionalDataChanged();
    EXPECT_FALSE(sheep->Wool()) << "a shorn sheep shows no wool";
}

TEST(PuppetTest, StoredRecordsWithTooFewExtraValuesTakeTheKindsDefaults) {
    EntityFixture f;
    // A sheep stored with its wool state only, a chicken and a lit TNT with none.
    auto* sheep = f.Spawn<Sheep>(EntityId::Sheep, 4, 4,
                                 std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{1}));
    ASSERT_NE(sheep, nullptr);
    // The list of one is filled up to three. The stored 1 keeps its place, so the sheep stays
    // shorn, and the timer takes the kind's full value.
    ASSERT_EQ(sheep->AdditionalData().size(), 3u);
    EXPECT_FALSE(sheep->Wool());
    EXPECT_EQ(sheep->TimeToWool(), Sheep::_timeToWoolValue);
    auto* chicken = f.Spawn<Chicken>(EntityId::Chicken, 8, 8, std::make_shared<std::vector<std::int32_t>>());
    ASSERT_NE(chicken, nullptr);
    // An empty list must not read as a timer of 0; the chicken draws a fresh one of 6000 ticks or
    // more.
    EXPECT_GE(chicken->EggLay(), 6000);
    auto* tnt =
        f.Spawn<PrimedTNT>(EntityId::PrimedTNT, 12, 12, std::make_shared<std::vector<std::int32_t>>());
    ASSERT_NE(tnt, nullptr);
    // The TNT's single value is filled in as well, so code that reads the first one finds it.
    EXPECT_EQ(tnt->AdditionalData().size(), 1u);
}

TEST(PuppetTest, ALitTntsPuppetFlashesButNeverGoesOff) {
    EntityFixture f;
    EntityData record;
    record.SetId(EntityId::PrimedTNT);
    record.SetPos({4, 11, 4});
    record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{5}));
    // Spawned the way Puppet does it, but cast to the dummy's own type, whose two counters are
    // read below. Any other body would make the cast null.
    auto* tnt = dynamic_cast<PrimedTNTDummy*>(f.manager.ObligateSpawn(f.land.At(4, 4), record, true));
    f.manager.RunPendingInsertions();
    ASSERT_NE(tnt, nullptr);
    tnt->SetNetTrPosition({4.5f, 11, 4.5f});
    // Thirty ticks are six times the fuse, enough for a simulated TNT to have gone off.
    f.Tick(30);
    EXPECT_TRUE(f.blasts.empty()) << "its fuse of 5 ticks ran out long ago";
    EXPECT_FALSE(tnt->IsCached());
    // Two separate counts: the one behind the flashing runs with every tick, while the fuse stays
    // at the 5 it was given, because the explosion is the host's to decide.
    EXPECT_EQ(tnt->TicksCounter(), 30) << "it flashes as the host's does";
    EXPECT_EQ(tnt->FuseLeft(), 5);
}

}  // namespace
}  // namespace vm
