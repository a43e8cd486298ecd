/*
 * Keeps another player's body on screen in step with what the host reports. Init gives it an
 * identity, a smoother, an avatar and a name tag, then asks the host about a bed once the world
 * stands. Relayed positions go to the smoother and relayed states to the animation; neither moves
 * the body until FollowNetwork runs, which poses it either in the bed or under its networked
 * parent. The avatar is a child object, so lying down and hiding from the camera change the child,
 * while position and body box are read from the object itself.
 */
#include "players/PlayerDummy.h"

#include "core/events/EventManager.h"
#include "core/helpers/Conversions.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "physics/bodies/MovementController.h"
#include "players/control/DummyPlayerController.h"
#include "players/model/SkinDatas.h"
#include "players/view/NickNameViewer.h"
#include "players/view/PlayerGo.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <utility>

namespace vm {

namespace {
/// The body box is 1.8 high around the position, whose feet the avatar stands on.
constexpr float kFeetBelowCentre = 0.9f;
// With the feet 0.9 below the centre, the eyes are 1.62 above the ground the avatar stands on.
constexpr float kEyeAboveCentre = 0.72f;
/// The name tag's height over the body's centre: just over the head.
constexpr float kNickNameAboveCentre = 1.3f;
/// How far outside the body box a camera still sees into the avatar.
constexpr float kCameraMargin = 0.15f;
/// The characters' looks of the world scene, or the built-in ones where no world is drawn.
const SkinDatas& Skins() {
    // Both the world's drawing objects and their skins may be null. Either case ends at the
    // built-in looks, so callers get a usable reference without a check of their own.
    const WorldObjects* objects = WorldObjects::Current();
    const SkinDatas* skins = objects ? objects->Skins() : nullptr;
    return skins ? *skins : SkinDatas::Builtin();
}

}  // namespace

PlayerDummy::PlayerDummy(World& world, GameSettings* settings, const vm::PlayerData& record)
    : PlayerBase(world, settings),
      _controller(std::make_unique<DummyPlayerController>(*this, world, Effects())),
      _animation(this) {
    InitModel(CurrentWorldGameType(), record);
}

// Defaulted here and not in the header, because the header only forward-declares the controller,
// and its unique_ptr needs the complete type to destroy it.
PlayerDummy::~PlayerDummy() = default;

void PlayerDummy::Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) {
    _id = id;
    SetNickname(nickName);
    _gender = SkinDatas::CheckedGender(gender).value_or(SkinDatas::kMan);
    SetCanWrite(canWrite);
    PlayerData().PlayerId = id;
    // The smoother works on this object's transform and calls back into UpdateCurrentPosition. It
    // has to exist before positions can count: SetNetPosition and FollowNetwork do nothing while
    // it is null.
    _sync = std::make_unique<SyncTransform>(GetTransform(), [this] { UpdateCurrentPosition(); });
    _sync->ResetSync();
    // Loads the checked gender, not the raw argument, and gives the controller its body material
    // before OnStart runs.
    LoadGO(_gender);
    _controller->OnStart();
    // Services that follow every player of the game hear of this one too. The hub holds players
    // weakly; this component stays owned by its scene object.
    IServiceLocator* services = ServiceLocator::Instance();
    if (EventManager* events = services ? services->EventManager() : nullptr)
        events->RaisePlayerRegistered(std::shared_ptr<IPlayer>(static_cast<IPlayer*>(this), [](IPlayer*) {}));
    MakeNickNameLabel();
    _renamed = NicknameChanged.Subscribe([this](const std::string& name) {
        if (_nickNameViewer) _nickNameViewer->Init(name.empty() ? _id : name);
    });
    // The world may have been built before this player was made, and then the event cannot be
    // waited for; the bed question is asked directly.
    if (_world.WorldBuilded()) {
        OnStartWorldBuilded();
    } else {
        _worldBuilt = _world.AddStartWorldBuilded([this] { OnStartWorldBuilded(); });
    }
    RaiseOnPlayerInited();
}

void PlayerDummy::OnStartWorldBuilded() {
    // The exchange returns the old flag and sets it in one step: the first call reads false and
    // asks, and later calls read true and leave.
    if (std::exchange(_bedAsked, true)) return;
    AskHostForBed(_id);
}

