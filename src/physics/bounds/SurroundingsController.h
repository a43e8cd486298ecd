#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "physics/bodies/DamageController.h"
#include "physics/bounds/SurroundingBlock.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Stage;
}

namespace vm {

class GameSettings;
class IControllerBase;
class SuffocationVisualizer;
class World;

/// What a body finds around it at a scan: the cell under its feet, its feet and head cells, and every
/// non-empty cell near it with the box it stops movement with. The body's contacts with hazards and
/// blocks are read from these cells. A scan replaces them whole; between scans they stay as they were.
/// The hazard checks that follow a scan keep the body's environment states (liquid depth, fire,
/// cactus, magma, a solid head cell) and its burning timer, and tell the body of every change through
/// its raisers. Main thread.
class SurroundingsController {
  public:
    /// Cells this far below the feet cell and further are in the list but never stop a move.
    static constexpr int kLowestColliderOffset = -2;
    /// Water at most this deep over the head covers a body fully.
    static constexpr int FULL_WATER_DEPTH = 3;
    /// The burn that stepping into lava adds, and the afterburn on leaving fire, in ticks.
    static constexpr int INSTANT_LAVA_BURNING_TICKS = 300;
    static constexpr int AFTERBURNING_TICKS = 160;

    /// For a body of `bodySize` (width, height, depth); the scan reaches the size rounded to whole
    /// blocks plus one, the larger horizontal value on both horizontal axes. `controllerBase` hears
    /// every change of the hazard states (none: they are kept but told to nobody); `isPlayer` tells
    /// whether the body is a player's.
    SurroundingsController(const World& world, const glm::vec3& bodySize,
                           IControllerBase* controllerBase = nullptr, bool isPlayer = false);
    ~SurroundingsController();
    /// The world the scan reads.
    const World& GetWorld() const { return _world; }

    /// Gives the local player's surroundings their view of a block around the camera, drawn in the
    /// world's scene on `stage`; nothing for another body, one that has it, or a world not drawn.
    void CreateSuffocationVisualizer(engine::Stage& stage, GameSettings* settings);
    const SuffocationVisualizer* SuffocationView() const { return _suffocationVisualizer.get(); }

    /// Scans around a body whose feet stand in `feet` and whose head is in `head`. The body cells keep
    /// their last values where their column is not loaded; an unloaded feet column leaves the list empty.
    void UpdateSurroundingBlocks(const Vector3i& feet, const Vector3i& head);
    /// In a boat water stops a move too.
    void OnBoatStateChangedEvent(bool inBoat) { _boatMode = inBoat; }
    /// Whether the cell at `offset` from the feet cell, holding `value`, stops a move: doors, gates and
    /// the cell over a fence by their own rule, any other cell by its kind.
    bool IsMovementCollider(const Vector3i& offset, const BlockData& value) const;

    /// The half-extent of the scan per axis.
    static Vector3i SurroundSpaceSize(const glm::vec3& bodySize);

    /// The cells near a picking ray from `origin` along `direction` for `dist` blocks: every cell of the
    /// box the ray spans whose centre lies within a block of its line, neither air nor void nor an
    /// unseen blueprint cell, in the order z, y, x (x fastest).
    std::vector<SurroundingBlock> GetDigBlocks(const glm::vec3& origin, const glm::vec3& direction,
                                               float dist) const;
    /// The cell one step `direction` ahead of the body as the last scan placed it: false, and an empty
    /// value, when its chunk is not loaded. Nothing in the game asks for it.
    bool GetDesiredMoveBlock(const glm::vec3& direction, BlockData& block) const;
    /// The height of the block one step along `desiredMove` ahead, in sixteenths; 1 when its chunk is
    /// not loaded.
    float GetDesiredMoveBlockHeight(const glm::vec3& desiredMove) const;

    /// The hazard checks of one scan at tick `now`, in the order lava, water, suffocation, fire (none
    /// while the body's cell is not loaded), portal, contacts; each change is told to the body, and
    /// feet in a portal on every scan. `burns`: whether the body can burn at all (a player
    /// only in a survival world).
    void UpdateHazards(const HazardScan& scan, std::int64_t now, bool burns = true);
    /// The burning timer, once a tick after the body's damage controller: lava feeds it, fire holds it,
    /// and it runs out otherwise.
    void OnTick(std::int64_t now);
    /// Clears the states a death or a revival ends (each change told), scans the same cells again and
    /// hides the suffocation view.
    void ResetParameters();
    /// A fire-resistant body neither catches fire nor burns in lava.
    void SetFireResistant(bool value) { _fireResistant = value; }

    IControllerBase* ControllerBase() const { return _controllerBase; }
    InLiquidState InWater() const { return _inWater; }
    bool IsInWater() const { return _inWater != InLiquidState::None; }
    InLiquidState InLava() const { return _inLava; }
    bool IsInLava() const { return _inLava != InLiquidState::None; }
    FireState InFire() const { return _inFire; }
    bool IsNearCactus() const { return _nearCactus; }
    bool IsOnMagmaBlock() const { return _isOnMagmaBlock; }
    bool IsSuffocating() const { return _isSuffocating; }

    const std::vector<SurroundingBlock>& SurroundingBlocks() const { return _surroundingBlocks; }
    const BlockData& BlockUnder() const { return _blockUnder; }
    const BlockData& BlockFeet() const { return _blockFeet; }
    const BlockData& BlockHead() const { return _blockHead; }
    const Vector3i& BlockFeetPosition() const { return _blockPosition; }
    /// A player's feet cell held sand or gravel at the last scan: the movement pushes it out.
    bool NeedToThrowOut() const { return _needToThrowOut; }

    /// Offered to listeners but never raised: a portal under the feet reaches the body through its
    /// hazard scan (`HazardScan::inPortal`).
    engine::Event<> PortalEnterEvent;

  private:
    /// Puts a burn out, its timer with it.
    void StopBurning(std::int64_t now);
    /// Whether the chunk of the body's cell is loaded (always, for a scan told to nobody).
    bool CellLoaded() const;
    // The state setters: each tells the body only of a change.
    void InWater(InLiquidState value);
    void InLava(InLiquidState value, std::int64_t now);
    void InFire(FireState value, std::int64_t now);
    void IsNearCactus(bool value, std::int64_t now);
    void IsOnMagmaBlock(bool value, std::int64_t now);
    void IsSuffocating(bool value, std::int64_t now);

    const World& _world;
    IControllerBase* _controllerBase;
    Vector3i _surroundSpaceSize;
    Vector3i _moveSurroundSpace;
    Vector3i _blockPosition;
    Vector3i _blockHeadPosition;
    BlockData _blockUnder;
    BlockData _blockFeet;
    BlockData _blockHead;
    IControllerBase* _player;  // the body when it is a player's, else none
    bool _isPlayer;
    bool _needToThrowOut = false;
    bool _boatMode = false;
    std::vector<SurroundingBlock> _surroundingBlocks;
    // The burn under way: the tick it started (0: none runs) and its length.
    std::int64_t _startBurningTick = 0;
    std::int64_t _burningTicks = 0;
    std::int64_t _lastTick = 0;  // the tick of the last check, for the changes a reset tells
    bool _fireResistant = false;
    InLiquidState _inWater = InLiquidState::None;
    InLiquidState _inLava = InLiquidState::None;
    FireState _inFire = FireState::None;
    bool _nearCactus = false;
    bool _isOnMagmaBlock = false;
    bool _isSuffocating = false;
    std::unique_ptr<SuffocationVisualizer> _suffocationVisualizer;  // the local player's only
};

}  // namespace vm
