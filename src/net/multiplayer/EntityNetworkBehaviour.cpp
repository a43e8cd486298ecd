#include "net/multiplayer/EntityNetworkBehaviour.h"

#include "core/records/NetRecords.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "entities/core/Entity.h"
#include "entities/core/LivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>
#include <memory>
#include <utility>

namespace vm {

namespace {

SpawnManagerBase* Spawner() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->SpawnManager() : nullptr;
}

/// The world once it stands, with the creature registry and its templates ready; none before.
World* ReadyWorld() {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    SpawnManagerBase* spawner = services ? services->SpawnManager() : nullptr;
    if (world == nullptr || !world->WorldBuilded() || spawner == nullptr || !spawner->TemplatesLoaded())
        return nullptr;
    return world;
}

Chunk* LoadedChunk(World& world, const Vector3i& cell) {
    Chunk* chunk = world.GetChunk(cell.x, cell.z);
    return chunk != nullptr && !chunk->IsCached() ? chunk : nullptr;
}

/// The game's tick: 20 a second.
constexpr double kTickSeconds = 0.05;

Vector3i Rounded(glm::vec3 p) {
    // Halves go to the even cell, as the host has always rounded.
    return {static_cast<int>(std::nearbyint(p.x)), static_cast<int>(std::nearbyint(p.y)),
            static_cast<int>(std::nearbyint(p.z))};
}

}  // namespace

std::span<const rpc::OrvikSyncVarAttribute> EntityNetworkBehaviour::SyncVars() const {
    using B = EntityNetworkBehaviour;
    static constexpr rpc::OrvikSyncVarAttribute kVars[] = {
        rpc::MakeSyncVar<B, std::int32_t, &B::AdditionalData0, &B::SetAdditionalData0>("AdditionalData0"),
        rpc::MakeSyncVar<B, std::int32_t, &B::AdditionalData1, &B::SetAdditionalData1>("AdditionalData1"),
        rpc::MakeSyncVar<B, std::int32_t, &B::AdditionalData2, &B::SetAdditionalData2>("AdditionalData2"),
        rpc::MakeSyncVar<B, AnimantionType, &B::AnimationType, &B::SetAnimationType>("AnimationType"),
        rpc::MakeSyncVar<B, vm::EntityId, &B::EntityId, &B::SetEntityId>("EntityId"),
        rpc::MakeSyncVar<B, bool, &B::Inited, &B::SetInited>("Inited"),
        rpc::MakeSyncVar<B, Vector3i, &B::Position, &B::SetPosition>("Position"),
        rpc::MakeSyncVar<B, float, &B::RotY, &B::SetRotY>("RotY"),
        rpc::MakeSyncVar<B, Vector3f, &B::TrPosition, &B::SetTrPosition>("TrPosition"),
    };
    return kVars;
}

std::int32_t& EntityNetworkBehaviour::AdditionalDataField(int index) {
    return index == 0 ? _additionalData0 : index == 1 ? _additionalData1 : _additionalData2;
}

void EntityNetworkBehaviour::SetEntityId(vm::EntityId id) {
    // A device applies the host's values in the order they were sent, the animation before the kind.
    if (id == vm::EntityId::NotSet && _entityId != vm::EntityId::NotSet && !IsServer()) {
        _releaseHeard = true;
        _releasedDead = _animationType == AnimantionType::Dead;
    }
    _entityId = id;
}

void EntityNetworkBehaviour::SetAdditionalData(int index, std::int32_t value) {
    AdditionalDataField(index) = value;
    if (value == -1 || _entity == nullptr || IsServer()) return;
    IEntity& entity = *_entity;
    auto& values = entity.AdditionalData();
    if (values.size() <= static_cast<std::size_t>(index)) return;
    values[static_cast<std::size_t>(index)] = value;
    entity.AdditionalDataChanged();
}

// --- Host -----------------------------------------------------------------------------------------------

void EntityNetworkBehaviour::InitServerEntity(const EntityData& record) {
    _released = false;
    _entityData = record;
    _entityId = record.Id();
    _position = record.Pos();
    _trPosition = {static_cast<float>(record.Pos().x), static_cast<float>(record.Pos().y),
                   static_cast<float>(record.Pos().z)};
    // A reused object does not carry its last creature's fall over to the next one.
    _animationType = AnimantionType::Idle;
    _inited = false;
}

