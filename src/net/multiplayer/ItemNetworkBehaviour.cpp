#include "net/multiplayer/ItemNetworkBehaviour.h"

#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropManagerServer.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/items/ItemSet.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "players/PlayerBase.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

namespace {

/// The column origin of a place, each coordinate rounded to the nearest cell (halves to even).
Vector2i ChunkOf(glm::vec3 position) {
    const Vector3i cell(static_cast<int>(std::nearbyint(position.x)),
                        static_cast<int>(std::nearbyint(position.y)),
                        static_cast<int>(std::nearbyint(position.z)));
    return BlockHelper::WorldToChunkPosition(cell);
}

/// The networked player through which the host tells every device of the world's items: the first
/// registered player that has one; none while nobody plays.
INetworkBehaviour* Announcer() {
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers())
        if (record.NetworkPlayer != nullptr) return record.NetworkPlayer;
    return nullptr;
}

DropManagerRemote* RemoteDrops() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? dynamic_cast<DropManagerRemote*>(services->DropManager()) : nullptr;
}

}  // namespace

std::span<const rpc::OrvikSyncVarAttribute> ItemNetworkBehaviour::SyncVars() const {
    using Self = ItemNetworkBehaviour;
    static constexpr rpc::OrvikSyncVarAttribute kVars[] = {
        rpc::MakeSyncVar<Self, Vector3f, &Self::Position, &Self::SetPosition>("Position"),
    };
    return kVars;
}

bool ItemNetworkBehaviour::IsClientCopy() const {
    return !IsServer();
}

void ItemNetworkBehaviour::SetPosition(Vector3f position) {
    _position = {position.x, position.y, position.z};
    if (!IsClientCopy() || !_item) return;
    if (ItemGO* go = _item->GetItemGO()) go->MoveTo(_position, {}, {});
}

// --- Host -----------------------------------------------------------------------------------------------

DropableItemPtr ItemNetworkBehaviour::InitNetworkItem(DropManagerServer& drops, glm::vec3 position,
                                                      const vm::Item& item) {
    _released = false;
    _position = position;
    _chunkPos = ChunkOf(position);
    SetDropableItem(std::make_shared<vm::DropableItem>(position, item, 0));
    // Followed before it falls: it may land in a player's reach at once.
    const DropableItemPtr carried = _item;
    _pickUp = carried->OnPickUp.Subscribe(
        [this](vm::DropableItem&, const std::string& playerId) { OnPickUp(playerId); });
    drops.AddAndDrop(carried, true);
    AfterDrop();
    return carried;
}

void ItemNetworkBehaviour::RegisterItem(DropManagerServer& drops, const DropableItemPtr& item, bool drop) {
    if (!item) return;
    _released = false;
    _position = item->ItemPosition();
    _chunkPos = ChunkOf(_position);
    SetDropableItem(item);
    _pickUp = item->OnPickUp.Subscribe(
        [this](vm::DropableItem&, const std::string& playerId) { OnPickUp(playerId); });
    drops.AddItem(item);
    if (drop) item->Drop(false);
    AfterDrop();
}

void ItemNetworkBehaviour::AfterDrop() {
    // Taken, merged or burnt while it fell: it was released already and nobody hears of it.
    if (!_item) return;
    _position = _item->ItemPosition();
    if (INetworkBehaviour* announcer = Announcer()) {
        announcer->SendCommandInitDropItem(NetworkId(), *_item);
        _announced = true;
    }
}

void ItemNetworkBehaviour::OnPositionChanged() {
    _position = _item->ItemPosition();
}

void ItemNetworkBehaviour::AnnounceAgain() {
    // Not told yet (it changed while it fell): the first word will hold the new count.
    if (IsClientCopy() || !_item || !_announced) return;
    if (INetworkBehaviour* announcer = Announcer()) announcer->SendCommandInitDropItem(NetworkId(), *_item);
}

