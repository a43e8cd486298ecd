/*
 * Makes the soft disc drawn under bodies and items and keeps it on the floor below its owner.
 * MakeGroundShadow makes the material and quarter meshes, which the shadow objects built from them
 * share through four child parts. A Shadow is in one list from creation, for size changes, and in
 * another while enabled, which ShadowUpdater walks at the end of the frame. Two scales multiply:
 * the parts carry the size picked by UseMin, the shadow object the eased one that depends on
 * height.
 */
#include "meshing/chunklets/GroundShadow.h"

#include "core/math/MathHelper.h"

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vm {

GroundShadow MakeGroundShadow(const std::string& name, std::uint8_t alpha) {
    GroundShadow made;
    constexpr int kSide = 16;
    engine::Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            const float edge = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // The falloff is steepened and capped, so the disc holds full alpha out to 0.375 of
            // its radius, has 0.8 of it at half the radius and none at the rim.
            image.At(x, y) = {40, 26, 52, static_cast<std::uint8_t>(std::min(1.0f, edge * 1.6f) * alpha)};
        }
    }
    made.material = engine::Material::Create(WorldObjects::Shaders().ShadowCircle,
                                             engine::Texture::Create(name, std::move(image)));
    made.material->SetBlend(engine::BlendMode::Transparent);
    // Quarters around the centre, (-x -z), (+x -z), (+x +z), (-x +z), so opposite quarters pair up.
    const glm::vec2 signs[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    constexpr float kLift = 0.02f;  // off the ground it lies on, so the two never fight
    for (int part = 0; part < GroundShadow::kParts; ++part) {
        // Each quarter keeps one corner on the disc's axis, so scaling a part grows it outwards
        // from the centre.
        const glm::vec2 far = signs[part] * 0.5f;
        // One winding for all four, the whole disc's: along z first where the signs agree, x otherwise.
        const bool agree = far.x * far.y > 0;
        const glm::vec3 side1 = agree ? glm::vec3(0, kLift, far.y) : glm::vec3(far.x, kLift, 0);
        const glm::vec3 side2 = agree ? glm::vec3(far.x, kLift, 0) : glm::vec3(0, kLift, far.y);
        const glm::vec3 corners[] = {{0, kLift, 0}, side1, {far.x, kLift, far.y}, side2};
        glm::vec2 uvs[4];
        // Texture coordinates follow position, so the centre is (0.5, 0.5) in each quarter and the
        // four show one unbroken picture.
        for (int i = 0; i < 4; ++i) uvs[i] = {corners[i].x + 0.5f, corners[i].z + 0.5f};
        const engine::Color32 white[] = {{}, {}, {}, {}};
        auto mesh = std::make_shared<engine::Mesh>(name + std::to_string(part));
        mesh->SetPositions(corners);
        mesh->SetUvs(uvs);
        mesh->SetColors(white);
        mesh->SetSubMeshCount(1);
        const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(0, indices);
        made.parts[static_cast<std::size_t>(part)] = std::move(mesh);
    }
    return made;
}

namespace {

// Every shadow there is, shown or not, for `ReaaplyScales`.
std::vector<Shadow*>& Shadows() {
    static std::vector<Shadow*> all;
    return all;
}

void Forget(std::vector<Shadow*>& list, const Shadow* shadow) {
    list.erase(std::remove(list.begin(), list.end(), shadow), list.end());
}

}  // namespace

// Copies the settings only. The followed transform stays null, so a copy takes its own parent on
// its first update, and the easing state starts at zero, so it grows in.
Shadow::Shadow(const Shadow& other)
    : Component(other), _scale(other._scale), _offset(other._offset), _min(other._min), _max(other._max) {}

void Shadow::OnCreate() {
    Shadows().push_back(this);
    ApplyScale();
}

void Shadow::OnEnable() {
    ShadowUpdater::ActiveItems().push_back(this);
}

void Shadow::OnDisable() {
    Forget(ShadowUpdater::ActiveItems(), this);
}

void Shadow::OnDestroy() {
    // Forget does nothing for an entry that OnDisable has already removed; a pointer left in
    // either list would dangle.
    Forget(ShadowUpdater::ActiveItems(), this);
    Forget(Shadows(), this);
}

void Shadow::SetScale(float min, float max) {
    _min = min;
    _max = max;
    ApplyScale();
}

