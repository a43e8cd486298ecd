/*
 * Builds the server's game event records and sends them as JSON text through the server adapter. A
 * Send method fills a record, whose constructor stamps the time, passes it to the ToJson overload
 * for its type and hands the text to SendMessage. The JSON is built in layers like the records:
 * Base writes the common fields, Auth adds the socket id, and the overloads append what is their
 * own.
 */
#include "online/PostgreLogUtility.h"

#include "net/multiplayer/TickNetworkBehaviour.h"
#include "online/JavaAdapterServer.h"
#include "online/ServiceJson.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace vm::PostgreLoger {

namespace {
using Json = nlohmann::ordered_json;

// The ordered JSON type keeps fields in the order they are added, so every record begins with
// these six in this sequence.
Json Base(const PostgreBaseData& data) {
    Json json;
    json["Action"] = std::string(ToString(data.Action));
    json["UserId"] = data.UserId;
    // The record holds UTC ticks; they are formatted as a date only here.
    json["Time"] = online_json::FormatDate(data.Time);
    json["PosX"] = data.PosX;
    json["PosY"] = data.PosY;
    json["PosZ"] = data.PosZ;
    return json;
}

Json Auth(const PostgreBaseAuthData& data) {
    Json json = Base(data);
    json["SocketId"] = data.SocketId;
    return json;
}

// A missing value leaves its field out altogether instead of writing null, so a death with no item
// in hand has no WeaponType field.
void Optional(Json& json, const char* name, const std::optional<std::string>& value) {
    if (value) json[name] = *value;
}
}  // namespace

// The time is taken when the record is built, not when it is sent, so a record should be made at
// the moment of its event.
PostgreBaseData::PostgreBaseData(PostgreAction action, std::string userId, int x, int y, int z)
    : Action(action),
      UserId(std::move(userId)),
      Time(TickNetworkBehaviour::UtcTicksNow()),
      PosX(x),
      PosY(y),
      PosZ(z) {}

PostgreBaseAuthData::PostgreBaseAuthData(PostgreAction action, std::string userId, int x, int y, int z,
                                         std::string socketId)
    : PostgreBaseData(action, std::move(userId), x, y, z), SocketId(std::move(socketId)) {}

// The protocol version is not a parameter: it is this program's own constant, while the app
// version and platform are whatever the caller passes.
PostgreConnectData::PostgreConnectData(PostgreAction action, std::string userId, int x, int y, int z,
                                       std::string socketId, std::string ip, std::string protocol,
                                       std::string appVersion, std::string platform)
    : PostgreBaseAuthData(action, std::move(userId), x, y, z, std::move(socketId)),
      Ip(std::move(ip)),
      Protocol(std::move(protocol)),
      AppVersion(std::move(appVersion)),
      ProtocolVersion(kProtocolVersion),
      Platform(std::move(platform)) {}

// The overload is chosen by the declared type at compile time. A connect or death record passed as
// a PostgreBaseData reference would end up here and lose its extra fields.
std::string ToJson(const PostgreBaseData& data) {
    return Base(data).dump();
}

std::string ToJson(const PostgreBaseAuthData& data) {
    return Auth(data).dump();
}

std::string ToJson(const PostgreConnectData& data) {
    Json json = Auth(data);
    json["Ip"] = data.Ip;
    json["Protocol"] = data.Protocol;
    json["AppVersion"] = data.AppVersion;
    json["ProtocolVersion"] = data.ProtocolVersion;
    json["Platform"] = data.Platform;
    return json.dump();
}

// DamageType is written for every death; the enemy and weapon fields appear only when they are
// set. DeathRecord fills either EnemyType or EnemyId, so its records carry one of the two.
std::string ToJson(const PostgreDeathData& data) {
    Json json = Base(data);
    Optional(json, "EnemyId", data.EnemyId);
    json["DamageType"] = data.DamageType;
    Optional(json, "EnemyType", data.EnemyType);
    Optional(json, "WeaponType", data.WeaponType);
    return json.dump();
}

