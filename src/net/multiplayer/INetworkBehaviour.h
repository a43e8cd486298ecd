#pragma once

#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "core/records/NetRecords.h"
#include "core/types/AnimState.h"
#include "core/types/DimensionType.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/SleepingFail.h"
#include "net/rpc/NetObject.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class DropableItem;

/// The networked side of one player: what the host uses to reach that player's device, and what a
/// device's gameplay uses to reach the host. Implemented by the networked player of the multiplayer
/// layer. Main thread: the chunk sender reads a column on a worker and hands it over here.
class INetworkBehaviour {
  public:
    virtual ~INetworkBehaviour() = default;
    /// This copy is the device's own player.
    virtual bool IsLocal() const = 0;
    /// The local player stands in its built world: the host counts it in ("CmdReady").
    virtual void SendCommandReady() = 0;
    /// The local player finished a meal; the host eats what its copy holds ("CmdEat").
    virtual void SendCommandEat() = 0;
    /// The local player picked a hotbar slot ("CmdSelectHotbarSlot").
    virtual void SendCommandSelectHotbarSlot(int slot) = 0;
    /// The local player came back after dying, at that place ("CmdResurect").
    virtual void SendCmdResurect(const glm::vec3& trPos) = 0;
    /// The local player tapped: the block it used, or the face it builds against ("CmdBuild").
    virtual void SendCommandBuild(const NetBuildData& /*buildData*/, const NetUseData& /*useData*/) {}
    /// The local player dug a cell out ("CmdDig").
    virtual void SendCommandDig(const NetDigData& /*dig*/) {}
    /// The local player used a block ("CmdUse").
    virtual void SendCommandUse(const NetUseData& /*use*/) {}
    /// The local player placed a blueprint: its bytes once per name ("CmdTransferBlueprint"), then the
    /// build ("CmdBuildBlueprint").
    virtual void SendBlueprint(const SendBlueprintData& /*blueprint*/) {}
    virtual void BuildBlueprint(const BuildBlueprintData& /*build*/) {}
    /// On the host: the journal's changed cells to every device ("RpcWorldChanges").
    virtual void SendWorldChanges(const NetWorldChanges& /*batch*/) {}
    /// Sends a column's stored bytes over the chunk channel. The bytes are shared by every recipient
    /// and never changed after the hand-over; the column's world is not carried.
    virtual void SendChunk(const Chunk2i& pos, std::shared_ptr<const std::vector<std::uint8_t>> bytes) = 0;
    /// Tells that player's device to drop a column that left its window.
    virtual void SendDestroyChunk(const Vector2i& pos) = 0;
    /// On the host: sends this player away.
    virtual void DisconnectPlayer() = 0;
    /// On the host, as the network layer removes this player: a sleeping player leaves the night.
    virtual void WakeUpDisconnectedPlayer() = 0;
    /// On the host: the player may now write or not; its copies everywhere are told.
    virtual void ChangePermissions(bool /*canWrite*/) {}
    /// On the host: weather started or ended ("RpcEnableWeather"); only this player's device acts on it.
    virtual void SendRpcEnableWeather(bool /*enable*/) {}
    /// On the host: a lightning strike of a type (a `LightningType`) at a cell ("RpcShowLighting").
    virtual void SendRpcShowLighting(int /*type*/, const Vector3i& /*position*/) {}
    /// On a device: asks the host whether weather is on ("CmdWeatherStatus").
    virtual void SendCommandGetWeatherStatus() {}
    /// On the host: every device plays the blast ("RpcExplosion").
    virtual void SendCommandPlayExplosion(const ExplosionData& /*explosion*/) {}
    /// The player's dimension is not shared in a multiplayer game: nothing is sent.
    virtual void SendDimensionTypeChanged(DimensionType /*dimension*/) {}
    /// On a device: the chat panel sends a typed line; the host returns it to everyone ("CmdChatMessage").
    virtual void SendCommandChatMessage(const std::string& /*message*/) {}
    /// On the host: a notice that only this player's device shows, as a chat line or a dialog
    /// ("RpcSystemMessage"); `kind` is a `ServerMessageType`.
    virtual void SendRpcSystemMessage(const rpc::NetObjects& /*prms*/, std::uint8_t /*messageType*/) {}
    /// On the host: this player's alert line shows the interface text named ("RpcAlert").
    virtual void SendRpcAlert(const std::string& /*element*/) {}
    /// The local player's view distance changed: the host's window for it follows ("CmdWorldSizeChange").
    virtual void SendWorldSizeChangeCommand(int /*previousSize*/, int /*currentSize*/) {}

