#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "core/math/Vector3i.h"
#include "core/types/BlockTypes.h"
#include "engine/base/Event.h"
#include "physics/bounds/AABBHelper.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vm {

class Backpack;
class BuildManagerBase;
class CubeCursor;
class IPlayer;
class Item;
class ParticleController;
class World;

/// What the player holds, as digging and placing see it. Nothing held is `Void`.
struct HeldItem {
    ItemId Id = ItemId::Void;
    std::uint8_t DecorId = 0;
    bool IsBlock = false;
    ToolType Tool = ToolType::None;
    WeaponType Weapon = WeaponType::None;
    ItemMaterial Material = ItemMaterial::None;
    /// The backpack slot of the held stack; -1 for none.
    int Slot = -1;
    /// The held stack itself; none for nothing held.
    std::shared_ptr<Item> Stack;
};

/// A view ray from the player's eye: the start and the way it points.
struct ViewRay {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0, 0, 1};
    /// From a camera behind or before the head: what it aims at must also be in sight of the head
    /// and not behind the body, which faces `Facing`.
    bool ThirdPerson = false;
    glm::vec3 Facing{0, 0, 1};
    /// Liquid cells stop the ray: taps from above the surface, or with an empty bucket to fill.
    bool Liquids = false;
};

/// A tap as the host of a shared world hears of it: the face that was hit and whether the block there
/// took the tap (a door swung, a chest opened) or a block is to go against it.
struct TapReport {
    AABBRaycastResult Hit;
    bool Used = false;
    Direction Look = Direction::South;
    Direction Opposite = Direction::North;
    HeldItem Held;
};

/// The local player's touch side of digging and placing: a tap places against the aimed face, a
/// resting finger digs the aimed block with a crack that grows in nine stages, and the cursor follows
/// the aim. The rules of the change itself are the general build manager's. One per local player,
/// owned by it; main thread only, stepped once per frame by `Update`.
class BuildManager {
  public:
    static constexpr int kCrackStages = 9;
    /// Seconds after a finished dig before the next may start.
    static constexpr double DIG_DELAY = 0.01;
    /// Seconds between two tellings of one refusal while the finger stays on the refused block: as long
    /// as the HUD keeps a notice up, so that the reason stays in sight for the whole hold.
    static constexpr double kRefusalRepeatSeconds = 2.0;

    /// Changes blocks by `rules`, or, without, by the registry's general build manager of the game.
    explicit BuildManager(const World& world, BuildManagerBase* rules = nullptr);
    /// The block cursor and the dig particles that this input shows and stops; none where nothing is
    /// drawn. Both outlive the builder's use of them (children of the local player).
    void SetCursor(CubeCursor* cubeCursor, ParticleController* particleController) {
        _cubeCursor = cubeCursor;
        _particleController = particleController;
    }
    /// The backpack the held stack comes from, for uses that take it (putting an item in a frame).
    void SetBackpack(Backpack* backpack) { _backpack = backpack; }

    /// Answers a tap on a block that has a use of its own (a crafting table opens): true when the
    /// block was used, and then nothing is placed.
    using BlockUse = std::function<bool(const Vector3i& cell, const BlockData& block)>;
    void SetBlockUse(BlockUse use) { _use = std::move(use); }
    /// On a device that plays on a host: every tap goes there, before its placement is predicted here.
    using TapReporter = std::function<void(const TapReport&)>;
    void SetTapReporter(TapReporter reporter) { _reportTap = std::move(reporter); }

    /// A tap: uses or places.
    void ProcessUp(const ViewRay& ray, const IPlayer& player, const HeldItem& held, Direction look);
    /// One frame of a resting finger: starts or continues the dig of the aimed block. A dig that
    /// cannot start is refused through the rules' `Refused`, once for each block aimed at: a block
    /// beyond reach ("DigTooFar"), by a player who may only look ("CanNotEdit"), round a shared world's
    /// spawn ("CanNotDig").
    void ProcessHold(const ViewRay& ray, const IPlayer& player, const HeldItem& held, double now);
    /// The aim moved, landed or lifted: shows the cursor on the aimed block, or hides it and ends the dig.
    void ProcessShowCursor(const ViewRay& ray, const IPlayer& player, bool show);
    /// Advances the crack; digs the block when its last stage ends.
    void Update(const IPlayer& player, double now);

    /// The cell the cursor outlines, none when it is hidden.
    const std::optional<Vector3i>& CursorCell() const { return _cursorCell; }
    /// The crack stage shown, 0 to 8, or -1 without a crack.
    int CrackStage() const { return _crackStage; }
    /// The whole time of the dig under way, in seconds: its nine crack stages together.
    double CrackSeconds() const { return _stageSeconds * kCrackStages; }
    /// A dig is under way: a crack runs, or the finger rests on a block that never gives way (bedrock),
    /// which is worked at with the arm, the particles and the sound but no crack.
    bool IsDigging() const { return _crackStage >= 0 || _diggingUndestroyable; }