void PlayerDummy::MakeNickNameLabel() {
    if (_nickNameViewer != nullptr) return;
    engine::SceneObject& tag = GetStage().CreateObject("NickName", &Object());
    tag.GetTransform().SetLocalPosition({0, kNickNameAboveCentre, 0});
    tag.SetLayer(static_cast<int>(LayerType::Player));
    _nickNameViewer = &tag.AddComponent<NickNameViewer>();
    // A player who never chose a nickname goes by its id.
    _nickNameViewer->Init(Nickname().empty() ? _id : Nickname());
    _nickNameViewer->Show(true);
}

void PlayerDummy::SetNetPosition(const glm::vec3& position, const glm::vec3& velocity) {
    // The stage's time goes along as the moment of arrival. A position that comes before Init is
    // dropped.
    if (_sync) _sync->SetPosition(position, velocity, GetStage().Time().time);
}

void PlayerDummy::SetAnimationStates(AnimState body, AnimState hand) {
    _animation.SetAnimationStates(body, hand, GetStage().Time().time);
}

void PlayerDummy::PutPlayerToBed(const Vector3i& bedPos, SleepingFail fail) {
    _awaitedBed.reset();
    if (fail != SleepingFail::None || InBed()) return;
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    if (tiles == nullptr || !tiles->GetBed(bedPos)) {
        _awaitedBed = bedPos;
        return;
    }
    PlayerBase::PutPlayerToBed(bedPos, fail);
}

void PlayerDummy::GetPlayerOutOfBed() {
    // A bed still being waited for is forgotten too; otherwise a later frame would try to lay down
    // a player who has already got up.
    _awaitedBed.reset();
    PlayerBase::GetPlayerOutOfBed();
}

