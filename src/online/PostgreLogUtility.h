#pragma once

#include "core/Enum.h"
#include "core/ItemId.h"
#include "core/types/DamageType.h"
#include "entities/core/EntityId.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vm {

class JavaAdapterServer;

namespace PostgreLoger {

/// The kinds of the online service's event store; a world server reports six of them.
#define VM_POSTGRE_ACTIONS(X) \
    X(ClientConnected, 0)     \
    X(ClientLost, 1)          \
    X(ClientDisconnected, 2)  \
    X(ClientRegistered, 3)    \
    X(ClientLoggedIn, 4)      \
    X(ClientLoggedOff, 5)     \
    X(Death, 6)               \
    X(Resurection, 7)         \
    X(InAppPurchase, 8)       \
    X(InGamePurchase, 9)      \
    X(Craft, 10)              \
    X(HitEntity, 11)          \
    X(ProjectileShot, 12)
VM_ENUM(PostgreAction, std::int32_t, VM_POSTGRE_ACTIONS)

/// What every event says: its kind, the player (by public key), when and at which block.
struct PostgreBaseData {
    PostgreBaseData(PostgreAction action, std::string userId, int x, int y, int z);
    PostgreAction Action;
    std::string UserId;
    std::int64_t Time = 0;  // when the record was made: 100 ns ticks since year 1, UTC
    int PosX = 0, PosY = 0, PosZ = 0;
};

/// The player's connection number, as text.
struct PostgreBaseAuthData : PostgreBaseData {
    PostgreBaseAuthData(PostgreAction action, std::string userId, int x, int y, int z, std::string socketId);
    std::string SocketId;
};

struct PostgreConnectData : PostgreBaseAuthData {
    static constexpr const char* kProtocolVersion = "2.3";
    PostgreConnectData(PostgreAction action, std::string userId, int x, int y, int z, std::string socketId,
                       std::string ip, std::string protocol, std::string appVersion, std::string platform);
    std::string Ip, Protocol, AppVersion, ProtocolVersion, Platform;
};

struct PostgreDeathData : PostgreBaseData {
    using PostgreBaseData::PostgreBaseData;
    std::optional<std::string> EnemyId;  // a player who killed; written even when empty
    std::string DamageType;
    std::optional<std::string> EnemyType;  // the kind of a creature that killed
    std::optional<std::string> WeaponType;
};

struct PostgreHitEntityData : PostgreBaseData {
    using PostgreBaseData::PostgreBaseData;
    std::string EntityId;
    std::optional<std::string> WeaponType;
};

struct PostgreProjectileData : PostgreBaseData {
    using PostgreBaseData::PostgreBaseData;
    std::string WeaponType;
};

/// Each record as the event store reads it: JSON with the kind by name and the time in ISO 8601, UTC.
std::string ToJson(const PostgreBaseData& data);
std::string ToJson(const PostgreBaseAuthData& data);
std::string ToJson(const PostgreConnectData& data);
std::string ToJson(const PostgreDeathData& data);
std::string ToJson(const PostgreHitEntityData& data);
std::string ToJson(const PostgreProjectileData& data);

/// A world server's report of what happens to its players, to the online service's event store:
/// connections, disconnections, deaths, resurrections, hits on creatures and shots. Each event goes
/// as JSON text inside one message over the server's link. Made for every role; only a dedicated
/// server binds it to its link, and unbound it sends nothing. Any thread (the link's send takes no
/// lock of its own; its adapter is a checked handle).
class PostgreLogUtility {
  public:
    void Init(JavaAdapterServer* adapter) { _adapter = adapter; }
    bool IsBound() const { return _adapter != nullptr; }

    void SendConnectEvent(const std::string& userId, int x, int y, int z, const std::string& socketId,
                          const std::string& ip, const std::string& protocol, const std::string& appVersion,
                          const std::string& platform);
    void SendClientDisconnected(const std::string& userId, int x, int y, int z, const std::string& socketId);
    /// `enemyId`: the player who attacked, or empty; `entityId`: the creature that did, or 0.
    void SendDeathEvent(const std::string& userId, int x, int y, int z, const std::string& enemyId,
                        vm::DamageType damageType, vm::EntityId entityId, std::optional<ItemId> itemInHand);
    void SendResurrectEvent(const std::string& userId, int x, int y, int z);
    void SendHitEntityEvent(const std::string& userId, int x, int y, int z, vm::EntityId entityId,
                            std::optional<ItemId> itemInHand);
    void SendProjectileEvent(const std::string& userId, int x, int y, int z, ItemId projectileId);
    /// The death record: a creature that killed is named by its kind, else the player who did (by id,
    /// written even when empty); the weapon is the killer's item in hand, when there was one.
    static PostgreDeathData DeathRecord(const std::string& userId, int x, int y, int z,
                                        const std::string& enemyId, vm::DamageType damageType,
                                        vm::EntityId entityId, std::optional<ItemId> itemInHand);
    /// A record already written as text.
    void SendMessage(const std::string& data);

  private:
    JavaAdapterServer* _adapter = nullptr;
};

}  // namespace PostgreLoger
}  // namespace vm
