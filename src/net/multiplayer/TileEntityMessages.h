#pragma once

#include "core/ItemId.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector3i.h"
#include "core/records/ItemData.h"
#include "core/records/NetRecords.h"
#include "engine/base/Event.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/Bed.h"
#include "gameplay/tileentities/SleepingFail.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Chest;
class Furnace;
class INetworkBehaviour;
class IPlayer;
class ITileEntity;
class Sign;
class TileEntityManager;
class World;

namespace rpc {
class OrvikNetworkBehaviour;
struct NetworkMethodInfo;
}  // namespace rpc

/// What the block messages of one copy of a player reach of the game around it: the device's tile
/// entities and world, its world's game type and the copy's game player.
struct TileEntitySide {
    TileEntityManager* Tiles = nullptr;
    World* GameWorld = nullptr;
    bool Creative = false;
    /// The game player this copy drives or shows; none before the join.
    IPlayer* Player = nullptr;
};

/// On the host, what one player works in: the chest or furnace it holds, the sign waiting for its
/// text, and the subscriptions that tell every device of their changes. A player holds at most one
/// chest and one furnace at a time; whatever it still holds when it leaves is freed for the others.
class TileEntitySession {
  public:
    TileEntitySession() = default;
    TileEntitySession(const TileEntitySession&) = delete;
    TileEntitySession& operator=(const TileEntitySession&) = delete;
    ~TileEntitySession() { ReleaseAll(); }

    std::shared_ptr<Chest> OpenChest() const { return _chest.lock(); }
    std::shared_ptr<Furnace> OpenFurnace() const { return _furnace.lock(); }
    /// Frees the chest and furnace the player still holds and the sign it was writing.
    void ReleaseAll();

  private:
    friend class TileEntityMessages;
    IPlayer* _holder = nullptr;  // compared, never followed: it may be gone when the session ends
    std::weak_ptr<Chest> _chest;
    std::vector<engine::Connection> _chestHooks;
    std::weak_ptr<Furnace> _furnace;
    std::vector<engine::Connection> _furnaceHooks;
    FurnaceData _lastFurnace;  // what the devices were last told of the furnace's slots
    std::weak_ptr<Sign> _sign;
};

/// A copy of a player that takes part in the block messages: the networked player, or a test's
/// stand-in. It names the object that sends and receives, and what the messages reach.
class TileEntityPeer {
  public:
    virtual ~TileEntityPeer() = default;
    virtual rpc::OrvikNetworkBehaviour& Behaviour() = 0;
    virtual TileEntitySide TileSide() const = 0;
    TileEntitySession& TileSession() { return _session; }

  private:
    TileEntitySession _session;
};

/// The messages of the blocks players use together: chests, furnaces, crafting tables, signs, item
/// frames and beds. The host owns every such block's state: a device asks with a command, the host
/// checks it against the sender's own player and changes its own entities and stacks only, then tells
/// the devices. A device's copy of a chest or furnace only mirrors what the host says.
///
/// Every handler runs on the main thread. Lookups never create an entity where none is registered.
class TileEntityMessages {
  public:
    /// How far from a block, in blocks beyond its reach, a player may still work in it.
    static constexpr float kReachMargin = 3.0f;
    /// The most units one command may move: a full stack of the largest kind.
    static constexpr int kMaxMoveCount = 64;

    /// The rows a networked player adds to its tables.
    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    /// The copy of `player` that sends to its device, found in the player registry by the player's id;
    /// none in single player or for a player not registered.
    static TileEntityPeer* PeerOf(const IPlayer* player);
    /// The networked side of a player in the registry; none for a player not in it.
    static INetworkBehaviour* NetworkOf(const IPlayer* player);
    /// This device's own copy of its player; none on a host or before the join.
    static TileEntityPeer* LocalPeer();