std::string ToJson(const PostgreHitEntityData& data) {
    Json json = Base(data);
    json["EntityId"] = data.EntityId;
    Optional(json, "WeaponType", data.WeaponType);
    return json.dump();
}

std::string ToJson(const PostgreProjectileData& data) {
    Json json = Base(data);
    json["WeaponType"] = data.WeaponType;
    return json.dump();
}

// Without an adapter the record is dropped, not kept for later, so the Send methods can be called
// with no link to the service.
void PostgreLogUtility::SendMessage(const std::string& data) {
    if (_adapter) _adapter->SendPostgreData(data);
}

void PostgreLogUtility::SendConnectEvent(const std::string& userId, int x, int y, int z,
                                         const std::string& socketId, const std::string& ip,
                                         const std::string& protocol, const std::string& appVersion,
                                         const std::string& platform) {
    SendMessage(ToJson(PostgreConnectData(PostgreAction::ClientConnected, userId, x, y, z, socketId, ip,
                                          protocol, appVersion, platform)));
}

void PostgreLogUtility::SendClientDisconnected(const std::string& userId, int x, int y, int z,
                                               const std::string& socketId) {
    // Carries the socket id as the connect record does, so the two can be paired when the caller
    // passes the same id for both.
    SendMessage(ToJson(PostgreBaseAuthData(PostgreAction::ClientDisconnected, userId, x, y, z, socketId)));
}

// Kept apart from sending, so a death record can be built without an adapter.
PostgreDeathData PostgreLogUtility::DeathRecord(const std::string& userId, int x, int y, int z,
                                                const std::string& enemyId, vm::DamageType damageType,
                                                vm::EntityId entityId, std::optional<ItemId> itemInHand) {
    PostgreDeathData data(PostgreAction::Death, userId, x, y, z);
    // A set entity id means a creature did it: its type is recorded and enemyId is ignored. With
    // NotSet, enemyId is stored as given; even an empty one counts as a value and is written.
    if (entityId != vm::EntityId::NotSet) {
        data.EnemyType = std::string(ToString(entityId));
    } else {
        data.EnemyId = enemyId;
    }
    data.DamageType = std::string(ToString(damageType));
    if (itemInHand) data.WeaponType = std::string(ToString(*itemInHand));
    return data;
}

void PostgreLogUtility::SendDeathEvent(const std::string& userId, int x, int y, int z,
                                       const std::string& enemyId, vm::DamageType damageType,
                                       vm::EntityId entityId, std::optional<ItemId> itemInHand) {
    SendMessage(ToJson(DeathRecord(userId, x, y, z, enemyId, damageType, entityId, itemInHand)));
}

void PostgreLogUtility::SendResurrectEvent(const std::string& userId, int x, int y, int z) {
    SendMessage(ToJson(PostgreBaseData(PostgreAction::Resurection, userId, x, y, z)));
}

void PostgreLogUtility::SendHitEntityEvent(const std::string& userId, int x, int y, int z,
                                           vm::EntityId entityId, std::optional<ItemId> itemInHand) {
    PostgreHitEntityData data(PostgreAction::HitEntity, userId, x, y, z);
    // The target's type name is written for every hit, while the weapon depends on whether there
    // was an item in hand.
    data.EntityId = std::string(ToString(entityId));
    if (itemInHand) data.WeaponType = std::string(ToString(*itemInHand));
    SendMessage(ToJson(data));
}

void PostgreLogUtility::SendProjectileEvent(const std::string& userId, int x, int y, int z,
                                            ItemId projectileId) {
    PostgreProjectileData data(PostgreAction::ProjectileShot, userId, x, y, z);
    // The projectile's own item goes into the WeaponType field, not the item it was shot from.
    data.WeaponType = std::string(ToString(projectileId));
    SendMessage(ToJson(data));
}

}  // namespace vm::PostgreLoger
