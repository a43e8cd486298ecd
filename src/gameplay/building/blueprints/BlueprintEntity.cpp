/*
 * Runs a blueprint's building site in the world: it picks the next ghost cell to fill, marks it
 * with an amber box, and ends the site once no ghost cells are left. Ticks and updates recheck the
 * chosen cell, and when it no longer holds a visible ghost a scan of the site picks another or
 * finishes. The choice is kept packed in the entity's additional data, so a reloaded site resumes
 * where it was. Sites in play share one static list, which the selection raycasts walk. Scene
 * objects are held by id and resolved on the main thread at the moment of use.
 */
#include "gameplay/building/blueprints/BlueprintEntity.h"

#include "core/helpers/Conversions.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/Blueprint.h"
#include "players/IPlayer.h"
#include "services/GameAnalyticsController.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vm {

std::vector<BlueprintEntity*> BlueprintEntity::_activeEntities = [] {
    std::vector<BlueprintEntity*> list;
    list.reserve(10);
    return list;
}();

BlueprintEntity::BlueprintEntity() : Entity(EntityId::Blueprint) {}

// The list holds raw pointers, so an instance destroyed without going through the pool must still
// take itself out. Erasing one that is already absent does nothing.
BlueprintEntity::~BlueprintEntity() {
    auto& list = _activeEntities;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

namespace {

engine::Stage* SiteStage() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? &services->GetStage() : nullptr;
}

/// Scene objects are touched on the main thread only: from elsewhere the change waits for it.
void OnMainThread(World* world, std::function<void(engine::Stage&)> change) {
    if (ThreadProcessor::IsInMainThread()) {
        if (engine::Stage* stage = SiteStage()) change(*stage);
        return;
    }
    // Without a world there is no queue to wait in, and the change is dropped.
    if (world)
        world->QueueOnMainThread([change = std::move(change)] {
            // The stage is looked up again when the queued change runs, since it may have gone in
            // the meantime.
            if (engine::Stage* stage = SiteStage()) change(*stage);
        });
}

// An empty id is ignored, and so is an object already gone by the time the change runs, so callers
// may ask twice.
void DestroyObject(World* world, engine::ObjectId id) {
    if (!id) return;
    OnMainThread(world, [id](engine::Stage& stage) {
        if (engine::SceneObject* object = stage.Resolve(id)) stage.Destroy(*object);
    });
}

}  // namespace

void BlueprintEntity::OnPutToPool() {
    Entity::OnPutToPool();
    auto& list = _activeEntities;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The box hangs under the site object and the arrow under the box, so only the root is
    // destroyed here and the three ids are cleared together.
    DestroyObject(_world, _site);
    _site = _selection = _arrow = {};
}

// Builds the visuals only where chunklets are drawn, a scene exists and the caller is on the main
// thread; elsewhere the ids stay as they were. An earlier site object is removed first, so a
// repeated call leaves one.
void BlueprintEntity::InitEntityGo() {
    Entity::InitEntityGo();
    World& world = GetWorld();
    engine::Stage* stage = SiteStage();
    if (!stage || !world.DrawsChunklets() || !world.Scene() || !ThreadProcessor::IsInMainThread()) return;
    DestroyObject(_world, _site);
    engine::SceneObject* container = stage->Resolve(world.Materials().BuildingBlueprintsContainer());
    engine::SceneObject& site = stage->CreateObject("BlueprintEntity", container);
    // The site object stands at the corner cell, which lets the box below it use the site-local
    // cell as its local position.
    site.GetTransform().SetPosition(Utils::ToV3(Position()));
    // The selection box: a unit box in amber round the cell to build next.
    engine::SceneObject& box = stage->CreateObject("Selection", &site);
    auto& renderer = box.AddComponent<engine::MeshRenderer>(*world.Scene());
    auto material = engine::Material::Create(engine::Shader::Find("Line"));
    material->SetCull(engine::CullMode::Off);
    auto mesh = std::make_shared<engine::Mesh>("BlueprintSelection");
    // Cells are centred on whole coordinates, so half a cell is 0.5; the extra 0.01 keeps the
    // outline just outside the block's faces instead of in the same plane.
    engine::BuildBoxOutlineMesh(*mesh, glm::vec3(-0.51f), glm::vec3(0.51f), 0.03f,
                                engine::Color32{255, 190, 60, 255});
    renderer.Drawable().SetMesh(mesh);
    renderer.Drawable().SetMaterials(material);
    _site = site.Id();
    _selection = box.Id();
    _arrow = {};
}

