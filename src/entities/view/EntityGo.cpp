#include "entities/view/EntityGo.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/view/EntityPrefab.h"
#include "meshing/GroundShadow.h"
#include "players/PlayerGo.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace vm {

namespace {

constexpr float kFrameEase = 0.2f;  // the share of the way closed in each 1/30 s

std::string ObjectName(EntityId id) {
    return "Entity " + std::string(ToString(id));
}

const GroundShadow& Shadow() {
    static const GroundShadow art = MakeGroundShadow("creature_shadow", 120);
    return art;
}

bool IsLiquid(ItemId id) {
    return id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava;
}

}  // namespace

EntityGo* EntityGo::Make(engine::Stage& stage, engine::RenderScene& scene, const EntityPrefab& assets,
                         EntityId id, engine::SceneObject* parent) {
    auto& object = stage.CreateObject(ObjectName(id), parent);
    auto body = engine::Material::Create(engine::Shader::Find("Item"), assets.texture);
    body->SetCull(engine::CullMode::Back);
    auto wool = body->Clone();
    auto& view = object.AddComponent<EntityGo>(id, body, wool);
    view._shadow = std::make_unique<engine::Renderable>(scene);
    view._shadow->SetEnabled(false);
    view._shadow->SetMesh(Shadow().mesh);
    view._shadow->SetMaterials(Shadow().material);
    // The model stands on the cell's floor, half a block below the base point.
    auto& model = stage.CreateObject("Model", &object);
    model.GetTransform().SetLocalPosition({0, -0.5f, 0});
    if (assets.model) {
        assets.model->Build(stage, model, scene, body);
        if (auto* woolPart = model.FindChild("Root/Body/Wool")) {
            if (auto* renderer = woolPart->GetComponent<engine::MeshRenderer>())
                renderer->Drawable().SetMaterials(wool);
        }
    }
    if (assets.controller) model.AddComponent<engine::Animator>(assets.controller);
    return &view;
}

EntityGo::EntityGo(EntityId id, std::shared_ptr<engine::Material> body,
                   std::shared_ptr<engine::Material> wool)
    : _id(id), _body(std::move(body)), _wool(std::move(wool)) {
    ApplyTint();
}

EntityGo::~EntityGo() = default;

void EntityGo::BindShadow(EntityId kind, float footprintX, float footprintZ, const World* world) {
    _ground = nullptr;
    switch (kind) {
        case EntityId::PrimedTNT:
        case EntityId::PeacefulFish:
        case EntityId::AggressiveFish:
        case EntityId::Blueprint:
            return;
        default:
            break;
    }
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    GameSettings* settings = services ? services->GameSettings() : nullptr;
    if (settings && settings->Performance() == DevicePerformance::Low) return;
    _ground = world;
    _shadowMin = std::min(footprintX, footprintZ) * 1.5f;
    _shadowMax = std::max(footprintX, footprintZ) * 1.5f;
}

void EntityGo::ForgetWorld() {
    _world = nullptr;
    _ground = nullptr;
    if (_shadow) _shadow->SetEnabled(false);
}

void EntityGo::PlaceShadow() {
    if (!_shadow) return;
    bool show = _ground != nullptr && _shown && Object().ActiveInHierarchy();
    glm::vec3 feet = GetTransform().Position() - glm::vec3(0, 0.5f, 0);
    float ground = feet.y;
    if (show) {
        const Vector3i cell = Utils::ToV3i(GetTransform().Position());
        // None in water or lava; otherwise on the top of the first solid block within two below the feet.
        show = !IsLiquid(_ground->GetBlock(cell).GetItemId());
        bool found = false;
        for (int dy = 0; show && dy <= 2 && !found; ++dy) {
            const Vector3i below = cell - Vector3i(0, 1 + dy, 0);
            const BlockData under = _ground->GetBlock(below);
            if (IsLiquid(under.GetItemId())) show = false;
            if (under.GetBlock().IsCollider()) {
                ground = static_cast<float>(below.y) + 0.5f;
                found = true;
            }
        }
        show = show && found;
    }
    _shadow->SetEnabled(show);
    if (!show) return;
    // Smaller as the body rises above the ground, gone two blocks up.
    const float rise = std::clamp(feet.y - ground, 0.0f, 2.0f) / 2.0f;
    const float size = (_shadowMax + (_shadowMin - _shadowMax) * rise) * _scale * (1.0f - 0.5f * rise);
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(feet.x, ground + 0.02f, feet.z));
    m = glm::scale(m, glm::vec3(size, 1, size));
    _shadow->SetMatrix(m);
}

bool EntityGo::ShadowShown() const {
    return _shadow && _shadow->Enabled();
}

void EntityGo::OnEndOfFrame() {
    PlaceShadow();
}

void EntityGo::OnDisable() {
    if (_shadow) _shadow->SetEnabled(false);
}

void EntityGo::OnGetFromPool() {
    // Whatever a previous body set on the view is undone; the new body places it at its first target.
    Object().SetName(ObjectName(_id));
    _placed = false;
    _blink = false;
    _inLove = false;
    _woolColour = glm::vec3(1);
    _tint = 255;
    _lastLightLevel = 255;
    _lastPos = Vector3i::Undefined;
    _ground = nullptr;  // a caged mob or a new body binds its own shadow
    _fuse = 0;
    SetScale(1);
    SetShown(true);
    SetWoolShown(true);
    SetDead(false);
    ApplyTint();
    Object().SetActive(true);
}

void EntityGo::OnPutToPool() {
    Object().SetActive(false);
}

