#include "online/PostgreLogUtility.h"

#include "net/multiplayer/TickNetworkBehaviour.h"
#include "online/JavaAdapterServer.h"
#include "online/ServiceJson.h"

namespace vm {

namespace {

constexpr std::string_view kActionNames[] = {
    "ClientConnected", "ClientLost", "ClientDisconnected", "ClientRegistered", "ClientLoggedIn",
    "ClientLoggedOff", "Death",      "Resurection",        "InAppPurchase",    "InGamePurchase",
    "Craft",           "HitEntity",  "ProjectileShot",
};

/// The fields every record has: the action by name, the player, the time now and the block position.
online_json::Json Base(PostgreAction action, const std::string& userId, int x, int y, int z) {
    online_json::Json record = online_json::Json::object();
    record["Action"] = std::string(kActionNames[static_cast<int>(action)]);
    record["UserId"] = userId;
    record["Time"] = online_json::FormatDate(TickNetworkBehaviour::UtcTicksNow());
    record["PosX"] = x;
    record["PosY"] = y;
    record["PosZ"] = z;
    return record;
}

}  // namespace

void PostgreLogUtility::SendMessage(const std::string& data) {
    _last = data;
    if (_adapter != nullptr) _adapter->SendPostgreData(data);
}

void PostgreLogUtility::SendConnectEvent(const std::string& userId, int x, int y, int z,
                                         const std::string& socketId, const std::string& ip,
                                         const std::string& protocol, const std::string& appVersion,
                                         const std::string& platform) {
    online_json::Json record = Base(PostgreAction::ClientConnected, userId, x, y, z);
    record["SocketId"] = socketId;
    record["Ip"] = ip;
    record["Protocol"] = protocol;
    record["AppVersion"] = appVersion;
    record["ProtocolVersion"] = "2.3";
    record["Platform"] = platform;
    SendMessage(record.dump());
}

void PostgreLogUtility::SendClientDisconnected(const std::string& userId, int x, int y, int z,
                                               const std::string& socketId) {
    online_json::Json record = Base(PostgreAction::ClientDisconnected, userId, x, y, z);
    record["SocketId"] = socketId;
    SendMessage(record.dump());
}

void PostgreLogUtility::SendDeathEvent(const std::string& userId, const Vector3i& pos,
                                       const std::string& enemyId, DamageType damageType, EntityId entityId,
                                       std::optional<ItemId> itemInHand) {
    online_json::Json record = Base(PostgreAction::Death, userId, pos.x, pos.y, pos.z);
    // A creature is named by its kind; otherwise the killing player's id stands, empty or not.
    if (entityId != EntityId::NotSet)
        record["EnemyType"] = std::string(ToString(entityId));
    else
        record["EnemyId"] = enemyId;
    record["DamageType"] = std::string(ToString(damageType));
    if (itemInHand) record["WeaponType"] = std::string(ToString(*itemInHand));
    SendMessage(record.dump());
}

void PostgreLogUtility::SendResurrectEvent(const std::string& userId, const Vector3i& pos) {
    SendMessage(Base(PostgreAction::Resurection, userId, pos.x, pos.y, pos.z).dump());
}

void PostgreLogUtility::SendHitEntityEvent(const std::string& userId, int x, int y, int z, EntityId entityId,
                                           std::optional<ItemId> itemInHand) {
    online_json::Json record = Base(PostgreAction::HitEntity, userId, x, y, z);
    record["EntityId"] = std::string(ToString(entityId));
    if (itemInHand) record["WeaponType"] = std::string(ToString(*itemInHand));
    SendMessage(record.dump());
}

void PostgreLogUtility::SendProjectileEvent(const std::string& userId, int x, int y, int z,
                                            ItemId projectileId) {
    online_json::Json record = Base(PostgreAction::ProjectileShot, userId, x, y, z);
    record["WeaponType"] = std::string(ToString(projectileId));
    SendMessage(record.dump());
}

}  // namespace vm
