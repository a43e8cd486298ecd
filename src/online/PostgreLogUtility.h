#pragma once

#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "entities/core/EntityId.h"

#include <optional>
#include <string>

namespace vm {

class JavaAdapterServer;

/// The kinds of player event the backend's event store keeps; the game reports six of them.
enum class PostgreAction {
    ClientConnected = 0,
    ClientLost = 1,
    ClientDisconnected = 2,
    ClientRegistered = 3,
    ClientLoggedIn = 4,
    ClientLoggedOff = 5,
    Death = 6,
    Resurection = 7,
    InAppPurchase = 8,
    InGamePurchase = 9,
    Craft = 10,
    HitEntity = 11,
    ProjectileShot = 12,
};

/// The server's event log: what happens to its players (connections, departures, deaths, comebacks,
/// hits on creatures, shots), each as one JSON record for the backend's event store. Every process has
/// one; only a dedicated server links it to the service, elsewhere each record is built and dropped.
/// Main thread, where the game's player events happen.
class PostgreLogUtility {
  public:
    /// Links the log to a dedicated server's service connection; none unlinks it.
    void Init(JavaAdapterServer* adapter) { _adapter = adapter; }
    bool IsLinked() const { return _adapter != nullptr; }

    void SendConnectEvent(const std::string& userId, int x, int y, int z, const std::string& socketId,
                          const std::string& ip, const std::string& protocol, const std::string& appVersion,
                          const std::string& platform);
    void SendClientDisconnected(const std::string& userId, int x, int y, int z, const std::string& socketId);
    /// `enemyId`: the killing player's id, empty when none; `entityId`: the killing creature's kind,
    /// NotSet when none; `itemInHand`: what the killing player held.
    void SendDeathEvent(const std::string& userId, const Vector3i& pos, const std::string& enemyId,
                        DamageType damageType, EntityId entityId, std::optional<ItemId> itemInHand);
    void SendResurrectEvent(const std::string& userId, const Vector3i& pos);
    void SendHitEntityEvent(const std::string& userId, int x, int y, int z, EntityId entityId,
                            std::optional<ItemId> itemInHand);
    void SendProjectileEvent(const std::string& userId, int x, int y, int z, ItemId projectileId);
    /// Hands an already written record to the link.
    void SendMessage(const std::string& data);

    /// The record's JSON text, as it goes to the service (the time is the current UTC time).
    std::string LastRecord() const { return _last; }

  private:
    JavaAdapterServer* _adapter = nullptr;
    std::string _last;
};

}  // namespace vm
