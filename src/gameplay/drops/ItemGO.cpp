/*
 * Shows one item in the world, from the moment Init gives the object a mesh and material until it
 * goes back to its pool. OnGetFromPool enters it in the updater's list, which brings it to
 * UpdateCore once a frame for turning and tint; OnPutToPool takes it out again. Glides run beside
 * that as routines, and the counter _moveCor tells a routine whether it is still the current one.
 * Scene, mesh builder and world come from one shared context, which must hold the scene before
 * objects are created, since OnCreate makes the renderer.
 */
#include "gameplay/drops/ItemGO.h"

#include "meshing/chunklets/GroundShadow.h"

#include "blocks/BlockDatas.h"
#include "core/helpers/Conversions.h"
#include "core/pool/PoolManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "gameplay/items/Item.h"
#include "gameplay/items/ItemSet.h"
#include "meshing/items/ItemMeshBuilder.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"
#include "world/light/LightController.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

ItemGOContext& SharedContext() {
    static ItemGOContext context;
    return context;
}

/// Degrees a lying item turns each second.
constexpr float kSpinSpeed = 90.0f;
/// A lying item hovers low in its cell, whose centre is its position, and bobs a little.
constexpr float kRestHeight = -0.25f;
constexpr float kBobHeight = 0.05f;

const GroundShadow& ShadowArt() {
    static const GroundShadow art = MakeGroundShadow("item_shadow", 110);
    return art;
}

}  // namespace

ItemMeshRequest MeshRequestOf(const Item& item) {
    ItemMeshRequest request;
    request.Id = item.ItemId();
    request.DecorId = item.DecorId();
    request.HeightCode = static_cast<std::uint8_t>(item.Height());
    request.WidthCode = static_cast<std::uint8_t>(item.Width());
    request.IsBlock = item.IsBlock();
    const ItemProperties& parts = item.ItemProperties();
    request.Tool = parts.Tool().ToolType;
    request.ToolMaterial = parts.Tool().ItemMaterial;
    request.Weapon = parts.Weapon().WeaponType;
    request.WeaponMaterial = parts.Weapon().ItemMaterial;
    return request;
}

ItemGO::ItemGO() = default;
// Copies the component base alone. The other members take their defaults, because copied pointers
// to the mesh child and the shadow would lead to the template's children.
ItemGO::ItemGO(const ItemGO& other) : Component(other) {}
ItemGO::~ItemGO() = default;

void ItemGO::SetContext(ItemGOContext context) {
    SharedContext() = std::move(context);
}

const ItemGOContext& ItemGO::Context() {
    return SharedContext();
}

void ItemGO::OnCreate() {
    engine::SceneObject* mesh = Object().FindChild("Mesh");
    if (mesh == nullptr) mesh = &GetStage().CreateObject("Mesh", &Object());
    _meshTr = &mesh->GetTransform();
    _meshTr->SetLocalScale(glm::vec3(0.25f));
    if (engine::RenderScene* scene = Context().Scene) {
        _blockMaterial = Context().BlockMaterial;
        _meshRenderer = std::make_unique<engine::Renderable>(*scene);
        _meshRenderer->SetEnabled(false);
    }
}

engine::Transform& ItemGO::MeshTr() {
    if (_meshTr == nullptr) OnCreate();
    return *_meshTr;
}

void ItemGO::OnGetFromPool() {
    Object().SetActive(true);
    if (_shadow) _shadow->Reset();
    ItemGOUpdater::ActiveItems().push_back(this);
}

// Puts back what the next user relies on. Init sets no scale for block meshes and enlarges a
// sprite just when its scale is exactly 0.25, so without this reset an item would inherit the size
// of the one before.
void ItemGO::OnPutToPool() {
    auto& list = ItemGOUpdater::ActiveItems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ++_moveCor;  // a glide that was running never reports its end
    _moving = false;
    Object().GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    engine::Transform& mesh = MeshTr();
    mesh.SetLocalPosition(glm::vec3(0));
    mesh.SetLocalScale(glm::vec3(0.25f));
    mesh.SetLocalRotation(glm::quat(1, 0, 0, 0));
    Object().SetActive(false);
}

