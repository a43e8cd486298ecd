#pragma once

#include "core/math/Vector2i.h"
#include "gameplay/drops/DropableItem.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Routine;
}

namespace vm {

class ILivingCreature;

/// A dropped item that flies: an arrow, a thrown snowball or egg, a fishing float. Launched once along
/// a view (`Shoot`) or on the flatter arc through a point (`ShootEntity`); its scene object then moves
/// along a ballistic arc one step a frame, and each new cell is tested against blocks, players and
/// creatures. It deals nothing itself: the end of the flight is reported through `OnFlyFinish`, and
/// the kind decides what stays. While it flies it is in no list: its flight routine alone keeps it.
/// Main thread only.
class BaseProjectile : public DropableItem {
  public:
    static constexpr double kGravity = 9.81;
    /// How far above its launcher's point a projectile made by `GetProjectile` starts.
    static constexpr float kLaunchLift = 0.6f;

    /// The creatures a hit test may meet in a chunk (its list), or in the whole game for none.
    using CreatureSource = std::function<std::vector<ILivingCreature*>(const Chunk* chunk)>;
    /// How far, in blocks, a creature's box may reach out of the column it stands in.
    static constexpr int kCreatureReach = 2;
    /// The corners of the columns whose creatures may reach into `cell`: its own column and those
    /// within `kCreatureReach` of it, each once.
    static std::vector<Vector2i> CreatureColumns(const Vector3i& cell);
    /// Connected by the entity registry; without it no creature is hit.
    static void SetCreatureSource(CreatureSource source);

    BaseProjectile(glm::vec3 pos, const Item& item, std::int16_t age);

    /// `angle` holds the view's Euler angles in degrees (x the pitch, positive downwards, y the heading),
    /// `dir` the direction of travel; `exclude` is never hit.
    void Shoot(float speed, glm::vec3 angle, glm::vec3 dir, ILivingCreature* exclude);
    /// False, launching nothing, when no arc at this speed reaches `finish`.
    bool ShootEntity(float speed, glm::vec3 start, glm::vec3 finish, ILivingCreature* exclude);

    glm::vec3 LastDirrection() const { return _lastDirection; }
    glm::vec3 DestinationPos() const { return _destinationPos; }
    glm::vec3 ShootDirection() const { return _shootDirection; }
    bool IsFlying() const { return _flying; }

    /// The end of a flight: the player's or creature's body that was hit (or none) and the cell.
    engine::Event<ILivingCreature*, Vector3i> OnFlyFinish;
    /// Subscribes a handler to `OnFlyFinish` for as long as this projectile lasts; for launchers that
    /// may go before their shot lands, and whose handler holds nothing of them.
    void KeepFlyFinishHandler(std::function<void(ILivingCreature*, Vector3i)> handler) {
        _kept.push_back(OnFlyFinish.Subscribe(std::move(handler)));
    }

    /// The launch of the flatter arc through `finish`: elevation in degrees and the unit direction of
    /// travel; none when no arc at this speed reaches it.
    struct Aim {
        float Elevation = 0;
        glm::vec3 Direction{0.0f};
    };
    static std::optional<Aim> AimAt(float speed, glm::vec3 start, glm::vec3 finish);
    /// The elevation of a view's pitch, in degrees: a view up is positive.
    static float ElevationOfPitch(float pitch);

  protected:
    virtual glm::vec3 MeshRotation() const { return glm::vec3(0.0f); }
    virtual glm::vec3 MeshScale() const { return glm::vec3(0.0f); }
    /// `reachDestination` is false for a landing at the edge of the live chunks.
    virtual void OnFlyFinished(bool reachDestination, ILivingCreature* entity, const Vector3i& blockWorldPos);

    /// How far back along its line a projectile that stays is drawn from the block it hit.
    static constexpr float kStickBack = 0.6f;
    /// The end of a kind that stays as a dropped item (the arrow, the float): a player or creature hit
    /// is reported and uses it up; otherwise it stays where it struck or landed, in its chunk's list
    /// and the drop manager's, and the end is reported.
    void StayAsItem(bool reachDestination, ILivingCreature* entity, const Vector3i& blockWorldPos);
    /// The scene object's place and turn after a flight, for the kinds that stay as items.
    void TakeObjectTransform();

  private:
    bool Launch(float speed, float elevation, float heading, glm::vec3 direction, ILivingCreature* exclude);
    /// The flight; `onHit` runs when it ends against a block or a creature.
    static engine::Routine ShootCor(std::shared_ptr<BaseProjectile> self, float speed, float angle,
                                    glm::vec3 direct, std::function<void()> onHit);
    bool HitSomething(glm::vec3 position);

    Vector3i _previousBlockPos;
    Vector2i _previousChunkPos{0, 0};
    /// The corner of the last live chunk the flight was in; a landing searches there.
    Vector2i _lastLiveChunkPos{0, 0};
    glm::vec3 _destinationPos{0.0f};
    glm::vec3 _shootDirection{0.0f};
    ILivingCreature* _exclude = nullptr;
    glm::vec3 _lastDirection{0.0f};
    bool _flying = false;
    bool _launched = false;
    std::vector<engine::Connection> _kept;
};

}  // namespace vm