    // Chests, furnaces, signs and item frames: the host owns their contents. From a device:
    /// The player moves a stack from its backpack into the chest at `pos` ("CmdPutItemToChest").
    virtual void SendCmdPutItemToChest(const Vector3i& /*pos*/, const Item& /*item*/, int /*count*/) {}
    /// The player takes a stack out of the chest at `pos` ("CmdGetItemOutOfChest").
    virtual void SendCmdGetItemOutOfChest(const Vector3i& /*pos*/, const Item& /*item*/, int /*count*/) {}
    /// The chest window closed ("CmdCloseChest").
    virtual void SendCommandCloseChest(const Vector3i& /*pos*/) {}
    /// The furnace window closed ("CmdCloseFurnace").
    virtual void SendCommandCloseFurnace(const Vector3i& /*pos*/) {}
    /// The player puts an ingredient (slot 0) or fuel (slot 1) into the furnace ("CmdAddItemToFurnace").
    virtual void SendCommandAddItemToFurnace(const Vector3i& /*pos*/, const Item& /*item*/, int /*count*/,
                                             int /*slot*/) {}
    /// The player takes the ingredient (0), the fuel (1) or the product (2) ("CmdTakeItemFromFurnace").
    virtual void SendCommandTakeItemFromFurnace(const Vector3i& /*pos*/, int /*slot*/) {}
    /// The text of the sign the player placed ("CmdSignText").
    virtual void SendSignText(const Vector3i& /*pos*/, const std::string& /*text*/) {}
    // On the host, to the devices, for the block this player works in:
    /// The chest opened for the player with its whole contents, or its lock was lost ("RpcOpenChest").
    virtual void SendRpcOpenChest(const Vector3i& /*pos*/, bool /*success*/,
                                  const std::vector<ItemPtr>& /*items*/) {}
    /// The furnace opened for the player, or its lock was lost ("RpcOpenFurnace").
    virtual void SendRpcOpenFurnace(const Vector3i& /*pos*/, bool /*success*/,
                                    const FurnaceData& /*furnace*/) {}
    virtual void SendRpcOpenCraftingTable(const Vector3i& /*pos*/) {}
    /// The chest is about to take a stack ("RpcChestAddItem").
    virtual void SendRpcChestAddItem(const Vector3i& /*pos*/, const Item& /*item*/, int /*backpackId*/,
                                     bool /*addToHotbar*/) {}
    /// The chest is about to give up a stack ("RpcChestRemoveItem").
    virtual void SendRpcChestRemoveItem(const Vector3i& /*pos*/, const Item& /*item*/, int /*count*/,
                                        bool /*considedId*/, bool /*considerDecorId*/) {}
    /// A slot of the chest was filled, emptied or changed ("RpcItemInChestAdded", "RpcItemInChestRemoved",
    /// "RpcItemInChestChanged").
    virtual void SendRpcItemInChestAdded(const Vector3i& /*pos*/, const Item& /*item*/) {}
    virtual void SendRpcItemInChestRemoved(const Vector3i& /*pos*/, const Item& /*item*/) {}
    virtual void SendRpcItemInChestChanged(const Vector3i& /*pos*/, const Item& /*item*/) {}
    /// The chest, furnace or sign the player had open is gone ("RpcTileEntityDestroyed").
    virtual void SendRpcTileEntityDestroyed(const Vector3i& /*pos*/, ItemId /*kind*/) {}
    /// The burning furnace's whole state ("RpcFurnaceStateChange").
    virtual void SendRpcFurnaceStateChange(const Vector3i& /*pos*/, const FurnaceData& /*furnace*/) {}
    /// One slot of a furnace that does not burn; an emptied slot as no item ("RpcUpdateFurnaceItem").
    virtual void SendRpcUpdateFurnaceSlot(const Vector3i& /*pos*/, const ItemData& /*item*/, int /*slot*/) {}
    /// The sign the player placed waits for its text ("RpcSignBuilt").
    virtual void SendRpcSignBuilt(const Chunk2i& /*chunkPos*/, const Vector3i& /*inChunkPos*/) {}
    /// The item frame now holds the item, or nothing ("RpcUpdateItemInItemFrame").
    virtual void SendRpcUpdateItemInItemFrame(const Vector3i& /*framePos*/, const ItemPtr& /*item*/) {}

