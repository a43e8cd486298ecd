/*
 * Draws the first-person arm and the held item through a second camera that sees only the Hand
 * layer. Creation loads the model, animation and texture; at the end of each frame the arm is
 * shown or hidden, placed at the main camera's pose, lit and animated from what the player is
 * doing. The pose is read from the main camera, so a rig placed later in the same frame would
 * leave the arm one frame behind.
 */
#include "players/HandController.h"

#include "core/helpers/Conversions.h"
#include "core/io/FileRead.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/building/BuildManager.h"
#include "players/CameraController.h"
#include "players/LocalPlayer.h"
#include "players/PlayerGo.h"

#include <glm/gtc/quaternion.hpp>

namespace vm {

namespace {

constexpr float kHandFieldOfView = 60.0f;  // the arm keeps its size whatever the view's angle
constexpr float kHandFarClip = 6.0f;
/// The arm reaches ahead, a little inward and up, as if held ready.
const glm::vec3 kArmEuler{-16.0f, -14.0f, 0.0f};

// A failed read gives an empty string, so a missing file reaches the caller's Parse as empty text
// instead of raising an error here.
std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = ReadFileBytes(path, 4u * 1024 * 1024);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

HandController::HandController(LocalPlayer& player, engine::RenderScene& scene, engine::Camera& main,
                               std::filesystem::path models, int gender)
    : _player(player),
      _scene(scene),
      _main(main),
      _camera(scene),
      _models(std::move(models)),
      _woman(gender != 1) {
    // The camera stays off until OnEndOfFrame first finds the arm should be seen.
    const engine::LayerMask hand = engine::LayerBit(static_cast<int>(LayerType::Hand));
    _camera.SetEnabled(false);
    // One deeper than the main camera, so the arm is drawn over the finished world. Clearing only
    // depth keeps that picture while nearby blocks cannot cover the arm.
    _camera.SetDepth(main.Depth() + 1);
    _camera.SetClear(engine::ClearMode::DepthOnly);
    _camera.SetCullingMask(hand);
    _camera.SetClipPlanes(0.02f, kHandFarClip);
    _camera.SetFieldOfView(kHandFieldOfView);
    // The main camera gives up the Hand layer, or it would draw the arm a second time.
    main.SetCullingMask(main.CullingMask() & ~hand);
}

// Without a readable model _arm stays null and OnEndOfFrame returns at once; without a readable
// animation file the arm is built but stays still.
void HandController::OnCreate() {
    const std::string name = _woman ? "ArmWoman" : "ArmMan";
    std::string error;
    const auto model = engine::JointedModel::Parse(ReadText(_models / (name + ".json")), error);
    if (!model) {
        engine::LogError("hand model {} unreadable ({})", name, error);
        return;
    }
    const auto controller =
        engine::AnimatorController::Parse(ReadText(_models / (name + ".anim.json")), error);
    Object().SetLayer(static_cast<int>(LayerType::Hand));
    _arm = &GetStage().CreateObject(name, &Object());
    _arm->GetTransform().SetLocalEulerAngles(kArmEuler);
    _arm->GetTransform().SetLocalScale(glm::vec3(kArmScale));
    _material = engine::Material::Create(engine::Shader::Find("Item"),
                                         engine::Texture::Load((_models / (name + ".png")).string()));
    _material->SetCull(engine::CullMode::Back);
    model->Build(GetStage(), *_arm, _scene, _material);
    if (controller) _animator = &_arm->AddComponent<engine::Animator>(controller);
    if (engine::SceneObject* holder = _arm->FindChild("Root/Arm/Hand/hand_holder"))
        _held =
            std::make_unique<HeldItemModel>(GetStage(), _scene, *holder, HeldItemModel::Holder::FirstPerson);
    // Done last, because the model's parts exist only after Build, and whatever is left off this
    // layer would be drawn by the main camera.
    _arm->SetLayerRecursively(static_cast<int>(LayerType::Hand));
}

// Switches the renderers and not the objects, so that an item hanging below the hand stays visible
// when the arm itself is hidden.
void HandController::ShowArm(bool shown) {
    _armShown = shown;
    for (const char* path : {"Root/Arm", "Root/Arm/Hand"}) {
        engine::SceneObject* part = _arm->FindChild(path);
        auto* renderer = part ? part->GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer) renderer->Drawable().SetEnabled(shown && Object().ActiveInHierarchy());
    }
}

void HandController::OnEndOfFrame() {
    if (_arm == nullptr || _player.WorldLeft()) return;
    const CameraController* view = _player.Camera();
    const bool enabled = _player.IsSpawned() && !_player.IsDead() && !_player.InBed() && view != nullptr &&
                         view->GetCamType() == CamType::FPC && !view->IsFreeView();
    // States are switched only on a change; _placed forces the first pass, when _enabled has not
    // been applied to anything yet.
    if (enabled != _enabled || !_placed) {
        _placed = true;
        _enabled = enabled;
        _arm->SetActive(enabled);
        _camera.SetEnabled(enabled);
    }
    if (!enabled) return;

    // The hand stays where the eye is: placed from the view's pose of this frame.
    const glm::vec3 eye = _main.Position();
    const glm::quat look = _main.Rotation();
    GetTransform().SetPosition(eye + look * kShoulder);
    GetTransform().SetRotation(look);
    _camera.SetPose(eye, look);

    if (_held) {
        _held->SetItem(_player.ItemInHand());
        const MeshType kind = _held->Kind();
        ShowArm(_held->IsTool() || (kind != MeshType::Block && kind != MeshType::Sprite));
        const std::uint8_t light =
            BodyLight(_player.GetWorld(), _player.CurrentPosWorld() + Vector3i(0, 1, 0));
        _held->SetLight(light);
        // Darkness still leaves 0.12 so the arm never turns black: light 128 gives about 0.56 and
        // 255 gives 1.
        const float level = 0.12f + 0.88f * (light / 255.0f);
        _material->SetColor(engine::Color(level, level, level, 1));
    }
    if (_animator) {
        const bool eating = _player.IsEating();
        _animator->SetBool("Eat", eating);
        // Eating wins over digging, so the two flags are never set together.
        _animator->SetBool("Dig", !eating && _player.Builder().IsDigging());
        if (_attack) _animator->SetTrigger("Attack");
    }
    // Cleared with or without an animator, so one request gives at most one swing.
    _attack = false;
}

}  // namespace vm
