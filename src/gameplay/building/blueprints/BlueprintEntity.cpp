#include "gameplay/building/blueprints/BlueprintEntity.h"

#include "core/services/NetworkRole.h"
#include "engine/base/Log.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/Blueprint.h"
#include "services/GameAnalyticsController.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vm {

std::vector<BlueprintEntity*> BlueprintEntity::_activeEntities = [] {
    std::vector<BlueprintEntity*> list;
    list.reserve(10);
    return list;
}();

BlueprintEntity::BlueprintEntity() : Entity(EntityId::Blueprint) {}

BlueprintEntity::~BlueprintEntity() {
    auto& list = _activeEntities;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BlueprintEntity::OnPutToPool() {
    Entity::OnPutToPool();
    auto& list = _activeEntities;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<BlueprintEntity*>& BlueprintEntity::ActiveEntities() {
    return _activeEntities;
}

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
    if (length < 1e-5f) return std::nullopt;
    const glm::vec3 direction = rawDirection / length;
    std::optional<AABBRaycastResult> best;
    for (BlueprintEntity* site : _activeEntities) {
        if (site->IsCached() || site->_finished) continue;
        auto hit = HitCell(site->WorldSelectionPos(), origin, direction);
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
    _finished = false;
    _arrow = false;
    _uid = record.StrData() ? *record.StrData() : std::string();
    if (std::find(_activeEntities.begin(), _activeEntities.end(), this) == _activeEntities.end())
        _activeEntities.push_back(this);
    const auto& stored = record.AdditionalData();
    const std::int32_t size = stored && !stored->empty() ? (*stored)[0] : Pack({1, 1, 1});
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
}

EntityData BlueprintEntity::ToRecord() const {
    EntityData record = Entity::ToRecord();
    record.SetStrData(std::make_shared<std::string>(_uid));
    return record;
}

void BlueprintEntity::CheckSelectionPosition() {
    const Vector3i w = WorldSelectionPos();
    const Chunk* chunk = GetWorld().GetChunk(w.x, w.z);
    if (chunk && !chunk->IsCached() && GetWorld().GetBlock(w).IsVisibleBlueprint()) return;
    FindNextBlock();
}

bool BlueprintEntity::FindNextBlock() {
    _arrow = false;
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

void BlueprintEntity::SetSelectionPos(const Vector3i& v) {
    _selectionPos = v;
    auto& data = AdditionalData();
    if (data.size() < 2) data.resize(2, -1);
    data[1] = Pack(v);
    RaiseAdditionalDataChanged();
}

void BlueprintEntity::Leave() {
    _finished = true;
    auto& list = _activeEntities;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BlueprintEntity::DoOnFinishActions() {
    Leave();
    GameAnalyticsController::Instance().SendBlueprintBuildManualFinish(_uid);
    Blueprint::BlueprintBuilded();
    RaiseDeathDisposedAction();
    Manager().DisposeEntity(*this, true);  // may free this guide: nothing follows
}

void BlueprintEntity::Destory() {
    const Vector3i corner = Position();
    const Vector3i size = _size;
    const std::string uid = _uid;  // the entity may be gone once disposed of
    World& world = GetWorld();
    Leave();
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
