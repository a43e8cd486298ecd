#pragma once

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityId.h"
#include "entities/core/IEntity.h"
#include "entities/view/EntityCuller.h"
#include "physics/bodies/ControllerBase.h"
#include "physics/bodies/MovementController.h"
#include "physics/geometry/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vm {

class Chunk;
class EntityGo;
class ExplosionController;
class SpawnManagerBase;
class World;
struct HeldItem;
enum class DamageType : std::int32_t;
enum class SoundType : std::int32_t;
class ILivingCreature;
class IPlayer;

/// The moving body of the world that is not a player: every creature kind and primed TNT. It has a
/// kind, a block position bound to the loaded column that holds it, a yaw, a base point that its
/// movement moves, a per-kind array of extra values that is saved, an animation state and a view
/// that shows it (none where nothing is drawn). Made, initialised, ticked, updated and disposed by
/// the entity registry (`SpawnManagerBase`), which owns it. Main thread only.
///
/// The base point (`TrPosition`) is the centre of the cell the feet stand in, so a body standing on
/// the block at height h has its base point at h + 1; the movement box sits on the feet.
class Entity : public ControllerBase, public IEntity {
  public:
    static constexpr float MaxAllowedPositionDeviation = 2.0f;
    /// Seconds the attack pose holds before the body idles again.
    static constexpr double AttackSeconds = 0.9;

    explicit Entity(EntityId id) : _id(id) {}
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    EntityId Id() const override { return _id; }

    /// The registry hands the body its world before the first `Init`.
    void Attach(SpawnManagerBase& manager, World& world);
    SpawnManagerBase& Manager() const { return *_manager; }
    World& GetWorld() const { return *_world; }

    /// Binds the body to its column and record. Throws for an empty record.
    virtual void Init(Chunk& chunk, const EntityData& record, bool loaded);
    /// Binds the view that `Init` took for the kind: its light, its shadow and whether it is drawn from
    /// the start (only a body that is never culled is). Kinds extend it with their own parts of the model.
    virtual void InitEntityGo();
    /// Once a game tick, visible or not.
    virtual void OnTick(std::int64_t tick);
    /// Once a frame while visible and not disposed, with the frame's seconds.
    virtual void OnUpdate(float seconds) = 0;
    /// Another body's (or a player's) new cell, relayed once a tick by the registry.
    virtual void OnEntityPositionUpdated(const Vector3i& position, ILivingCreature& mover) = 0;
    /// Cells changed in a column: refreshes the surroundings when one lies within reach.
    virtual void OnBlockChanged(const std::vector<Vector3i>& cells);

