/*
 * Chests hold items in numbered slots, and two chests with the same facing side by side become one
 * double chest. Each half keeps its own item list and lock plus a weak link to the other, and the
 * primary half takes the lower slot numbers. Alone or on a host, moves change the lists directly,
 * and a host also tells a chest's holder about them; a joined device sends commands instead and
 * changes its copy through the OnClient methods. The manager registers a chest first and looks for
 * a partner afterwards, then writes the matching variants into the block cells. Removing or
 * unloading a half turns the other back into a single chest.
 */
#include "gameplay/tileentities/Chest.h"

#include "blocks/BlockData.h"
#include "engine/base/Log.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/TileEntityMessages.h"
#include "players/IPlayer.h"
#include "players/model/StackMatch.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>

namespace vm {

namespace {

// Variants written into a chest's block cell when it pairs or loses its other half.
constexpr std::uint8_t kSingle = 0;
constexpr std::uint8_t kPrimary = 1;
constexpr std::uint8_t kSecondary = 2;

bool IsMultiplayer() {
    return NetworkServiceLocator::I().IsMultiplayer();
}

bool IsJoinedDevice() {
    return NetworkServiceLocator::I().IsJoinedClient();
}

// Being the server is not enough: the game must also be multiplayer, so a single player game sends
// no chest notices.
bool IsHost() {
    auto& network = NetworkServiceLocator::I();
    return network.IsMultiplayer() && network.IsServer();
}

}  // namespace

// The game mode callback answers Survival whatever mode the player is in. A chest counts as double
// only when a neighbour is really given, so the flag cannot be set here without a partner.
Chest::Chest(bool isDuple, const Vector3i& positions, const std::shared_ptr<Chest>& dupleNeighbor)
    : Backpack([] { return GameType::Survival; }),
      _worldPos(positions),
      _face(Direction::South),
      _isDuple(isDuple && dupleNeighbor != nullptr),
      _neighbor(dupleNeighbor) {}

void Chest::SetLocalPlayer(IPlayer* localPlayer) {
    // In single player the local player is the holder from the start. In multiplayer the holder
    // comes from Lock, so nothing is set here.
    if (!IsMultiplayer()) _interactPlayer = localPlayer;
}

void Chest::OnPlayerRemoved(const NetPlayer& record) {
    // The leaver arrives as a network record, so the holder is matched by id and not by pointer.
    // An empty id matches nobody and leaves the lock alone.
    if (_interactPlayer != nullptr && !record.Id.empty() && _interactPlayer->PlayerId() == record.Id)
        UnLock();
}

void Chest::ListenForLeavers(const std::shared_ptr<Chest>& chest) {
    if (!chest || !IsHost()) return;
    // The chest stores this subscription itself, so the callback holds only a weak pointer; a
    // shared one would make the chest keep itself alive.
    chest->_playerRemoved = NetworkServiceLocator::I().PlayerManager().OnPlayerRemoved.Subscribe(
        [weak = std::weak_ptr<Chest>(chest)](const NetPlayer& record) {
            if (auto held = weak.lock()) held->OnPlayerRemoved(record);
        });
}

bool Chest::Lock(IPlayer* player) {
    // A chest that is already locked refuses even its present holder. Single player refuses as
    // well, since no lock is used there.
    if (!IsMultiplayer() || _lock) return false;
    _interactPlayer = player;
    _lock = true;
    return true;
}

bool Chest::UnLock() {
    // Single player must return here, or the holder set by SetLocalPlayer would be lost.
    if (!IsMultiplayer()) return false;
    _lock = false;
    _interactPlayer = nullptr;
    return true;
}

// Derives the order of the halves from their positions and the shared facing, so both halves reach
// opposite answers without storing a role. Facing South at x 4 and x 5, the half at 4 is primary;
// facing North it is the one at 5. A chest without a living neighbour counts as primary.
bool Chest::IsPrimary() const {
    auto other = _neighbor.lock();
    if (!other) return true;
    const Vector3i o = other->WorldPos();
    switch (_face) {
        case Direction::South:
            return _worldPos.x < o.x;
        case Direction::East:
            return _worldPos.z < o.z;
        case Direction::North:
            return _worldPos.x > o.x;
        case Direction::West:
            return _worldPos.z > o.z;
        default:
            return true;
    }
}

void Chest::MakeDuple(const std::shared_ptr<Chest>& neighbor) {
    std::lock_guard lock(StateLock());
    // The link must be set before IsPrimary is asked, because an unlinked chest always answers
    // true and the slots of a secondary half would then not be moved up.
    _neighbor = neighbor;
    _isDuple = true;
    if (IsPrimary()) return;
    // Slots follow list order, not the old numbers: a secondary half with stacks in slots 2 and 7
    // gets _singleSize + 0 and _singleSize + 1. The primary half keeps its numbers.
    for (std::size_t i = 0; i < _items.size(); ++i)
        _items[i]->SetBackpackId(_singleSize + static_cast<int>(i));
}

void Chest::MakeSingle() {
    {
        std::lock_guard lock(StateLock());
        _neighbor.reset();
        _isDuple = false;
        // Both halves are numbered from 0 in list order, which brings a former secondary half back
        // into the range of a single chest.
        for (std::size_t i = 0; i < _items.size(); ++i) _items[i]->SetBackpackId(static_cast<int>(i));
    }
    // Runs after the state lock is released. The holder had the double chest open, so the hold
    // ends with the pair.
    if (_lock) UnLock();
}

// Lists the primary half's items before the secondary's, whichever half is asked. The two state
// locks are taken one after the other and never together, so two threads starting from opposite
// halves cannot block each other.
std::vector<ItemPtr> Chest::AllChestItems() const {
    auto other = _neighbor.lock();
    const Chest* first = IsPrimary() ? this : other.get();
    const Chest* second = IsPrimary() ? other.get() : this;
    std::vector<ItemPtr> all;
    for (const Chest* half : {first, second}) {
        if (half == nullptr) continue;
        std::lock_guard lock(half->StateLock());
        all.insert(all.end(), half->_items.begin(), half->_items.end());
    }
    return all;
}

int Chest::ItemAvailable(vm::ItemId itemId) const {
    int n = 0;
    for (const ItemPtr& item : AllChestItems()) {
        if (item->ItemId() == itemId) n += item->StackCount();
    }
    return n;
}

void Chest::AddItem(const ItemPtr& item, int backpackId, bool addToHotbar) {
    if (!item) return;
    // The host owns what a chest holds: a joined device's copy changes only by the host's notices.
    if (IsJoinedDevice()) return;
    // The holder is asked first: a chest being generated on a worker is held by nobody and never
    // reaches the network.
    if (_interactPlayer != nullptr && IsHost())
        TileEntityMessages::TellChestAdd(*this, *item, backpackId, addToHotbar);
    // Callers may give a slot within one half; on the secondary half slot 3 becomes _singleSize +
    // 3. A slot already in the upper range, or -1 for no particular slot, passes unchanged. The
    // holder's notice above carries the number before this shift.
    if (!IsPrimary() && backpackId >= 0 && backpackId < _singleSize) backpackId += _singleSize;
    {
        std::lock_guard lock(StateLock());
        Backpack::AddItem(item, backpackId, true);
    }
    // Raised outside the lock's scope, so a listener that reads the chest again does not meet a
    // lock this call still holds.
    RaiseChange();
}

void Chest::RemoveItem(const Item& item, int count, bool considedId, bool considerDecorId) {
    if (IsJoinedDevice()) return;
    if (_interactPlayer != nullptr && IsHost())
        TileEntityMessages::TellChestRemove(*this, item, count, considedId, considerDecorId);
    {
        std::lock_guard lock(StateLock());
        Backpack::RemoveItem(item, count, considedId, considerDecorId);
    }
    RaiseChange();
}

void Chest::FillUpChest(const std::vector<ItemPtr>& items) {
    // Goes through AddItem with no slot chosen, so on a joined device this adds nothing.
    for (const ItemPtr& item : items) AddItem(item, -1, false);
}

void Chest::ClearChest() {
    std::lock_guard lock(StateLock());
    _items.clear();
}

// Replaces the whole list and keeps the slot numbers the items bring. It bypasses AddItem, so it
// also takes effect on a joined device and sends no notice to a holder.
void Chest::AddItems(std::vector<ItemPtr> items) {
    {
        std::lock_guard lock(StateLock());
        _items = std::move(items);
    }
    for (const ItemPtr& item : GetItems()) OnUpdateItem.Raise(item);
}

void Chest::AddItemOnClient(const ItemData& record) {
    ItemPtr item = DataMapper::Convert(record);
    if (!item) return;
    {
        std::lock_guard lock(StateLock());
        // A slot announced twice holds the newer stack.
        std::erase_if(_items, [&](const ItemPtr& held) { return held->BackpackId() == item->BackpackId(); });
        _items.push_back(item);
    }
    OnUpdateItem.Raise(item);
}

// Finds the stack by slot number alone; the item id in the record is used only for the log. An
// unknown slot changes nothing and logs what the chest does hold.
void Chest::RemoveItemOnClient(const ItemData& record) {
    ItemPtr removed;
    {
        std::lock_guard lock(StateLock());
        auto it = std::find_if(_items.begin(), _items.end(),
                               [&](const ItemPtr& held) { return held->BackpackId() == record.BackpackId; });
        if (it != _items.end()) {
            removed = *it;
            _items.erase(it);
        }
    }
    if (!removed) {
        engine::LogError("Chest {} does not contain item {} with backpack id {}!", _worldPos.ToString(),
                         static_cast<int>(record.ItemId), record.BackpackId);
        for (const ItemPtr& item : GetItems())
            engine::LogInfo("Backpack - {}, item - {}, decor - {}, stack - {}", item->BackpackId(),
                            static_cast<int>(item->ItemId()), item->DecorId(), item->StackCount());
        return;
    }
    // The window drops the stack shown in that slot.
    ItemPtr gone = removed->Clone();
    gone->SetStackCount(0);
    OnUpdateItem.Raise(gone);
}

void Chest::ChangeItemStackOnClient(const ItemData& record) {
    ItemPtr changed;
    {
        std::lock_guard lock(StateLock());
        for (const ItemPtr& held : _items) {
            if (held->BackpackId() == record.BackpackId) changed = held;
        }
        // A count of zero or less leaves the stack as it was, though listeners are still told;
        // emptying a slot is the work of RemoveItemOnClient.
        if (changed && record.StackCount > 0) changed->SetStackCount(record.StackCount);
    }
    if (!changed) {
        engine::LogError("Chest {} does not contain item {} with backpack id {}!", _worldPos.ToString(),
                         static_cast<int>(record.ItemId), record.BackpackId);
        return;
    }
    OnUpdateItem.Raise(changed);
}

void Chest::SwapItem(const ItemPtr& held, Backpack& source, Backpack& receiver, int count) {
    if (count <= 0) return;
    // The copy is taken before the removal, because removing from the source may alter the held
    // stack that describes what is moved.
    ItemPtr copy = held->Clone();
    OnShowDescription.Raise(copy);
    source.RemoveItem(*held, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    copy->SetStackCount(count);
    receiver.AddItem(copy, -1, true);
}

// Fills the target half first and then its partner. With 10 to move and room for 4, the target
// takes 4 and the loop goes on with 6; if the partner has room for 3, the last 3 stay in the
// backpack.
void Chest::PutToChest(Backpack& backpack, const Item& item, const std::shared_ptr<Chest>& target,
                       int count) {
    if (IsJoinedDevice()) {
        // The host moves the stack and says what changed.
        if (INetworkBehaviour* own = NetworkServiceLocator::I().LocalPlayer(); own && target && count > 0)
            own->SendCmdPutItemToChest(target->WorldPos(), item, count);
        return;
    }
    std::shared_ptr<Chest> into = target;
    while (into && count > 0) {
        // The stack the player really holds in that slot decides, not the caller's copy.
        const ItemPtr held = backpack.ContainsItem(&item);
        // Checked again on each pass, since the pass before has already taken part of this stack.
        if (!held || held->StackCount() < count) return;
        ItemPtr probe = held->Clone();
        probe->SetStackCount(count);
        const int n = Helper::CanSwapCount(*probe, *into);
        if (count <= n) {
            SwapItem(held, backpack, *into, count);
            return;
        }
        SwapItem(held, backpack, *into, n);
        count -= n;
        auto other = into->DupleNeighbor();
        // The partner's own neighbour is the target, so this test ends the loop after both halves
        // have been tried.
        if (!_isDuple || !other || other == target) return;
        into = other;
    }
}

// Moves items from the chest to the backpack. The slot number picks the half: below _singleSize is
// the primary, the rest the secondary. A single chest has no secondary, so a higher slot moves
// nothing.
void Chest::CheckItem(Backpack& backpack, const Item& item, int count) {
    if (count < 1) return;
    if (IsJoinedDevice()) {
        if (INetworkBehaviour* own = NetworkServiceLocator::I().LocalPlayer())
            own->SendCmdGetItemOutOfChest(_worldPos, item, count);
        return;
    }
    auto other = DupleNeighbor();
    std::shared_ptr<Chest> self = shared_from_this();
    std::shared_ptr<Chest> primary = IsPrimary() ? self : other;
    std::shared_ptr<Chest> secondary = IsPrimary() ? other : self;
    std::shared_ptr<Chest> half = item.BackpackId() < _singleSize ? primary : secondary;
    if (!half) return;
    const ItemPtr held = half->ContainsItem(&item);
    if (!held || held->StackCount() < count) return;
    ItemPtr probe = held->Clone();
    probe->SetStackCount(count);
    // Only what the backpack has room for leaves the chest.
    const int n = std::min(count, Helper::CanSwapCount(*probe, backpack));
    half->SwapItem(held, *half, backpack, n);
    // SwapItem raises the description on the half that held the stack. When that is the other
    // half, it is repeated here for listeners of the chest that was asked.
    if (half.get() != this && n > 0) OnShowDescription.Raise(held);
}

void Chest::CheckNeighbour() {
    if (NetworkServiceLocator::I().IsJoinedClient()) return;
    auto other = DupleNeighbor();
    if (!other) return;
    auto self = shared_from_this();
    if (IsPrimary()) {
        PutToPrimary(self, other);
    } else {
        PutToPrimary(other, self);
    }
}

// Moves the secondary half's stacks into the free room of the primary. A stack of 10 with room for
// 4 leaves 6 behind and the index moves on.
void Chest::PutToPrimary(const std::shared_ptr<Chest>& primary, const std::shared_ptr<Chest>& neighbor) {
    if (!primary || !neighbor || neighbor->GetItems().empty()) return;
    std::size_t i = 0;
    while (i < neighbor->GetItems().size()) {
        const ItemPtr item = neighbor->GetItems()[i];
        const int n = Helper::CanSwapCount(*item, *primary);
        if (n >= item->StackCount()) {
            primary->AddItem(item->Clone(), -1, true);
            neighbor->RemoveItem(*item, item->StackCount(), StackMatch::kOwnSlot, StackMatch::kOwnVariant);
            // The index stays, because the removal brings the next stack into this position.
            continue;
        }
        if (n > 0) {
            ItemPtr part = item->Clone();
            part->SetStackCount(n);
            primary->AddItem(part, -1, true);
            std::lock_guard lock(neighbor->StateLock());
            item->SetStackCount(item->StackCount() - n);
        }
        ++i;
    }
}

std::shared_ptr<Chest> ChestManager::MakeChest(const Vector3i& worldPos, Direction face) const {
    auto chest = std::make_shared<Chest>(false, worldPos, nullptr);
    // The facing must be set before any pairing, since both the search for a neighbour and
    // IsPrimary read it.
    chest->SetFaceDirection(face);
    chest->SetLocalPlayer(LocalPlayer());
    return chest;
}

bool ChestManager::RegisterEntity(const Vector3i& worldPos) {
    const Direction face = _world ? _world->GetBlock(worldPos).FaceDirection() : Direction::South;
    return RegisterEntity(MakeChest(worldPos, face), worldPos);
}

bool ChestManager::RegisterEntity(std::shared_ptr<ITileEntity> entity, const Vector3i& worldPos) {
    const bool registered = BaseTileEntityManager::RegisterEntity(entity, worldPos);
    auto chest = std::dynamic_pointer_cast<Chest>(entity);
    if (!chest) {
        engine::LogError("RegisterChest: entity is not a chest, entity type - {}",
                         entity ? typeid(*entity).name() : "null");
        return false;
    }
    if (!registered) return false;
    Chest::ListenForLeavers(chest);
    CheckNeighborChest(chest, worldPos, false, true);
    return true;
}

bool ChestManager::RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) {
    // The facing comes from the chunk passed in, so it does not depend on the world already
    // finding that column.
    const Direction face = chunk.GetBlock(BlockHelper::WorldToBlockArrayPos(worldPos)).FaceDirection();
    auto chest = MakeChest(worldPos, face);
    if (!BaseTileEntityManager::RegisterEntity(chest, worldPos)) return false;
    Chest::ListenForLeavers(chest);
    // A half loaded after its neighbour pairs with it; the cells already say so.
    CheckNeighborChest(chest, worldPos, true, false);
    return true;
}

std::shared_ptr<Chest> ChestManager::GetChest(const Vector3i& worldPos) const {
    return std::dynamic_pointer_cast<Chest>(GetEntity(worldPos));
}

// Looks one cell to each side along the chest's width, lower coordinate first: facing South at x
// 10, it tries x 9 and then x 11. A partner needs the same facing, must still be single and must
// not be a blueprint. The result is true only when a pair is made and this side decides the cells,
// so a joined device gets false even after pairing its copies.
bool ChestManager::CheckNeighborChest(const std::shared_ptr<Chest>& chest, const Vector3i& worldPos,
                                      bool fromSave, bool lockNeighbour) {
    if (!chest || _world == nullptr) return false;
    if (!fromSave && _world->GetBlock(chest->WorldPos()).IsBlueprint()) return false;
    const Direction face = chest->FaceDirection();
    const bool alongX = face == Direction::South || face == Direction::North;
    const Vector3i step = alongX ? Vector3i{1, 0, 0} : Vector3i{0, 0, 1};
    std::shared_ptr<Chest> neighbor;
    for (const Vector3i& candidate : {worldPos - step, worldPos + step}) {
        auto other = GetChest(candidate);
        if (!other || other == chest || other->FaceDirection() != face || other->IsDuple()) continue;
        if (_world->GetBlock(candidate).IsBlueprint()) continue;
        neighbor = other;
        break;
    }
    if (!neighbor) return false;
    if (IsHost() && lockNeighbour && neighbor->InteractPlayer() != nullptr) {
        // Someone has the neighbour open: the new chest waits for that player, and pairs when the open
        // chest is closed, so the open window's slots keep their numbers meanwhile.
        chest->Lock(neighbor->InteractPlayer());
        return false;
    }
    neighbor->MakeDuple(chest);
    chest->MakeDuple(neighbor);
    // A joined device pairs its copies only; the host's cells come with its world changes.
    if (IsJoinedDevice()) return false;
    if (fromSave) return true;
    // Worked out only after both MakeDuple calls; before them each chest would call itself primary
    // and both cells would get the same variant.
    const BlockData chestCell(ItemId::Chest, chest->IsPrimary() ? kPrimary : kSecondary, face);
    const BlockData neighborCell(ItemId::Chest, neighbor->IsPrimary() ? kPrimary : kSecondary, face);
    Chunk* chestChunk = GetChunk(chest->WorldPos());
    Chunk* neighborChunk = GetChunk(neighbor->WorldPos());
    if (chestChunk != nullptr && chestChunk == neighborChunk) {
        // Both halves in one column: one write and one report for the pair.
        const std::vector<Vector3i> local = {BlockHelper::WorldToBlockArrayPos(chest->WorldPos()),
                                             BlockHelper::WorldToBlockArrayPos(neighbor->WorldPos())};
        // The old cells are read before the write and in the same order as the positions, because
        // the report matches them by index.
        std::vector<BlockData> old = {chestChunk->GetBlock(local[0]), chestChunk->GetBlock(local[1])};
        chestChunk->SetBlock(local, {chestCell, neighborCell}, true);
        _world->RiseOnBlockChanged(*chestChunk, {chest->WorldPos(), neighbor->WorldPos()}, std::move(old),
                                   {chestCell, neighborCell});
        return true;
    }
    // The halves lie in different columns, so each is written and reported by itself. A half whose
    // chunk is not available is passed over.
    for (const auto& [pos, cell] :
         {std::pair{chest->WorldPos(), chestCell}, std::pair{neighbor->WorldPos(), neighborCell}}) {
        Chunk* chunk = GetChunk(pos);
        if (chunk == nullptr) continue;
        const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
        const BlockData old = chunk->GetBlock(local);
        chunk->SetBlock(local, cell, false);
        _world->RiseOnBlockChanged(*chunk, {pos}, {old}, {cell});
    }
    return true;
}

std::shared_ptr<ITileEntity> ChestManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed = std::dynamic_pointer_cast<Chest>(BaseTileEntityManager::UnregisterEntity(worldPos));
    if (!removed) return nullptr;
    // The lock lives on the primary half: its holder's window closes.
    if (auto primary = removed->IsPrimary() ? removed : removed->DupleNeighbor())
        TileEntityMessages::TellHolderGone(*primary, ItemId::Chest);
    if (auto other = removed->DupleNeighbor()) {
        other->MakeSingle();
        removed->MakeSingle();
        if (Chunk* chunk = GetChunk(other->WorldPos())) {
            const Vector3i local = BlockHelper::WorldToBlockArrayPos(other->WorldPos());
            const BlockData old = chunk->GetBlock(local);
            const BlockData cell(ItemId::Chest, kSingle, other->FaceDirection());
            chunk->SetBlock(local, cell, false);
            // The remaining half is saved as a single chest.
            _world->RiseOnBlockChanged(*chunk, {other->WorldPos()}, {old}, {cell});
        }
    }
    removed->Retire();
    return removed;
}

Chunk* ChestManager::GetChunk(const Vector3i& worldPos) const {
    Chunk* chunk = _world != nullptr ? _world->GetChunk(worldPos.x, worldPos.z) : nullptr;
    // A cached chunk counts as absent, so callers write no cells into it.
    return chunk != nullptr && !chunk->IsCached() ? chunk : nullptr;
}

void ChestManager::OnUnloaded(const std::shared_ptr<ITileEntity>& entity) {
    // An unloaded half leaves its neighbour single in memory only: no cell is written, and a half
    // that came back meanwhile pairs again with it.
    auto chest = std::dynamic_pointer_cast<Chest>(entity);
    if (!chest) return;
    // Taken before MakeSingle, which clears the link.
    auto other = chest->DupleNeighbor();
    chest->MakeSingle();
    chest->Retire();
    // A neighbour that no longer points back has already been parted or paired with another chest,
    // and that newer pair must stay.
    if (!other || other->DupleNeighbor() != chest) return;
    other->MakeSingle();
    // Only a neighbour still in the table may look for a new partner. Passing fromSave keeps the
    // pairing in memory, without writing cells.
    if (GetChest(other->WorldPos()) == other) CheckNeighborChest(other, other->WorldPos(), true, false);
}

}  // namespace vm
