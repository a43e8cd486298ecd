#pragma once

#include "core/types/DamageType.h"
#include "core/types/GameEnums.h"
#include "physics/geometry/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>

namespace vm {

class World;
class GameSettings;
class IControllerBase;
class BoundsController;
class SurroundingsController;
struct BlockData;

/// Whether a body burns: in fire, or still smouldering after it.
enum class FireState { Burning = 0, Afterburning = 1, None = 2 };

/// How deep a body stands in a liquid: its feet cell (the lower or the upper half of it), or its head.
enum class InLiquidState { None = 0, Low = 1, High = 2, Full = 3 };

/// What touches a body this frame, as its hazards see it.
struct HazardScan {
    /// Over the head (full water, at most `FULL_WATER_DEPTH` deep, or shallower) or at the feet only.
    InLiquidState waterDepth = InLiquidState::None;
    bool InLava = false;
    InLiquidState lavaDepth = InLiquidState::None;  // None exactly when `InLava` is false
    bool InFire = false;                            // fire in the feet or head cell
    bool IsNearCactus = false;                      // a cactus cell touches the box
    bool IsOnMagmaBlock = false;                    // a magma block under the feet
    bool IsSuffocating = false;
    /// A door, trapdoor, fence gate or lily pad in the head cell: suffocation neither starts nor stops.
    bool headPassable = false;
    bool inPortal = false;   // the feet cell is a portal block
    bool underRain = false;  // rain falls on the body's cell (the owner asks the weather)
};

/// The cells around a body's box, scanned afresh by the body's surroundings controller: liquids and
/// fire in its cells, cactus against any side, magma under it, a solid block in the head cell. The
/// blocks against its sides are the contacts of the body's bounds controller `bounds` (made over these
/// surroundings), whose box is moved to the body, turned by `rotation`, before the scan; it stays
/// there afterwards. Main thread.
HazardScan ScanHazards(SurroundingsController& surroundings, BoundsController& bounds, const Box& body,
                       const glm::quat& rotation);
/// Whether a head in this cell suffocates: a collider that is no door, trapdoor, fence gate or lily pad.
bool SuffocatesHead(const BlockData& headCell);
/// A door, trapdoor, fence gate or lily pad: a head may share their cell.
bool IsPassableHead(const BlockData& headCell);

/// Turns a body's environment states into damage over time: burning every 10 ticks (3 a hit on Hard),
/// the afterburn every 20 ticks while it smoulders, lava 4 every 10 ticks, a solid head cell every 10,
/// cactus and magma every 12; the kinds that fear the sun 1 every 10 ticks in it; and whole points for
/// falls past 3 blocks. A fall is counted tick by tick: every tick in lava halves what it has counted
/// so far, water and climbing forget it. The states come from the body's surroundings controller,
/// through the body's raisers, each on its change. Hits go to `Impact`, which the body's owner hands
/// to its damage intake; a body that is no player and has none (primed TNT) is hurt by nothing here. Owned by
/// its body; main thread only.
class DamageController {
  public:
    static constexpr int BURNING_TICK = 10;
    static constexpr int AFTERBURNING_TICK = 20;
    static constexpr int LAVA_TICK = 10;
    static constexpr int SUFFOCATION_TICK = 10;
    static constexpr int PRICKING_TICK = 12;
    /// Blocks a body falls without harm.
    static constexpr float FALLING_SAFE_DISTANCE = 3;

    using Impact = std::function<void(float amount, glm::vec3 direction, DamageType type)>;

    /// The damage controller of `body` (none for a controller on its own, which then never burns in
    /// the sun).
    DamageController(IControllerBase* body, bool isPlayer, Impact impact, bool fireResistant = false);

    /// Whole points of damage for a fall of `fallen` blocks; a hay bale under the body takes four
    /// fifths of it.
    static int FallDamage(float fallen, bool onHayBale);