void BlueprintEntity::UpdateSelectionView() {
    // Id and position are copied because the change may run later, when this entity has moved its
    // choice on or been reused.
    const engine::ObjectId selection = _selection;
    const Vector3i at = _selectionPos;
    OnMainThread(_world, [selection, at](engine::Stage& stage) {
        if (engine::SceneObject* box = stage.Resolve(selection))
            box->GetTransform().SetLocalPosition(Utils::ToV3(at));
    });
}

void BlueprintEntity::AddArrow() {
    engine::Stage* stage = SiteStage();
    World& world = GetWorld();
    engine::SceneObject* box = stage ? stage->Resolve(_selection) : nullptr;
    if (!box || !world.DrawsChunklets()) return;
    const engine::SceneObject* arrowTemplate = stage->Resolve(world.Materials().BlueprintArrow());
    if (!arrowTemplate) return;
    // As a child of the box, the arrow follows the chosen cell without being moved itself.
    _arrow = stage->Clone(*arrowTemplate, box).Id();
    TurnArrow();
}

void BlueprintEntity::RemoveArrow() {
    DestroyObject(_world, _arrow);
    _arrow = {};
}

void BlueprintEntity::TurnArrow() {
    engine::Stage* stage = SiteStage();
    engine::SceneObject* arrow = stage && _arrow ? stage->Resolve(_arrow) : nullptr;
    IPlayer* player = arrow ? Manager().LocalPlayerBody().Player() : nullptr;
    if (!player) return;
    const glm::vec3 at = arrow->GetTransform().Position();
    const glm::vec3 viewer = player->Position();
    // Height is left out so the arrow turns only about the vertical. With the arrow at (0, 0, 0)
    // and the player at (3, 5, 4), the direction is (3, 0, 4), normalised to (0.6, 0, 0.8).
    const glm::vec3 toward(viewer.x - at.x, 0, viewer.z - at.z);
    // A player straight above or below gives a zero vector, which cannot be normalised; the arrow
    // then keeps its last rotation.
    if (glm::length(toward) > 1e-3f)
        arrow->GetTransform().SetRotation(engine::LookRotation(glm::normalize(toward)));
}

const std::vector<BlueprintEntity*>& BlueprintEntity::ActiveEntities() {
    return _activeEntities;
}

// Stores the size alone, without a chosen cell, which is how `Init` recognises a new site and
// makes it choose.
EntityData BlueprintEntity::Record(const Vector3i& corner, const Vector3i& size, const std::string& uid) {
    EntityData record;
    record.SetId(EntityId::Blueprint);
    record.SetPos(corner);
    record.SetStrData(std::make_shared<std::string>(uid));
    record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(1, Pack(size)));
    return record;
}

namespace {

/// Where a ray enters the unit box around a cell, and through which face.
std::optional<AABBRaycastResult> HitCell(const Vector3i& cell, const glm::vec3& origin,
                                         const glm::vec3& direction) {
    // The box reaches half a block each way from the cell's coordinates: cell x = 4 spans 3.5 to
    // 4.5.
    const glm::vec3 centre(cell.x, cell.y, cell.z);
    auto hit =
        AABBHelper::AabbRaycast({centre - glm::vec3(0.5f), centre + glm::vec3(0.5f)}, origin, direction);
    if (hit) hit->Cell = cell;
    return hit;
}

}  // namespace

std::optional<AABBRaycastResult> BlueprintEntity::AABBGetFirstBlueprintSelectionHit(
    const glm::vec3& origin, const glm::vec3& rawDirection, float distance) {
    const float length = glm::length(rawDirection);
    // A near-zero direction points nowhere and would break the division below, so it counts as a
    // miss.
    if (length < 1e-5f) return std::nullopt;
    const glm::vec3 direction = rawDirection / length;
    std::optional<AABBRaycastResult> best;
    for (BlueprintEntity* site : _activeEntities) {
        if (site->IsCached() || site->_finished) continue;
        auto hit = HitCell(site->WorldSelectionPos(), origin, direction);
        // Of two sites hit at the same distance, the later one in the list is kept.
        if (hit && hit->Distance <= distance && (!best || hit->Distance <= best->Distance)) best = hit;
    }
    return best;
}

