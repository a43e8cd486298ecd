#pragma once

#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityId.h"
#include "net/rpc/OrvikNetworkSpawnableObject.h"

#include <cstdint>
#include <string_view>

namespace vm {

class Entity;
class IEntity;
struct NetHitData;

/// One creature of a multiplayer world as the host and every joined device share it. On the host the
/// object is handed a creature record by the spawn manager, makes the real creature once its column
/// is loaded, and publishes the creature's kind, cell, place, yaw, animation and three extra values as
/// sync variables; when the creature dies or leaves, the object is released for reuse. On a device the
/// object shows a puppet of the creature while its kind is set, the host has made it and the column is
/// loaded there, and feeds the puppet the replicated values every frame. Hits travel through it: a
/// device's blow on its puppet goes to the host ("CmdHit"), a hit the host's creature takes goes to
/// every device ("RpcHit"). Made by the network layer; main thread.
class EntityNetworkBehaviour final : public rpc::OrvikNetworkSpawnableObject {
  public:
    static constexpr std::string_view kTypeName = "VMark.Multiplayer.Orvik.EntityNetworkBehaviour";
    /// Where a released object stands: out of the world.
    static constexpr Vector3i kReleasedPosition{0, -1, 0};

    std::string_view TypeName() const override { return kTypeName; }

    // Sync variables.
    std::int32_t AdditionalData0() const { return _additionalData0; }
    void SetAdditionalData0(std::int32_t value) { SetAdditionalData(0, value); }
    std::int32_t AdditionalData1() const { return _additionalData1; }
    void SetAdditionalData1(std::int32_t value) { SetAdditionalData(1, value); }
    std::int32_t AdditionalData2() const { return _additionalData2; }
    void SetAdditionalData2(std::int32_t value) { SetAdditionalData(2, value); }
    AnimantionType AnimationType() const { return _animationType; }
    void SetAnimationType(AnimantionType type) { _animationType = type; }
    vm::EntityId EntityId() const { return _entityId; }
    void SetEntityId(vm::EntityId id);
    bool Inited() const { return _inited; }
    void SetInited(bool inited) { _inited = inited; }
    Vector3i Position() const { return _position; }
    void SetPosition(Vector3i cell) { _position = cell; }
    float RotY() const { return _rotY; }
    void SetRotY(float degrees) { _rotY = degrees; }
    Vector3f TrPosition() const { return _trPosition; }
    void SetTrPosition(Vector3f position) { _trPosition = position; }

    /// The creature this object drives or shows; null while none is loaded.
    vm::Entity* Entity() const { return _entity; }

    // Host.
    /// Binds the object to a creature record before the creature exists.
    void InitServerEntity(const EntityData& record);
    /// Lets the creature go: kind, cell and extra values are cleared for every device and the object
    /// waits for reuse (`Disabled`).
    void DisposeNetworkEntity();
    /// Released and waiting in the host's pool.
    bool IsReleased() const { return _released; }
    /// Released, and its cleared values have gone out to every device since: only then may it carry
    /// the next creature, or a device would never hear that the one before went.
    bool ReleaseSent() const { return _released && Collections() > _releasedAtCollection; }
    void SetReleased(bool released) { _released = released; }
    engine::Event<EntityNetworkBehaviour&> Disabled;

    /// Forgets the linked creature.
    void ClearEntity();

  protected:
    std::span<const rpc::OrvikSyncVarAttribute> SyncVars() const override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void SetAdditionalData(int index, std::int32_t value);
    /// The backing field of extra value 0, 1 or 2.
    std::int32_t& AdditionalDataField(int index);
    /// Asks the registry for the creature (the host's) or its puppet (a device's).
    void StartLoading(bool dummy);
    void OnLoaded(vm::Entity* entity);
    void Link(vm::Entity& entity);
    void OnInited();
    void OnAdditionalDataChanged();
    void OnDeathDisposed();
    void OnHitDummy(const NetHitData& hit);
    /// The creature or puppet goes back to the registry's pool.
    void DisposeLinked();
    /// A device's puppet of a creature the host let go dead before this device showed it fall (the
    /// host's word that it died and its release came in one frame, as on a device slowed past the
    /// moment the body lies dead there) falls now and lies dead as long as the host's did; true while
    /// it lies.
    bool LiesDeadFirst();
    /// The puppet falls now and lies dead as long as the host's body did.
    void FallNow();
    /// A device's puppet takes the host's cell, place, yaw and animation.
    void ShowHostValues(IEntity& entity) const;

    vm::EntityId _entityId = vm::EntityId::NotSet;
    Vector3i _position = kReleasedPosition;
    vm::Entity* _entity = nullptr;
    Vector3f _trPosition{0, -1, 0};
    float _rotY = 0;
    AnimantionType _animationType = AnimantionType::Stop;
    std::int32_t _additionalData0 = 0;
    std::int32_t _additionalData1 = 0;
    std::int32_t _additionalData2 = 0;
    EntityData _entityData;
    bool _loading = false;
    std::uint32_t _loadGeneration = 0;  // a late answer for an older load is not taken
    bool _inited = false;
    bool _registered = false;
    bool _released = false;
    bool _shownDead = false;  // a device's puppet has been shown dead in a frame, on the host's word
    double _lyingUntil = -1;  // the engine time a puppet shown dead after its release goes; -1 for none
    std::uint64_t _releasedAtCollection = 0;  // the host's collections of the values at its release
    // A device heard the host let the creature go since its last frame (the next creature's values may
    // have followed in the same frame), and whether it was dead then.
    bool _releaseHeard = false;
    bool _releasedDead = false;
    engine::Connection _hited;
    engine::Connection _deathDisposed;
    engine::Connection _disposed;
    engine::Connection _dataChanged;
};

}  // namespace vm