void PlayerDummy::FollowNetwork(const glm::vec3& shownAt, float seconds) {
    if (!_sync || !IsReady()) return;
    if (_awaitedBed) PutPlayerToBed(*_awaitedBed, SleepingFail::None);
    engine::Transform& transform = GetTransform();
    const engine::Transform* parent = transform.Parent();
    // In bed the place and heading come from the stored bed values, not from the parent or
    // `shownAt`. The early return also skips smoothing, the controller's update, animation and the
    // camera check.
    if (InBed()) {
        if (_avatar) _sync->PutDummyToBed(_avatar->GetTransform());
        _lying = true;
        transform.SetPosition(_bedPosition);
        transform.SetRotation(glm::angleAxis(glm::radians(_bedYaw), glm::vec3(0, 1, 0)));
        return;
    }
    // Runs on the first frame out of bed only: the lying pose was put on the avatar child, so its
    // standing offset and identity rotation (w = 1) must be restored before the body is drawn
    // upright.
    if (_lying && _avatar) {
        _avatar->GetTransform().SetLocalPosition({0, -kFeetBelowCentre, 0});
        _avatar->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    _lying = false;
    // The parent's move carried this child along with it. Without going back first, smoothing
    // would begin at the target and there would be no glide left to make.
    transform.SetPosition(shownAt);
    if (parent) transform.SetRotation(parent->Rotation());
    _sync->UpdateTransform(seconds);
    _controller->OnUpdate(GetStage().Time().time);
    // The states advance even where no animator was loaded; only applying them to a model needs
    // one.
    _animation.Update(GetStage().Time().time, seconds);
    if (_animator) _animation.Apply(*_animator);
    KeepOutOfTheCamera();
}

void PlayerDummy::KeepOutOfTheCamera() {
    if (_avatar == nullptr) return;
    // The camera is remembered by id and resolved anew each frame, so no pointer to it is kept
    // between frames. When the id no longer resolves, the search by name runs again.
    engine::SceneObject* rig = GetStage().Resolve(_camera);
    if (rig == nullptr) {
        rig = GetStage().FindByName("MainCamera");
        _camera = rig ? rig->Id() : engine::ObjectId{};
    }
    bool inside = false;
    if (rig != nullptr) {
        // A little wider than the body: the avatar's arms and hair stand out of its box.
        const Box body = BodyBox();
        const glm::vec3 eye = rig->GetTransform().Position();
        // The eye must be within the widened box on all three axes. If the body spans 9.7 to 10.3
        // on x, an eye at 9.6 passes that axis (limit 9.55) and one at 9.5 does not. With no
        // camera found, the avatar stays shown.
        inside = true;
        for (int axis = 0; axis < 3; ++axis)
            inside = inside && eye[axis] > body.Min[axis] - kCameraMargin &&
                     eye[axis] < body.Max[axis] + kCameraMargin;
    }
    // Equal values mean the state is wrong: shown with the camera inside, or hidden with it
    // outside. SetActive is therefore called only when something changes.
    if (_avatar->ActiveSelf() == inside) _avatar->SetActive(!inside);
}

void PlayerDummy::BlinkOnHit(DamageType /*damageType*/) {
    // The blink starts on the stage's clock, and IsBlinking must ask with the same clock for its
    // end to be right. The kind of damage makes no difference.
    _controller->BlinkOnHit(GetStage().Time().time);
}

bool PlayerDummy::IsBlinking() const {
    return _controller->IsBlinking(GetStage().Time().time);
}

bool PlayerDummy::IsBodyShown() const {
    return _avatar != nullptr && _avatar->ActiveSelf();
}

void PlayerDummy::LoadGO(int gender) {
    engine::Engine* engine = GetStage().GetEngine();
    // Without an engine nothing is drawn, and the avatar, body and animator stay null, which is
    // why the other methods test them. A body already loaded is kept.
    if (engine == nullptr || _body != nullptr) return;
    const auto models = engine->GetResources().Root() / "models";
    engine::SceneObject& avatar = GetStage().CreateObject("Avatar", &Object());
    avatar.GetTransform().SetLocalPosition({0, -kFeetBelowCentre, 0});
    avatar.SetLayer(static_cast<int>(LayerType::Player));
    _avatar = &avatar;
    // The call also fills in the material and the animator through its last two arguments, so both
    // may be used only after it.
    _body = BuildAvatarModel(GetStage(), avatar, engine->GetRenderScene(), models,
                             Skins().DefaultTextureFor(gender), _bodyMaterial, &_animator);
    if (_animator) _animation.FindHandLayer(*_animator, gender != SkinDatas::kGirl);
    _controller->SetBodyMaterial(_bodyMaterial);
}

void PlayerDummy::OnDestroy() {
    // A world built after this point must not call into a destroyed component. The pointers
    // cleared below lead to child objects that go with this one.
    _worldBuilt.Disconnect();
    _body = nullptr;
    _animator = nullptr;
    _avatar = nullptr;
    _nickNameViewer = nullptr;
}

glm::vec3 PlayerDummy::Position() const {
    return GetTransform().Position();
}

Vector3i PlayerDummy::CurrentPosWorld() const {
    const glm::vec3 at = Position();
    // Samples half a block above the feet, so that standing exactly on a block border does not
    // decide the cell. A centre at y = 10.9 with a box 1.8 high has its feet at 10.0, and the
    // point converted is at 10.5.
    return Utils::ToV3i(glm::vec3(at.x, BodyBox().Min.y + 0.5f, at.z));
}

glm::vec3 PlayerDummy::HeadPosition() const {
    return Position() + glm::vec3(0, kEyeAboveCentre, 0);
}

Box PlayerDummy::BodyBox() const {
    return _controller->BodyBox(Position());
}

bool PlayerDummy::RaycastMovement(const glm::vec3& position) const {
    return _controller->Fits(position);
}

void PlayerDummy::SetPosition(const glm::vec3& position) {
    // The body stands where the networked object is; its stored place is the host's to decide. Put to
    // bed, it lies in the bed.
    if (InBed()) _bedPosition = position;
}

glm::vec2 PlayerDummy::RotationAngle() const {
    return {GetTransform().EulerAngles().y, _pitch};
}

void PlayerDummy::SetRotationAngle(glm::vec2 yawPitch) {
    // The heading is the networked object's, or the bed's; only the pitch is the body's own.
    if (InBed()) _bedYaw = yawPitch.x;
    _pitch = yawPitch.y;
}

glm::vec3 PlayerDummy::TrForward() const {
    // Pitch is left out, so the direction stays level: a yaw of 0 gives (0, 0, 1) and a yaw of 90
    // degrees gives (1, 0, 0).
    return glm::angleAxis(glm::radians(RotationAngle().x), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
}

bool PlayerDummy::IsDead() const {
    return _controller->IsDead();
}

bool PlayerDummy::Resurrect(const glm::vec3& trPos) {
    // The body is moved first, so that UpdateCurrentPosition works from the new place, and the
    // controller is reset before it is brought back to life.
    GetTransform().SetPosition(trPos);
    UpdateCurrentPosition();
    _controller->ResetParameters();
    _controller->Resurrect();
    return true;
}

IPlayerController* PlayerDummy::PlayerController() const {
    return _controller.get();
}

}  // namespace vm