    // The host's side of a use, called by the block-use rules for the player who tapped.
    /// Locks the chest's primary half for the player and sends it the whole contents, or tells it the
    /// chest is busy.
    static void SendRpcOpenChest(IPlayer& player, const std::shared_ptr<Chest>& chest);
    /// Sends the furnace to the player, with whether its lock was won.
    static void SendRpcOpenFurnace(IPlayer& player, const std::shared_ptr<Furnace>& furnace, bool success);
    static void SendRpcOpenCraftingTable(IPlayer& player, const Vector3i& pos);
    /// The open replies as the networked player sends them: a lost chest lock is the player's chat
    /// notice instead of a reply.
    static void SendRpcOpenChest(TileEntityPeer& peer, const Vector3i& pos, bool success,
                                 const std::vector<ItemPtr>& items);
    static void SendRpcOpenFurnace(TileEntityPeer& peer, const Vector3i& pos, bool success,
                                   const FurnaceData& furnace);
    static void SendRpcOpenCraftingTable(TileEntityPeer& peer, const Vector3i& pos);
    /// A sign placed by the player: locked for it until its text arrives; its device opens the text
    /// window.
    static void SignBuilt(const IPlayer& player, const std::shared_ptr<Sign>& sign, const Chunk2i& chunk,
                          const Vector3i& inChunkPos);
    /// The frame at `pos` now holds `item` (none when emptied or turned), as `player` changed it.
    static void ItemFrameChanged(const IPlayer& player, const Vector3i& pos, const ItemPtr& item);
    /// A chest, furnace or sign that a player had open is gone: its window closes on that device.
    static void TileEntityDestroyed(const IPlayer& player, const Vector3i& pos, ItemId kind);
    /// On a host, for an entity leaving its registry: the player who had it open is told, and it is
    /// freed.
    static void TellHolderGone(ITileEntity& entity, ItemId kind);
    /// On a host, just before a chest that a player works in takes or gives up a stack: every device
    /// hears of it through that player's copy, with the arguments of the add or the removal. A
    /// device's copy changes only by the item notices that follow. Nothing for a chest nobody holds.
    static void TellChestAdd(const Chest& chest, const Item& item, int backpackId, bool addToHotbar);
    static void TellChestRemove(const Chest& chest, const Item& item, int count, bool considedId,
                                bool considerDecorId);

    /// How the night reaches the players of the game this process plays, for the sleep manager.
    static SleepPeers NetworkSleepPeers();

    // Sleeping, on the host.
    /// The player tried to lie down in the bed: every device shows it there, or the refusal.
    static void SendPutInBed(TileEntityPeer& peer, const Vector3i& bed, SleepingFail fail);
    static void SendReadyToSleep(TileEntityPeer& peer, bool ready);
    static void SendFinishSleep(TileEntityPeer& peer);
    /// On the host: the player is woken up on every device. On a device: asks the host to cancel.
    static void CancelSleep(TileEntityPeer& peer);

    // What a device sends for its own player; the networked player's senders of the same names.
    static void SendCmdPutItemToChest(TileEntityPeer& peer, const Vector3i& pos, const Item& item, int count);
    static void SendCmdGetItemOutOfChest(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                         int count);
    static void SendCommandCloseChest(TileEntityPeer& peer, const Vector3i& pos);
    static void SendCommandAddItemToFurnace(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                            int count, int slot);
    static void SendCommandTakeItemFromFurnace(TileEntityPeer& peer, const Vector3i& pos, int slot);
    static void SendCommandCloseFurnace(TileEntityPeer& peer, const Vector3i& pos);
    static void SendSignText(TileEntityPeer& peer, const Vector3i& pos, const std::string& text);

    // What the host sends through the copy of the player who works in the block; the networked
    // player's senders of the same names.
    static void SendRpcChestAddItem(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                    int backpackId, bool addToHotbar);
    static void SendRpcChestRemoveItem(TileEntityPeer& peer, const Vector3i& pos, const Item& item, int count,
                                       bool considedId, bool considerDecorId);
    static void SendRpcItemInChestAdded(TileEntityPeer& peer, const Vector3i& pos, const Item& item);
    /// Sent with a count of 0.
    static void SendRpcItemInChestRemoved(TileEntityPeer& peer, const Vector3i& pos, const Item& item);
    static void SendRpcItemInChestChanged(TileEntityPeer& peer, const Vector3i& pos, const Item& item);
    static void SendRpcTileEntityDestroyed(TileEntityPeer& peer, const Vector3i& pos, ItemId kind);
    static void SendRpcFurnaceStateChange(TileEntityPeer& peer, const Vector3i& pos,
                                          const FurnaceData& furnace);
    static void SendRpcUpdateFurnaceSlot(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                         int slot);
    static void SendRpcSignBuilt(TileEntityPeer& peer, const Chunk2i& chunkPos, const Vector3i& inChunkPos);
    static void SendRpcUpdateItemInItemFrame(TileEntityPeer& peer, const Vector3i& framePos,
                                             const ItemPtr& item);
    /// Asks the host whether the player a dummy shows lies in a bed.
    static void SendBedRequest(TileEntityPeer& peer);

