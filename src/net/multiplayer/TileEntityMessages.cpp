/*
 * Carries work in chests, furnaces, crafting tables, signs, item frames and beds between the host
 * and the players' devices. A device asks through a Send function that calls ToHost; the matching
 * Cmd handler on the host checks the player, the claim and the numbers, changes the host's entity
 * and lets the devices know through ToDevices, where an Rpc handler updates the local copy or
 * raises a window event. The claim on an entity (Lock, InteractPlayer, UnLock) decides whose
 * commands count. Each peer's TileEntitySession remembers the chest, furnace and sign its player
 * claimed, with the event hooks that report changes, so a claim, its session entry and its hooks
 * have to be set and dropped together.
 */
#include "net/multiplayer/TileEntityMessages.h"

#include "net/multiplayer/ChatMessages.h"

#include "engine/base/Log.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "players/PlayerBase.h"
#include "players/model/PlayerStats.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vm {

namespace {

using rpc::MakeArg;

// The name has to be spelled as in the ServerCommands table, and the arguments have to follow the
// handler's parameters after the peer, in order and type.
void ToHost(TileEntityPeer& peer, std::string_view name, rpc::NetArgs args) {
    peer.Behaviour().SendReliableMessage(name, rpc::NetworkTarget::Server, Priority::High, std::move(args));
}

/// Through this player's copy to every device; each device's copy of the player receives it.
void ToDevices(TileEntityPeer& peer, std::string_view name, rpc::NetArgs args) {
    peer.Behaviour().SendReliableMessage(name, rpc::NetworkTarget::Client, Priority::High, std::move(args));
}

/// The networked side of a copy, through which the host's notices go.
INetworkBehaviour* NetOf(TileEntityPeer& peer) {
    // A cross-cast between two interfaces of one object: it gives null when the peer's object does
    // not implement INetworkBehaviour, so callers test the result before sending.
    return dynamic_cast<INetworkBehaviour*>(&peer);
}

// The host's notices of a change in a chest its holder has open: the holder's device mirrors the list.
void OnItemAdded(TileEntityPeer& peer, const Vector3i& at, const ItemPtr& item) {
    if (INetworkBehaviour* net = NetOf(peer); net && item) net->SendRpcItemInChestAdded(at, *item);
}

void OnItemUpdated(TileEntityPeer& peer, const Vector3i& at, const ItemPtr& item) {
    if (INetworkBehaviour* net = NetOf(peer); net && item) net->SendRpcItemInChestChanged(at, *item);
}

void OnItemRemoved(TileEntityPeer& peer, const Vector3i& at, const ItemPtr& item) {
    if (INetworkBehaviour* net = NetOf(peer); net && item) net->SendRpcItemInChestRemoved(at, *item);
}

// True on the device whose own player this copy stands for. A message sent through ToDevices
// reaches that player's copy on every device, so the handlers that open windows use this to act on
// one of them.
bool IsOwner(TileEntityPeer& peer) {
    return peer.Behaviour().IsLocalPlayer();
}

Backpack* BackpackOf(IPlayer* player) {
    return player ? &player->Backpack() : nullptr;
}

// An empty slot becomes a full record as well, so two FurnaceData can be compared field by field
// without a null case.
ItemData SlotData(const ItemPtr& item) {
    return item ? DataMapper::Convert(*item) : FurnaceData::EmptySlot();
}

// Compares kind, variant and count, and leaves BackpackId out. Fuel going from 5 to 4 counts as a
// change; the same stack under another backpack number does not.
bool SameSlot(const ItemData& a, const ItemData& b) {
    return a.ItemId == b.ItemId && a.DecorId == b.DecorId && a.StackCount == b.StackCount;
}

/// The stack a command names, as a probe of kind, variant and slot: the host then moves its own stack
/// in that slot, never the record itself. None for a kind the game does not have.
ItemPtr Probe(const ItemData& record) {
    // Void and Air stand for no stack, so a command naming them ends here with null, and the
    // caller drops it.
    if (record.ItemId == ItemId::Void || record.ItemId == ItemId::Air) return nullptr;
    ItemPtr probe = ItemSet::GetItemClone(record.ItemId, record.DecorId);
    if (!probe) return nullptr;
    probe->SetBackpackId(record.BackpackId);
    // The record's own StackCount is not used: how many items to move comes as a separate,
    // range-checked argument of the command.
    probe->SetStackCount(1);
    return probe;
}

// A chunk that is present but still cached counts as not loaded, so its blocks are not read for
// opening a window.
bool ColumnLoaded(const World* world, const Vector3i& pos) {
    const Chunk* chunk = world ? world->GetChunk(pos.x, pos.z) : nullptr;
    return chunk != nullptr && !chunk->IsCached();
}

}  // namespace

// --- Session ----------------------------------------------------------------------------------------

void TileEntitySession::ReleaseAll() {
    // The hooks go before the claims, because their callbacks hold a plain reference to the peer
    // and must not outlive it.
    _chestHooks.clear();
    _furnaceHooks.clear();
    // A claim is undone only while it is still this player's: the entity may have been freed and
    // taken by someone else since, and unlocking it then would throw that player out. The
    // session's links are weak, so an entity that is already gone just fails to lock and is
    // skipped.
    if (auto chest = _chest.lock(); chest && _holder != nullptr && chest->InteractPlayer() == _holder)
        chest->UnLock();
    if (auto furnace = _furnace.lock(); furnace && _holder != nullptr && furnace->InteractPlayer() == _holder)
        furnace->UnLock();
    if (auto sign = _sign.lock(); sign && _holder != nullptr && sign->InteractPlayer() == _holder)
        sign->UnLock();
    _chest.reset();
    _furnace.reset();
    _sign.reset();
}

// --- Tables -------------------------------------------------------------------------------------------

