#include "players/PlayerDummy.h"

#include "core/helpers/Conversions.h"
#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "physics/MovementController.h"
#include "players/PlayerGo.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace vm {

namespace {
/// The body box is 1.8 high around the position, whose feet the avatar stands on.
constexpr float kFeetBelowCentre = 0.9f;
constexpr float kEyeAboveCentre = 0.72f;
}  // namespace

PlayerDummy::PlayerDummy(World& world, GameSettings* settings, const PlayerData& record)
    : PlayerBase(world, settings),
      _body3d(std::make_unique<MovementController>(world, MovementBaseData{}, true, &Effects())) {
    InitModel(CurrentWorldGameType(), record);
}

PlayerDummy::~PlayerDummy() = default;

void PlayerDummy::Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) {
    _id = id;
    _nickName = nickName;
    _gender = gender;
    _canWrite = canWrite;
    Record().PlayerId = id;
    BuildBody();
}

void PlayerDummy::BuildBody() {
    engine::Engine* engine = GetStage().GetEngine();
    if (engine == nullptr || _body != nullptr) return;
    const auto models = engine->GetResources().Root() / "models";
    engine::SceneObject& avatar = GetStage().CreateObject("Avatar", &Object());
    avatar.GetTransform().SetLocalPosition({0, -kFeetBelowCentre, 0});
    avatar.SetLayer(static_cast<int>(LayerType::Player));
    _body = BuildAvatarModel(GetStage(), avatar, engine->GetRenderScene(), models,
                             _gender == 0 ? "Woman" : "Man", _bodyMaterial, &_animator);
}

void PlayerDummy::OnDestroy() {
    _body = nullptr;
    _animator = nullptr;
}

glm::vec3 PlayerDummy::Position() const {
    return GetTransform().Position();
}

Vector3i PlayerDummy::CurrentPosWorld() const {
    const glm::vec3 at = Position();
    return Utils::ToV3i(glm::vec3(at.x, BodyBox().Min.y + 0.5f, at.z));
}

glm::vec3 PlayerDummy::HeadPosition() const {
    return Position() + glm::vec3(0, kEyeAboveCentre, 0);
}

Box PlayerDummy::BodyBox() const {
    return _body3d->BodyBox(Position());
}

bool PlayerDummy::RaycastMovement(const glm::vec3& position) const {
    return _body3d->Fits(position);
}

void PlayerDummy::SetPosition(const glm::vec3& /*position*/) {
    // The body stands where the networked object is; its stored place is the host's to decide.
}

glm::vec2 PlayerDummy::LookAngles() const {
    return {GetTransform().EulerAngles().y, _pitch};
}

void PlayerDummy::SetLookAngles(glm::vec2 yawPitch) {
    // The heading is the networked object's; only the pitch is the body's own.
    _pitch = yawPitch.y;
}

glm::vec3 PlayerDummy::Forward() const {
    return glm::angleAxis(glm::radians(LookAngles().x), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
}

}  // namespace vm
