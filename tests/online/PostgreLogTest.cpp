/*
 * Checks the JSON text of the server's event records. Each test builds a record, turns it into
 * text with `ToJson` and parses it back, so it sees the member names and values a reader would
 * get. Which members are absent matters as much as what the others hold.
 */
#include "online/PostgreLogUtility.h"

#include "net/multiplayer/TickNetworkBehaviour.h"
#include "online/ServiceJson.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vm::PostgreLoger {
namespace {

using Json = nlohmann::json;

// Stands for no creature; a death record made with it carries no `EnemyType`.
constexpr EntityId kNoCreature = static_cast<EntityId>(0);

// The three cases trace the choice: a zombie gives `EnemyType` and no `EnemyId`, player `k2` gives
// `EnemyId` and no `EnemyType`, and with neither an empty `EnemyId` is still written.
TEST(ServerEventLog, ADeathNamesEitherTheCreatureOrThePlayerThatCausedIt) {
    struct Case {
        const char* name;
        std::string enemyId;
        EntityId creature;
        std::optional<ItemId> weapon;
        const char* enemyType;  // null: no member
        const char* enemy;      // null: no member
    };
    for (const Case& c : std::initializer_list<Case>{
             Case{"a creature", "", EntityId::Zombie, std::nullopt, "Zombie", nullptr},
             Case{"a player", "k2", kNoCreature, ItemId::Iron_Sword, nullptr, "k2"},
             Case{"neither", "", kNoCreature, std::nullopt, nullptr, ""}}) {
        const Json json = Json::parse(ToJson(PostgreLogUtility::DeathRecord(
            "key", 1, 2, 3, c.enemyId, DamageType::Mob, c.creature, c.weapon)));
        EXPECT_EQ(json["Action"], "Death") << c.name;
        EXPECT_EQ(json["DamageType"], "Mob") << c.name;
        EXPECT_EQ(json["PosY"], 2) << c.name;
        EXPECT_EQ(json.contains("EnemyType"), c.enemyType != nullptr) << c.name;
        // The parsed object is const, and reading a missing member of a const object is not
        // allowed, so the value is looked at only where one is expected.
        if (c.enemyType) {
            EXPECT_EQ(json["EnemyType"], c.enemyType) << c.name;
        }
        EXPECT_EQ(json.contains("EnemyId"), c.enemy != nullptr) << c.name;
        if (c.enemy) {
            EXPECT_EQ(json["EnemyId"], c.enemy) << c.name;
        }
        EXPECT_EQ(json.contains("WeaponType"), c.weapon.has_value()) << c.name;
    }
}

TEST(ServerEventLog, RecordsCarryTheirKindByNameAndTheirTimeInUtc) {
    // The record takes its time between this reading and `after`. Both bounds are inclusive, since
    // all three may fall on the same tick.
    const std::int64_t before = TickNetworkBehaviour::UtcTicksNow();
    PostgreHitEntityData hit(PostgreAction::HitEntity, "key", 4, 5, 6);
    hit.EntityId = "Zombie";
    const Json json = Json::parse(ToJson(hit));
    EXPECT_EQ(json["Action"], "HitEntity");
    EXPECT_FALSE(json.contains("WeaponType")) << "an empty hand names no weapon";
    const std::int64_t after = TickNetworkBehaviour::UtcTicksNow();
    const std::string time = json["Time"];
    EXPECT_EQ(time.back(), 'Z') << time;
    const std::optional<std::int64_t> read = online_json::ParseDate(time);
    ASSERT_TRUE(read.has_value()) << time;
    EXPECT_GE(*read, before) << time;
    EXPECT_LE(*read, after) << time;

    const PostgreConnectData connect(PostgreAction::ClientConnected, "key", 0, 0, 0, "17", "17", "UDP",
                                     "1.0.0", "Android");
    const Json joined = Json::parse(ToJson(connect));
    // This version is not among the arguments above; the record supplies it by itself.
    EXPECT_EQ(joined["ProtocolVersion"], "2.3");
    EXPECT_EQ(joined["SocketId"], "17");
    EXPECT_EQ(joined["Protocol"], "UDP");

    PostgreLogUtility unbound;
    EXPECT_FALSE(unbound.IsBound());
    unbound.SendResurrectEvent("key", 0, 0, 0);  // no link: nothing to send it on, and nothing fails
}

}  // namespace
}  // namespace vm::PostgreLoger