void EntityNetworkBehaviour::DisposeNetworkEntity() {
    _entityId = vm::EntityId::NotSet;
    _position = kReleasedPosition;
    _entityData = EntityData();
    _inited = false;
    ++_loadGeneration;  // a creature still on its way is not taken
    _loading = false;
    ClearEntity();
    _additionalData0 = _additionalData1 = _additionalData2 = -1;
    _released = true;
    _releasedAtCollection = Collections();
    Disabled.Raise(*this);
}

void EntityNetworkBehaviour::ClearEntity() {
    _lyingUntil = -1;
    _shownDead = false;
    _disposed.Disconnect();
    _hited.Disconnect();
    _deathDisposed.Disconnect();
    _dataChanged.Disconnect();
    _entity = nullptr;
}

void EntityNetworkBehaviour::OnInited() {
    // The host's creature stands in the registry, set up: its extra values go with it.
    if (_entity == nullptr) return;
    const auto& values = static_cast<IEntity&>(*_entity).AdditionalData();
    if (!values.empty()) _additionalData0 = values[0];
    if (values.size() >= 2) _additionalData1 = values[1];
    if (values.size() >= 3) _additionalData2 = values[2];
    _inited = true;
}

void EntityNetworkBehaviour::OnAdditionalDataChanged() {
    if (_entity == nullptr) return;
    const auto& values = static_cast<IEntity&>(*_entity).AdditionalData();
    if (values.empty()) {
        engine::LogError("Additional data is empty!");
        return;
    }
    _additionalData0 = values[0];
    if (values.size() >= 2) _additionalData1 = values[1];
    if (values.size() > 2) _additionalData2 = values[2];
}

void EntityNetworkBehaviour::OnDeathDisposed() {
    DisposeNetworkEntity();
}

void EntityNetworkBehaviour::OnHitDummy(const NetHitData& hit) {
    NetHitData record = hit;
    record.EntityNetworkId = NetworkId();
    auto& network = NetworkServiceLocator::I();
    if (!IsServer()) {
        if (INetworkBehaviour* own = network.LocalPlayer()) own->SendCommandHit(record);
        return;
    }
    // The host tells every device through the first player there is.
    const auto& players = network.PlayerManager().GetNetPlayers();
    if (players.empty() || players.front().NetworkPlayer == nullptr) return;
    players.front().NetworkPlayer->SendRpcHit(record);
}

// --- Both -----------------------------------------------------------------------------------------------

void EntityNetworkBehaviour::OnStart() {
    // Registered when the world stands (the frame step waits for it too).
}

void EntityNetworkBehaviour::StartLoading(bool dummy) {
    World* world = ReadyWorld();
    SpawnManagerBase* spawner = Spawner();
    if (world == nullptr || spawner == nullptr) return;
    EntityData record;
    if (dummy) {
        if (!_inited) return;
        record.SetId(_entityId);
        record.SetPos(_position);
        const bool any = _additionalData0 >= 0 || _additionalData1 >= 0 || _additionalData2 >= 0;
        if (any) {
            auto values = std::make_shared<std::vector<std::int32_t>>(3, 0);
            for (int i = 0; i < 3; ++i)
                if (AdditionalDataField(i) >= 0) (*values)[i] = AdditionalDataField(i);
            record.SetAdditionalData(std::move(values));
        }
    } else {
        record = _entityData;
    }
    Chunk* chunk = LoadedChunk(*world, record.Pos());
    if (chunk == nullptr) {
        if (!dummy) DisposeNetworkEntity();
        return;
    }
    _loading = true;
    const std::uint32_t generation = ++_loadGeneration;
    const engine::ObjectId self = Object().Id();
    vm::Entity* made = spawner->ObligateSpawn(*chunk, record, dummy, [self, generation](vm::Entity* entity) {
        rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
        auto* behaviour = manager ? dynamic_cast<EntityNetworkBehaviour*>(manager->Resolve(self)) : nullptr;
        if (behaviour != nullptr && behaviour->_loadGeneration == generation) {
            behaviour->OnLoaded(entity);
            return;
        }
        // Nobody waits for it any more (the object was released or went).
        if (entity != nullptr) entity->Manager().DisposeEntity(*entity, true);
    });
    if (made == nullptr) _loading = false;
}

void EntityNetworkBehaviour::OnLoaded(vm::Entity* entity) {
    _loading = false;
    if (entity == nullptr) return;  // its column left first: the next frame tries again
    if (_entityId == vm::EntityId::NotSet) {
        entity->Manager().DisposeEntity(*entity, true);
        return;
    }
    if (!IsServer()) {
        // A body another object already shows, or one already back in its pool, is not taken: the next
        // frame asks for one again.
        if (entity->IsUsing() || entity->IsCached()) return;
        entity->SetIsUsing(true);
    }
    Link(*entity);
    if (IsServer()) OnInited();
}