    // Per kind.
    virtual float MaxHealth() const = 0;
    /// (x, z): a kill's experience is drawn from x inclusive to z exclusive.
    virtual glm::ivec2 ExperienceRange() const { return {0, 0}; }
    virtual bool IsAlwaysVisible() const { return false; }
    /// `IsAlwaysVisible` as it was when this life began.
    bool AlwaysVisible() const { return _alwaysVisible; }
    /// A kind drawn by a model of its own; one without gets no view.
    virtual bool HasModel() const { return true; }
    /// Width, height and depth of the body's box.
    virtual glm::vec3 BoxSize() const = 0;
    virtual glm::vec3 HeadPosition() const = 0;
    virtual std::span<const Vector3i> OccupiedBlocks() const = 0;
    MovementBaseData GetMovementBaseData() const override;
    virtual int SurroundingsSize() const { return 3; }
    /// Applies new extra values (after they were changed from outside).
    void AdditionalDataChanged() override {}
    /// Tints a view of this body (its own, as a rule) with a light level from 0 to 255; nothing while
    /// the body blinks or without a view.
    virtual void SetLight(std::uint8_t value, EntityGo* entityGo);
    void PlayAnimation(AnimantionType type) override;
    /// An impact on the body (explosions push and hurt every kind); nothing in the base.
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type,
                       IPlayer* player = nullptr, ILivingCreature* attacker = nullptr) override;

    // Position and turning.
    Vector3i Position() const override { return _position; }
    void SetPosition(const Vector3i& cell);
    glm::vec3 TrPosition() const override { return _trPosition; }
    void SetTrPosition(const glm::vec3& position);
    /// Where the view actually stands (it eases towards `TrPosition`).
    glm::vec3 TrPositionReal() const;
    glm::quat TrRotation() const override { return _trRotation; }
    void SetTrRotation(const glm::quat& rotation) override { _trRotation = rotation; }
    /// Yaw in degrees, 0 to 360, 0 toward +z.
    float Rotation() const override;
    void SetRotation(float degrees);
    glm::vec3 GetLookForwardDirection() const override { return _trRotation * glm::vec3(0, 0, 1); }
    void LookAtTarget(const glm::vec3& target);
    virtual void LookAtTarget(const Vector3i& target);
    Vector3i NearestPosition() const override { return _nearestPosition; }
    void AllignToNearestPosition() { SetPosition(_nearestPosition); }
    /// Pushes the body through free cells in steps of 0.3, stopping before solid blocks 1.5 ahead.
    virtual void Propel(const glm::vec3& direction, float force);
    /// The body's box around its base point, unturned.
    Box BoundBox() const override;
    int Experience() const;

    /// The column holding the body, or null when it is no longer loaded.
    Chunk* GetChunk() const override;

    std::vector<std::int32_t>& AdditionalData() override { return *_additionalData; }
    const std::shared_ptr<std::vector<std::int32_t>>& SharedAdditionalData() const { return _additionalData; }
    void SetAdditionalData(std::vector<std::int32_t> values);
    void RaiseAdditionalDataChanged() { OnAdditionalDataChanged.Raise(); }
    [[nodiscard]] engine::Connection SubscribeAdditionalDataChanged(std::function<void()> handler) override {
        return OnAdditionalDataChanged.Subscribe(std::move(handler));
    }
    /// A dead body is about to be disposed.
    void RaiseDeathDisposedAction() { OnDeathDisposed.Raise(); }
    engine::Event<> OnAdditionalDataChanged;
    engine::Event<> OnDeathDisposed;
    /// The registry has let go of the body: it is pooled or freed right after, so whoever holds it
    /// forgets it now.
    engine::Event<> OnDisposed;

    /// The record that saves this body now.
    virtual EntityData ToRecord() const;

    AnimantionType AnimationType() const override { return _animationType; }
    bool IsVisible() const { return _isVisible; }
    /// The body leaves the world for its pool: it forgets its column and cell, stops running, is hidden
    /// and hands its view back; kinds let go of what they hold of others.
    virtual void OnPutToPool();
    /// Out of its pool for a new life, which `Init` sets up whole.
    void OnGetFromPool() {}
    void OnPoolInitialize() {}
    virtual void OnBecameVisible();
    virtual void OnBecameInvisible();
    /// A player is using the body: a device's replicated object has claimed it for its own.
    bool IsUsing() const { return _isUsing; }
    void SetIsUsing(bool using_) { _isUsing = using_; }
    /// Out of the registry and waiting to be freed.
    bool IsCached() const { return _isCached; }
    void SetIsCached(bool cached) { _isCached = cached; }
    /// A puppet of a creature that a host runs: it shows the host's values and simulates nothing.
    bool IsDummy() const { return _isDummy; }
    void SetIsDummy(bool dummy) { _isDummy = dummy; }
    // What the host last replicated of a puppet: its cell, its exact place and its yaw in degrees.
    Vector3i NetPosition() const override { return _netPosition; }
    void SetNetPosition(const Vector3i& cell) override { _netPosition = cell; }
    glm::vec3 NetTrPosition() const override { return _netTrPosition; }
    void SetNetTrPosition(const glm::vec3& position) override { _netTrPosition = position; }
    float NetRotY() const override { return _netRotY; }
    void SetNetRotY(float degrees) override { _netRotY = degrees; }
    /// Shows or hides the view by the camera of this device; a device that draws nothing shows every body.
    void CheckVisibility();
    /// The body's cell and column follow its base point.
    void FollowTrPosition() {
        if (GetChunk() != nullptr) UpdateNearestPosition();
    }
    /// The animation state as a replicated value sets it (the kind plays it with `PlayAnimation`).
    void SetAnimationType(AnimantionType type) override { _animationType = type; }

    EntityGo* View() const override { return _view; }
    void SetView(EntityGo* view) { _view = view; }
    MovementController* Movement() const { return _movementController.get(); }

    /// A sound where the body stands: its own hurt cry for `Hurt`, else the sound's shared clip.
    void PlaySound(SoundType sound);

    /// The ticks the body has been ticked since its `Init`.
    std::int64_t Age() const { return _age; }

    /// Writes a body's nearest cell directly, without the corrections of a move (tools that put a body
    /// back where its view stands).
    struct Internal {
        static void SetNreasetPosition(Entity& entity, const Vector3i& cell) {
            entity._nearestPosition = cell;
        }
    };

  protected:
    /// Where the hits of the body's surroundings (fire, lava, falls, the sun) go: nowhere in the base,
    /// whose bodies nothing of that hurts (primed TNT).
    virtual vm::DamageController::Impact EnvironmentImpact() { return nullptr; }
    /// The view is shown or hidden whole, its shadow with it.
    void ShowMeshRenderers(EntityGo* view, bool value) override;
    /// The body stepped into a new cell: it takes the first free cell from there up.
    void OnNearestPositionChanged(const Vector3i& cell) override;
    /// An idle explosion controller for a lit fuse, kept busy for it; none where nothing explodes.
    ExplosionController* ReserveExplosion() const;
    /// Hands a reserved controller back unused and forgets it.
    void ReleaseExplosion(ExplosionController*& controller) const;
    /// The movement box's centre for a base point, and back.
    glm::vec3 BoxCentre(const glm::vec3& base) const;
    glm::vec3 BaseFromCentre(const glm::vec3& centre) const;
    /// Whether a new cell still lies in the column of `Chunk`. A body whose column went is disposed.
    bool CheckBoundaries(const Vector3i& cell);
    void CheckChunk();
    /// Each movement write: walking while it moves sideways, falling while it only moves up or down.
    virtual void OnMovingStateChanged(bool moving, bool verticalMovement);
    /// A body that only moves up or down is falling.
    virtual void PlayFallAnimation() { PlayAnimation(AnimantionType::Fall); }
    /// The body's feet went into a liquid or out of it: its view drops or keeps its shadow.
    virtual void RaiseInWaterStateChanged(bool inLiquid);

    EntityId _id;
    SpawnManagerBase* _manager = nullptr;
    World* _world = nullptr;
    EntityGo* _view = nullptr;
    glm::quat _lookRotation{1, 0, 0, 0};
    AnimantionType _animationType = AnimantionType::Idle;
    double _attackTask = 0;  // engine time at which the attack pose falls back to idle; 0 for none
    bool _isVisible = false;
    bool _alwaysVisible = false;  // `IsAlwaysVisible` as it was at `Init`
    bool _isCached = false;
    bool _isUsing = false;
    bool _isDummy = false;
    Vector3i _netPosition = Vector3i(0, -1, 0);
    glm::vec3 _netTrPosition{0, -1, 0};
    float _netRotY = 0;

  private:
    Chunk* _chunk = nullptr;
    std::uint32_t _chunkGeneration = 0;
    std::shared_ptr<std::vector<std::int32_t>> _additionalData =
        std::make_shared<std::vector<std::int32_t>>();
    Vector3i _position = Vector3i::Undefined;
    Vector3i _nearestPosition = Vector3i::Undefined;
    glm::vec3 _trPosition{0, -1, 0};
    glm::quat _trRotation{1, 0, 0, 0};
    std::int64_t _age = 0;
    std::optional<EntityCuller> _entityCuller;  // this life's, on a device that draws
    engine::Connection _movingState;  // this object's movement writes to its animation, once per object
};

namespace Utils {
/// The record that saves or sends a live body: its kind, cell, yaw and extra values, with what its kind
/// adds to them.
inline EntityData GetEntityData(const Entity& entity) {
    return entity.ToRecord();
}
}  // namespace Utils

}  // namespace vm
