// The networked player's item messages: backpack, hotbar, hand, shots, armour, wear, crafting,
// purchases and the items lying in the world. The host's copy of a player owns that player's stacks;
// every command from a device names a stack, and the host acts on its own stack of that kind, variant
// and slot, never on a copy of what the device describes.

#include "net/multiplayer/PlayerNetworkBehaviour.h"

#include "core/helpers/Conversions.h"
#include "core/log/LogUtility.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/PostgreLogUtility.h"
#include "players/PlayerBase.h"
#include "players/PlayerClient.h"
#include "players/PlayerRemote.h"
#include "players/PlayerServer.h"
#include "players/model/Armor.h"
#include "players/model/ArmorEquip.h"
#include "players/model/StackMatch.h"
#include "ui/windows/PlayerCraftingBackpack.h"

#include <glm/geometric.hpp>

#include <fmt/format.h>
#include <cmath>

namespace vm {

namespace {

/// How far from the player's head a shot may start: the device launches just ahead of its camera,
/// and the host's copy of the player trails the device by up to a batch.
constexpr float kMaxShotReach = 4.0f;

// Takes a pointer so that callers with an optional item, such as SendRpcSetArmor, can hand it on
// as it is; senders that hold a reference call DataMapper::Convert themselves.
ItemData ItemRecordOf(const Item* item) {
    return DataMapper::Convert(item);
}

// May be null, so each caller in this file tests the result before it asks for a service.
IServiceLocator* ItemServices() {
    return ServiceLocator::Instance();
}

// Null when there is no service locator; RpcPickUpItem then plays nothing.
SoundManager* ItemSounds() {
    IServiceLocator* services = ItemServices();
    return services ? services->Sounds() : nullptr;
}

/// The player's own stack that a record names: same kind, variant and slot; null for none.
ItemPtr OwnStack(const IPlayer& player, const ItemData& record) {
    // A Void record names no stack, so the commands that look a stack up here treat it like one
    // the player does not hold.
    if (record.ItemId == ItemId::Void) return nullptr;
    // The count is left out of the match on purpose: it may be out of date on either side. A
    // record of 12 still finds the player's stack of 9 when kind, variant and slot agree, and the
    // caller then works with the 9.
    for (const ItemPtr& stack : player.Backpack().GetItems()) {
        if (stack->ItemId() == record.ItemId && stack->DecorId() == record.DecorId &&
            stack->BackpackId() == record.BackpackId)
            return stack;
    }
    // Callers must expect null: a stack can be used up or moved while a message naming it is under
    // way.
    return nullptr;
}

/// The armour piece a record names among what is worn: same kind and variant.
ItemPtr WornPiece(IPlayer& player, const ItemData& record) {
    // Entries of ArmorItems can be null, hence the test before each comparison. The record's slot
    // is not compared, unlike in OwnStack.
    for (const ItemPtr& piece : player.Armor().ArmorItems())
        if (piece && piece->ItemId() == record.ItemId && piece->DecorId() == record.DecorId) return piece;
    // Null means nothing of that kind and variant is worn; both armour handlers then take nothing
    // off.
    return nullptr;
}

}  // namespace

// --- Tables -------------------------------------------------------------------------------------------

std::span<const rpc::NetworkMethodInfo> PlayerNetworkBehaviour::ItemCommands() {
    using B = PlayerNetworkBehaviour;
    // Static storage is required, because the returned span only points at the table and is used
    // after this method has ended. Each name is the string the matching sender gives to
    // SendReliableMessage, so a command is renamed in both places together.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&B::CmdShoot>("CmdShoot", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdSetItemInBackpack>("CmdSetItemInBackpack",
                                                         rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdHotbarHoldFinished>("CmdHotbarHoldFinished",
                                                          rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdSetItemInHotbar>("CmdSetItemInHotbar",
                                                       rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdRemoveItemInHotbar>("CmdRemoveItemInHotbar",
                                                          rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdSetArmor>("CmdSetArmor", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdCraftItem>("CmdCraftItem", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&B::CmdItemBought>("CmdItemBought", rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

// The counterpart of ItemCommands for messages from the host to the devices. A new message needs
// its handler, an entry here and a sender that uses the same name.
std::span<const rpc::NetworkMethodInfo> PlayerNetworkBehaviour::ItemRpcs() {
    using B = PlayerNetworkBehaviour;
    // Static for the same reason as the command table: the span must not outlive what it points
    // at.
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&B::RpcTakeItemInHand>("RpcTakeItemInHand",
                                                      rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcShoot>("RpcShoot", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcPickUpItem>("RpcPickUpItem", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcAddItemToBackpack>("RpcAddItemToBackpack",
                                                         rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcUpdateItemInBackpack>("RpcUpdateItemInBackpack",
                                                            rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcRemoveItemFromBackpack>("RpcRemoveItemFromBackpack",
                                                              rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcSetItemInHotbar>("RpcSetItemInHotbar",
                                                       rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcRemoveItemInHotbar>("RpcRemoveItemInHotbar",
                                                          rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcSetArmor>("RpcSetArmor", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcChangeDurability>("RpcChangeDurability",
                                                        rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcCraftResult>("RpcCraftResult", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcInitDropItem>("RpcInitDropItem", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcReinitDropItem>("RpcReinitDropItem",
                                                      rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&B::RpcDisposeDropItem>("RpcDisposeDropItem",
                                                       rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

// --- The host's reports -------------------------------------------------------------------------------

void PlayerNetworkBehaviour::SendRpcAddItem(const ItemPtr& item) {
    // Goes out when the backpack raises ItemAdded, see AttachItemSenders. The record carries the
    // host's slot, and RpcAddItemToBackpack puts the stack into exactly that slot.
    SendReliableMessage("RpcAddItemToBackpack", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(ItemRecordOf(item.get()))});
}

// Sends the whole record, not a difference in count, so the device ends with the host's values
// even if its own had drifted.
void PlayerNetworkBehaviour::SendRpcUpdateItem(const ItemPtr& item) {
    SendReliableMessage("RpcUpdateItemInBackpack", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(ItemRecordOf(item.get()))});
}

// The device finds the stack by kind, variant and slot and ignores the count in this record.
void PlayerNetworkBehaviour::SendRpcRemoveItem(const ItemPtr& item) {
    SendReliableMessage("RpcRemoveItemFromBackpack", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(ItemRecordOf(item.get()))});
}

// Ties the host's backpack and hotbar to the senders, so that code changing them on the host need
// not send anything itself. Does nothing where there is no server player.
void PlayerNetworkBehaviour::AttachItemSenders() {
    PlayerServer* player = ServerPlayer();
    if (player == nullptr) return;
    // Earlier subscriptions go first. Without this a second call would leave two hooks for each
    // event, and every change would be sent twice.
    _itemHooks.clear();
    Backpack& backpack = player->Backpack();
    // The hooks capture this object, so they are kept in _itemHooks, a member, and must not be
    // handed to anything that lives longer.
    _itemHooks.push_back(
        backpack.ItemAdded.Subscribe([this](const ItemPtr& stack) { SendRpcAddItem(stack); }));
    _itemHooks.push_back(
        backpack.ItemUpdated.Subscribe([this](const ItemPtr& stack) { SendRpcUpdateItem(stack); }));
    _itemHooks.push_back(
        backpack.ItemRemoved.Subscribe([this](const ItemPtr& stack) { SendRpcRemoveItem(stack); }));
    // These two use the senders shared with the device. On the host's copy of another player they
    // take the IsServer branch and go out as Rpc messages.
    _itemHooks.push_back(player->Hotbar().SlotSetToSend.Subscribe(
        [this](const ItemPtr& stack, int slot) { SendSetItemInHotbar(*stack, slot); }));
    _itemHooks.push_back(player->Hotbar().SlotRemovedToSend.Subscribe(
        [this](const ItemPtr& stack, int slot) { SendRemoveItemInHotbar(*stack, slot); }));
    // What the player takes in hand, armour that changes on the host itself (a piece worn out) and the
    // wear of the held stack and of every piece are told by the player.
}

// An empty hand is a message too: a null item gives Void, variant 0 and slot 0, and
// ApplyItemInHand reads the Void kind as nothing held.
void PlayerNetworkBehaviour::SendRpcTakeItemInHand(const ItemPtr& item) {
    ItemInHandData data;
    data.ItemId = item ? item->ItemId() : ItemId::Void;
    data.DecorId = item ? item->DecorId() : 0;
    data.BackpackId = item ? item->BackpackId() : 0;
    SendReliableMessage("RpcTakeItemInHand", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(data)});
}

// Only tells the device which sound to play; the stack itself arrives through SendRpcAddItem or
// SendRpcUpdateItem.
void PlayerNetworkBehaviour::SendRpcPickUpItem(const Item& item) {
    SendReliableMessage("RpcPickUpItem", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(DataMapper::Convert(item))});
}

// Uses the message CmdSetArmor also sends, so RpcSetArmor handles changes that began on the host
// and changes a device asked for in the same way.
void PlayerNetworkBehaviour::SendRpcSetArmor(const Item* removed, const Item* equipped) {
    SendReliableMessage("RpcSetArmor", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(ItemRecordOf(removed)), rpc::MakeArg(ItemRecordOf(equipped))});
}

// The flag says where the device looks for the worn item: true for the stack in hand, false for
// the armour. Only the kind is sent, no variant or slot.
void PlayerNetworkBehaviour::SendRpcChangeDurability(ItemId itemId, float durability, bool inHand) {
    engine::LogInfo("Send durability changed {}  in hand {}", static_cast<int>(itemId), inHand);
    SendReliableMessage("RpcChangeDurability", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(itemId), rpc::MakeArg(durability), rpc::MakeArg(inHand)});
}

// --- The device's requests ----------------------------------------------------------------------------

void PlayerNetworkBehaviour::SendCommandShoot(const NetShootData& shot) {
    SendReliableMessage("CmdShoot", rpc::NetworkTarget::Server, Priority::High, {rpc::MakeArg(shot)});
}

// The item is a pointer because the choice may be empty; CmdSetItemInBackpack takes a Void record
// as clearing the choice.
void PlayerNetworkBehaviour::SendCommandSetItemInBackpack(const Item* item) {
    SendReliableMessage("CmdSetItemInBackpack", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(ItemRecordOf(item))});
}

// The record only points out which stack was held. CmdHotbarHoldFinished looks up the host's own
// stack and passes that on with the duration.
void PlayerNetworkBehaviour::SendCommandHotbarHoldFinished(const Item& item, float holdDuration) {
    SendReliableMessage("CmdHotbarHoldFinished", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(DataMapper::Convert(item)), rpc::MakeArg(holdDuration)});
}

// One sender for both directions. The device of the player asks the host with a Cmd message, the
// host tells the devices with an Rpc message, and a device's copy of somebody else sends nothing.
void PlayerNetworkBehaviour::SendSetItemInHotbar(const Item& item, int slot) {
    rpc::NetArgs args{rpc::MakeArg(DataMapper::Convert(item)), rpc::MakeArg(static_cast<std::int32_t>(slot))};
    // The local player is tested first, so where both conditions hold the command is sent and not
    // the Rpc.
    if (IsLocalPlayer()) {
        SendReliableMessage("CmdSetItemInHotbar", rpc::NetworkTarget::Server, Priority::High,
                            std::move(args));
    } else if (IsServer()) {
        SendReliableMessage("RpcSetItemInHotbar", rpc::NetworkTarget::Client, Priority::High,
                            std::move(args));
    }
}

// Chooses the direction as SendSetItemInHotbar does. The slot travels along because the handlers'
// signatures have it, but both of them find the slot through the stack instead.
void PlayerNetworkBehaviour::SendRemoveItemInHotbar(const Item& item, int slot) {
    rpc::NetArgs args{rpc::MakeArg(DataMapper::Convert(item)), rpc::MakeArg(static_cast<std::int32_t>(slot))};
    if (IsLocalPlayer()) {
        SendReliableMessage("CmdRemoveItemInHotbar", rpc::NetworkTarget::Server, Priority::High,
                            std::move(args));
    } else if (IsServer()) {
        SendReliableMessage("RpcRemoveItemInHotbar", rpc::NetworkTarget::Client, Priority::High,
                            std::move(args));
    }
}

// When both records name an item the receivers act on the equipped one; the removed one counts
// only when nothing is put on.
void PlayerNetworkBehaviour::SendCommandSetArmor(const Item* removed, const Item* equipped) {
    SendReliableMessage("CmdSetArmor", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(ItemRecordOf(removed)), rpc::MakeArg(ItemRecordOf(equipped))});
}

// The only message here with low priority. The answer comes back later as RpcCraftResult with the
// same recipe id.
void PlayerNetworkBehaviour::SendCommandCraftItem(int recipeId) {
    SendReliableMessage("CmdCraftItem", rpc::NetworkTarget::Server, Priority::Low,
                        {rpc::MakeArg(static_cast<std::int32_t>(recipeId))});
}

void PlayerNetworkBehaviour::SendCommandItemBought(const Item& item) {
    SendReliableMessage("CmdItemBought", rpc::NetworkTarget::Server, Priority::High,
                        {rpc::MakeArg(DataMapper::Convert(item))});
}

// --- Hand ---------------------------------------------------------------------------------------------

void PlayerNetworkBehaviour::RpcTakeItemInHand(const ItemInHandData& data) {
    // The host's copy already holds the right item, since the message started from it.
    if (IsServer()) return;
    // A word applied at once also drops one still kept. Otherwise FrameItems would later apply the
    // older word and put the previous item back in hand.
    if (ApplyItemInHand(data)) {
        _takeItemCor.reset();
        return;
    }
    // Held once the player is there; a later word replaces this one.
    _takeItemCor = data;
}

// False means only that the player is not there yet, and the caller keeps the record. A stack that
// is not found still gives true, with an empty hand, so the message is not tried again.
bool PlayerNetworkBehaviour::ApplyItemInHand(const ItemInHandData& data) {
    IPlayer* player = GamePlayer();
    if (player == nullptr) return false;
    ItemPtr held;
    if (data.ItemId != ItemId::Void) {
        // The own device must hold the very stack in its backpack, found by slot, so that wear and
        // count stay those of that stack. On the copies of other players a clone of kind and
        // variant is enough to show it.
        if (IsLocalPlayer()) {
            for (const ItemPtr& stack : player->Backpack().GetItems())
                if (stack->BackpackId() == data.BackpackId) held = stack;
        } else {
            held = ItemSet::GetItemClone(data.ItemId, data.DecorId);
        }
    }
    // The own device took it in hand itself: a drawn bow stays drawn.
    if (IsLocalPlayer() && held == player->ItemInHand()) return true;
    player->TakeItemInHand(held);
    return true;
}

// --- Shots ----------------------------------------------------------------------------------------------

bool PlayerNetworkBehaviour::IsShotInLimits(const NetShootData& shot) {
    // Used on both sides: CmdShoot tests before the host acts, RpcShoot before a device shows the
    // shot. A new projectile kind must be let in here and have a branch in ShootWith that suits
    // it.
    const bool arrow = shot.ProjectileId == ItemId::Arrow;
    if (!arrow && shot.ProjectileId != ItemId::Egg && shot.ProjectileId != ItemId::Snowball) return false;
    // This has to come before anything is compared. A comparison with NaN is false, so a start
    // position with NaN would otherwise pass the distance test in CmdShoot, which refuses only
    // what is greater than kMaxShotReach.
    if (!IsFinite(shot.ShootPos) || !IsFinite(shot.EulerAngle) || !IsFinite(shot.ShootDirection) ||
        !IsFinite(shot.DamageDirection) || !std::isfinite(shot.Speed))
        return false;
    // A full draw is the fastest a shot can fly; a throw deals nothing itself.
    if (!(shot.Speed > 0.0f) || shot.Speed > PlayerClient::kThrowSpeed) return false;
    // An arrow may carry any damage from 0 up to and including BowCritDamage. For an egg or a
    // snowball the limit is 0, so even a damage of 1 is refused.
    const int maxDamage = arrow ? PlayerClient::BowCritDamage : 0;
    return shot.Damage >= 0 && shot.Damage <= maxDamage;
}

// The host's decision on a shot: the checks run in order and the first that fails sets the
// refusal. Only a shot that passes them all is launched, logged and told to the devices.
void PlayerNetworkBehaviour::CmdShoot(const NetShootData& shot) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    const char* refusal = nullptr;
    const ItemPtr& held = player->ItemInHand();
    if (!IsShotInLimits(shot)) {
        refusal = "a kind or values outside the game's shots";
    } else if (player->IsDead()) {
        // The limits were tested first, so the position is finite here. A start exactly 4.0 from
        // the head still passes and one at 4.1 is refused.
        refusal = "the player is dead";
    } else if (glm::distance(DataMapper::Convert(shot.ShootPos), player->HeadPosition()) > kMaxShotReach) {
        refusal = "the shot starts away from the player";
    } else if (shot.ProjectileId == ItemId::Arrow) {
        // An arrow depends on two stacks, the bow in hand and at least one arrow in the backpack;
        // a creative player needs only the bow.
        if (!held || held->ItemId() != ItemId::Bow)
            refusal = "no bow in hand";
        else if (!player->IsCreative() && player->Backpack().ItemAvailable(ItemId::Arrow) < 1)
            refusal = "no arrow in the backpack";
    } else if (!held || held->ItemId() != shot.ProjectileId) {
        // A thrown item is its own weapon: a snowball can be thrown only while the host's copy of
        // the player holds a snowball.
        refusal = "the thrown item is not in hand";
    }
    // One exit for all refusals, so each is logged with its reason. Nothing is sent to the device
    // about it.
    if (refusal != nullptr) {
        engine::LogWarning("CmdShoot refused for player {}: {}", _playerId, refusal);
        return;
    }
    // The host shoots before it tells the devices, from the same record they get, so both sides
    // start with the same position, speed and direction.
    ShootWith(shot);
    const Vector3i cell = player->CurrentPosWorld();
    LogUtility::Instance().Log("Projectile",
                               fmt::format("player {} at {} {} {} shot {}", _playerId, cell.x, cell.y, cell.z,
                                           static_cast<int>(shot.ProjectileId)));
    NetworkServiceLocator::I().PostgreLog().SendProjectileEvent(_playerId, cell.x, cell.y, cell.z,
                                                                shot.ProjectileId);
    // The shooter's device receives this as well and leaves it out in RpcShoot.
    SendReliableMessage("RpcShoot", rpc::NetworkTarget::Client, Priority::High, {rpc::MakeArg(shot)});
}

void PlayerNetworkBehaviour::RpcShoot(const NetShootData& shot) {
    // The host shot in CmdShoot and the shooter's own device launched at once, so running either
    // here would show a second projectile. Only devices watching this player go on.
    if (IsServer() || IsLocalPlayer() || GamePlayer() == nullptr || !IsShotInLimits(shot)) return;
    ShootWith(shot);
}

// The common step of host and watching devices. It checks nothing but the player, so callers run
// IsShotInLimits first.
void PlayerNetworkBehaviour::ShootWith(const NetShootData& shot) {
    IPlayer* player = GamePlayer();
    if (player == nullptr) return;
    const glm::vec3 from = DataMapper::Convert(shot.ShootPos);
    const glm::vec3 angle = DataMapper::Convert(shot.EulerAngle);
    // Only the bow takes a separate direction for the damage; for a throw DamageDirection is not
    // used.
    if (shot.ProjectileId == ItemId::Arrow) {
        player->ShootFromBow(from, shot.Speed, angle, shot.Damage, DataMapper::Convert(shot.ShootDirection),
                             DataMapper::Convert(shot.DamageDirection));
    } else {
        player->Shoot(shot.ProjectileId, from, shot.Speed, angle, shot.Damage,
                      DataMapper::Convert(shot.ShootDirection));
    }
}

// --- Backpack and hotbar ------------------------------------------------------------------------------

void PlayerNetworkBehaviour::RpcPickUpItem(const ItemData& item) {
    // The sound belongs to the player who picked the item up, so copies of that player on other
    // devices stay silent.
    if (IsServer() || !IsLocalPlayer()) return;
    SoundManager* sounds = ItemSounds();
    if (sounds == nullptr) return;
    if (item.ItemId == ItemId::XpOrb) {
        sounds->PlayExperienceOrb();
    } else {
        sounds->PlayPickUp();
    }
}

void PlayerNetworkBehaviour::RpcAddItemToBackpack(const ItemData& item) {
    IPlayer* player = RemotePlayer();
    // Only the own device mirrors the backpack. A record with a negative slot has no place to go
    // and is dropped.
    if (IsServer() || !IsLocalPlayer() || player == nullptr || item.BackpackId < 0) return;
    // The host's stack, in the host's slot: this copy never tops up another stack of its own.
    if (ItemPtr stack = DataMapper::Convert(item)) player->Backpack().PutItem(stack, item.BackpackId);
}

void PlayerNetworkBehaviour::RpcUpdateItemInBackpack(const ItemData& item) {
    IPlayer* player = RemotePlayer();
    // Differs from RpcAddItemToBackpack in that the stack must be there already. If slot 5 holds
    // another kind or variant than the record names, the slot is left as it is.
    if (IsServer() || !IsLocalPlayer() || player == nullptr) return;
    if (ItemPtr stack = DataMapper::Convert(item)) {
        // Only the stack in that slot: a stack this copy does not hold is ignored.
        if (OwnStack(*player, item)) player->Backpack().PutItem(stack, item.BackpackId);
    }
}

void PlayerNetworkBehaviour::RpcRemoveItemFromBackpack(const ItemData& item) {
    IPlayer* player = RemotePlayer();
    // The amount removed is this copy's own count, not the record's. If the copy still shows 7
    // where the record says 1, all 7 go. A different kind that has taken the slot since does not
    // match and stays.
    if (IsServer() || !IsLocalPlayer() || player == nullptr) return;
    // The host emptied that slot: whatever this copy still holds there goes with it.
    if (const ItemPtr stack = OwnStack(*player, item))
        player->Backpack().RemoveItem(*stack, stack->StackCount(), StackMatch::kOwnSlot,
                                      StackMatch::kOwnVariant);
}

void PlayerNetworkBehaviour::CmdSetItemInBackpack(const ItemData& item) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    // The creative inventory is only there in a creative world.
    if (!player->IsCreative()) {
        engine::LogWarning("CmdSetItemInBackpack refused for player {}: not a creative world", _playerId);
        return;
    }
    // Void is a valid request here: it clears the choice. It is handled before the conversion so
    // that it does not end as an unknown kind.
    if (item.ItemId == ItemId::Void) {
        player->SelectItemInCreativeBackpack(nullptr);
        return;
    }
    // Unlike the other commands this does not look for an own stack, because an item chosen from
    // the creative inventory need not be in the backpack yet.
    const ItemPtr kind = DataMapper::Convert(item);
    if (!kind) {
        engine::LogWarning("CmdSetItemInBackpack refused for player {}: no such kind", _playerId);
        return;
    }
    player->SelectItemInCreativeBackpack(kind.get());
}

void PlayerNetworkBehaviour::CmdHotbarHoldFinished(const ItemData& item, float holdDuration) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    const ItemPtr stack = OwnStack(*player, item);
    // A duration of 0 is accepted; negative values, NaN and infinity are refused, as is a record
    // that matches no stack of the host.
    if (!stack || !std::isfinite(holdDuration) || holdDuration < 0) {
        engine::LogWarning("CmdHotbarHoldFinished refused for player {}: {}", _playerId,
                           stack ? "a hold of no length" : "the stack is not held");
        return;
    }
    // The host's own stack, by its own count: the device's count is not believed.
    player->OnHoldHotbarFinished(stack, holdDuration);
}

void PlayerNetworkBehaviour::CmdSetItemInHotbar(const ItemData& item, std::int32_t slot) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    const ItemPtr stack = OwnStack(*player, item);
    // Besides the slots of the hotbar, -1 is let through and handed on to SetItem; any other value
    // outside the range is refused before the hotbar sees it.
    if (!stack || (slot != -1 && !vm::Hotbar::InRange(slot))) {
        engine::LogWarning("CmdSetItemInHotbar refused for player {}: {}", _playerId,
                           stack ? "no such slot" : "the stack is not held");
        return;
    }
    player->Hotbar().SetItem(*stack, slot, true);
}

void PlayerNetworkBehaviour::RpcSetItemInHotbar(const ItemData& item, std::int32_t slot) {
    PlayerRemote* player = RemotePlayer();
    if (IsServer() || !IsLocalPlayer() || player == nullptr) return;
    // The hotbar shows a stack of this copy's own backpack, so the stack must have arrived first.
    // A message that names one not held is dropped, not kept for later as the dropped item
    // messages are.
    if (const ItemPtr stack = OwnStack(*player, item)) player->Hotbar().SetItem(*stack, slot, false);
}

void PlayerNetworkBehaviour::CmdRemoveItemInHotbar(const ItemData& item, std::int32_t) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    // The slot showing that stack is emptied, wherever the device says it is.
    if (const ItemPtr stack = OwnStack(*player, item)) player->Hotbar().RemoveItem(*stack, true);
}

void PlayerNetworkBehaviour::RpcRemoveItemInHotbar(const ItemData& item, std::int32_t) {
    PlayerRemote* player = RemotePlayer();
    if (IsServer() || !IsLocalPlayer() || player == nullptr) return;
    const int slot = player->Hotbar().GetSlot(OwnStack(*player, item).get());
    // -1 means no hotbar slot shows the stack, so there is nothing to empty.
    if (slot != -1) player->Hotbar().RemoveItem(slot, false);
}

// --- Armour and wear ----------------------------------------------------------------------------------

void PlayerNetworkBehaviour::CmdSetArmor(const ItemData& removed, const ItemData& equipped) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    // Kept to be compared with the pieces worn afterwards. That comparison, not a result of the
    // calls between, tells whether the request had any effect.
    const auto before = player->Armor().ArmorItems();
    // The equipped record decides which way to go. If it names a piece the backpack lacks, nothing
    // is put on and the removed record is not tried either, so the request ends in the warning
    // below.
    if (equipped.ItemId != ItemId::Void) {
        // Only a piece the host's backpack holds is put on.
        if (const ItemPtr piece = OwnStack(*player, equipped))
            player->Armor().EquipArmor(piece.get(), ArmorEquip::kChanged, ArmorEquip::kNotSent);
    } else if (const ItemPtr worn = WornPiece(*player, removed)) {
        player->Armor().Disarm(worn.get(), false);
    }
    // Devices are told only of a real change. Asking to take off a piece that is not worn leaves
    // both lists equal, and no RpcSetArmor goes out.
    if (player->Armor().ArmorItems() == before) {
        engine::LogWarning("CmdSetArmor: nothing changed for player {}", _playerId);
        return;
    }
    SendReliableMessage("RpcSetArmor", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(removed), rpc::MakeArg(equipped)});
}

void PlayerNetworkBehaviour::RpcSetArmor(const ItemData& removed, const ItemData& equipped) {
    IPlayer* player = GamePlayer();
    // Not limited to the local player: armour is visible, so every device updates its copy of this
    // player.
    if (IsServer() || player == nullptr) return;
    // The piece is built from the record and not looked up, since copies of other players need not
    // hold it in a backpack. When the equipped record is Void or cannot be converted, the removed
    // one is used instead.
    if (const ItemPtr piece = equipped.ItemId == ItemId::Void ? nullptr : DataMapper::Convert(equipped)) {
        // The own device wore it already: the very piece is not put on twice.
        player->Armor().EquipArmor(piece.get(), ArmorEquip::kChanged, ArmorEquip::kNotSent);
    } else if (const ItemPtr worn = WornPiece(*player, removed)) {
        player->Armor().Disarm(worn.get(), false);
    }
}

void PlayerNetworkBehaviour::RpcChangeDurability(ItemId itemId, float durability, bool inHand) {
    IPlayer* player = RemotePlayer();
    // The value is written straight into the item's properties, so one that is not finite is
    // stopped here.
    if (IsServer() || !IsLocalPlayer() || player == nullptr || !std::isfinite(durability)) return;
    engine::LogInfo("Durability change: item - {}, durability - {}, in hand - {}", static_cast<int>(itemId),
                    durability, inHand);
    if (inHand) {
        // The player may have changed hands since the host sent this. The kind is compared so that
        // the wear of a sword does not land on the block now held.
        const ItemPtr& held = player->ItemInHand();
        if (held && held->ItemId() == itemId) held->ItemProperties().SetDurability(durability);
        return;
    }
    // The message carries no slot, so each worn piece of the kind gets the value.
    for (const ItemPtr& piece : player->Armor().ArmorItems())
        if (piece && piece->ItemId() == itemId) piece->ItemProperties().SetDurability(durability);
}

// --- Crafting and purchases ---------------------------------------------------------------------------

void PlayerNetworkBehaviour::CmdCraftItem(std::int32_t recipeId) {
    PlayerServer* player = ServerPlayer();
    IServiceLocator* services = ItemServices();
    CraftManager* crafts = services ? services->CraftManager() : nullptr;
    if (!IsServer() || player == nullptr || crafts == nullptr) return;
    // Comes before the recipe is looked up, so a request for an unknown recipe marks the player
    // active too.
    player->MarkActive();
    const ShapedRecipes* recipe = crafts->GetRecipe(recipeId);
    // An unknown id is only logged: no RpcCraftResult follows, so the device must not count on an
    // answer to every request.
    if (recipe == nullptr) {
        engine::LogError("CmdCraftItem: player {} asked for recipe {}, which there is not", _playerId,
                         recipeId);
        return;
    }
    // Lets CraftManager work on the host's player. What crafting changes in the backpack reaches
    // the device through the hooks of AttachItemSenders, not through the result message.
    PlayerCraftingBackpack backpack(*player);
    const bool crafted = crafts->Craft(backpack, recipe);
    // A failed craft is reported as well, with false, so that the asking device learns the
    // outcome.
    SendReliableMessage("RpcCraftResult", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(recipeId), rpc::MakeArg(crafted)});
}

void PlayerNetworkBehaviour::RpcCraftResult(std::int32_t recipeId, bool success) {
    IServiceLocator* services = ItemServices();
    CraftManager* crafts = services ? services->CraftManager() : nullptr;
    // The message reaches every device, but only the one that asked has a use for the result.
    if (IsServer() || !IsLocalPlayer() || crafts == nullptr) return;
    // Passes the result on to whoever listens to CraftManager on this device; the backpack is not
    // touched here.
    crafts->RaiseOnCraftResult(recipeId, success);
}

void PlayerNetworkBehaviour::CmdItemBought(const ItemData& item) {
    PlayerServer* player = ServerPlayer();
    if (!IsServer() || player == nullptr) return;
    const ItemPtr bought = item.ItemId == ItemId::Void ? nullptr : DataMapper::Convert(item);
    // The count must lie between 1 and the kind's own maximum, both included. For a kind that
    // stacks to 64, a count of 64 passes while 0 and 65 are refused.
    if (!bought || bought->StackCount() < 1 || bought->StackCount() > bought->MaxStackCount()) {
        engine::LogWarning("CmdItemBought refused for player {}: no such stack", _playerId);
        return;
    }
    engine::LogInfo("Item bought: item id - {}, count - {}", static_cast<int>(bought->ItemId()),
                    bought->StackCount());
    // The stack goes in whole or not at all. With 10 bought and room for 6, nothing is added and
    // all 10 are thrown in front of the player; a creative player gets nothing thrown.
    if (Helper::CanSwapCount(*bought, player->Backpack()) >= bought->StackCount()) {
        player->Backpack().AddItem(bought, -1, true);
    } else if (!player->IsCreative()) {
        player->ThrowItem(*bought, 0);
    }
}

// --- Items lying in the world -------------------------------------------------------------------------

namespace {

// The order must match the parameters of RpcInitDropItem and RpcReinitDropItem: id, item,
// rotation, mesh rotation, on ground. The cast picks the conversion for a plain Item, so that an
// item record is sent.
rpc::NetArgs DropDescription(std::int32_t networkId, const DropableItem& item) {
    return {rpc::MakeArg(networkId), rpc::MakeArg(DataMapper::Convert(static_cast<const Item&>(item))),
            rpc::MakeArg(DataMapper::Convert(item.ItemRotation())),
            rpc::MakeArg(DataMapper::Convert(item.ItemMeshRotation())), rpc::MakeArg(item.OnGround())};
}

// Null when there are no services, no drop manager, or one that is not a DropManagerRemote.
// Callers treat the three alike: there is no place to look for an item object.
DropManagerRemote* RemoteDropManager() {
    IServiceLocator* services = ItemServices();
    return services ? dynamic_cast<DropManagerRemote*>(services->DropManager()) : nullptr;
}

}  // namespace

// Sent by the host to the devices in spite of its name. The id may arrive before the item's
// network object does, which is why the receiver goes through _pendingDrops.
void PlayerNetworkBehaviour::SendCommandInitDropItem(std::int32_t networkId, const DropableItem& item) {
    SendReliableMessage("RpcInitDropItem", rpc::NetworkTarget::Client, Priority::High,
                        DropDescription(networkId, item));
}

// Carries the same description as SendCommandInitDropItem under another message name, so that the
// receivers can tell a joining player's catch-up from a new item.
void PlayerNetworkBehaviour::SendCommandReinitDropItem(std::int32_t networkId, const DropableItem* item) {
    if (item == nullptr) return;
    SendReliableMessage("RpcReinitDropItem", rpc::NetworkTarget::Client, Priority::High,
                        DropDescription(networkId, *item));
}

// The id is enough, as the receiver only has to find the object and dispose of it.
void PlayerNetworkBehaviour::SendCommandDisposeDropItem(std::int32_t networkId) {
    SendReliableMessage("RpcDisposeDropItem", rpc::NetworkTarget::Client, Priority::High,
                        {rpc::MakeArg(networkId)});
}

void PlayerNetworkBehaviour::RpcInitDropItem(std::int32_t networkId, const ItemData& item,
                                             const Vector3f& rotation, const Vector3f& meshRotation,
                                             bool onGround) {
    if (IsServer()) return;
    InitDrop(networkId, item, rotation, meshRotation, onGround);
}

void PlayerNetworkBehaviour::InitDrop(std::int32_t networkId, const ItemData& item, const Vector3f& rotation,
                                      const Vector3f& meshRotation, bool onGround) {
    // Everything is captured by value: the message may wait for many frames, long after the
    // references given to this method are gone. Capturing this is fine because _pendingDrops is a
    // member and goes with the object.
    _pendingDrops.Offer(networkId, [this, networkId, item, rotation, meshRotation, onGround] {
        return InitDropItemInternal(networkId, item, rotation, meshRotation, onGround);
    });
}

void PlayerNetworkBehaviour::RpcReinitDropItem(std::int32_t networkId, const ItemData& item,
                                               const Vector3f& rotation, const Vector3f& meshRotation,
                                               bool onGround) {
    // Every device hears it; the one that joins takes it, the others show the item already.
    if (!IsLocalPlayer()) return;
    // From here it is an ordinary description, with the same host check and the same waiting.
    RpcInitDropItem(networkId, item, rotation, meshRotation, onGround);
}

bool PlayerNetworkBehaviour::InitDropItemInternal(std::int32_t networkId, const ItemData& item,
                                                  const Vector3f& rotation, const Vector3f& meshRotation,
                                                  bool onGround) {
    DropManagerRemote* drops = RemoteDropManager();
    ItemNetworkBehaviour* carrier = drops ? drops->FindNetworkItem(networkId) : nullptr;
    // False tells _pendingDrops to keep the message and try again; it stands only for an object
    // that is not there yet.
    if (carrier == nullptr) return false;
    // A plain stack of the kind: what it carries besides comes to whoever picks it up, from the host.
    const vm::Item shown(item.StackCount, item.ItemId, item.DecorId, item.IsBlock);
    // Rotations that are not finite are not applied, yet the method still returns true. False
    // would keep the message for good and hold back each later one for this item, its removal
    // included.
    if (IsFinite(rotation) && IsFinite(meshRotation))
        carrier->InitClientItem(shown, DataMapper::Convert(rotation), DataMapper::Convert(meshRotation),
                                onGround);
    return true;
}

void PlayerNetworkBehaviour::RpcDisposeDropItem(std::int32_t networkId) {
    if (IsServer()) return;
    DisposeDrop(networkId);
}

void PlayerNetworkBehaviour::DisposeDrop(std::int32_t networkId) {
    // Shares the queue with InitDrop, and that keeps the order. If the description of item 7 still
    // waits, its removal lines up behind it, and once the object is there Retry applies first the
    // one and then the other.
    _pendingDrops.Offer(networkId, [this, networkId] { return DisposeDropItemInternal(networkId); });
}

bool PlayerNetworkBehaviour::DisposeDropItemInternal(std::int32_t networkId) {
    DropManagerRemote* drops = RemoteDropManager();
    ItemNetworkBehaviour* carrier = drops ? drops->FindNetworkItem(networkId) : nullptr;
    // A removal can also come before its object. It is kept then, so that the item does not stay
    // visible once the object turns up.
    if (carrier == nullptr) return false;
    carrier->Dispose();
    return true;
}

// The regular second try for what came too early: the item in hand, waiting for the player, and
// the messages about dropped items, waiting for their objects.
void PlayerNetworkBehaviour::FrameItems() {
    if (IsServer()) return;
    // The record is dropped as soon as it has been applied; repeating it on later frames would
    // undo changes of hand made since.
    if (_takeItemCor && ApplyItemInHand(*_takeItemCor)) _takeItemCor.reset();
    // Usually nothing waits, and this spares the service lookup and the cast below.
    if (_pendingDrops.Empty()) return;
    // Without a world's drop manager nothing will come: the waiting ends.
    if (RemoteDropManager() == nullptr) {
        // Kept messages would otherwise be applied in a later world, where the same id could
        // belong to another item.
        _pendingDrops.Clear();
        return;
    }
    _pendingDrops.Retry();
}

}  // namespace vm