// The renderable is registered with the render scene, so it has to be switched off by hand;
// OnEndOfFrame turns it on again when there is a mesh.
void ItemGO::OnDisable() {
    if (_meshRenderer) _meshRenderer->SetEnabled(false);
}

// Covers objects destroyed without going through the pool, which would leave a dangling pointer in
// the list. For an object not listed the erase does nothing.
void ItemGO::OnDestroy() {
    auto& list = ItemGOUpdater::ActiveItems();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ItemGO::Dispose() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (IPoolManager* pools = services ? services->PoolManager() : nullptr) {
        pools->Put(this);
    } else {
        GetStage().Destroy(Object());
    }
}

// The position is set first because the light pass and the water test find their cell from the
// transform. ShowShadow has to come before DisableShadowInWater, which does nothing while no
// shadow is shown.
void ItemGO::Init(glm::vec3 position, const Item& item, bool rotate, bool forItemFrame) {
    Object().GetTransform().SetPosition(position);
    const ItemGOContext& context = Context();
    // The catalogue's definition decides the look; a kind it lacks is shown as the stack says.
    const ConstItemPtr& definition =
        ItemSet::IsBuilt() ? ItemSet::GetItem(item.ItemId(), item.DecorId()) : nullptr;
    const ItemMeshRequest request = MeshRequestOf(definition ? *definition : item);
    ItemMesh mesh;
    if (context.Meshes != nullptr) {
        mesh =
            forItemFrame ? context.Meshes->GetMeshForItemFrame(&request) : context.Meshes->GetMesh(&request);
        // Without a tool model the tool shows as its icon.
        if (mesh.meshType == MeshType::Tool && !mesh.Mesh)
            mesh = context.Meshes->GetMeshForItemFrame(&request);
    }
    _meshFilter = mesh.Mesh;
    if (_meshRenderer) {
        _meshRenderer->SetMesh(_meshFilter);
        if (mesh.meshType == MeshType::Block) {
            _meshRenderer->SetMaterials(_blockMaterial);
        } else if (mesh.Material) {
            // The shader, blend mode and cutoff are set on a clone, so the material the mesh
            // builder returned keeps its own settings.
            auto own = mesh.Material->Clone();
            own->SetShader(WorldObjects::Shaders().HandItemOpaqueTPS);
            // The icon's empty pixels are cut away, not drawn dark.
            own->SetBlend(engine::BlendMode::Cutout);
            own->SetCutoff(0.5f);
            _meshRenderer->SetMaterials(own);
        } else {
            _meshRenderer->SetMaterials(nullptr);
        }
    }
    _initFrame = GetStage().Time().frame;
    _lastLightLevel = 255;
    UpdateLightBySurround();
    StartRoutine(UpdateItemLightNextFrame());
    ShowShadow(!forItemFrame && !context.LowPerformance);
    DisableShadowInWater();
    if (mesh.meshType == MeshType::Tool) {
        MeshTr().SetLocalScale(glm::vec3(item.ItemId() == ItemId::Bow ? 0.4f : 2.5f));
    } else if (mesh.meshType == MeshType::Sprite && MeshTr().LocalScale().x == 0.25f) {
        // The extruded icon is built at its size in the world already.
        MeshTr().SetLocalScale(glm::vec3(1.0f));
    }
    _rotate = rotate;
    if (rotate) MeshTr().SetLocalPosition({0, kRestHeight, 0});
    _spin = 0;
}

engine::Routine ItemGO::UpdateItemLightNextFrame() {
    co_await engine::NextFrame{};
    UpdateLightBySurround();
}

std::shared_ptr<engine::Mesh> ItemGO::ShownMesh() const {
    return _meshRenderer ? _meshRenderer->GetMesh() : nullptr;
}

