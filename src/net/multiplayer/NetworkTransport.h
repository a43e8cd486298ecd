#pragma once

#include "core/math/Vector3i.h"
#include "gameplay/items/Item.h"
#include "net/multiplayer/NetRecords.h"

#include <functional>
#include <string_view>

namespace vm {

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
    void SendDigToBuildManager(const NetDigData& dig) const;
    /// The local player tapped a block: what it used or built against ("CmdBuild").
    void SendBuildToBuildManager(const NetBuildData& build, const NetUseData& use) const;
    /// Only the use record travels, never the block object.
    void SendUseToBuildManager(const NetUseData&) const {}
    void SendEatToBuildManager() const;
    /// The local player shot or threw ("CmdShoot").
    void SendShootToBuildManager(const NetShootData& shot) const;
    /// Does nothing in either mode: the host decides when sleep ends.
    void SendCancelSleep(bool /*manual*/) const {}
    /// The local player's view distance changed ("CmdWorldSizeChange").
    void SendWorldSizeChange(int previousSize, int newSize) const;
    /// The local player closed the window of the chest or furnace at that position.
    void SendCloseChest(const Vector3i& pos) const;
    void SendCloseFurnace(const Vector3i& pos) const;
    /// The local player wrote the text of the sign it placed.
    void SendSignText(const Vector3i& pos, std::string_view text) const;
    void SendSelectHotbarSlot(int slot) const;
    // Items: the host keeps them, the device asks.
    /// A kind from the creative inventory (null: the selected slot is cleared).
    void SendSetItemInBackpack(const Item* item) const;
    void SendHotbarHoldFinished(const Item& item, float holdDuration) const;
    void SendSetItemInHotbar(const Item& item, int slot) const;
    void SendRemoveItemInHotbar(const Item& item, int slot) const;
    /// Armour put on or taken off; either may be null.
    void SendSetArmor(const Item* removed, const Item* equipped) const;
    void SendCraftItem(int recipeId) const;
    void SendItemBought(const Item& item) const;
    /// The local player's fall hurt it: the host takes the same damage ("CmdFallingDamage").
    void SendFallingDamage(float damage) const;
    /// The local player hit another player ("CmdHitPlayer").
    void SendHitPlayer(const NetHitData& hit) const;

    /// Leaves the host; `onComplete` runs once the connection is closed (at once when there is none).
    void SendPlayerDisconnected(const std::function<void()>& onComplete) const;

  private:
    bool _isMultiplayer;
};

}  // namespace vm
