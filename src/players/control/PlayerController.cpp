#include "players/control/PlayerController.h"

#include "players/PlayerClient.h"
#include "players/control/HandController.h"
#include "players/view/PlayerGo.h"

#include <cstdlib>

namespace vm {

Vector3i PlayerController::NearestPosition() const {
    return _player.CurrentPosWorld();
}

InLiquidState PlayerController::InWater() const {
    const MovementController& body = _player.Movement();
    if (!body.IsInWater()) return InLiquidState::None;
    if (body.IsInWaterFull()) return InLiquidState::Full;
    return body.HeadInWater() ? InLiquidState::High : InLiquidState::Low;
}

Box PlayerController::RotatedBoundBox() const {
    return _player.BoundBox();
}

bool PlayerController::IsBurning() const {
    return _isBurning || _player.IsBurning();
}

vm::CameraController* PlayerController::CameraC() const {
    return _player.CameraController();
}

vm::AnimationController* PlayerController::AnimationController() const {
    vm::PlayerGo* avatar = _player.Avatar();
    return avatar ? &avatar->Animation() : nullptr;
}

void PlayerController::SetLook(float yaw, float pitch) {
    _player.SetLook(yaw, pitch);
}

glm::vec2 PlayerController::RotationAngle() const {
    return {_player.Yaw(), _player.Pitch()};
}

void PlayerController::SetRotationAngle(glm::vec2 angle) {
    _player.SetLook(angle.x, angle.y);
}

engine::Event<Direction>& PlayerController::LookDirectionChanged() {
    return _player.LookDirectionChanged;
}

vm::PlayerGo* PlayerController::PlayerGo() const {
    return _player.Avatar();
}

glm::vec3 PlayerController::TrPosition() const {
    return _player.TrPosition();
}

void PlayerController::ResetParameters() {
    if (vm::DamageController* damage = _player.DamageController()) damage->ResetParameters();
    if (vm::SurroundingsController* surroundings = _player.SurroundingsController())
        surroundings->ResetParameters();
    _player.ResetMovementParameters();
}

void PlayerController::Resurrect() {
    _player.Resurrect();
}

void PlayerController::CheckChangedBlocks(const std::vector<Vector3i>& positions) {
    if (_player.PlayerStats().Health() < 1 || _player.IsEnteringPortal()) return;
    // Before the body stands in the world, and once the world is left, there is nothing to read.
    if (!_player.IsSpawned() || _player.WorldLeft() || _player.SurroundingsController() == nullptr) return;
    // A box of twice the surroundings' radius on each axis round the feet, its bounds included.
    const Vector3i centre = NearestPosition();
    for (const Vector3i& p : positions) {
        const Vector3i d = p - centre;
        if (std::abs(d.x) <= SurroundingsSize && std::abs(d.y) <= SurroundingsSize &&
            std::abs(d.z) <= SurroundingsSize) {
            _player.UpdateSurroundBlocks();
            return;
        }
    }
}

float PlayerController::Speed() const {
    return _player.CurrentSpeed();
}

void PlayerController::OnJumpIntoBoat(bool inBoat) {
    _player.OnJumpIntoBoat(inBoat);
}

bool PlayerController::IsFlying() const {
    return _player.Movement().IsFlying();
}

std::uint8_t PlayerController::ActualLight() const {
    return _player.ActualLight();
}

void PlayerController::OnMove(glm::vec2 direction) {
    _player.Move(direction);
}

void PlayerController::OnLook(glm::vec2 delta) {
    _player.Look(delta);
}

void PlayerController::Jump(bool pressed) {
    _player.Jump(pressed);
}

void PlayerController::OnVertical(int direction) {
    _player.Vertical(direction);
}

void PlayerController::OnSneaking(bool sneaking) {
    _player.Sneaking(sneaking);
}

void PlayerController::Fly(bool flying) {
    _player.Fly(flying);
    FlyStateChanged.Raise(flying);
}

MovementBaseData PlayerController::GetMovementBaseData() const {
    return _player.GetMovementBaseData();
}

void PlayerController::SetLight(std::uint8_t value) {
    if (HandController* hand = _player.Hand()) hand->SetLight(value);
    if (vm::PlayerGo* avatar = _player.Avatar()) avatar->SetLight(value);
}

void PlayerController::SetLightOnSkyLightChange(float /*progress*/) {
    SetLight();
}

}  // namespace vm