// The counter goes up before the activity test, so a call on an inactive object still cancels the
// running glide, and the new callbacks are dropped uncalled.
void ItemGO::MoveTo(glm::vec3 targetPos, std::function<void()> onPositionChange,
                    std::function<void()> onMoveFinish) {
    ++_moveCor;
    _moving = false;
    if (!Object().ActiveInHierarchy()) return;
    _moving = true;
    StartRoutine(MoveToCor(targetPos, std::move(onPositionChange), std::move(onMoveFinish)));
}

// After each wait and callback the routine compares _moveCor with the number it read at its start,
// since MoveTo or OnPutToPool may have raised it meanwhile. The callbacks are parameters by value,
// so they live as long as the routine.
engine::Routine ItemGO::MoveToCor(glm::vec3 target, std::function<void()> onPositionChange,
                                  std::function<void()> onMoveFinish) {
    const std::uint64_t id = _moveCor;
    engine::Transform& tr = Object().GetTransform();
    _previousBlockPos = Utils::ToV3i(tr.Position());
    auto squared = [&] {
        const glm::vec3 d = tr.Position() - target;
        return glm::dot(d, d);
    };
    float distance = squared();
    // The limit of 0.1 is a squared distance, so a glide may end about 0.32 units short of the
    // target. It also keeps the length used as a divisor below above zero.
    while (distance >= kArrivedSquared) {
        const float step = _moveSpeed * GetStage().Time().delta;
        const glm::vec3 from = tr.Position();
        const glm::vec3 to = target - from;
        const float length = std::sqrt(glm::dot(to, to));
        // A frame of 0.1 s allows a step of 0.6 units; with 0.5 units left the object is put on
        // the target instead of flying past it.
        tr.SetPosition(length <= step ? target : from + to / length * step);
        _currentBlockPos = Utils::ToV3i(tr.Position());
        // The comparison is with the cell the glide started in, so the callback runs after every
        // step that ends outside that cell, not just when a border is crossed.
        if (_currentBlockPos != _previousBlockPos && onPositionChange) {
            onPositionChange();
            if (_moveCor != id) co_return;
        }
        distance = squared();
        DisableShadowInWater();
        RaisePositionChanged();
        if (_moveCor != id) co_return;
        co_await engine::NextFrame{};
        if (_moveCor != id) co_return;
    }
    co_await engine::NextFrame{};
    if (_moveCor != id) co_return;
    // Cleared first so that IsMoving is false inside the callback. Nothing follows the callback,
    // so it may start another glide or dispose of the object.
    _moving = false;
    if (onMoveFinish) onMoveFinish();
}

void ItemGO::UpdateCore() {
    if (_rotate && !_moving) {
        // At 90 degrees a second a turn takes four seconds. The bob uses twice the angle, so it
        // makes two waves a turn: the mesh is at -0.20 at 45 degrees and at -0.30 at 135 degrees.
        // The wrap at 360 causes no jump in either.
        _spin = std::fmod(_spin + kSpinSpeed * GetStage().Time().delta, 360.0f);
        engine::Transform& mesh = MeshTr();
        const float bob = kBobHeight * std::sin(glm::radians(_spin * 2.0f));
        mesh.SetLocalPosition({0, kRestHeight + bob, 0});
        mesh.SetLocalRotation(glm::angleAxis(glm::radians(_spin), glm::vec3(0, 1, 0)));
    }
    // After an Init in frame 100 the surround tint stands through frame 160, and UpdateLight first
    // runs in frame 161.
    if (GetStage().Time().frame <= _initFrame + kSurroundLightFrames) return;
    UpdateLight();
}

void ItemGO::SetTint(std::uint8_t level) {
    _tint = level;
    if (_meshRenderer)
        _meshRenderer->SetTintOverride(engine::ToColor(engine::Color32{level, level, level, 255}));
}