std::span<const rpc::NetworkMethodInfo> TileEntityMessages::ServerCommands() {
    using M = TileEntityMessages;
    // Static, so the returned span stays valid after the call. Each string is the name under which
    // ToHost sends, and a renamed command has to change in both places.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&M::CmdPutItemToChest>("CmdPutItemToChest",
                                                      rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdGetItemOutOfChest>("CmdGetItemOutOfChest",
                                                         rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdCloseChest>("CmdCloseChest", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdCloseFurnace>("CmdCloseFurnace", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdAddItemToFurnace>("CmdAddItemToFurnace",
                                                        rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdTakeItemFromFurnace>("CmdTakeItemFromFurnace",
                                                           rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdSignText>("CmdSignText", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::IsInBed>("IsInBed", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdCancelSleep>("CmdCancelSleep", rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> TileEntityMessages::ClientRpcs() {
    using M = TileEntityMessages;
    // The counterpart for messages from the host: the strings are the names passed to ToDevices. A
    // handler that does nothing on a device, such as RpcChestAddItem, keeps its entry too.
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&M::RpcOpenChest>("RpcOpenChest", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcChestAddItem>("RpcChestAddItem", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcChestRemoveItem>("RpcChestRemoveItem",
                                                       rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcItemInChestAdded>("RpcItemInChestAdded",
                                                        rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcItemInChestRemoved>("RpcItemInChestRemoved",
                                                          rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcItemInChestChanged>("RpcItemInChestChanged",
                                                          rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcTileEntityDestroyed>("RpcTileEntityDestroyed",
                                                           rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcOpenFurnace>("RpcOpenFurnace", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcFurnaceStateChange>("RpcFurnaceStateChange",
                                                          rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcUpdateFurnaceItem>("RpcUpdateFurnaceItem",
                                                         rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcOpenCraftingTable>("RpcOpenCraftingTable",
                                                         rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcSignBuilt>("RpcSignBuilt", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcSignText>("RpcSignText", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcUpdateItemInItemFrame>("RpcUpdateItemInItemFrame",
                                                             rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcPutInBed>("RpcPutInBed", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcPutInBedSleepingPlayer>("RpcPutInBedSleepingPlayer",
                                                              rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcReadyToSleep>("RpcReadyToSleep", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcFinishSleep>("RpcFinishSleep", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcCancelSleep>("RpcCancelSleep", rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

// The way from a player to its tile entity side: first the network record, then a cross-cast. Null
// means there is no player, no matching record, or a network object that is not a TileEntityPeer.
TileEntityPeer* TileEntityMessages::PeerOf(const IPlayer* player) {
    return dynamic_cast<TileEntityPeer*>(NetworkOf(player));
}

INetworkBehaviour* TileEntityMessages::NetworkOf(const IPlayer* player) {
    if (player == nullptr) return nullptr;
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(player->PlayerId());
    // The record is found by id but must also point to this very object. Another player object
    // carrying the same id gets null, so messages are not sent on behalf of a body the record no
    // longer holds.
    if (record == nullptr || record->Player.get() != player) return nullptr;
    return record->NetworkPlayer;
}

// The cast of a null local player is null as well, so one test by the caller covers both cases.
TileEntityPeer* TileEntityMessages::LocalPeer() {
    return dynamic_cast<TileEntityPeer*>(NetworkServiceLocator::I().LocalPlayer());
}

// Returns the key of the notice for a tile entity that is in use. Both furnace kinds share one
// key, since the block's id depends on whether it burns; a kind without a notice gives an empty
// view, which OpenTileEntityCheck takes as nothing to show.
std::string_view TileEntityMessages::GetAlertText(ItemId id) {
    switch (id) {
        case ItemId::Enchantment_Table:
            return "EnchantmentTableBusy";
        case ItemId::Chest:
            return "ChestBusy";
        case ItemId::Furnace:
        case ItemId::Burning_Furnace:
            return "FurnaceBusy";
        default:
            return {};
    }
}

FurnaceData TileEntityMessages::ToData(const Furnace& furnace) {
    // Held for the whole copy, so that the four slots and the three counters describe the same
    // moment. Without it a record could pair the old fuel with the new burning time.
    std::lock_guard lock(furnace.StateLock());
    FurnaceData data;
    data.Ingredient = SlotData(furnace.Ingredient());
    data.Fuel = SlotData(furnace.Fuel());
    data.AdditionalFuel = SlotData(furnace.AdditionalFuel());
    data.Product = SlotData(furnace.Product());
    data.BurningTick = furnace.BurningTick();
    data.CookTick = furnace.CookingTick();
    data.TotalTime = furnace.TotalTime();
    return data;
}

// --- Checks -------------------------------------------------------------------------------------------

bool TileEntityMessages::MayWorkIn(const TileEntitySide& side, const Vector3i& pos) {
    // Asked by the chest and furnace commands that move items, after the claim has been checked.
    // Closing does not ask it, so a player who died or walked away can still free what it holds.
    IPlayer* player = side.Player;
    if (player == nullptr || side.Tiles == nullptr || side.GameWorld == nullptr) return false;
    if (player->IsDead() || !player->IsCanWrite()) return false;
    if (!side.GameWorld->CanChangeBlock(pos)) return false;
    // The distance runs from the player's head to the middle of the block, not to its corner:
    // block (10, 64, -3) is measured at (10.5, 64.5, -2.5). kReachMargin is added to the digging
    // distance, and a distance exactly on the limit passes.
    const glm::vec3 centre(pos.x + 0.5f, pos.y + 0.5f, pos.z + 0.5f);
    return glm::distance(player->HeadPosition(), centre) <= player->DigDistance() + kReachMargin;
}

// Turns the position of either half of a double chest into the primary half, and returns it only
// if this player holds the claim. The claim is kept on the primary half alone, so asking the other
// half for its holder would give the wrong answer.
std::shared_ptr<Chest> TileEntityMessages::PrimaryHeldBy(const TileEntitySide& side, const Vector3i& pos) {
    if (side.Tiles == nullptr || side.Player == nullptr) return nullptr;
    auto chest = side.Tiles->GetChestManager().GetChest(pos);
    if (!chest) return nullptr;
    // A half that is not primary and has no neighbour leads to null here, and the command is
    // dropped.
    auto primary = chest->IsPrimary() ? chest : chest->DupleNeighbor();
    if (!primary || primary->InteractPlayer() != side.Player) return nullptr;
    return primary;
}

std::shared_ptr<Furnace> TileEntityMessages::FurnaceHeldBy(const TileEntitySide& side, const Vector3i& pos) {
    if (side.Tiles == nullptr || side.Player == nullptr) return nullptr;
    // The cast also answers for an empty position or an entity of another type: both give null and
    // end the command, just as a furnace held by someone else does.
    auto furnace = std::dynamic_pointer_cast<Furnace>(side.Tiles->GetFurnaceManager().GetEntity(pos));
    if (!furnace || furnace->InteractPlayer() != side.Player) return nullptr;
    return furnace;
}

// Shared start of RpcOpenChest and RpcOpenFurnace. It returns true when the window should open,
// and sets the player even when it returns false.
bool TileEntityMessages::OpenTileEntityCheck(TileEntityPeer& peer, const Vector3i& pos, bool success,
                                             IPlayer*& player) {
    const TileEntitySide side = peer.TileSide();
    player = side.Player;
    if (player == nullptr || !IsOwner(peer)) return false;
    // In creative mode the message is dropped without a window and without a busy notice.
    if (side.Creative) return false;
    // This must come before GetBlock, which needs a world and a loaded column at that position;
    // ColumnLoaded tests both.
    if (!ColumnLoaded(side.GameWorld, pos)) return false;
    const BlockData cell = side.GameWorld->GetBlock(pos);
    if (success) return true;
    // The notice is chosen from the block in the device's own world, because a refusal does not
    // carry the kind. A refused furnace message arriving where the cell is Burning_Furnace shows
    // "FurnaceBusy"; a block without a key shows nothing.
    if (side.Tiles != nullptr) {
        const std::string_view alert = GetAlertText(cell.GetItemId());
        if (!alert.empty()) side.Tiles->NoticeShown.Raise(alert, ItemId::Air);
    }
    return false;
}

// --- Chests, on the host ------------------------------------------------------------------------------

void TileEntityMessages::SendRpcOpenChest(IPlayer& player, const std::shared_ptr<Chest>& chest) {
    // Claims the chest for the player on the host and tells it the outcome. From a successful Lock
    // on, each path either starts watching the chest or releases the claim again.
    if (!chest) return;
    TileEntityPeer* peer = PeerOf(&player);
    std::shared_ptr<Chest> primary = chest->IsPrimary() ? chest : chest->DupleNeighbor();
    // A half whose partner cannot be found is treated as a chest of its own.
    if (!primary) primary = chest;
    const bool locked = primary->Lock(&player);
    if (peer == nullptr) {
        // There is no way to tell this player that the chest opened, so it would never send the
        // close command, and the chest would stay busy for everyone else.
        if (locked) primary->UnLock();
        return;
    }
    INetworkBehaviour* net = NetOf(*peer);
    if (net == nullptr) {
        if (locked) primary->UnLock();
        return;
    }
    if (!locked) {
        // The claim was refused. The empty list is not sent on: the overload below turns a failure
        // into a chat message.
        net->SendRpcOpenChest(primary->WorldPos(), false, {});
        return;
    }
    // The hooks are in place before the list is read, so a change after the reading is announced
    // as a notice of its own.
    WatchChest(*peer, primary);
    net->SendRpcOpenChest(primary->WorldPos(), true, primary->AllChestItems());
}

void TileEntityMessages::SendRpcOpenChest(TileEntityPeer& peer, const Vector3i& pos, bool success,
                                          const std::vector<ItemPtr>& items) {
    if (!success) {
        // Someone else works in it: the player's chat says so, and nothing opens.
        engine::LogInfo("Send chest locked");
        ChatMessages::SendRpcSystemMessage(
            peer.Behaviour(),
            ChatMessages::NoticeParameters(NoticeElement::TileEntityLocked, ItemId::Chest, 0),
            ServerMessageType::Chat);
        // No RpcOpenChest goes out for a refusal, so in this path the devices receive true as the
        // success argument.
        return;
    }
    // Null entries are left out. The device does not need the gaps, because each record carries
    // its slot in BackpackId.
    std::vector<ItemData> data;
    for (const ItemPtr& item : items)
        if (item) data.push_back(DataMapper::Convert(*item));
    engine::LogInfo("Send RpcOpenChest");
    ToDevices(peer, "RpcOpenChest", {pos, true, MakeArg(std::move(data))});
}

// Makes this chest the one the session follows. The caller must have locked it for this player
// already.
void TileEntityMessages::WatchChest(TileEntityPeer& peer, const std::shared_ptr<Chest>& primary) {
    TileEntitySession& session = peer.TileSession();
    // A player works in one chest at a time, so one left open without a close command is released
    // here. Reopening the same chest is excluded: unlocking it would undo the claim that was just
    // taken.
    if (auto previous = session._chest.lock();
        previous && previous != primary && previous->InteractPlayer() == peer.TileSide().Player)
        previous->UnLock();
    // Cleared before subscribing again. Otherwise a chest opened twice would send each change
    // twice.
    session._chestHooks.clear();
    session._chest = primary;
    session._holder = peer.TileSide().Player;
    // Both halves are announced under the primary half's position, where every device keeps the
    // whole list.
    const Vector3i at = primary->WorldPos();
    // A single chest has a null neighbour, which the loop skips. In a double chest a change in
    // either half has to be reported, so both get the same three hooks.
    for (const std::shared_ptr<Chest>& half : {primary, primary->DupleNeighbor()}) {
        if (!half) continue;
        // The peer is captured by reference and the position by value, so these hooks must be
        // dropped no later than the peer. ReleaseAll, CmdCloseChest and the next WatchChest drop
        // them.
        session._chestHooks.push_back(
            half->ItemAdded.Subscribe([&peer, at](const ItemPtr& item) { OnItemAdded(peer, at, item); }));
        session._chestHooks.push_back(
            half->ItemUpdated.Subscribe([&peer, at](const ItemPtr& item) { OnItemUpdated(peer, at, item); }));
        session._chestHooks.push_back(
            half->ItemRemoved.Subscribe([&peer, at](const ItemPtr& item) { OnItemRemoved(peer, at, item); }));
    }
}

// Host side of moving a stack from the backpack into a chest. Nothing is moved until the count,
// the slot, the claim, the reach and the item kind have all passed; a command that fails a test is
// dropped without an answer.
void TileEntityMessages::CmdPutItemToChest(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                           const std::int32_t& count) {
    const TileEntitySide side = peer.TileSide();
    Backpack* backpack = BackpackOf(side.Player);
    if (backpack == nullptr || count < 1 || count > kMaxMoveCount) return;
    // Slots count from 0, so the size itself is already out of range: with a size of 36, slots 0
    // to 35 pass and 36 is refused.
    if (item.BackpackId < 0 || item.BackpackId >= backpack->Size()) return;
    auto primary = PrimaryHeldBy(side, pos);
    if (!primary || !MayWorkIn(side, pos)) return;
    const ItemPtr probe = Probe(item);
    if (!probe) return;
    // The chest takes its stack out of the host's own backpack, using the probe to find it, so the
    // count the device believes it has plays no part.
    primary->PutToChest(*backpack, *probe, primary, count);
}

// The opposite direction. Here BackpackId means a slot in the chest, so it is checked against the
// chest, which has to be found first.
void TileEntityMessages::CmdGetItemOutOfChest(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                              const std::int32_t& count) {
    const TileEntitySide side = peer.TileSide();
    Backpack* backpack = BackpackOf(side.Player);
    if (backpack == nullptr || count < 1 || count > kMaxMoveCount) return;
    auto primary = PrimaryHeldBy(side, pos);
    if (!primary || !MayWorkIn(side, pos)) return;
    // A double chest numbers the slots of both halves in one row. If _singleSize were 27, a single
    // chest would accept 0 to 26 and a double one 0 to 53.
    const int slots = primary->IsDuple() ? 2 * Chest::_singleSize : Chest::_singleSize;
    if (item.BackpackId < 0 || item.BackpackId >= slots) return;
    const ItemPtr probe = Probe(item);
    if (!probe) return;
    primary->CheckItem(*backpack, *probe, count);
}

void TileEntityMessages::CmdCloseChest(TileEntityPeer& peer, const Vector3i& pos) {
    engine::LogInfo("CmdCloseChest: world position - {}", pos.ToString());
    const TileEntitySide side = peer.TileSide();
    // Only the player who holds the chest frees it.
    auto primary = PrimaryHeldBy(side, pos);
    if (!primary) return;
    TileEntitySession& session = peer.TileSession();
    // Session first, claim last: by the time the chest is free for others, no hook of this player
    // is left on it.
    session._chestHooks.clear();
    session._chest.reset();
    primary->UnLock();
    // In a double chest the one claim on the primary half covers both, so there is nothing more to
    // free.
    if (primary->IsDuple() || side.Tiles == nullptr) return;
    ChestManager& chests = side.Tiles->GetChestManager();
    // A chest that counted as single is tested for a neighbour once more. The partner is read only
    // after that test, and it is unlocked only if this same player holds it.
    if (chests.CheckNeighborChest(primary, primary->WorldPos(), false, false)) {
        if (auto partner = primary->DupleNeighbor(); partner && partner->InteractPlayer() == side.Player)
            partner->UnLock();
    }
}

// The holder is taken from the chest. With nobody working in it the lookup gives null and no
// message is sent.
void TileEntityMessages::TellChestAdd(const Chest& chest, const Item& item, int backpackId,
                                      bool addToHotbar) {
    if (INetworkBehaviour* net = NetworkOf(chest.InteractPlayer()))
        net->SendRpcChestAddItem(chest.WorldPos(), item, backpackId, addToHotbar);
}

void TileEntityMessages::TellChestRemove(const Chest& chest, const Item& item, int count, bool considedId,
                                         bool considerDecorId) {
    if (INetworkBehaviour* net = NetworkOf(chest.InteractPlayer()))
        net->SendRpcChestRemoveItem(chest.WorldPos(), item, count, considedId, considerDecorId);
}

void TileEntityMessages::SendRpcChestAddItem(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                             int backpackId, bool addToHotbar) {
    // The braces fix the number to 32 bits and reject a narrowing conversion; the type has to be
    // the one RpcChestAddItem declares for this place.
    ToDevices(peer, "RpcChestAddItem",
              {pos, MakeArg(DataMapper::Convert(item)), std::int32_t{backpackId}, addToHotbar});
}

void TileEntityMessages::SendRpcChestRemoveItem(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                                int count, bool considedId, bool considerDecorId) {
    ToDevices(peer, "RpcChestRemoveItem",
              {pos, MakeArg(DataMapper::Convert(item)), std::int32_t{count}, considedId, considerDecorId});
}

void TileEntityMessages::SendRpcItemInChestAdded(TileEntityPeer& peer, const Vector3i& pos,
                                                 const Item& item) {
    engine::LogInfo(
        "Send ItemInChestAdded: world position - {0}, item: id - {1}, stack - {2}, backpack id - {3}",
        pos.ToString(), static_cast<int>(item.ItemId()), item.StackCount(), item.BackpackId());
    ToDevices(peer, "RpcItemInChestAdded", {pos, MakeArg(DataMapper::Convert(item))});
}

void TileEntityMessages::SendRpcItemInChestRemoved(TileEntityPeer& peer, const Vector3i& pos,
                                                   const Item& item) {
    engine::LogInfo(
        "Send ItemInChestRemoved: world position - {0}, item: id - {1}, stack - {2}, backpack id - {3}",
        pos.ToString(), static_cast<int>(item.ItemId()), item.StackCount(), item.BackpackId());
    ItemData gone = DataMapper::Convert(item);
    // A count of 0 tells the device that the stack is gone, whatever the item object still says. A
    // removed stack of 12 is sent as the same kind, variant and slot with count 0.
    gone.StackCount = 0;
    ToDevices(peer, "RpcItemInChestRemoved", {pos, MakeArg(gone)});
}

void TileEntityMessages::SendRpcItemInChestChanged(TileEntityPeer& peer, const Vector3i& pos,
                                                   const Item& item) {
    engine::LogInfo(
        "Send ItemInChestChanged: world position - {0}, item: id - {1}, stack - {2}, backpack id - {3}",
        pos.ToString(), static_cast<int>(item.ItemId()), item.StackCount(), item.BackpackId());
    ToDevices(peer, "RpcItemInChestChanged", {pos, MakeArg(DataMapper::Convert(item))});
}

void TileEntityMessages::SendRpcTileEntityDestroyed(TileEntityPeer& peer, const Vector3i& pos, ItemId kind) {
    engine::LogInfo("Send RpcTileEntityDestroyed");
    ToDevices(peer, "RpcTileEntityDestroyed", {pos, MakeArg(kind)});
}

// Tells the holder in two ways, a message that closes the window and a chat line naming the kind.
// Then it cuts the session's tie to the entity without unlocking it, which TellHolderGone does
// afterwards.
void TileEntityMessages::TileEntityDestroyed(const IPlayer& player, const Vector3i& pos, ItemId kind) {
    TileEntityPeer* peer = PeerOf(&player);
    if (peer == nullptr) return;
    if (INetworkBehaviour* net = NetOf(*peer)) net->SendRpcTileEntityDestroyed(pos, kind);
    ChatMessages::SendRpcSystemMessage(
        peer->Behaviour(), ChatMessages::NoticeParameters(NoticeElement::TileEntityDestroyed, kind, 0),
        ServerMessageType::Chat);
    TileEntitySession& session = peer->TileSession();
    // Only a chest or a furnace has hooks to drop. For other kinds the session stays as it is, so
    // a chest the player holds elsewhere is not forgotten.
    if (kind == ItemId::Chest) {
        session._chestHooks.clear();
        session._chest.reset();
    } else if (kind == ItemId::Furnace) {
        session._furnaceHooks.clear();
        session._furnace.reset();
    }
}

// For an entity that is going away on the host. In single player, on a client, or with nobody
// working in it, it does nothing.
void TileEntityMessages::TellHolderGone(ITileEntity& entity, ItemId kind) {
    auto& network = NetworkServiceLocator::I();
    if (!network.IsMultiplayer() || !network.IsServer()) return;
    // Read once, before UnLock, since the claim is the only link from the entity to the player who
    // must be told.
    IPlayer* holder = entity.InteractPlayer();
    if (holder == nullptr) return;
    TileEntityDestroyed(*holder, entity.WorldPos(), kind);
    entity.UnLock();
}

// --- Chests, on a device ------------------------------------------------------------------------------

void TileEntityMessages::SendCmdPutItemToChest(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                               int count) {
    // The whole record travels, but the host uses its kind, variant and slot; the number to move
    // is the separate count.
    ToHost(peer, "CmdPutItemToChest", {pos, MakeArg(DataMapper::Convert(item)), std::int32_t{count}});
}

void TileEntityMessages::SendCmdGetItemOutOfChest(TileEntityPeer& peer, const Vector3i& pos, const Item& item,
                                                  int count) {
    ToHost(peer, "CmdGetItemOutOfChest", {pos, MakeArg(DataMapper::Convert(item)), std::int32_t{count}});
}

void TileEntityMessages::SendCommandCloseChest(TileEntityPeer& peer, const Vector3i& pos) {
    ToHost(peer, "CmdCloseChest", {pos});
}

void TileEntityMessages::RpcOpenChest(TileEntityPeer& peer, const Vector3i& pos, const bool& success,
                                      const std::vector<ItemData>& items) {
    engine::LogInfo("RpcOpenChest: world position - {}, success - {}", pos.ToString(), success);
    if (success) {
        for (const ItemData& record : items)
            engine::LogInfo("({}: {}, {}, {})", record.BackpackId, static_cast<int>(record.ItemId),
                            record.DecorId, record.StackCount);
    }
    IPlayer* player = nullptr;
    // Past this point the message is a success for this device's own player, and the column is
    // loaded.
    if (!OpenTileEntityCheck(peer, pos, success, player)) return;
    const TileEntitySide side = peer.TileSide();
    auto chest = side.Tiles ? side.Tiles->GetChestManager().GetChest(pos) : nullptr;
    if (!chest) return;
    std::vector<ItemPtr> converted;
    // Records that convert to no item are dropped, so the chest is not handed null stacks.
    for (const ItemData& record : items)
        if (ItemPtr item = DataMapper::Convert(record)) converted.push_back(std::move(item));
    // Freed first, so that a claim left on the device's copy does not make the new Lock fail. The
    // host has already decided who holds the chest.
    chest->UnLock();
    chest->Lock(player);
    // The primary half's copy holds both halves' stacks now; the other half's copy, still as its
    // column arrived, would show them twice.
    if (auto partner = chest->DupleNeighbor()) partner->ClearChest();
    chest->AddItems(std::move(converted));
    // Raised last, because listeners are handed the chest and should find the stacks already in
    // it.
    side.Tiles->ChestOpened.Raise(chest);
}

void TileEntityMessages::RpcChestAddItem(TileEntityPeer&, const Vector3i&, const ItemData&,
                                         const std::int32_t&, const bool&) {
    // The host's own add; a device's copy changes only by the notices that follow it.
}

// Empty for the same reason as RpcChestAddItem: the copy changes through RpcItemInChestRemoved or
// RpcItemInChestChanged.
void TileEntityMessages::RpcChestRemoveItem(TileEntityPeer&, const Vector3i&, const ItemData&,
                                            const std::int32_t&, const bool&, const bool&) {}

// There is no owner check in the three notices that follow, so each device that knows a chest at
// this position updates its copy, not just the holder's. A device without the chest ignores them.
void TileEntityMessages::RpcItemInChestAdded(TileEntityPeer& peer, const Vector3i& pos,
                                             const ItemData& item) {
    const TileEntitySide side = peer.TileSide();
    if (auto chest = side.Tiles ? side.Tiles->GetChestManager().GetChest(pos) : nullptr)
        chest->AddItemOnClient(item);
}

void TileEntityMessages::RpcItemInChestRemoved(TileEntityPeer& peer, const Vector3i& pos,
                                               const ItemData& item) {
    // The record arrives with count 0, so the stack has to be recognised by its other fields.
    const TileEntitySide side = peer.TileSide();
    if (auto chest = side.Tiles ? side.Tiles->GetChestManager().GetChest(pos) : nullptr)
        chest->RemoveItemOnClient(item);
}

void TileEntityMessages::RpcItemInChestChanged(TileEntityPeer& peer, const Vector3i& pos,
                                               const ItemData& item) {
    const TileEntitySide side = peer.TileSide();
    if (auto chest = side.Tiles ? side.Tiles->GetChestManager().GetChest(pos) : nullptr)
        chest->ChangeItemStackOnClient(item);
}

void TileEntityMessages::RpcTileEntityDestroyed(TileEntityPeer& peer, const Vector3i& pos,
                                                const ItemId& kind) {
    engine::LogInfo("RpcTileEntityDestroyed: world position - {}, kind - {}", pos.ToString(),
                    static_cast<int>(kind));
    const TileEntitySide side = peer.TileSide();
    if (!IsOwner(peer) || side.Player == nullptr || side.Tiles == nullptr) return;
    // For a crafting table the device also checks its own claim: the window closes only if this
    // player works at that very table. The other kinds rely on the host having sent the message
    // through the holder's copy.
    if (kind == ItemId::Crafting_Table) {
        auto table = side.Tiles->GetCraftingTableManager().GetEntity(pos);
        if (!table || table->InteractPlayer() != side.Player) return;
    }
    switch (kind) {
        case ItemId::Crafting_Table:
        case ItemId::Furnace:
        case ItemId::Sign_item:
        case ItemId::Chest:
            // The host's chat notice says what was broken.
            side.Tiles->WindowClosedByHost.Raise(kind, pos);
            break;
        default:
            break;
    }
}

// --- Furnaces and crafting tables ---------------------------------------------------------------------

void TileEntityMessages::SendRpcOpenFurnace(IPlayer& player, const std::shared_ptr<Furnace>& furnace,
                                            bool success) {
    if (!furnace) return;
    TileEntityPeer* peer = PeerOf(&player);
    if (peer == nullptr) {
        if (success) furnace->UnLock();
        return;
    }
    INetworkBehaviour* net = NetOf(*peer);
    if (net == nullptr) {
        if (success) furnace->UnLock();
        return;
    }
    // A refused player is not hooked up, so it does not replace the furnace it may be holding. The
    // message still goes out, because the device shows the busy notice itself.
    if (success) WatchFurnace(*peer, furnace);
    net->SendRpcOpenFurnace(furnace->WorldPos(), success, ToData(*furnace));
}

void TileEntityMessages::SendRpcOpenFurnace(TileEntityPeer& peer, const Vector3i& pos, bool success,
                                            const FurnaceData& furnace) {
    engine::LogInfo("Send RpcOpenFurnace");
    ToDevices(peer, "RpcOpenFurnace", {pos, success, MakeArg(furnace)});
}

void TileEntityMessages::WatchFurnace(TileEntityPeer& peer, const std::shared_ptr<Furnace>& furnace) {
    TileEntitySession& session = peer.TileSession();
    // As with chests, a different furnace still held by this player is released, and one being
    // reopened keeps its claim.
    if (auto previous = session._furnace.lock();
        previous && previous != furnace && previous->InteractPlayer() == peer.TileSide().Player)
        previous->UnLock();
    session._furnaceHooks.clear();
    session._furnace = furnace;
    session._holder = peer.TileSide().Player;
    // The starting point for ReportFurnace, which sends differences from this state while the
    // furnace is not burning.
    session._lastFurnace = ToData(*furnace);
    // The furnace owns its events and the events own these callbacks, so a shared pointer captured
    // here would keep the furnace alive through itself.
    std::weak_ptr<Furnace> weak = furnace;
    session._furnaceHooks.push_back(furnace->OnChange.Subscribe([&peer, weak](const std::vector<Vector3i>&) {
        if (auto f = weak.lock()) ReportFurnace(peer, *f);
    }));
    session._furnaceHooks.push_back(
        furnace->BurningStatusChanged.Subscribe([&peer, weak](bool, const Vector3i&) {
            if (auto f = weak.lock()) ReportFurnace(peer, *f);
        }));
    // A new fuel item starts burning, an item is cooked.
    for (auto* step : {&furnace->OnFuelUse, &furnace->OnCook}) {
        session._furnaceHooks.push_back(step->Subscribe([&peer, weak](const ItemPtr&) {
            if (auto f = weak.lock()) ReportFurnace(peer, *f);
        }));
    }
}

// Sends what changed since the last report and remembers the new state. It is called by the hooks
// and directly after a player's move; a second call with nothing changed sends no slot messages
// while the furnace is not burning.
void TileEntityMessages::ReportFurnace(TileEntityPeer& peer, const Furnace& furnace) {
    const FurnaceData now = ToData(furnace);
    FurnaceData& last = peer.TileSession()._lastFurnace;
    const Vector3i pos = furnace.WorldPos();
    INetworkBehaviour* net = NetOf(peer);
    // Leaves the remembered state untouched, so what could not be sent still counts as a
    // difference next time.
    if (net == nullptr) return;
    // While it burns the counters matter too, so the whole state goes out even if no slot differs.
    if (now.BurningTick != 0) {
        net->SendRpcFurnaceStateChange(pos, now);
    } else {
        // Not burning: only the slots that changed, an emptied one as no item.
        const std::pair<const ItemData*, const ItemData*> slots[] = {
            {&now.Ingredient, &last.Ingredient},
            {&now.Fuel, &last.Fuel},
            {&now.Product, &last.Product},
            {&now.AdditionalFuel, &last.AdditionalFuel}};
        // The index is the slot number the device receives: 0 ingredient, 1 fuel, 2 product, 3
        // additional fuel. If just the fuel went from 5 to 4, one message goes out, with slot 1.
        // Reordering the array would put items into the wrong slots.
        for (int slot = 0; slot < 4; ++slot) {
            const auto [current, before] = slots[slot];
            if (SameSlot(*current, *before)) continue;
            const ItemData sent = current->ItemId == ItemId::Void ? ItemData::Undefined() : *current;
            net->SendRpcUpdateFurnaceSlot(pos, sent, slot);
        }
    }
    // Stored after the burning branch as well, so when the fire goes out the slots are compared
    // with what the devices were last told.
    last = now;
}

void TileEntityMessages::SendRpcFurnaceStateChange(TileEntityPeer& peer, const Vector3i& pos,
                                                   const FurnaceData& furnace) {
    ToDevices(peer, "RpcFurnaceStateChange", {pos, MakeArg(furnace)});
}

void TileEntityMessages::SendRpcUpdateFurnaceSlot(TileEntityPeer& peer, const Vector3i& pos,
                                                  const ItemData& item, int slot) {
    ToDevices(peer, "RpcUpdateFurnaceItem", {pos, MakeArg(item), std::int32_t{slot}});
}

void TileEntityMessages::CmdCloseFurnace(TileEntityPeer& peer, const Vector3i& pos) {
    engine::LogInfo("CmdCloseFurnace: world position - {}", pos.ToString());
    auto furnace = FurnaceHeldBy(peer.TileSide(), pos);
    if (!furnace) return;
    TileEntitySession& session = peer.TileSession();
    // The same order as for a chest: the hooks and the session entry go before others can claim
    // the furnace.
    session._furnaceHooks.clear();
    session._furnace.reset();
    furnace->UnLock();
}

void TileEntityMessages::CmdAddItemToFurnace(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                             const std::int32_t& count, const std::int32_t& slot) {
    const TileEntitySide side = peer.TileSide();
    Backpack* backpack = BackpackOf(side.Player);
    if (backpack == nullptr || count < 1 || count > kMaxMoveCount) return;
    // A player may fill the ingredient and fuel slots only. The product and additional fuel slots
    // are refused here, before anything is looked up.
    if (slot != Furnace::IngridientId && slot != Furnace::FuelId) return;
    if (item.BackpackId < 0 || item.BackpackId >= backpack->Size()) return;
    auto furnace = FurnaceHeldBy(side, pos);
    if (!furnace || !MayWorkIn(side, pos)) return;
    const ItemPtr probe = Probe(item);
    if (!probe) return;
    if (slot == Furnace::FuelId) {
        furnace->AddFuel(*backpack, *probe, count);
    } else {
        furnace->AddIngredient(*backpack, *probe, count);
    }
    // Not every move raises the furnace's change; the devices hear of each one.
    ReportFurnace(peer, *furnace);
}

void TileEntityMessages::CmdTakeItemFromFurnace(TileEntityPeer& peer, const Vector3i& pos,
                                                const std::int32_t& slot) {
    const TileEntitySide side = peer.TileSide();
    // Throwing items and gaining experience belong to PlayerBase, so a player of another type
    // cannot take anything out. The cast gives null for no player at all, too.
    auto* body = dynamic_cast<PlayerBase*>(side.Player);
    if (body == nullptr) return;
    auto furnace = FurnaceHeldBy(side, pos);
    if (!furnace || !MayWorkIn(side, pos)) return;
    // What does not fit goes out in front of the player, as on its own device.
    const Furnace::Thrower thrower = [body](const ItemPtr& item) {
        if (item) body->ThrowItem(*item, 0);
    };
    switch (slot) {
        case Furnace::IngridientId:
            furnace->TakeIngridient(body->Backpack(), thrower);
            break;
        case Furnace::FuelId:
            furnace->TakeFuel(body->Backpack(), thrower);
            break;
        case Furnace::ProductId: {
            const float experience = furnace->TakeProduct(body->Backpack(), thrower);
            // Rounded to the nearest whole number, with halves going to the even one in the
            // default rounding mode: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. A result of 0
            // leaves the player's experience alone.
            if (const int points = static_cast<int>(std::nearbyint(experience)); points > 0)
                body->PlayerStats().ChangeExperience(points);
            break;
        }
        default:
            // An unknown slot moved nothing, so it also skips the report below.
            return;
    }
    ReportFurnace(peer, *furnace);
}

void TileEntityMessages::SendCommandAddItemToFurnace(TileEntityPeer& peer, const Vector3i& pos,
                                                     const Item& item, int count, int slot) {
    ToHost(peer, "CmdAddItemToFurnace",
           {pos, MakeArg(DataMapper::Convert(item)), std::int32_t{count}, std::int32_t{slot}});
}

void TileEntityMessages::SendCommandTakeItemFromFurnace(TileEntityPeer& peer, const Vector3i& pos, int slot) {
    ToHost(peer, "CmdTakeItemFromFurnace", {pos, std::int32_t{slot}});
}

void TileEntityMessages::SendCommandCloseFurnace(TileEntityPeer& peer, const Vector3i& pos) {
    ToHost(peer, "CmdCloseFurnace", {pos});
}

namespace {

// Overwrites the device's copy with the host's state. Init takes the additional fuel before the
// product, which differs from the slot numbers used by ReportFurnace.
void SetFurnace(Furnace& furnace, const FurnaceData& data) {
    furnace.Init(DataMapper::Convert(data.Ingredient), DataMapper::Convert(data.Fuel),
                 DataMapper::Convert(data.AdditionalFuel), DataMapper::Convert(data.Product),
                 data.BurningTick, data.CookTick, data.TotalTime);
}

// Looks up without asking for a claim, unlike FurnaceHeldBy: devices mirror furnaces that other
// players work in.
std::shared_ptr<Furnace> FurnaceAt(const TileEntitySide& side, const Vector3i& pos) {
    return side.Tiles ? std::dynamic_pointer_cast<Furnace>(side.Tiles->GetFurnaceManager().GetEntity(pos))
                      : nullptr;
}

}  // namespace

void TileEntityMessages::RpcOpenFurnace(TileEntityPeer& peer, const Vector3i& pos, const bool& success,
                                        const FurnaceData& data) {
    IPlayer* player = nullptr;
    if (!OpenTileEntityCheck(peer, pos, success, player)) return;
    const TileEntitySide side = peer.TileSide();
    auto furnace = FurnaceAt(side, pos);
    if (!furnace) return;
    // The slots are filled before the event, so the window opens with the host's contents.
    SetFurnace(*furnace, data);
    side.Tiles->FurnaceOpened.Raise(furnace);
}

void TileEntityMessages::RpcFurnaceStateChange(TileEntityPeer& peer, const Vector3i& pos,
                                               const FurnaceData& data) {
    const TileEntitySide side = peer.TileSide();
    auto furnace = FurnaceAt(side, pos);
    if (!furnace) return;
    // Applied on each device that knows this furnace, with no owner check, so a furnace burning
    // under another player's hands is kept up to date as well.
    SetFurnace(*furnace, data);
    // The registry marks the furnace's column by its change; the HUD refills an open window.
    furnace->OnChange.Raise(std::vector<Vector3i>{pos});
    side.Tiles->FurnaceStateChanged.Raise();
}

void TileEntityMessages::RpcUpdateFurnaceItem(TileEntityPeer& peer, const Vector3i& pos, const ItemData& item,
                                              const std::int32_t& slot) {
    // The number comes from the message and picks a slot, so anything outside the four known ones
    // is dropped before the furnace is looked up.
    if (slot < Furnace::IngridientId || slot > Furnace::AdditionalFuelId) return;
    const TileEntitySide side = peer.TileSide();
    auto furnace = FurnaceAt(side, pos);
    if (!furnace) return;
    furnace->FillItemSlot(DataMapper::Convert(item), slot);
}

void TileEntityMessages::SendRpcOpenCraftingTable(IPlayer& player, const Vector3i& pos) {
    if (INetworkBehaviour* net = NetworkOf(&player)) net->SendRpcOpenCraftingTable(pos);
}

void TileEntityMessages::SendRpcOpenCraftingTable(TileEntityPeer& peer, const Vector3i& pos) {
    engine::LogInfo("Send RpcOpenCraftingTable");
    ToDevices(peer, "RpcOpenCraftingTable", {pos});
}

// Only the device's own player gets the window, and only if the device also knows a crafting table
// at that position. No contents come with it.
void TileEntityMessages::RpcOpenCraftingTable(TileEntityPeer& peer, const Vector3i& pos) {
    const TileEntitySide side = peer.TileSide();
    if (!IsOwner(peer) || side.Tiles == nullptr) return;
    if (!side.Tiles->GetCraftingTableManager().GetEntity(pos)) return;
    side.Tiles->CraftingTableOpened.Raise(pos);
}

// --- Signs and item frames ----------------------------------------------------------------------------

void TileEntityMessages::SignBuilt(const IPlayer& player, const std::shared_ptr<Sign>& sign,
                                   const Chunk2i& chunk, const Vector3i& inChunkPos) {
    TileEntityPeer* peer = PeerOf(&player);
    if (peer == nullptr || !sign) return;
    // The claim only records who may write the text.
    IPlayer* writer = const_cast<IPlayer*>(&player);
    sign->Lock(writer);
    TileEntitySession& session = peer->TileSession();
    // A player has one sign waiting for text at a time. Placing a second one releases the first,
    // and CmdSignText then refuses text for the first, since its claim is gone.
    if (auto previous = session._sign.lock();
        previous && previous != sign && previous->InteractPlayer() == writer)
        previous->UnLock();
    session._sign = sign;
    session._holder = writer;
    // The claim and the session entry are set before the player is told, so they are there when
    // its text arrives.
    if (INetworkBehaviour* net = NetOf(*peer)) net->SendRpcSignBuilt(chunk, inChunkPos);
}

void TileEntityMessages::SendRpcSignBuilt(TileEntityPeer& peer, const Chunk2i& chunkPos,
                                          const Vector3i& inChunkPos) {
    ToDevices(peer, "RpcSignBuilt", {MakeArg(chunkPos), inChunkPos});
}

void TileEntityMessages::RpcSignBuilt(TileEntityPeer& peer, const Chunk2i& chunk,
                                      const Vector3i& inChunkPos) {
    const TileEntitySide side = peer.TileSide();
    // The position inside the chunk comes from the message, so its range is tested before the
    // world is asked to use it.
    if (!IsOwner(peer) || side.GameWorld == nullptr || !Chunk::IsInRange(inChunkPos)) return;
    Chunk* column = side.GameWorld->GetChunk(chunk.Pos.x, chunk.Pos.z);
    if (column == nullptr) return;
    side.GameWorld->RiseOnSignBuilt(*column, inChunkPos);
}

void TileEntityMessages::SendSignText(TileEntityPeer& peer, const Vector3i& pos, const std::string& text) {
    ToHost(peer, "CmdSignText", {pos, MakeArg(text)});
}

void TileEntityMessages::CmdSignText(TileEntityPeer& peer, const Vector3i& pos, const std::string& text) {
    const TileEntitySide side = peer.TileSide();
    if (side.Tiles == nullptr || side.Player == nullptr) return;
    auto sign = std::dynamic_pointer_cast<Sign>(side.Tiles->GetSignManager().GetEntity(pos));
    // Only the player who placed the sign writes it, once.
    if (!sign || sign->InteractPlayer() != side.Player || sign->Inited()) return;
    side.Tiles->GetSignManager().UpdateSignText(pos, text);
    // The text is written, so ReleaseAll and the next SignBuilt no longer have a sign to unlock
    // for this player.
    peer.TileSession()._sign.reset();
    ToDevices(peer, "RpcSignText", {pos, MakeArg(text)});
}

void TileEntityMessages::RpcSignText(TileEntityPeer& peer, const Vector3i& pos, const std::string& text) {
    // The writer's device shows its own text already.
    if (IsOwner(peer)) return;
    const TileEntitySide side = peer.TileSide();
    if (side.Tiles != nullptr) side.Tiles->GetSignManager().UpdateSignText(pos, text);
}

// The item may be null, which stands for a frame that was emptied.
void TileEntityMessages::ItemFrameChanged(const IPlayer& player, const Vector3i& pos, const ItemPtr& item) {
    if (INetworkBehaviour* net = NetworkOf(&player)) net->SendRpcUpdateItemInItemFrame(pos, item);
}

void TileEntityMessages::SendRpcUpdateItemInItemFrame(TileEntityPeer& peer, const Vector3i& framePos,
                                                      const ItemPtr& item) {
    ToDevices(peer, "RpcUpdateItemInItemFrame", {framePos, MakeArg(DataMapper::Convert(item.get()))});
}

void TileEntityMessages::RpcUpdateItemInItemFrame(TileEntityPeer& peer, const Vector3i& pos,
                                                  const ItemData& item) {
    const TileEntitySide side = peer.TileSide();
    if (side.Tiles == nullptr) return;
    auto frame = std::dynamic_pointer_cast<ItemFrame>(side.Tiles->GetItemFrameManager().GetEntity(pos));
    if (!frame) return;
    ItemPtr converted = DataMapper::Convert(item);
    // One message serves three cases. An item sent to an empty frame is hung up; an item sent to a
    // frame that already holds one turns it a step instead of replacing it; no item clears the
    // frame.
    if (frame->GetItem() && converted) {
        frame->IncreaseRotation();
    } else {
        // A frame shows a single item, whatever the size of the stack it came from.
        if (converted) converted->SetStackCount(1);
        frame->SetItem(converted);
    }
}

// --- Sleeping -----------------------------------------------------------------------------------------

SleepPeers TileEntityMessages::NetworkSleepPeers() {
    // Builds the callbacks through which sleeping reaches the network. In single player the set
    // stays at its defaults; a client gets only the request to cancel, the host the count and the
    // three notices.
    auto& network = NetworkServiceLocator::I();
    SleepPeers peers;
    if (!network.IsMultiplayer()) return peers;
    if (!network.IsServer()) {
        peers.role = SleepPeers::Role::Device;
        // Only the device's own player asks; the host takes no command through another's copy.
        peers.askCancel = [](IPlayer* player) {
            INetworkBehaviour* own = NetworkOf(player);
            if (own != nullptr && own->IsLocal()) own->CancelSleep();
        };
        return peers;
    }
    peers.role = SleepPeers::Role::Host;
    // Runs over a snapshot of the records and skips players without a network side. It captures
    // nothing, so the callbacks below can hold copies that outlive this call.
    auto each = [](const auto& send) {
        for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().Snapshot()) {
            if (record.NetworkPlayer != nullptr) send(*record.NetworkPlayer);
        }
    };
    // Counted anew on each call, so players who join or leave are taken into account. It counts
    // records, including those without a network side that the loop above passes over.
    peers.playerCount = [] {
        return static_cast<int>(NetworkServiceLocator::I().PlayerManager().GetNetPlayers().size());
    };
    peers.tellReady = [each](bool ready) {
        each([ready](INetworkBehaviour& p) { p.SendReadyToSleep(ready); });
    };
    peers.tellFinished = [each] { each([](INetworkBehaviour& p) { p.SendFinishSleep(); }); };
    // On the host CancelSleep takes its server branch, so this sends RpcCancelSleep with true to
    // the player's copies.
    peers.tellWoken = [](IPlayer* player) {
        if (INetworkBehaviour* networked = NetworkOf(player)) networked->CancelSleep();
    };
    return peers;
}

void TileEntityMessages::SendPutInBed(TileEntityPeer& peer, const Vector3i& bed, SleepingFail fail) {
    // The host's body lies down too: its bed becomes where it comes back.
    if (IPlayer* body = peer.TileSide().Player) body->PutPlayerToBed(bed, fail);
    ToDevices(peer, "RpcPutInBed", {bed, MakeArg(fail)});
}

// Changes nothing on the host. The false value is sent as well, because that is the one on which
// RpcReadyToSleep acts.
void TileEntityMessages::SendReadyToSleep(TileEntityPeer& peer, bool ready) {
    ToDevices(peer, "RpcReadyToSleep", {ready});
}

void TileEntityMessages::SendFinishSleep(TileEntityPeer& peer) {
    // The host's body gets up before the devices are told, the mirror image of SendPutInBed.
    if (IPlayer* body = peer.TileSide().Player) body->GetPlayerOutOfBed();
    ToDevices(peer, "RpcFinishSleep", {});
}

// One call with two meanings. On the host it orders the player's copies to wake; on a device it
// asks the host, whose CmdCancelSleep cancels the sleep and answers with RpcCancelSleep false.
void TileEntityMessages::CancelSleep(TileEntityPeer& peer) {
    if (peer.Behaviour().IsServer()) {
        ToDevices(peer, "RpcCancelSleep", {true});
    } else {
        ToHost(peer, "CmdCancelSleep", {});
    }
}

void TileEntityMessages::SendBedRequest(TileEntityPeer& peer) {
    ToHost(peer, "IsInBed", {});
}

// Answers a device that asks whether its player lies in a bed. The command has no return value:
// the answer is a fresh RpcPutInBed with the position of the bed, and no message means no.
void TileEntityMessages::IsInBed(TileEntityPeer& peer) {
    const TileEntitySide side = peer.TileSide();
    IPlayer* body = side.Player;
    if (body == nullptr || !body->InBed() || side.Tiles == nullptr) return;
    // The bed is found through its claim, by going over all beds until one is held by this player.
    // The first match ends the search, so one answer is sent at most.
    for (const auto& entity : side.Tiles->GetBedManager().Entities()) {
        if (entity->InteractPlayer() == side.Player) {
            SendPutInBed(peer, entity->WorldPos(), SleepingFail::None);
            return;
        }
    }
}

void TileEntityMessages::RpcPutInBed(TileEntityPeer& peer, const Vector3i& bed, const SleepingFail& fail) {
    const TileEntitySide side = peer.TileSide();
    if (side.Player == nullptr || side.Tiles == nullptr) return;
    // The last argument tells the device's tile entities whether this is its own player, who goes
    // through the interface, or another one.
    side.Tiles->SleepInBedOnDevice(*side.Player, bed, fail, IsOwner(peer));
    // The device's own player lies down through its interface; another player's copy here.
    if (IPlayer* body = side.Player; body && !IsOwner(peer)) body->PutPlayerToBed(bed, fail);
}

// The sleeper is named by id and looked up, so it can be a different player from the one whose
// copy carries the message.
void TileEntityMessages::RpcPutInBedSleepingPlayer(TileEntityPeer& peer, const std::string& playerId,
                                                   const Vector3i& bed) {
    const TileEntitySide side = peer.TileSide();
    if (side.Tiles == nullptr) return;
    std::shared_ptr<IPlayer> player = NetworkServiceLocator::I().PlayerManager().GetPlayer(playerId);
    if (!player) {
        engine::LogError("Player with id {} is null!", playerId);
        return;
    }
    // A repeated message for someone already asleep stops here, so the player is not put to bed
    // twice.
    if (side.Tiles->GetBedManager().GetSleepManager().IsPlayerSleeping(playerId)) return;
    side.Tiles->SleepInBedOnDevice(*player, bed, SleepingFail::None, false);
    if (IPlayer* body = player.get(); body && !peer.Behaviour().IsLocalPlayer())
        body->PutPlayerToBed(bed, SleepingFail::None);
}

void TileEntityMessages::RpcReadyToSleep(TileEntityPeer& peer, const bool& ready) {
    const TileEntitySide side = peer.TileSide();
    IPlayer* body = side.Player;
    if (body == nullptr || side.Tiles == nullptr) return;
    // A player who still holds a bed stays in it, whatever the value. Ids are compared rather than
    // pointers, so another object for the same player matches too.
    for (const auto& entity : side.Tiles->GetBedManager().Entities()) {
        if (entity->InteractPlayer() != nullptr && entity->InteractPlayer()->PlayerId() == body->PlayerId())
            return;
    }
    // Reached only without a claimed bed: false then makes the body get up, and true has no
    // effect.
    if (!ready) body->GetPlayerOutOfBed();
}

void TileEntityMessages::RpcFinishSleep(TileEntityPeer& peer) {
    const TileEntitySide side = peer.TileSide();
    if (side.Tiles == nullptr) return;
    BedManager& beds = side.Tiles->GetBedManager();
    // The host sends this through each player's copy, so a device can receive it several times for
    // one night. The test keeps FinishSleep from running when nobody is asleep, while each copy's
    // own body still gets up below.
    if (beds.GetSleepManager().IsSleepingPlayers()) beds.FinishSleep();
    if (IPlayer* body = side.Player) body->GetPlayerOutOfBed();
}

void TileEntityMessages::CmdCancelSleep(TileEntityPeer& peer) {
    const TileEntitySide side = peer.TileSide();
    if (side.Player == nullptr || side.Tiles == nullptr) return;
    // The player gets up on the host too (the bed manager's cancel stands it up).
    side.Tiles->GetBedManager().CancelSleep(side.Player);
    // Sent with false, so the devices stand the body up without running their bed manager's
    // cancel.
    ToDevices(peer, "RpcCancelSleep", {false});
}

void TileEntityMessages::RpcCancelSleep(TileEntityPeer& peer, const bool& wakeUp) {
    const TileEntitySide side = peer.TileSide();
    if (side.Player == nullptr || side.Tiles == nullptr) return;
    // True comes from the host's own decision to wake the player, and then the device's bed
    // manager has to drop the sleeper too. The body gets up in both cases.
    if (wakeUp) side.Tiles->GetBedManager().CancelSleep(side.Player);
    if (IPlayer* body = side.Player) body->GetPlayerOutOfBed();
}

}  // namespace vm