void EntityNetworkBehaviour::Link(vm::Entity& entity) {
    _entity = &entity;
    // A body the registry disposes of (its column left, say) may be freed before this object's next
    // frame, while the host's values for it still arrive.
    _disposed = entity.OnDisposed.Subscribe([this] { ClearEntity(); });
    if (auto* creature = dynamic_cast<LivingCreature*>(&entity)) {
        _hited = creature->Hited.Subscribe([this](const NetHitData& hit) { OnHitDummy(hit); });
    }
    if (IsServer()) {
        _deathDisposed = entity.OnDeathDisposed.Subscribe([this] { OnDeathDisposed(); });
        _dataChanged = static_cast<IEntity&>(entity).SubscribeAdditionalDataChanged(
            [this] { OnAdditionalDataChanged(); });
    }
}

void EntityNetworkBehaviour::DisposeLinked() {
    vm::Entity* entity = _entity;
    ClearEntity();
    if (entity != nullptr && !entity->IsCached()) entity->Manager().DisposeEntity(*entity, true);
}

void EntityNetworkBehaviour::OnFrame() {
    World* world = ReadyWorld();
    if (world == nullptr) return;
    if (!_registered) {
        NetworkServiceLocator::I().NetworkEntityManager().RegisterEntity(*this);
        _registered = true;
    }
    const bool host = IsServer();
    const bool releaseHeard = std::exchange(_releaseHeard, false);
    if (_entity == nullptr) {
        if (_loading || _entityId == vm::EntityId::NotSet) return;
        // A kind no world may hold is never shown.
        if (!EntityKinds::IsAllowed(_entityId)) return;
        if (LoadedChunk(*world, _position) != nullptr) StartLoading(!host);
        return;
    }
    if (!host && releaseHeard && _lyingUntil < 0 && _entityId != vm::EntityId::NotSet) {
        // The host let the creature go and gave the object the next one within one frame here: the
        // puppet belongs to the one that went. A fall not yet shown is shown before it goes.
        if (_releasedDead && !_shownDead) {
            FallNow();
            return;
        }
        DisposeLinked();
        return;
    }
    if (_lyingUntil >= 0 && _entityId != vm::EntityId::NotSet) {
        // The object carries the next creature already: the body it showed goes at once.
        DisposeLinked();
        return;
    }
    if (_entityId == vm::EntityId::NotSet) {
        if (!host && LiesDeadFirst()) return;
        DisposeLinked();
        return;
    }
    if (!host && LoadedChunk(*world, _position) == nullptr) {
        DisposeLinked();
        return;
    }
    if (_entity->IsCached()) {
        ClearEntity();
        return;
    }
    if (host) {
        const glm::vec3 at = _entity->TrPosition();
        _position = Rounded(at);
        _trPosition = DataMapper::Convert(at);
        _rotY = _entity->Rotation();
        _animationType = _entity->AnimationType();
        return;
    }
    ShowHostValues(*_entity);
    _shownDead = _animationType == AnimantionType::Dead;
}

void EntityNetworkBehaviour::ShowHostValues(IEntity& entity) const {
    entity.SetNetPosition(_position);
    entity.SetNetTrPosition(DataMapper::Convert(_trPosition));
    entity.SetNetRotY(_rotY);
    if (entity.AnimationType() != _animationType) {
        entity.SetAnimationType(_animationType);
        entity.PlayAnimation(_animationType);
    }
}

bool EntityNetworkBehaviour::LiesDeadFirst() {
    const double now = _entity->Manager().EngineTime();
    if (_lyingUntil >= 0) return now < _lyingUntil;
    // Its fall was shown, on the host's word, in an earlier frame; or the host let it go alive (gone
    // from its columns).
    if (_animationType != AnimantionType::Dead || _shownDead) return false;
    FallNow();
    return true;
}

void EntityNetworkBehaviour::FallNow() {
    _entity->SetAnimationType(AnimantionType::Dead);
    _entity->PlayAnimation(AnimantionType::Dead);
    _lyingUntil = _entity->Manager().EngineTime() + SpawnManagerBase::DeathTicks * kTickSeconds;
}

void EntityNetworkBehaviour::OnDestroy() {
    if (_registered) NetworkServiceLocator::I().NetworkEntityManager().RemoveEntity(*this);
    _registered = false;
    ++_loadGeneration;
    // The body goes with the object: a puppet left behind would stand there for ever.
    if (Spawner() != nullptr) DisposeLinked();
    ClearEntity();
}

}  // namespace vm