void ItemGO::UpdateLightBySurround() {
    const World* world = Context().GameWorld;
    if (world == nullptr) return;
    const Vector3i cell = Utils::ToV3i(Object().GetTransform().Position());
    std::uint8_t level = 0;
    for (const Vector3i& offset : Vector3i::Directions6) {
        const Vector3i p = cell + offset;
        const Chunk* chunk = world->GetChunk(BlockHelper::WorldToChunkPosition(p));
        if (chunk == nullptr) continue;
        const Vector3i local = BlockHelper::WorldToBlockArrayPos(p);
        if (!Chunk::IsInRange(local)) continue;
        level = std::max(level, DrawnLight(chunk->GetLightData(local.x, local.y, local.z), local, *chunk));
    }
    // Zero is handled apart because 0 - 1 cast to an unsigned byte would be 255, full brightness.
    // A brightest neighbour of 200 gives 199.
    SetTint(level == 0 ? 0 : static_cast<std::uint8_t>(level - 1));
}

void ItemGO::UpdateLight() {
    if (LightController::IsSimpleLight()) {
        const auto level = static_cast<std::uint8_t>(DrawnSkyLevel() / 15.0f * 255.0f);
        if (level == _lastLightLevel) return;
        _lastLightLevel = level;
        SetTint(level);
        return;
    }
    const World* world = Context().GameWorld;
    if (world == nullptr) return;
    const Vector3i cell = Utils::ToV3i(Object().GetTransform().Position());
    // Chunk and array index are looked up when the cell changes and reused in between. _lastPos
    // starts at height -1000, which makes a new object's first call do the lookup.
    if (cell != _lastPos) {
        _lastPos = cell;
        _chunk = world->GetChunk(BlockHelper::WorldToChunkPosition(cell));
        if (_chunk == nullptr || _chunk->IsCached()) return;
        _chunkGeneration = _chunk->Generation();
        Vector3i local = BlockHelper::WorldToBlockArrayPos(cell);
        if (Chunk::IsInRange(local)) {
            const ItemId id = _chunk->GetBlock(local).GetItemId();
            // In flowing water or lava the light of the cell above is read. If that cell is
            // outside the chunk's range, the index becomes -1 and the tint is left alone.
            if (id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava) local = local + Vector3i::Up;
        }
        _lastLocalPos = local;
        _dataIndex = Chunk::IsInRange(local) ? Chunk::Index(local.x, local.y, local.z) : -1;
    }
    // The chunk pointer is kept across frames, while the chunk may be put away or reused. IsCached
    // and the generation reveal that, and the index must be valid before the unsafe read below.
    if (_chunk == nullptr || _dataIndex < 0 || _chunk->IsCached() || _chunk->Generation() != _chunkGeneration)
        return;
    const LightData light = _chunk->GetLightDataUnsafe(_dataIndex);
    const std::uint8_t value = DrawnLight(light, _lastLocalPos, *_chunk);
    if (value == _lastLightLevel) return;
    // A cell without any light is often one whose light has not arrived yet: no sudden jump to dark.
    if (light.AllLight() == 0 && std::abs(int(value) - int(_lastLightLevel)) > 20) return;
    _lastLightLevel = value;
    SetTint(value);
}

void ItemGO::ShowShadow(bool show) {
    if (show && _shadow == nullptr) {
        engine::RenderScene* scene = Context().Scene;
        if (scene == nullptr) return;  // nothing is drawn
        _shadow = &MakeShadowObject(GetStage(), Object(), *scene, ShadowArt());
        _shadow->GetTransform().SetLocalPosition({0, -0.5f, 0});
        _shadow->SetScale(kShadowScale, kShadowScale);
    }
    if (_shadow) _shadow->Object().SetActive(show);
}

bool ItemGO::ShadowShown() const {
    return _shadow != nullptr && _shadow->Object().ActiveSelf();
}

// This hides and does not show again: a shadow lost in water during a glide stays off until Init
// asks for it.
void ItemGO::DisableShadowInWater() {
    if (!ShadowShown()) return;
    if (BlockHelper::GetBlockData(Utils::ToV3i(Object().GetTransform().Position())).GetItemId() ==
        ItemId::Flowing_Water)
        ShowShadow(false);
}

void ItemGO::OnEndOfFrame() {
    if (_meshRenderer) {
        _meshRenderer->SetMatrix(MeshTr().LocalToWorld());
        _meshRenderer->SetEnabled(_meshRenderer->GetMesh() != nullptr);
    }
}

}  // namespace vm