    /// A dig took the block out: the cell and what it held.
    engine::Event<const Vector3i&, const BlockData&> Dug;
    /// A crack ran to its end, whether or not the cell still held what it was armed for; after `Dug`.
    engine::Event<const Vector3i&, const BlockData&> DigFinished;
    /// A placement succeeded.
    engine::Event<const Vector3i&, const BlockData&> Placed;
    /// The rules changes go by; none between two registries.
    BuildManagerBase* Rules() const;

    /// The last placement built a blueprint's ghost, which the rules paid for.
    bool LastWasGhost() const { return _lastWasGhost; }

    // The pickers: the cell a ray from the camera aims at within reach, none when nothing is aimed
    // at, it lies behind the body, or (third person) the head cannot see it. All but the decor picker
    // take the next block of a blueprint site first.
    /// Every kind of cell, liquids included.
    std::optional<AABBRaycastResult> GetNearest(const ViewRay& ray, const IPlayer& player) const;
    /// No water or lava.
    std::optional<AABBRaycastResult> GetNearestNonLiquid(const ViewRay& ray, const IPlayer& player) const;
    /// Blocks that stop bodies, and blueprint ghosts.
    std::optional<AABBRaycastResult> GetNearestCollider(const ViewRay& ray, const IPlayer& player) const;
    /// Blocks that do not stop bodies (tall grass, flowers, torches).
    std::optional<AABBRaycastResult> GetNearestDecor(const ViewRay& ray, const IPlayer& player) const;
    /// The length of a picking ray: the player's reach, plus, for a third-person or selfie camera, its
    /// distance from the head when that is below 20 (a camera behind the head must see past the body).
    static float GetDigDistance(const ViewRay& ray, const IPlayer& player);
    /// Whether a hit lies behind the body (seen from a third-person camera).
    static bool IsBack(const AABBRaycastResult& hit, const ViewRay& ray, const IPlayer& player);

  private:
    std::optional<AABBRaycastResult> Aim(const ViewRay& ray, const IPlayer& player, PickFilter filter) const;
    /// The aim of a tap: with liquids when the ray stops at them.
    std::optional<AABBRaycastResult> AimTap(const ViewRay& ray, const IPlayer& player) const {
        return ray.Liquids ? GetNearest(ray, player) : GetNearestNonLiquid(ray, player);
    }
    /// Whether the tap's ray meets a bed a few blocks past the player's reach, where a tap seems taken.
    bool BedBeyondReach(const ViewRay& ray, const IPlayer& player) const;
    static constexpr float kBedSeenBeyondReach = 6.0f;
    /// Whether `pos1` (a hit point) lies within the player's reach of `pos2` (its head).
    static bool CanDig(const glm::vec3& pos1, const glm::vec3& pos2, const IPlayer& player);
    /// Whether the hit may be dug: within reach, and not air, a liquid or a portal.
    bool Check(const AABBRaycastResult& hit, const IPlayer& player) const;
    bool UseTapped(const AABBRaycastResult& hit, const IPlayer& player, const HeldItem& held);
    Backpack* _backpack = nullptr;
    void ProcessDig(const AABBRaycastResult& hit, const IPlayer& player, const HeldItem& held, double now);
    void FinishDig(const IPlayer& player, double now);
    void HideCursor();
    /// Tells the player why the aimed block is not dug, unless it was told for that block in this hold
    /// less than `kRefusalRepeatSeconds` ago.
    void Refuse(const IPlayer& player, const char* key, const Vector3i& cell, double now);

    /// Shows the plain cursor on the cell.
    void ShowCursor(const Vector3i& cell, const BlockData& block);

    const World& _world;
    BuildManagerBase* _rules;
    CubeCursor* _cubeCursor = nullptr;
    ParticleController* _particleController = nullptr;
    BlockUse _use;
    TapReporter _reportTap;
    std::optional<Vector3i> _cursorCell;
    std::optional<Vector3i> _digBlockPos;
    Vector3i _crackTarget;
    BlockData _crackBlock;
    int _crackStage = -1;
    bool _diggingUndestroyable = false;
    double _stageEnd = 0;
    double _stageSeconds = 0;
    double _lastDigTime = -1;
    bool _lastWasGhost = false;
    std::optional<std::pair<std::string, Vector3i>> _refused;  // the last refusal of this hold
    double _refusedAt = 0;                                     // when it was told
};

}  // namespace vm