void ItemNetworkBehaviour::OnPickUp(const std::string& playerId) {
    if (IsClientCopy() || !_item) return;
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(playerId);
    if (record == nullptr) return;
    INetworkBehaviour* networked = record->NetworkPlayer;
    IPlayer* player = record->Player.get();
    if (networked == nullptr || player == nullptr) return;
    // The stack it tops up, or a new one of the picked count.
    for (const ItemPtr& stack : player->Backpack().GetItems()) {
        if (stack->ItemId() == _item->ItemId() && stack->DecorId() == _item->DecorId() &&
            stack->StackCount() < stack->MaxStackCount()) {
            networked->SendRpcPickUpItem(*stack);
            return;
        }
    }
    networked->SendRpcPickUpItem(vm::Item(_item->StackCount(), _item->ItemId(), _item->DecorId()));
}

void ItemNetworkBehaviour::DisposeNetworkItem() {
    if (_announced) {
        if (INetworkBehaviour* announcer = Announcer()) announcer->SendCommandDisposeDropItem(NetworkId());
    }
    _announced = false;
    _pickUp.Disconnect();
    _position = kReleasedPosition;
    DisposeItem();
    _released = true;
    Disabled.Raise(*this);
}

void ItemNetworkBehaviour::DescribeTo(PlayerNetworkBehaviour& player) {
    MarkAllAsDirty();
    player.SendCommandReinitDropItem(NetworkId(), _item.get());
    if (_item) _announced = true;
}

// --- Device ---------------------------------------------------------------------------------------------

void ItemNetworkBehaviour::InitClientItem(const vm::Item& item, glm::vec3 rotation, glm::vec3 meshRotation,
                                          bool onGround) {
    DisableItemOnClient();
    _shownItem = item.Clone();
    _rotation = rotation;
    _meshRotation = meshRotation;
    _onGround = onGround;
    _chunkPos = ChunkOf(_position);
}

void ItemNetworkBehaviour::Dispose() {
    DisposeItem();
}

void ItemNetworkBehaviour::DisposeItem() {
    // The host's item itself is the drop manager's to remove.
    if (IsClientCopy()) {
        DisableItemOnClient();
        _shownItem.reset();
    }
    SetDropableItem(nullptr);
    _chunkPos = {0, 0};
}

void ItemNetworkBehaviour::DisableItemOnClient() {
    if (!_item) return;
    const DropableItemPtr item = std::move(_item);
    item->Dispose();
}

void ItemNetworkBehaviour::DropItem() {
    DropManagerRemote* drops = RemoteDrops();
    if (drops == nullptr || !_shownItem) return;
    DisableItemOnClient();
    // Made again where the host last said: it may have moved while its column was away.
    _item =
        std::make_shared<vm::DropableItem>(_position, _rotation, _meshRotation, _onGround, *_shownItem, 0);
    drops->Drop(_position, _item);
    _hadObject = _item->GetItemGO() != nullptr;
}

void ItemNetworkBehaviour::OnStart() {
    if (!IsClientCopy()) return;
    if (DropManagerRemote* drops = RemoteDrops()) drops->AddNetworkItem(*this);
}

void ItemNetworkBehaviour::OnFrame() {
    if (!IsClientCopy()) {
        // The devices follow the item as it falls and glides.
        if (_item) OnPositionChanged();
        return;
    }
    IServiceLocator* services = ServiceLocator::Instance();
    const World* world = services ? services->World() : nullptr;
    if (world == nullptr || !world->WorldBuilded() || !_shownItem) return;
    if (_chunkPos == Vector2i(0, 0)) _chunkPos = ChunkOf(_position);
    const Chunk* chunk = world->GetChunk(_chunkPos);
    if (chunk == nullptr || chunk->IsCached()) {
        DisableItemOnClient();
        return;
    }
    // Shown again when its object went back to the pool (its column was rebuilt, say).
    if (!_item || (_hadObject && _item->GetItemGO() == nullptr)) DropItem();
}

void ItemNetworkBehaviour::OnDestroy() {
    _pickUp.Disconnect();
    if (!IsClientCopy()) return;
    DisableItemOnClient();
    if (DropManagerRemote* drops = RemoteDrops()) drops->RemoveNetworkItem(*this);
}

}  // namespace vm