BlueprintEntity* BlueprintEntity::AABBGetFirstBlueprintSelectionHitEntity(const glm::vec3& origin,
                                                                          const glm::vec3& rawDirection,
                                                                          float distance) {
    const float length = glm::length(rawDirection);
    if (length < 1e-5f) return nullptr;
    const glm::vec3 direction = rawDirection / length;
    BlueprintEntity* first = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (BlueprintEntity* site : _activeEntities) {
        if (site->IsCached() || site->_finished) continue;
        auto hit = HitCell(site->WorldSelectionPos(), origin, direction);
        // The strict comparison keeps the earlier site in the list when distances are equal.
        if (hit && hit->Distance <= distance && hit->Distance < nearest) {
            nearest = hit->Distance;
            first = site;
        }
    }
    return first;
}

float BlueprintEntity::MaxHealth() const {
    return std::numeric_limits<float>::infinity();
}

glm::vec3 BlueprintEntity::HeadPosition() const {
    const Vector3i p = Position();
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

void BlueprintEntity::Init(Chunk& chunk, const EntityData& record, bool loaded) {
    Entity::Init(chunk, record, loaded);
    // Pooled instances are reused, so the flag left by a finished site has to be cleared.
    _finished = false;
    _uid = record.StrData() ? *record.StrData() : std::string();
    // Guards against a second entry when an instance is initialised again while still listed.
    if (std::find(_activeEntities.begin(), _activeEntities.end(), this) == _activeEntities.end())
        _activeEntities.push_back(this);
    const auto& stored = record.AdditionalData();
    const std::int32_t size = stored && !stored->empty() ? (*stored)[0] : Pack({1, 1, 1});
    // Slot 0 holds the packed size and slot 1 the packed chosen cell, with -1 for none yet. A
    // record without a size is taken as a single cell.
    SetAdditionalData({size, -1});
    _size = Unpack(size);
    // A saved site carries the cell it had chosen; a new one chooses now.
    if (stored && stored->size() > 1 && (*stored)[1] >= 0) {
        AdditionalData()[1] = (*stored)[1];
        _selectionPos = Unpack((*stored)[1]);
        CheckSelectionPosition();
        return;
    }
    // The arrow is for the builder's eyes: a host shows nothing.
    if (FindNextBlock() && !NetworkRole().IsServer()) AddArrow();
}

void BlueprintEntity::OnTick(std::int64_t tick) {
    Entity::OnTick(tick);
    if (IsCached() || _finished) return;
    CheckSelectionPosition();
}

void BlueprintEntity::OnUpdate(float /*seconds*/) {
    if (IsCached() || _finished) return;
    CheckSelectionPosition();
    // The check above may have finished the site, so both flags are read again before the arrow is
    // touched.
    if (!IsCached() && !_finished) TurnArrow();
}

// `Init` reads the uid back from the record's string data, so it has to be written here for the
// site to keep it across a save.
EntityData BlueprintEntity::ToRecord() const {
    EntityData record = Entity::ToRecord();
    record.SetStrData(std::make_shared<std::string>(_uid));
    return record;
}

// Keeps the current choice while its chunk is loaded and the cell is still a visible ghost. Once
// the cell is built over, hidden or unloaded, a new search starts, and that search may end the
// site, so callers must not assume it is still in play afterwards.
void BlueprintEntity::CheckSelectionPosition() {
    const Vector3i w = WorldSelectionPos();
    const Chunk* chunk = GetWorld().GetChunk(w.x, w.z);
    if (chunk && !chunk->IsCached() && GetWorld().GetBlock(w).IsVisibleBlueprint()) {
        UpdateSelectionView();
        return;
    }
    FindNextBlock();
}

// Scans layer by layer from the bottom, x before z: in a 2 x 2 x 2 site (0,0,0), (0,0,1), (1,0,0),
// (1,0,1), then (0,1,0). The first visible ghost wins, even over a hidden one passed earlier.
// Returns false only after the site has been finished, when the caller must not touch the entity
// again.
bool BlueprintEntity::FindNextBlock() {
    // The arrow belongs to the previous choice; `Init` adds one only after its own search returns,
    // so the next search takes it away.
    RemoveArrow();
    World& world = GetWorld();
    std::optional<Vector3i> hidden;
    bool any = false;
    for (int y = 0; y < _size.y; ++y)
        for (int x = 0; x < _size.x; ++x)
            for (int z = 0; z < _size.z; ++z) {
                const Vector3i local(x, y, z);
                const Vector3i c = Position() + local;
                const Chunk* chunk = world.GetChunk(c.x, c.z);
                // A part of the site not loaded: the choice waits for it.
                if (!chunk || chunk->IsCached()) return true;
                const BlockData cell = world.GetBlock(c);
                if (!cell.IsBlueprint()) continue;
                any = true;
                if (cell.IsVisible()) {
                    SetSelectionPos(local);
                    return true;
                }
                if (!hidden) hidden = local;
            }
    // No visible ghost remains, so the first hidden one is revealed to give the player something
    // to build. Old and new blocks both go to the change event.
    if (hidden) {
        const Vector3i c = Position() + *hidden;
        if (Chunk* chunk = world.GetChunk(c.x, c.z)) {
            BlockData cell = world.GetBlock(c);
            if (cell.IsBlueprint()) {
                const BlockData old = cell;
                cell.SetIsVisible(true);
                chunk->SetBlockInPlay(BlockHelper::WorldToBlockArrayPos(c), cell);
                world.RiseOnBlockChanged(*chunk, {c}, {old}, {cell});
            }
        }
        SetSelectionPos(*hidden);
        return true;
    }
    if (any) return true;
    DoOnFinishActions();  // may free this guide
    return false;
}

// Records the choice in slot 1, where `Init` looks for it on loading, then announces the data
// change and moves the box.
void BlueprintEntity::SetSelectionPos(const Vector3i& v) {
    _selectionPos = v;
    auto& data = AdditionalData();
    if (data.size() < 2) data.resize(2, -1);
    data[1] = Pack(v);
    RaiseAdditionalDataChanged();
    UpdateSelectionView();
}

// Ends the site's part in play before it is disposed of: the flag stops ticks, updates and
// raycasts from acting on it.
void BlueprintEntity::Leave() {
    _finished = true;
    // A finished or removed site shows nothing while the registry lets it go.
    const engine::ObjectId site = _site;
    OnMainThread(_world, [site](engine::Stage& stage) {
        if (engine::SceneObject* object = stage.Resolve(site)) object->SetActive(false);
    });
    auto& list = _activeEntities;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The uid is sent before disposal, while the entity still holds it.
void BlueprintEntity::DoOnFinishActions() {
    Leave();
    GameAnalyticsController::Instance().SendBlueprintBuildManualFinish(_uid);
    Blueprint::BlueprintBuilded();
    RaiseDeathDisposedAction();
    Manager().DisposeEntity(*this, true);  // may free this guide: nothing follows
}

// Removes an unfinished site along with its ghost blocks. `Leave` comes first because a site still
// in play would find its ghosts erased and count itself as built.
void BlueprintEntity::Destory() {
    const Vector3i corner = Position();
    const Vector3i size = _size;
    const std::string uid = _uid;  // the entity may be gone once disposed of
    World& world = GetWorld();
    Leave();
    // Each step has its own handler, so a standard exception in one is logged and the blocks are
    // still erased and the removal still reported.
    try {
        RaiseDeathDisposedAction();
    } catch (const std::exception& e) {
        engine::LogError("[BlueprintEntity] - Destory: {}", e.what());
    }
    try {
        Manager().DisposeEntity(*this, true);
    } catch (const std::exception& e) {
        engine::LogError("[BlueprintEntity] - Destory: {}", e.what());
    }
    try {
        Blueprint::EraceBlueprintBlocks(world, corner, size);
    } catch (const std::exception& e) {
        engine::LogError("[BlueprintEntity] - Destory: {}", e.what());
    }
    GameAnalyticsController::Instance().SendBlueprintBuildManualDestroy(uid);
}

}  // namespace vm
