/*
 * Draws a body in the scene: a view holds the model, its materials, the animator flags and the
 * ground shadow, and is reused through a pool. Make builds it once; OnGetFromPool resets it,
 * SetEntity binds a body and its shadow, and OnPutToPool lets the body go. Setters for position
 * only store a target, which UpdateCore eases towards each time it runs, also refreshing light and
 * shadow. All colour states meet in ApplyTint, which decides which of them wins.
 */
#include "entities/view/EntityGo.h"

#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "entities/core/LivingCreature.h"
#include "entities/peaceful/Sheep.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityPrefab.h"
#include "meshing/chunklets/GroundShadow.h"
#include "players/view/PlayerGo.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>

namespace vm {

namespace {

// UpdateCore scales this to the frame time: a frame of 1/30 s closes 20 percent of the way, one of
// 1/60 s about 10.6 percent, and two of those again make 20.
constexpr float kFrameEase = 0.2f;  // the share of the way closed in each 1/30 s

// Made at the first call and kept, so all views share one piece of shadow art.
const GroundShadow& ShadowArt() {
    static const GroundShadow art = MakeGroundShadow("creature_shadow", 120);
    return art;
}

// A kind whose model could not be had is shown by a placeholder, named so that it stands out in the scene.
std::string ObjectName(EntityId id, bool placeholder) {
    return (placeholder ? "EntityGODummy" : "Entity ") + std::string(ToString(id));
}

}  // namespace

// The new scene object owns the returned component. The renderers must be collected after the
// model is built, and the wool sorted out after that, because InitWoolMeshRenderer picks its parts
// from the collected list.
EntityGo* EntityGo::Make(engine::Stage& stage, engine::RenderScene& scene, const EntityPrefab& assets,
                         EntityId id, engine::SceneObject* parent) {
    auto& object = stage.CreateObject(ObjectName(id, assets.model == nullptr), parent);
    auto source = engine::Material::Create(engine::Shader::Find("Item"), assets.texture);
    source->SetCull(engine::CullMode::Back);
    // The view's own copy colours the whole model; the wool has one of its own.
    auto body = source->Clone();
    auto wool = source->Clone();
    auto& view = id == EntityId::Sheep ? object.AddComponent<EntityGoSheep>(id, body, wool)
                                       : object.AddComponent<EntityGo>(id, body, wool);
    view._sourceMat = std::move(source);
    view._objectName = object.Name();
    // The model stands on the cell's floor, half a block below the base point.
    auto& model = stage.CreateObject("Model", &object);
    model.GetTransform().SetLocalPosition({0, -0.5f, 0});
    view._entityObject = &model;
    // Without a model the view still gets its "Model" child and a shadow, but has no renderers to
    // tint or hide.
    if (assets.model) {
        assets.model->Build(stage, model, scene, body);
        view.CollectRenderers(model);
        view.InitWoolMeshRenderer();
    }
    // The animator sits on the model child, where SetRunning, SetDead, SetWings and TriggerAttack
    // look for it; a kind without a controller makes those calls do nothing.
    if (assets.controller) model.AddComponent<engine::Animator>(assets.controller);
    // The shadow belongs to the view's object tree, so it is drawn and released with the view.
    view._shadow = &MakeShadowObject(stage, object, scene, ShadowArt());
    return &view;
}

EntityGo::EntityGo(EntityId id, std::shared_ptr<engine::Material> body,
                   std::shared_ptr<engine::Material> wool)
    : _id(id), EntityMaterial(std::move(body)), _wool(std::move(wool)) {
    ApplyTint();
}

// Decides whether this kind casts a shadow at all and sizes it to the body. The kinds listed cast
// none, and neither does any kind on a low performance device; when no settings can be reached,
// the shadow is kept.
void EntityGo::BindShadow(EntityId kind, float boxX, float boxZ) {
    _castsShadow = false;
    switch (kind) {
        case EntityId::PrimedTNT:
        case EntityId::PeacefulFish:
        case EntityId::AggressiveFish:
        case EntityId::Blueprint:
            break;
        default: {
            IServiceLocator* services = ServiceLocator::Instance();
            GameSettings* settings = services ? services->GameSettings() : nullptr;
            _castsShadow =
                _shadow != nullptr && !(settings && settings->Performance() == DevicePerformance::Low);
            break;
        }
    }
    if (_shadow == nullptr) return;
    // The shadow is half as large again as the box, with the shorter side first: a box of 0.6 by
    // 1.4 gives 0.9 by 2.1.
    _shadow->SetScale(std::min(boxX, boxZ) * 1.5f, std::max(boxX, boxZ) * 1.5f);
    _shadow->Reset();
    if (!_castsShadow) _shadow->Object().SetActive(false);
}

// Asks for the state in the hierarchy, so a view switched off in its pool reports no shadow even
// if the shadow's own switch is on.
bool EntityGo::ShadowShown() const {
    return _shadow != nullptr && _shadow->Object().ActiveInHierarchy();
}

float EntityGo::ShadowSize() const {
    return ShadowShown() ? _shadow->Size() : 0.0f;
}

// Brings the shadow in line with the three flags and returns whether it should show. The switch is
// touched only on a change, since UpdateCore calls this every time.
bool EntityGo::ShadowSetActive() {
    if (_shadow == nullptr) return false;
    const bool show = _castsShadow && _shown && !_inLiquid;
    if (_shadow->Object().ActiveSelf() != show) _shadow->Object().SetActive(show);
    return show;
}

void EntityGo::OnGetFromPool() {
    // Whatever a previous body set on the view is undone; the new body places it at its first target.
    Object().SetName(_objectName);
    // Makes the first SetTrPosition jump to its target instead of gliding in from the parking
    // place.
    _placed = false;
    _blink = false;
    _bodyHeld = false;
    _flash.reset();
    _inLove = false;
    // A body that went back to its pool in love left its marker on the view.
    for (engine::Transform* child : GetTransform().Children()) {
        engine::SceneObject& marker = child->Owner();
        if (!marker.IsDestroyPending() && marker.Name() == LivingCreatureWithAttraction::InLoveMarker)
            GetStage().Destroy(marker);
    }
    _woolColour = glm::vec3(1);
    _tint = 255;
    _lastLightLevel = 255;
    // An undefined cell makes the next ReadLight look up its light cell afresh, even if the new
    // body stands where the last one did.
    _lastPos = Vector3i::Undefined;
    _fuse = 0;
    _castsShadow = false;  // a new body binds its own
    _inLiquid = false;
    SetScale(1);
    SetShown(true);
    SetWoolShown(true);
    SetDead(false);
    // The flags above were written directly, not through their setters, so this one call paints
    // both materials from the reset state.
    ApplyTint();
    _proxyPosition = glm::vec3(0, -1, 0);
    GetTransform().SetPosition(_proxyPosition);
    Object().SetActive(true);
    // From here on the view is in the shared list of active views; OnPutToPool and OnDestroy take
    // it out again.
    EntityGOUpdater::ActiveItems().push_back(this);
}

void EntityGo::OnPutToPool() {
    // The body may be freed while its view lies in the pool.
    _entity = nullptr;
    auto& active = EntityGOUpdater::ActiveItems();
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
    // Out of the world until it is taken again.
    _proxyPosition = glm::vec3(-100000);
    GetTransform().SetPosition(_proxyPosition);
    Object().SetActive(false);
}

// Small moves are eased by UpdateCore, while a first placement or a target over 10 units from the
// drawn position jumps: a step of 3 glides, one of 12 does not.
void EntityGo::SetTrPosition(const glm::vec3& position) {
    if (!_placed || glm::distance(position, GetTransform().Position()) > 10) {
        InstantPlace(position);
        return;
    }
    _proxyPosition = position;
}

// The rotation is set along with the position, so that a body that jumps does not turn into place
// afterwards.
void EntityGo::InstantPlace(const glm::vec3& position) {
    _proxyPosition = position;
    _placed = true;
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(_proxyRotation);
}

glm::vec3 EntityGo::TrPositionReal() const {
    return GetTransform().Position();
}

// Scales the direct children and leaves the view's own transform alone; the value is kept because
// UpdateCore multiplies the fuse swell onto it.
void EntityGo::SetScale(float scale) {
    _scale = scale;
    for (auto* child : GetTransform().Children()) child->SetLocalScale(glm::vec3(scale));
}

void EntityGo::SetTint(std::uint8_t value) {
    _tint = value;
    ApplyTint();
}

void EntityGo::SetLight() {
    // A light that cannot be read leaves the tint as it was; the view goes on.
    try {
        ReadLight();
    } catch (const std::exception& e) {
        engine::LogWarning("[Entity] SetLight Fail Get Light Data: {}", e.what());
    }
}

// Works out the light at the drawn position and passes it on through ApplyLight. Simple light uses
// one sky level for the whole view; otherwise the light of a cell is read. Where the column is
// absent or cached, or the cell is out of range, the last tint stays.
void EntityGo::ReadLight() {
    if (_world == nullptr) return;
    if (LightController::IsSimpleLight()) {
        // The sky alone, and only when it changed.
        const auto level = static_cast<std::uint8_t>(DrawnSkyLevel() / 15.0f * 255.0f);
        // The level runs over a byte: a sky of 12 out of 15 gives 204.
        if (level == _lastLightLevel) return;
        _lastLightLevel = level;
        ApplyLight(static_cast<std::uint8_t>(BodyShade(level) * 255.0f));
        return;
    }
    const Vector3i cell = Utils::ToV3i(GetTransform().Position());
    // The search for the cell to read is repeated only when the view enters another cell; the
    // light itself is read on every call, so changes around a resting body still show.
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
    // Checked again because the step up out of a flowing liquid may have left the column's height.
    if (!Chunk::IsInRange(local)) return;
    const LightData light = chunk->GetLightData(local.x, local.y, local.z);
    const std::uint8_t level = DrawnLight(light, local, *chunk);
    // A reading with no light data and no drawn level leaves the tint as it is instead of turning
    // the body black.
    if (light.value == 0 && level == 0) return;
    _lastLightLevel = level;
    ApplyLight(static_cast<std::uint8_t>(BodyShade(level) * 255.0f));
}

void EntityGo::ApplyLight(std::uint8_t value) {
    // The body decides how its light shows (it leaves a blinking model alone); a view without one
    // takes the light itself.
    if (_entity != nullptr) {
        _entity->SetLight(value, this);
    } else {
        SetLight(value, this);
    }
}

// Tints the view it is given, which need not be this one. A failure is logged and goes no further,
// so one bad view cannot stop its caller.
void EntityGo::SetLight(std::uint8_t value, EntityGo* view) {
    if (view == nullptr) return;
    try {
        view->SetTint(value);
    } catch (const std::exception& e) {
        engine::LogWarning("[Entity] SetLight Fail Set Light to Renderers: {}", e.what());
    }
}

// Paints both materials by rank. A flash covers everything, even a held body colour. Below it the
// body takes its light, pinkish when in love, unless its colour is held; the wool puts blinking
// before love, and love before its plain dyed colour.
void EntityGo::ApplyTint() {
    const float light = _tint / 255.0f;
    if (_flash) {
        const engine::Color flash(_flash->r, _flash->g, _flash->b, 1);
        EntityMaterial->SetColor(flash);
        _wool->SetColor(flash);
        return;
    }
    // The body's own colours while it blinks are the body's to paint (it keeps and puts back what
    // they cover); the wool blinks pure red by its own brightness.
    if (!_bodyHeld) {
        EntityMaterial->SetColor(_inLove ? engine::Color(light, light * 0.7f, light * 0.8f, 1)
                                         : engine::Color(light, light, light, 1));
    }
    if (_blink) {
        // Only the red channel decides, and both results stay on their own side of 0.5 (1 and
        // about 0.2), so repeated calls during one blink do not change the shade.
        const engine::Color lit = _wool->GetColor();
        _wool->SetColor(lit.r > 0.5f ? engine::Color(1, 0, 0, lit.a)
                                     : engine::Color(50 / 255.0f, 0, 0, lit.a));
        return;
    }
    if (_inLove) {
        _wool->SetColor(engine::Color(light * _woolColour.r, light * _woolColour.g * 0.7f,
                                      light * _woolColour.b * 0.8f, 1));
        return;
    }
    _wool->SetColor(engine::Color(light * _woolColour.r, light * _woolColour.g, light * _woolColour.b, 1));
}

void EntityGo::InitWoolMeshRenderer() {
    _woolMeshRenderer.clear();
    // Every part named for wool leaves the body's renderers and takes the wool's own material.
    std::erase_if(EntityRenderes, [this](engine::MeshRenderer* renderer) {
        // The match is case sensitive and may lie anywhere in the part's name.
        if (renderer->Object().Name().find("Wool") == std::string::npos) return false;
        renderer->Drawable().SetMaterials(_wool);
        // Having left the body's list, the part is no longer reached by SetShown; SetWoolEnabled
        // switches its renderer.
        _woolMeshRenderer.push_back(renderer);
        return true;
    });
}

// Switches the parts' objects, whereas SetWoolEnabled switches their renderers; the two are
// independent, and a part is drawn only when both are on.
void EntityGo::SetWoolShown(bool shown) {
    for (engine::MeshRenderer* wool : _woolMeshRenderer) wool->Object().SetActive(shown);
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

// Counts the body's renderers only; wool parts have been moved to their own list.
std::size_t EntityGo::RendererCount() const {
    return EntityRenderes.size();
}

// From now on ApplyTint leaves the body's colour alone, unless a flash is set, until
// ReleaseBodyColour. Light changes in between are still stored in the tint.
void EntityGo::HoldBodyColour(const glm::vec4& colour) {
    _bodyHeld = true;
    EntityMaterial->SetColor(engine::Color(colour.r, colour.g, colour.b, colour.a));
}

// Puts back the colour it is handed and does not repaint from the tint; the next ApplyTint does
// that.
void EntityGo::ReleaseBodyColour(const glm::vec4& colour) {
    _bodyHeld = false;
    EntityMaterial->SetColor(engine::Color(colour.r, colour.g, colour.b, colour.a));
}

// An empty colour ends the flash and brings back whatever the other states call for.
void EntityGo::SetFlash(std::optional<glm::vec3> colour) {
    _flash = colour;
    ApplyTint();
}

glm::vec4 EntityGo::BodyColour() const {
    const engine::Color c = EntityMaterial->GetColor();
    return {c.r, c.g, c.b, c.a};
}

glm::vec4 EntityGo::WoolColour() const {
    const engine::Color c = _wool->GetColor();
    return {c.r, c.g, c.b, c.a};
}

void EntityGo::SetShown(bool shown) {
    // The model stays live (its animator goes on); only its renderers and the shadow follow.
    _shown = shown;
    for (engine::MeshRenderer* renderer : EntityRenderes) renderer->SetEnabled(shown);
    // The shadow depends on the flag set above, so it is brought up to date at once.
    ShadowSetActive();
}

void EntityGo::SetWoolEnabled(bool enabled) {
    for (engine::MeshRenderer* wool : _woolMeshRenderer) wool->SetEnabled(enabled);
}

void EntityGo::SetRunning(bool running) {
    if (auto* model = _entityObject) {
        if (auto* animator = model->GetComponent<engine::Animator>()) {
            // Running clears the dead flag, as SetDead clears the running one, so these two never
            // leave both set.
            animator->SetBool("IsDead", false);
            animator->SetBool("IsRunning", running);
        }
    }
}

void EntityGo::SetDead(bool dead) {
    if (auto* model = _entityObject) {
        if (auto* animator = model->GetComponent<engine::Animator>()) {
            animator->SetBool("IsRunning", false);
            animator->SetBool("IsDead", dead);
        }
    }
}

void EntityGo::SetWings(bool beating) {
    if (auto* model = _entityObject) {
        if (auto* animator = model->GetComponent<engine::Animator>()) animator->SetBool("Wings", beating);
    }
}

void EntityGo::TriggerAttack() {
    if (auto* model = _entityObject) {
        if (auto* animator = model->GetComponent<engine::Animator>()) animator->SetTrigger("Attack");
    }
}

// Walks the whole tree below the object and appends without clearing, so a second run over the
// same model would list its renderers twice.
void EntityGo::CollectRenderers(const engine::SceneObject& object) {
    if (auto* renderer = object.GetComponent<engine::MeshRenderer>()) EntityRenderes.push_back(renderer);
    for (const engine::Transform* child : object.GetTransform().Children()) CollectRenderers(child->Owner());
}

// Must follow OnGetFromPool, which clears the shadow flag that BindShadow sets here. Passing null
// only drops the body and leaves the shadow as it is.
void EntityGo::SetEntity(vm::Entity* entity) {
    _entity = entity;
    if (entity == nullptr) return;
    const glm::vec3 box = entity->BoxSize();
    BindShadow(entity->Id(), box.x, box.z);
}

void EntityGo::OnStart() {
    GetTransform().SetPosition(_proxyPosition);
}

// The search through the children is made once and its result kept, even when nothing was found.
engine::AudioSource* EntityGo::Sound() {
    if (!_soundLooked) {
        _soundLooked = true;
        _sound = Object().GetComponentInChildren<engine::AudioSource>(true);
    }
    return _sound;
}

// A sound still playing is left to finish; the sheep's override cuts it off and starts again.
void EntityGo::PlaySound() {
    engine::AudioSource* source = Sound();
    if (source != nullptr && !source->IsPlaying()) source->Play();
}

void EntityGo::ToggleSpawn() {
    if (_entity == nullptr) return;
    SpawnManagerBase& manager = _entity->Manager();
    manager.DisableSpawn = !manager.DisableSpawn;
    engine::LogInfo("[EntityGo] - Disable Spawn Toggled: {}", manager.DisableSpawn ? "True" : "False");
}

void EntityGo::KillAllButThis() {
    if (_entity == nullptr) return;
    SpawnManagerBase& manager = _entity->Manager();
    std::vector<vm::Entity*> others;
    // The others are gathered first, so that no body is disposed of while the manager's list is
    // being walked.
    for (const auto& body : manager.Entities())
        if (body.get() != _entity) others.push_back(body.get());
    for (vm::Entity* body : others) manager.DisposeEntity(*body, true);
}

void EntityGo::ShowHealth() {
    // The cast gives null for a view without a body and for a body that is not a living creature;
    // nothing is logged then.
    if (const auto* creature = dynamic_cast<const LivingCreature*>(_entity))
        engine::LogInfo("[EntityGo] - ShowHealth: {}", creature->CurHealth());
}

// Takes the body to where its view stands, the reverse of the usual direction: the drawn position
// becomes the nearest cell, and the body is then aligned to it.
void EntityGo::SetPositionFromGO() {
    if (_entity == nullptr) return;
    vm::Entity::Internal::SetNreasetPosition(*_entity, Utils::ToV3i(GetTransform().Position()));
    _entity->AllignToNearestPosition();
}

// Goes through the sheep itself, not just its view; if the view holds no sheep, nothing happens.
void EntityGoSheep::HideWool() {
    if (auto* sheep = dynamic_cast<Sheep*>(Entity())) sheep->SetWool(false);
}

void EntityGoSheep::ShowWool() {
    if (auto* sheep = dynamic_cast<Sheep*>(Entity())) sheep->SetWool(true);
}

void EntityGoSheep::PlaySound() {
    if (engine::AudioSource* source = Sound()) {
        source->Stop();
        source->Play();
    }
}

// Covers a view destroyed while still in use; after OnPutToPool it is no longer listed and the
// erase finds nothing.
void EntityGo::OnDestroy() {
    auto& active = EntityGOUpdater::ActiveItems();
    active.erase(std::remove(active.begin(), active.end(), this), active.end());
}

void EntityGo::UpdateCore() {
    auto& transform = GetTransform();
    const float seconds = GetStage().Time().delta;
    // The easing is a share per 1/30 s, so a fast display eases no faster.
    const float share = 1.0f - std::pow(1.0f - kFrameEase, seconds * 30.0f);
    const glm::vec3 current = transform.Position();
    const glm::vec3 d = _proxyPosition - current;
    // The limit is on the squared distance, so a view within 0.00001 units of its target is left
    // where it is.
    if (glm::dot(d, d) >= 1e-10f) transform.SetPosition(current + d * share);
    const glm::quat rotation = transform.Rotation();
    // A quaternion and its negative are the same turn, so the absolute value is compared; nearly
    // equal rotations are not eased further.
    if (std::fabs(glm::dot(rotation, _proxyRotation)) <= 0.999999f)
        transform.SetRotation(glm::normalize(glm::slerp(rotation, _proxyRotation, share)));
    if (_fuse > 0) {
        // Grows with the fuse value and trembles by up to 0.04 either way: at 1 it is 1.08 plus
        // 0.04 times the sine of 40, about 1.11.
        const float swell = 1.0f + 0.08f * _fuse + 0.04f * std::sin(_fuse * 40.0f);
        for (auto* child : transform.Children()) child->SetLocalScale(glm::vec3(_scale * swell));
    }
    // Only what is seen is lit.
    if (_shown) SetLight();
    ShadowSetActive();
}

}  // namespace vm