void Shadow::ApplyScale() {
    const float s = Picked();
    const auto& parts = GetTransform().Children();
    // With a size of 2, parts 0 and 2 get 2 and parts 1 and 3 get 2.1. The scale covers all axes,
    // so the lift grows with it.
    for (std::size_t i = 0; i < parts.size() && i < GroundShadow::kParts; ++i)
        parts[i]->SetLocalScale(glm::vec3(i % 2 == 0 ? s : kOuterParts * s));
}

void Shadow::ReaaplyScales() {
    for (Shadow* shadow : Shadows()) shadow->ApplyScale();
}

void Shadow::Reset() {
    _size = 0;
    _scaleVelocity = 0;
}

void Shadow::UpdateCore() {
    engine::Transform& self = GetTransform();
    if (_parent == nullptr) _parent = self.Parent();
    if (_parent == nullptr) return;
    const glm::vec3 at = _parent->Position();
    const float h = at.y - _offset;
    // The clamp makes the cast to a byte exact. Below 0 the blob stays on floor 0 at full size;
    // far above 255 its target falls to zero.
    const int whole = std::clamp(static_cast<int>(std::trunc(h)), 0, 255);
    const auto floor = static_cast<std::uint8_t>(whole);
    if (floor < _lastShadowPos) Reset();  // grows in again on the lower floor
    _lastShadowPos = floor;
    self.SetPosition({at.x, static_cast<float>(whole) - 0.5f, at.z});
    // For h = 64.25 this gives 0.75 * 1.2 - 0.2 = 0.7 of _scale, with the blob lying at 63.5.
    _scaleTarget =
        std::clamp(_scale * ((1.0f - (h - static_cast<float>(whole))) * 1.2f - 0.2f), 0.0f, _scale);
    _size =
        MathHelper::SmoothDamp(_size, _scaleTarget, _scaleVelocity, kFollowSeconds, GetStage().Time().delta);
    // A flat zero would leave the parts without a size to draw from.
    const float drawn = std::max(_size, 0.001f);
    // Height stays at 1, so the lift of the parts is not squashed as the blob shrinks.
    self.SetLocalScale(glm::vec3(drawn, 1, drawn));
    // Identity, w first: the blob is a child of its owner and would otherwise turn and tilt with
    // it.
    self.SetRotation(glm::quat(1, 0, 0, 0));
    // The parts are drawn where they stand now, not where the frame's renderers last found them.
    for (engine::Transform* part : self.Children()) {
        if (auto* renderer = part->Owner().GetComponent<engine::MeshRenderer>())
            renderer->Drawable().SetMatrix(part->LocalToWorld());
    }
}

std::vector<Shadow*>& ShadowUpdater::ActiveItems() {
    static std::vector<Shadow*> shown = [] {
        std::vector<Shadow*> list;
        list.reserve(100);
        return list;
    }();
    return shown;
}

void ShadowUpdater::OnEndOfFrame() {
    // Walks the live list, so UpdateCore must not enable, disable or destroy a shadow.
    for (Shadow* shadow : ActiveItems()) shadow->UpdateCore();
}

namespace {

Shadow& BuildShadow(engine::Stage& stage, engine::SceneObject& object, engine::RenderScene& scene,
                    const GroundShadow& art) {
    object.SetActive(false);
    for (int part = 0; part < GroundShadow::kParts; ++part) {
        engine::SceneObject& piece = stage.CreateObject("Part" + std::to_string(part), &object);
        auto& renderer = piece.AddComponent<engine::MeshRenderer>(scene);
        renderer.Drawable().SetMesh(art.parts[static_cast<std::size_t>(part)]);
        renderer.Drawable().SetMaterials(art.material);
    }
    // Added after the parts, because OnCreate gives the size to the children that exist by then.
    return object.AddComponent<Shadow>();
}

}  // namespace

Shadow& MakeShadowObject(engine::Stage& stage, engine::SceneObject& owner, engine::RenderScene& scene,
                         const GroundShadow& art) {
    Shadow& shadow = BuildShadow(stage, stage.CreateObject("Shadow", &owner), scene, art);
    shadow.SetParent(&owner.GetTransform());
    return shadow;
}

// Sets no followed transform, since the copy constructor would not carry it over.
engine::SceneObject& MakeShadowTemplate(engine::Stage& stage, engine::RenderScene& scene,
                                        const GroundShadow& art) {
    engine::SceneObject& object = stage.CreateTemplate("Shadow");
    BuildShadow(stage, object, scene, art);
    return object;
}

}  // namespace vm