    // Sleeping: the host decides; every device shows each player in its bed.
    /// On a device, for another player met: asks the host whether that player lies in a bed ("IsInBed").
    virtual void SendBedRequest() {}
    /// On the host: the player lies down in a bed, or is refused for a reason ("RpcPutInBed").
    virtual void SendPutInBed(const Vector3i& /*bed*/, SleepingFail /*fail*/) {}
    /// On the host: whether every player in the game lies in a bed ("RpcReadyToSleep").
    virtual void SendReadyToSleep(bool /*ready*/) {}
    /// On the host: the night has passed and the player gets up ("RpcFinishSleep").
    virtual void SendFinishSleep() {}
    /// The player's sleep ends: a device asks the host ("CmdCancelSleep"), the host wakes the player on
    /// every device ("RpcCancelSleep").
    virtual void CancelSleep() {}

    // Where the player is and what it does.
    /// The local player's body and hand states changed ("CmdSetAnimationStates").
    virtual void SendCommandAnimationStates(AnimState /*body*/, AnimState /*hand*/) {}
    /// The local player's position, heading and velocity ("CmdUpdateTransform").
    virtual void SendCommandUpdateTransform() {}
    /// On the host: the copy waits for the device's next position before it moves again.
    virtual void ResetNetPositionReceipt() {}

    // Items: the host keeps every player's backpack, hotbar, hand and armour. A copy that carries no
    // player's items sends nothing.
    /// The local player shot an arrow or threw an egg or a snowball ("CmdShoot").
    virtual void SendCommandShoot(const NetShootData&) {}
    /// The local player took a kind from the creative inventory ("CmdSetItemInBackpack").
    virtual void SendCommandSetItemInBackpack(const Item*) {}
    /// A long press on a hotbar slot ended ("CmdHotbarHoldFinished").
    virtual void SendCommandHotbarHoldFinished(const Item&, float) {}
    /// A hotbar slot was pointed at a stack or emptied: from the device to the host, or back.
    virtual void SendSetItemInHotbar(const Item&, int) {}
    virtual void SendRemoveItemInHotbar(const Item&, int) {}
    /// The local player put on or took off armour ("CmdSetArmor"); either may be null.
    virtual void SendCommandSetArmor(const Item*, const Item*) {}
    /// The crafting panel asks the host to craft a recipe ("CmdCraftItem").
    virtual void SendCommandCraftItem(int) {}
    /// A purchase delivered an item ("CmdItemBought").
    virtual void SendCommandItemBought(const Item&) {}
    /// On the host: a replicated dropped item was bound to an item, or released.
    virtual void SendCommandInitDropItem(std::int32_t, const DropableItem&) {}
    virtual void SendCommandDisposeDropItem(std::int32_t) {}
    /// On the host: the player now holds a stack, or nothing for null; every device is told
    /// ("RpcTakeItemInHand").
    virtual void SendRpcTakeItemInHand(const ItemPtr&) {}
    /// On the host: the player picked up a dropped stack; its device plays the sound ("RpcPickUpItem").
    virtual void SendRpcPickUpItem(const Item&) {}
    /// On the host: the player's armour changed; either may be null ("RpcSetArmor").
    virtual void SendRpcSetArmor(const Item*, const Item*) {}
    /// On the host: a held or worn piece wore down ("RpcChangeDurability").
    virtual void SendRpcChangeDurability(ItemId, float, bool) {}

    // Creatures, damage and death: the host applies every hit and decides every death.
    /// The local player hit a shown creature ("CmdHit").
    virtual void SendCommandHit(const NetHitData&) {}
    /// On the host: a creature took a hit; every device shows it ("RpcHit").
    virtual void SendRpcHit(const NetHitData&) {}
    /// The local player ended a fall that hurt it ("CmdFallingDamage").
    virtual void SendCommandFallingDamage(float) {}
    /// The local player hit another player ("CmdHitPlayer").
    virtual void SendHitToPlayer(const NetHitData&) {}
    /// On the host: this player took damage, from the named player or from nobody ("RpcReceiveDamage").
    virtual void SendRpcReceiveDamage(DamageType, const std::string&) {}
    /// On the host: this player died of a cause ("RpcPlayerDead").
    virtual void SendRpcPlayerDead(DamageType) {}
};

}  // namespace vm