void EntityGo::SetTarget(const glm::vec3& position, const glm::quat& rotation) {
    _targetRotation = rotation;
    if (!_placed || glm::distance(position, GetTransform().Position()) > 10) {
        InstantPlace(position);
        return;
    }
    _target = position;
}

void EntityGo::InstantPlace(const glm::vec3& position) {
    _target = position;
    _placed = true;
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(_targetRotation);
}

glm::vec3 EntityGo::ActualPosition() const {
    return GetTransform().Position();
}

void EntityGo::SetScale(float scale) {
    _scale = scale;
    for (auto* child : GetTransform().Children()) child->SetLocalScale(glm::vec3(scale));
}

void EntityGo::SetTint(std::uint8_t value) {
    _tint = value;
    ApplyTint();
}

void EntityGo::SetLight() {
    if (_world == nullptr) return;
    if (LightController::IsSimpleLight()) {
        // The sky alone, and only when it changed.
        const auto level = static_cast<std::uint8_t>(DrawnSkyLevel() / 15.0f * 255.0f);
        if (level == _lastLightLevel) return;
        _lastLightLevel = level;
        SetTint(static_cast<std::uint8_t>(BodyShade(level) * 255.0f));
        return;
    }
    const Vector3i cell = Utils::ToV3i(GetTransform().Position());
    if (cell != _lastPos) {
        _lastPos = cell;
        _lastLightCell = cell;
        const Chunk* chunk = _world->GetChunk(cell.x, cell.z);
        if (chunk == nullptr || chunk->IsCached()) return;
        const Vector3i local = BlockHelper::WorldToBlockArrayPos(cell);
        if (Chunk::IsInRange(local)) {
            const ItemId here = chunk->GetBlock(local).GetItemId();
            // Flowing liquid is dark in its own cell: the light above it counts.
            if (here == ItemId::Flowing_Water || here == ItemId::Flowing_Lava) _lastLightCell.y += 1;
        }
    }
    const Chunk* chunk = _world->GetChunk(_lastLightCell.x, _lastLightCell.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(_lastLightCell);
    if (!Chunk::IsInRange(local)) return;
    const LightData light = chunk->GetLightData(local.x, local.y, local.z);
    const std::uint8_t level = DrawnLight(light, local, *chunk);
    if (light.value == 0 && level == 0) return;
    _lastLightLevel = level;
    SetTint(static_cast<std::uint8_t>(BodyShade(level) * 255.0f));
}

void EntityGo::ApplyTint() {
    const float light = _tint / 255.0f;
    if (_blink) {
        _body->SetColor(engine::Color(1, 0.35f, 0.35f, 1));
        _wool->SetColor(engine::Color(1, 0.35f, 0.35f, 1));
        return;
    }
    if (_inLove) {
        _body->SetColor(engine::Color(light, light * 0.7f, light * 0.8f, 1));
        _wool->SetColor(engine::Color(light * _woolColour.r, light * _woolColour.g * 0.7f,
                                      light * _woolColour.b * 0.8f, 1));
        return;
    }
    _body->SetColor(engine::Color(light, light, light, 1));
    _wool->SetColor(engine::Color(light * _woolColour.r, light * _woolColour.g, light * _woolColour.b, 1));
}

void EntityGo::SetWoolShown(bool shown) {
    if (auto* wool = Object().FindChild("Model/Root/Body/Wool")) wool->SetActive(shown);
}

void EntityGo::SetInLove(bool inLove) {
    if (_inLove == inLove) return;
    _inLove = inLove;
    ApplyTint();
}

void EntityGo::SetBlink(bool on) {
    if (_blink == on) return;
    _blink = on;
    ApplyTint();
}

void EntityGo::SetShown(bool shown) {
    _shown = shown;
    if (auto* model = Object().FindChild("Model")) model->SetActive(shown);
}

void EntityGo::SetRunning(bool running) {
    if (auto* model = Object().FindChild("Model")) {
        if (auto* animator = model->GetComponent<engine::Animator>()) {
            animator->SetBool("IsDead", false);
            animator->SetBool("IsRunning", running);
        }
    }
}

void EntityGo::SetDead(bool dead) {
    if (auto* model = Object().FindChild("Model")) {
        if (auto* animator = model->GetComponent<engine::Animator>()) {
            animator->SetBool("IsRunning", false);
            animator->SetBool("IsDead", dead);
        }
    }
}

void EntityGo::TriggerAttack() {
    if (auto* model = Object().FindChild("Model")) {
        if (auto* animator = model->GetComponent<engine::Animator>()) animator->SetTrigger("Attack");
    }
}

void EntityGo::OnFrame() {
    auto& transform = GetTransform();
    const float seconds = GetStage().Time().delta;
    // The easing is a share per 1/30 s, so a fast display eases no faster.
    const float share = 1.0f - std::pow(1.0f - kFrameEase, seconds * 30.0f);
    const glm::vec3 current = transform.Position();
    const glm::vec3 d = _target - current;
    if (glm::dot(d, d) >= 1e-10f) transform.SetPosition(current + d * share);
    const glm::quat rotation = transform.Rotation();
    if (std::fabs(glm::dot(rotation, _targetRotation)) <= 0.999999f)
        transform.SetRotation(glm::normalize(glm::slerp(rotation, _targetRotation, share)));
    if (_fuse > 0) {
        const float swell = 1.0f + 0.08f * _fuse + 0.04f * std::sin(_fuse * 40.0f);
        for (auto* child : transform.Children()) child->SetLocalScale(glm::vec3(_scale * swell));
    }
    // Only what is seen is lit.
    if (_shown) SetLight();
}

}  // namespace vm