    /// The damage per burning hit for a player at this difficulty (1, 1, 2, 3), 1 per afterburning hit;
    /// a value that is no difficulty leaves them as they are.
    void OnDifficultyChanged(LevelDifficulty difficulty);
    /// The amounts for the difficulty the settings hold now.
    void InitParameters(GameSettings& settings);
    /// The body is of a kind that burns in the open sky by day.
    void SetFearOfSun(bool fear) { _isFearOfSun = fear; }
    bool IsFearOfSun() const { return _isFearOfSun; }
    /// The day clock's turns: in the simple light the sun burns by day only.
    void OnDayHasStarted() { _isNight = false; }
    void OnNightHasStarted() { _isNight = true; }
    bool IsNight() const { return _isNight; }
    /// One tick with the body at `height`: the periodic damage due now, the fall's count, then the sun.
    /// `climbing`: the body holds a ladder or vine. `survival`: a player takes periodic damage only in
    /// a survival world.
    void OnTick(std::int64_t tick, float height, bool climbing, bool survival = true);
    /// A fall began (true) or reached the ground (false) with the body at `height`; the landing costs
    /// the fall's damage, a fifth of it on a hay bale (`onHayBale`).
    void FallingStateChaged(bool isFalling, float height, bool onHayBale = false);
    /// A fall ended off the ground (taking off, a teleport): it costs nothing.
    void CancelFall();
    /// Sets the body on fire for `duration` ticks from `now`.
    void SetFire(int duration, std::int64_t now);
    /// The fall under way ends without damage (after a portal).
    void ResetDemageFromFalling() { _fallingDamage = kForgottenFall; }
    /// Clears every state, as on death; the night comes back with the clock's next turn.
    void ResetParameters();
    /// The body's environment states as its raisers pass them on, each at its change at tick `now`:
    /// a state that begins starts the beat of its hits.
    void OnInWaterStateChanged(InLiquidState state) { _isInWater = state != InLiquidState::None; }
    void OnInLavaStateChanged(InLiquidState state, std::int64_t now);
    void OnFireStateChanged(FireState state, std::int64_t now);
    void OnNearCactusStateChanged(bool near, std::int64_t now);
    void OnOnMagmaBlockStateChanged(bool on, std::int64_t now);
    void OnSuffocatingStateChanged(bool suffocating, std::int64_t now);
    /// The climbing flag as the body's own raiser would set it; the tick passes it already, so
    /// nothing calls this.
    void OnClimbingStateChangedEvent(bool climbing) { _isClimbing = climbing; }
    bool IsFireResistant() const { return _fireResistant; }

    FireState GetFireState() const { return _fireState; }
    bool IsBurning() const { return _fireState != FireState::None; }
    bool IsInLava() const { return _isInLava; }
    bool IsFalling() const { return _isFalling; }
    /// The blocks counted so far in the fall under way.
    float FallingDamage() const { return _fallingDamage; }

  private:
    void FallEnded(bool onHayBale);
    /// A fall's whole points of damage to the body, from above.
    void ProduceFallingImpact(float amount);
    void ProduceImpact(DamageType type);
    float CalculateDamage(DamageType type) const;
    static bool Due(std::int64_t tick, std::int64_t phase, int period);
    /// The body stands under the open sky while it is day: in the simple light by the clock alone,
    /// else by a full sky light in its cell.
    bool InSunlight() const;

    IControllerBase* _controllerBase;
    bool _isPlayer;
    bool _fireResistant;
    Impact _impact;
    int _fireDamageAmount = 1;
    int _afterFireDamageAmount = 1;
    FireState _fireState = FireState::None;
    std::int64_t _fireEffectTick = 0;
    bool _isInWater = false;
    bool _isClimbing = false;
    bool _isInLava = false;
    bool _isSuffocating = false;
    bool _isCactus = false;
    bool _isMagma = false;
    InLiquidState _lavaDepth = InLiquidState::None;
    // The fall under way: the blocks counted and the body's height when they were last counted.
    static constexpr float kForgottenFall = -100000;
    bool _isFalling = false;
    float _fallingDamage = 0;
    float _currentHeight = 0;
    std::int64_t _startBurningTime = 0;
    std::int64_t _startLavaTime = 0;
    std::int64_t _startSuffocationTime = 0;
    std::int64_t _startPrickingTime = 0;
    bool _isFearOfSun = false;
    bool _isNight = false;
    bool _tnt;  // no creature or player: nothing here acts on it
};

}  // namespace vm
