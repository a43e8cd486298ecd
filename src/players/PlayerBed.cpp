/*
 * Lets a player lie down in a bed and get up again, and carries a player through a nether portal.
 * Lying down saves the view angle, moves the respawn point to the bed and places the body on it;
 * getting up puts the angle back, with _inBed deciding whether either step applies. A portal
 * passage picks the other dimension, scales the position to it and writes the result into the
 * player's record, which the client then uses to rebuild the world.
 */
#include "players/PlayerBase.h"

#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "players/control/IPlayerController.h"
#include "services/GameAnalyticsController.h"
#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"

#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

// Null while no service locator exists, so callers treat that state as having no beds.
TileEntityManager* Tiles() {
    auto* services = ServiceLocator::Instance();
    return services ? services->TileEntityManager() : nullptr;
}

}  // namespace

// The lying player's heading is opposite to the bed's direction: with north at 0 and east at 90, a
// bed facing east gives 270, which is west.
float PlayerBase::BedYaw(Direction facing) {
    switch (facing) {
        case Direction::South:
            return 0;
        case Direction::East:
            return 270;
        case Direction::North:
            return 180;
        case Direction::West:
            return 90;
        default:
            return 0;
    }
}

// Falls back to the given cell when no bed is found there.
Vector3i PlayerBase::BedFootOf(const Vector3i& cell) {
    TileEntityManager* tiles = Tiles();
    auto bed = tiles ? tiles->GetBedManager().GetBed(cell) : nullptr;
    return bed ? bed->WorldPos() : cell;
}

void PlayerBase::SleepInBed(const Vector3i& bedPos, SleepingFail fail) {
    TileEntityManager* tiles = Tiles();
    if (tiles == nullptr) return;
    const DimensionType dimension = PlayerData().DimensionType;
    tiles->SleepInBed(*this, bedPos, fail, dimension);
    // Outside the upper world the bed goes up in a flaming blast, set off by the one who lay down.
    if (ExplosionManager* explosions = Explosions();
        explosions != nullptr && dimension != DimensionType::Upper)
        explosions->ActivateController().Explosion(Utils::ToV3(bedPos), 5, true, this);
}

void PlayerBase::PutPlayerToBed(const Vector3i& bedPos, SleepingFail fail) {
    // Refusing a second call while lying keeps the saved angle from being overwritten by the lying
    // one.
    if (fail != SleepingFail::None || _inBed) return;
    TileEntityManager* tiles = Tiles();
    auto bed = tiles ? tiles->GetBed(bedPos) : nullptr;
    if (!bed) return;
    const Direction facing = bed->WorlDirection();
    if (static_cast<int>(facing) > 3) {
        engine::LogError("Incorrect bed direction! Bed position - {}, direction - {}", bedPos.ToString(),
                         static_cast<int>(facing));
    }
    _inBed = true;
    _playerBeforeBedRotation = RotationAngle();
    const Vector3i foot = bed->WorldPos();
    // The respawn point is one cell above the foot while that stays at 126 or lower: foot height
    // 125 gives 126, and 126 stays 126.
    PlayerData().RespawnPosition = foot.y < 126 ? foot + Vector3i{0, 1, 0} : foot;
    // Lying on the mattress, the head toward the head cell.
    SetPosition(glm::vec3(foot.x, foot.y + 1.0f, foot.z));
    SetRotationAngle({BedYaw(facing), 0.0f});
    OnBedChanged(true);
}

void PlayerBase::GetPlayerOutOfBed() {
    if (!_inBed) return;
    _inBed = false;
    SetRotationAngle(_playerBeforeBedRotation);
    OnBedChanged(false);
}

// Scans the bed entities for the one whose interacting player is this one; null when there is
// none.
std::shared_ptr<vm::Bed> PlayerBase::GetBed() const {
    TileEntityManager* tiles = Tiles();
    if (tiles == nullptr) return nullptr;
    for (const auto& entity : tiles->GetBedManager().Entities()) {
        auto bed = std::dynamic_pointer_cast<vm::Bed>(entity);
        if (bed && bed->InteractPlayer() == this) return bed;
    }
    return nullptr;
}

void PlayerBase::CancelSleep(bool /*success*/) {
    if (const std::shared_ptr<vm::Bed> bed = GetBed()) bed->GetUpPlayer();
    GetPlayerOutOfBed();
}

void PlayerBase::OnNetherPortalEntered() {
    engine::LogInfo("OnNetherPortalEntered()");
    if (IPlayerController* body = PlayerController()) body->SetFirstFall(true);
    if (_isEnteringPortal) return;
    _isEnteringPortal = true;
    DimensionType target;
    float scale;
    switch (PlayerData().DimensionType) {
        case DimensionType::Upper:
            target = DimensionType::Nether;
            // Eight upper cells match one nether cell, then rounding applies: x = 100 becomes 12.5
            // and, in the default rounding mode, 12, which leads back to 96.
            scale = 0.125f;
            break;
        case DimensionType::Nether:
            target = DimensionType::Upper;
            scale = 8.0f;
            break;
        default:
            throw std::invalid_argument("Unexpected argument value");
    }
    const glm::vec3 feet(Position().x, BodyBox().Min.y, Position().z);
    const Vector3i desired(static_cast<int>(std::nearbyint(feet.x * scale)),
                           static_cast<int>(std::nearbyint(feet.y)),
                           static_cast<int>(std::nearbyint(feet.z * scale)));
    // Without a known portal the scaled cell itself is the destination.
    Vector3i destination = desired;
    if (auto* services = ServiceLocator::Instance(); services && services->PortalManager()) {
        const PortalResult found = services->PortalManager()->Find(desired, target);
        if (found.PortalIsFound) destination = found.PlayerPosition;
    }
    // RespawnPosition is left alone, so a death after the passage still leads back to the earlier
    // respawn point.
    PlayerData().SpawnPosition = destination;
    PlayerData().DimensionType = target;
    // The body stands in the destination cell: its centre 0.4 above the middle of the cell.
    SetPosition(glm::vec3(destination.x, destination.y + 0.4f, destination.z));
    // Creatures neither spawn nor count during the passage; the world built at its end wakes them.
    IServiceLocator* services = ServiceLocator::Instance();
    if (SpawnManagerBase* spawning = services ? services->SpawnManager() : nullptr)
        spawning->EventsDetaching();
    GameAnalyticsController::Instance().SendPortalEntered(target, _gameType);
}

}  // namespace vm
