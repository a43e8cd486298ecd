#include "physics/bodies/DamageController.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/helpers/Conversions.h"
#include "core/math/MathHelper.h"
#include "core/settings/GameSettings.h"
#include "engine/base/Log.h"
#include "physics/bodies/IControllerBase.h"
#include "physics/bounds/BoundsController.h"
#include "physics/bounds/SurroundingsController.h"
#include "physics/geometry/BlockShapes.h"
#include "world/BlockHelper.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"

#include <cmath>

namespace vm {

HazardScan ScanHazards(SurroundingsController& surroundings, BoundsController& bounds, const Box& body,
                       const glm::quat& rotation) {
    HazardScan scan;
    const Vector3i feet(MathHelper::RoundToInt(body.Centre().x), MathHelper::Floor(body.Min.y + 0.5f),
                        MathHelper::RoundToInt(body.Centre().z));
    const Vector3i head = feet + Vector3i(0, 1, 0);
    // The body's own box, where the body now stands: the point half a block over its soles.
    BaseBoundsData at;
    at.Position = at.TargetPosition = glm::vec3(body.Centre().x, body.Min.y + 0.5f, body.Centre().z);
    at.Rotation = rotation;
    bounds.UpdateBoundBox(at);
    surroundings.UpdateSurroundingBlocks(feet, head);
    const BlockData& feetCell = surroundings.BlockFeet();
    const BlockData& headCell = surroundings.BlockHead();
    if (BlockShapes::IsWater(headCell))
        scan.waterDepth = headCell.Depth() <= SurroundingsController::FULL_WATER_DEPTH ? InLiquidState::Full
                                                                                       : InLiquidState::High;
    else if (BlockShapes::IsWater(feetCell))
        scan.waterDepth = InLiquidState::Low;
    scan.InLava = BlockShapes::IsLava(feetCell) || BlockShapes::IsLava(headCell);
    // Over the head, or in the lower or the upper half of the feet cell.
    if (BlockShapes::IsLava(headCell))
        scan.lavaDepth = InLiquidState::Full;
    else if (BlockShapes::IsLava(feetCell))
        scan.lavaDepth = body.Min.y < static_cast<float>(feet.y) ? InLiquidState::High : InLiquidState::Low;
    scan.InFire = feetCell.GetItemId() == ItemId::Fire || headCell.GetItemId() == ItemId::Fire;
    scan.inPortal = feetCell.GetItemId() == ItemId::Portal;
    scan.IsSuffocating = SuffocatesHead(headCell);
    scan.headPassable = IsPassableHead(headCell);

    // The blocks touching the box from any side: a cactus anywhere against it, magma only below the feet.
    for (const SurroundingBlock& contact : bounds.GetContactBlocks()) {
        const ItemId id = contact.GetBlockData().GetItemId();
        if (id == ItemId::Cactus) scan.IsNearCactus = true;
        if (id == ItemId::Magma_Block && contact.Position().y < feet.y) scan.IsOnMagmaBlock = true;
    }
    return scan;
}

bool IsPassableHead(const BlockData& headCell) {
    const ItemId headId = headCell.GetItemId();
    return headId == ItemId::Wooden_door || headId == ItemId::Iron_Door ||
           headId == ItemId::Wooden_Trapdoor || headId == ItemId::Iron_Trapdoor ||
           headId == ItemId::Lily_Pad || BlockHelper::IsFenceGate(headId);
}

bool SuffocatesHead(const BlockData& headCell) {
    return !IsPassableHead(headCell) && headCell.GetBlock().IsCollider();
}

DamageController::DamageController(IControllerBase* body, bool isPlayer, Impact impact, bool fireResistant)
    : _controllerBase(body),
      _isPlayer(isPlayer),
      _fireResistant(fireResistant),
      _impact(std::move(impact)),
      _tnt(!isPlayer && !_impact) {}

int DamageController::FallDamage(float fallen, bool onHayBale) {
    float damage = fallen - FALLING_SAFE_DISTANCE;
    if (damage <= 0) return 0;
    if (onHayBale) damage *= 0.2f;
    return static_cast<int>(damage);  // cut toward zero
}

void DamageController::OnDifficultyChanged(LevelDifficulty difficulty) {
    switch (difficulty) {
        case LevelDifficulty::Peaceful:
        case LevelDifficulty::Easy:
            _fireDamageAmount = 1;
            break;
        case LevelDifficulty::Normal:
            _fireDamageAmount = 2;
            break;
        case LevelDifficulty::Hard:
            _fireDamageAmount = 3;
            break;
        default:
            return;  // not a difficulty: the amounts stay
    }
    _afterFireDamageAmount = 1;
}

void DamageController::InitParameters(GameSettings& settings) {
    OnDifficultyChanged(settings.Difficulty());
}

bool DamageController::Due(std::int64_t tick, std::int64_t phase, int period) {
    return (tick - phase) % period == 0;  // a negative remainder is not due
}

void DamageController::OnFireStateChanged(FireState state, std::int64_t now) {
    if (state == _fireState) return;
    _fireState = state;
    if (state == FireState::None) {
        _startBurningTime = 0;
    } else if (_startBurningTime == 0) {
        _startBurningTime = now + 1;  // a burn already running keeps its phase
    }
}

void DamageController::OnInLavaStateChanged(InLiquidState state, std::int64_t now) {
    if (state == _lavaDepth) return;
    _lavaDepth = state;
    _isInLava = state != InLiquidState::None;
    // Each change of depth moves the lava's beat: sinking deeper while it runs drops it to the tick
    // count's own tens, the next change starts it afresh.
    _startLavaTime = _isInLava && _startLavaTime == 0 ? now + 1 : 0;
}

void DamageController::OnNearCactusStateChanged(bool near, std::int64_t now) {
    if (near == _isCactus) return;
    _isCactus = near;
    _startPrickingTime = near ? now + 1 : 0;
}

void DamageController::OnOnMagmaBlockStateChanged(bool on, std::int64_t now) {
    if (on == _isMagma) return;
    _isMagma = on;
    _startPrickingTime = _isCactus ? now + 1 : 0;
}

void DamageController::OnSuffocatingStateChanged(bool suffocating, std::int64_t now) {
    if (suffocating == _isSuffocating) return;
    _isSuffocating = suffocating;
    _startSuffocationTime = suffocating ? now + SUFFOCATION_TICK : 0;
}

void DamageController::SetFire(int duration, std::int64_t now) {
    _fireEffectTick = now + duration + 1;
}

void DamageController::OnTick(std::int64_t t, float height, bool climbing, bool survival) {
    if (_tnt) return;
    if (!_isPlayer || survival) {
        if (!_fireResistant && _fireState == FireState::Burning && Due(t, _startBurningTime, BURNING_TICK))
            ProduceImpact(DamageType::Fire);
        if (!_fireResistant && (_fireState == FireState::Afterburning || t < _fireEffectTick) &&
            Due(t, _startBurningTime, AFTERBURNING_TICK))
            ProduceImpact(DamageType::AfterBurning);
        if (!_fireResistant && _isInLava && Due(t, _startLavaTime, LAVA_TICK))
            ProduceImpact(DamageType::Lava);
        if (_isSuffocating && Due(t, _startSuffocationTime, SUFFOCATION_TICK))
            ProduceImpact(DamageType::Suffocation);
        if ((_isCactus || _isMagma) && Due(t, _startPrickingTime, PRICKING_TICK)) {
            if (_isCactus) ProduceImpact(DamageType::Cactus);
            if (_isMagma) ProduceImpact(DamageType::Magma);
        }
    }

    // The fall counts the height passed since the last tick; lava halves what it has counted so far on
    // every tick, water and a ladder forget it.
    if (_isFalling) {
        _fallingDamage += std::fabs(_currentHeight - height);
        if (_isInLava) _fallingDamage *= 0.5f;
        if (_isInWater || climbing) _fallingDamage = 0;
        _currentHeight = height;
    }

    // The kinds that fear the sun burn in it, one point each half second.
    if (t % 10 == 0 && _isFearOfSun && InSunlight()) ProduceImpact(DamageType::Natural);
}

bool DamageController::InSunlight() const {
    if (LightController::IsSimpleLight()) return !_isNight;
    const SurroundingsController* surroundings =
        _controllerBase ? _controllerBase->SurroundingsController() : nullptr;
    if (surroundings == nullptr) return false;
    const BlockDataPosition at = BlockHelper::GetBlockDataPosition(
        surroundings->GetWorld(), Utils::ToV3i(_controllerBase->TrPosition()));
    if (at.Chunk == nullptr) return false;
    // The open sky over the cell, counted in full only while the day's sky light is full too.
    const int sky = static_cast<int>(ClockSkyLevel());
    const LightData light = at.Chunk->GetLightData(at.InChunkPos.x, at.InChunkPos.y, at.InChunkPos.z);
    return (sky / 15) * light.SkyLight() == 15;
}

float DamageController::CalculateDamage(DamageType type) const {
    switch (type) {
        case DamageType::Fire:
        case DamageType::AfterBurning:
            if (!_isPlayer) return 1;
            if (_fireState == FireState::Afterburning) return static_cast<float>(_afterFireDamageAmount);
            if (_fireState == FireState::Burning) return static_cast<float>(_fireDamageAmount);
            engine::LogError("Fire damage without burning!");
            return 0;
        case DamageType::Lava:
            return 4;
        default:
            return 1;
    }
}

void DamageController::ProduceImpact(DamageType type) {
    if (_impact) _impact(CalculateDamage(type), glm::vec3(0.0f), type);
}

void DamageController::FallingStateChaged(bool isFalling, float height, bool onHayBale) {
    if (_tnt || isFalling == _isFalling) return;
    _isFalling = isFalling;
    if (isFalling) {
        _fallingDamage = 0;
        _currentHeight = height;
        return;
    }
    // The height passed since the last tick lands too: a fall is never measured short of its ground.
    _fallingDamage += std::fabs(_currentHeight - height);
    FallEnded(onHayBale);
}

void DamageController::CancelFall() {
    ResetDemageFromFalling();
    FallingStateChaged(false, _currentHeight);
}

void DamageController::FallEnded(bool onHayBale) {
    if (_tnt) return;
    const float fallen = _fallingDamage;
    _fallingDamage = 0;
    if (fallen - FALLING_SAFE_DISTANCE <= 0) return;
    // Whole points, even none (a fall a little past the safe height).
    ProduceFallingImpact(static_cast<float>(FallDamage(fallen, onHayBale)));
}

void DamageController::ProduceFallingImpact(float amount) {
    if (_impact) _impact(amount, glm::vec3(0, -1, 0), DamageType::Falling);
}

void DamageController::ResetParameters() {
    if (_tnt) return;
    _isInWater = _isNight = _isCactus = _isInLava = _isSuffocating = _isFalling = false;
    _lavaDepth = InLiquidState::None;
    _fallingDamage = 0;
    _fireState = FireState::None;
    _fireEffectTick = 0;
    _startBurningTime = _startLavaTime = _startSuffocationTime = _startPrickingTime = 0;
}

}  // namespace vm