    /// The furnace as it travels: each empty slot as the empty record.
    static FurnaceData ToData(const Furnace& furnace);
    /// The busy alert's text key for a block kind; empty for kinds that have none.
    static std::string_view GetAlertText(ItemId id);

    // The messages' handlers, for the tables.
    static void CmdPutItemToChest(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                  const std::int32_t& count);
    static void CmdGetItemOutOfChest(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                     const std::int32_t& count);
    static void CmdCloseChest(TileEntityPeer& peer, const Vector3i& pos);
    static void RpcOpenChest(TileEntityPeer& peer, const Vector3i& pos, const bool& success,
                             const std::vector<ItemData>& items);
    static void RpcChestAddItem(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                const std::int32_t& backpackId, const bool& addToHotbar);
    static void RpcChestRemoveItem(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                   const std::int32_t& count, const bool& considedId,
                                   const bool& considerDecorId);
    static void RpcItemInChestAdded(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item);
    static void RpcItemInChestRemoved(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item);
    static void RpcItemInChestChanged(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item);
    static void RpcTileEntityDestroyed(TileEntityPeer& peer, const Vector3i& pos, const ItemId& kind);

    static void CmdCloseFurnace(TileEntityPeer& peer, const Vector3i& pos);
    static void CmdAddItemToFurnace(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                    const std::int32_t& count, const std::int32_t& slot);
    static void CmdTakeItemFromFurnace(TileEntityPeer& peer, const Vector3i& pos, const std::int32_t& slot);
    static void RpcOpenFurnace(TileEntityPeer& peer, const Vector3i& pos, const bool& success,
                               const FurnaceData& data);
    static void RpcFurnaceStateChange(TileEntityPeer& peer, const Vector3i& pos, const FurnaceData& data);
    static void RpcUpdateFurnaceItem(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                     const std::int32_t& slot);
    static void RpcOpenCraftingTable(TileEntityPeer& peer, const Vector3i& pos);
    static void RpcSignBuilt(TileEntityPeer& peer, const Chunk2i& chunk, const Vector3i& inChunkPos);
    static void CmdSignText(TileEntityPeer& peer, const Vector3i& pos, const std::string& text);
    static void RpcSignText(TileEntityPeer& peer, const Vector3i& pos, const std::string& text);
    static void RpcUpdateItemInItemFrame(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item);

    static void IsInBed(TileEntityPeer& peer);
    static void RpcPutInBed(TileEntityPeer& peer, const Vector3i& bed, const SleepingFail& fail);
    static void RpcPutInBedSleepingPlayer(TileEntityPeer& peer, const std::string& playerId,
                                          const Vector3i& bed);
    static void RpcReadyToSleep(TileEntityPeer& peer, const bool& ready);
    static void RpcFinishSleep(TileEntityPeer& peer);
    static void CmdCancelSleep(TileEntityPeer& peer);
    static void RpcCancelSleep(TileEntityPeer& peer, const bool& wakeUp);

  private:
    /// The owner's device checks a reply before it opens a window: its own player, not a creative
    /// world, the block's column loaded; a refusal shows the busy alert. `player` is the copy's game
    /// player, set before any check, so that the caller has it whatever the answer.
    static bool OpenTileEntityCheck(TileEntityPeer& peer, const Vector3i& pos, bool success,
                                    IPlayer*& player);
    /// The host's checks of a command that works in a block: the sender's own player, alive, allowed
    /// to change the world, outside spawn protection, within reach of the block.
    static bool MayWorkIn(const TileEntitySide& side, const Vector3i& pos);
    static std::shared_ptr<Chest> PrimaryHeldBy(const TileEntitySide& side, const Vector3i& pos);
    static std::shared_ptr<Furnace> FurnaceHeldBy(const TileEntitySide& side, const Vector3i& pos);
    static void WatchChest(TileEntityPeer& peer, const std::shared_ptr<Chest>& primary);
    static void WatchFurnace(TileEntityPeer& peer, const std::shared_ptr<Furnace>& furnace);
    static void ReportFurnace(TileEntityPeer& peer, const Furnace& furnace);
};

}  // namespace vm
