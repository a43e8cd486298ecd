#pragma once

#include "core/math/Vector3i.h"
#include "core/records/NetRecords.h"
#include "gameplay/items/Item.h"

#include <functional>
#include <string_view>

namespace vm {

struct WorldData;
class IInteractable;

/// What gameplay calls for each action a host must hear of; gameplay never talks to the network
/// itself. In single player every call does nothing, except that leaving runs its callback at once.
/// In a multiplayer game each call goes to the local networked player the network registry holds at
/// that moment, which sends the matching command to the host; before that player exists a call does
/// nothing. Calls whose command the host does not take yet do nothing in either mode. One per game,
/// made when a world is chosen and dropped when it is left; immutable; main thread.
class NetworkTransport {
  public:
    explicit NetworkTransport(bool isMultiplayer) : _isMultiplayer(isMultiplayer) {}

    /// The flag the whole game reads to know whether the game being played is multiplayer.
    bool IsMultiplayer() const { return _isMultiplayer; }

    /// The local player's world is ready ("CmdReady").
    void SendPlayerReady() const;
    /// The local player dug a cell out ("CmdDig").
    void SendDigToBuildManager(const NetDigData& digData) const;
    /// The local player used `block`; only the use record travels, never the block object ("CmdUse").
    /// Nothing calls it: a tap travels as "CmdBuild".
    void SendUseToBuildManager(const IInteractable* block, const NetUseData& use) const;
    void SendEatToBuildManager() const;
    /// The local player shot or threw ("CmdShoot").
    void SendShootToBuildManager(const NetShootData& shootData) const;
    /// Does nothing in either mode: the host decides when sleep ends.
    void SendCancelSleep(bool /*manual*/) const {}
    /// The local player's view distance changed ("CmdWorldSizeChange").
    void SendWorldSizeChange(int previousSize, int newSize) const;
    /// The local player closed the window of the chest at that position.
    void SendCloseChest(const Vector3i& pos) const;
    /// The local player wrote the text of the sign it placed.
    void SendSignText(const Vector3i& pos, std::string_view text) const;
    void SendSelectHotbarSlot(int slot) const;
    // Items: the host keeps them, the device asks.
    /// A kind from the creative inventory (null: the selected slot is cleared).
    void SendSetItemInBackpack(const Item* item) const;
    void SendHotbarHoldFinished(const Item& item, float holdDuration) const;
    /// The local player's fall hurt it: the host takes the same damage ("CmdFallingDamage").
    void SendFallingDamage(float damage) const;
    /// The local player hit another player ("CmdHitPlayer").
    void SendHitPlayer(const NetHitData& hit) const;

    /// Leaves the host; `onComplete` runs once the connection is closed (at once when there is none).
    void SendPlayerDisconnected(const std::function<void()>& onComplete) const;

    /// Loads the world scene in a multiplayer game. Nothing calls it: a joined game's scene loads when
    /// its host is ready.
    void ConnectToServer(const WorldData& world) const;
    /// Nothing to release: the registry drops the facade itself.
    void Unload() const {}

  private:
    bool _isMultiplayer;
};

/// The facade's operations as an interface. `NetworkTransport` does not implement it; its one
/// implementation is `LocalTransport`, which nothing in the game makes.
class ITransport {
  public:
    virtual ~ITransport() = default;
    virtual void Unload() = 0;
    virtual bool IsMultiplayer() const = 0;
    virtual void SendPlayerReady() = 0;
    virtual void ConnectToServer(const WorldData& world) = 0;
    virtual void SendBuildToBuildManager(const NetBuildData& build, const NetUseData& use) = 0;
    virtual void SendDigToBuildManager(const NetDigData& dig) = 0;
    virtual void SendUseToBuildManager(const IInteractable* block, const NetUseData& use) = 0;
    virtual void SendEatToBuildManager() = 0;
    virtual void SendShootToBuildManager(const NetShootData& shot) = 0;
    virtual void SendHit(const NetHitData& hit) = 0;
    virtual void SendItemInHand(const Item* item) = 0;
    virtual void SendCancelSleep(bool manual) = 0;
    virtual void SendWorldSizeChange(int previousSize, int newSize) = 0;
    virtual void SendPlayerDisconnected(const std::function<void()>& onComplete) = 0;
    virtual void SendSetItemInBackpack(const Item* item) = 0;
    virtual void SendSetArmor(const Item* removed, const Item* equipped) = 0;
    virtual void SendCloseChest(const Vector3i& pos) = 0;
    virtual void SendSignText(const Vector3i& pos, std::string_view text) = 0;
    virtual void SendSelectHotbarSlot(int slot) = 0;
    virtual void SendHotbarHoldFinished(const Item& item, float holdDuration) = 0;
    virtual void SendFallingDamage(float damage) = 0;
    virtual void SendPutItemToChest(const Vector3i& pos, const Item& item, int count) = 0;
};

/// A game that never joins a host: not multiplayer, leaving completes at once, everything else does
/// nothing.
class LocalTransport final : public ITransport {
  public:
    void Unload() override {}
    bool IsMultiplayer() const override { return false; }
    void SendPlayerReady() override {}
    void ConnectToServer(const WorldData&) override {}
    void SendBuildToBuildManager(const NetBuildData&, const NetUseData&) override {}
    void SendDigToBuildManager(const NetDigData&) override {}
    void SendUseToBuildManager(const IInteractable*, const NetUseData&) override {}
    void SendEatToBuildManager() override {}
    void SendShootToBuildManager(const NetShootData&) override {}
    void SendHit(const NetHitData&) override {}
    void SendItemInHand(const Item*) override {}
    void SendCancelSleep(bool) override {}
    void SendWorldSizeChange(int, int) override {}
    void SendPlayerDisconnected(const std::function<void()>& onComplete) override {
        if (onComplete) onComplete();
    }
    void SendSetItemInBackpack(const Item*) override {}
    void SendSetArmor(const Item*, const Item*) override {}
    void SendCloseChest(const Vector3i&) override {}
    void SendSignText(const Vector3i&, std::string_view) override {}
    void SendSelectHotbarSlot(int) override {}
    void SendHotbarHoldFinished(const Item&, float) override {}
    void SendFallingDamage(float) override {}
    void SendPutItemToChest(const Vector3i&, const Item&, int) override {}
};

}  // namespace vm
