/*
 * Moves one block down its column until something supports it, then reports the landing through
 * FallFinished. Init ties the fall to a chunk and its generation and subscribes to the stage's
 * updates; OnUpdated then advances _point, the exact position, and _position, the cell it counts
 * as being in. SetFallingBlock ends the fall at once instead, and both ways finish in Land. The
 * scene object and mesh are optional: where the world draws nothing, the same fall runs without
 * them.
 */
#include "simulation/explosions/FallingGO.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/helpers/Conversions.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "core/types/DamageType.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderable.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Stage.h"
#include "entities/core/Entity.h"
#include "meshing/buffers/MeshData.h"
#include "physics/geometry/Box.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "players/model/Armor.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/render/WorldObjects.h"

namespace vm {

namespace {

// Null off the main thread or without services, which turns the scene work of the callers into a
// no-op.
engine::Stage* SceneStage() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services != nullptr && ThreadProcessor::IsInMainThread() ? &services->GetStage() : nullptr;
}

// One set shared by all falling blocks, built on first use; SetTargets replaces it through this
// reference.
FallingGO::Targets& CurrentTargets() {
    static FallingGO::Targets targets;
    return targets;
}

}  // namespace

void FallingGO::SetTargets(Targets targets) {
    CurrentTargets() = std::move(targets);
}

FallingGO::FallingGO(World& world) : _world(world) {}

FallingGO::~FallingGO() {
    engine::Stage* stage = _object ? SceneStage() : nullptr;
    if (engine::SceneObject* object = stage ? stage->Resolve(_object) : nullptr) stage->Destroy(*object);
}

// The scene object is cloned from the template on first need and found again by id afterwards, so
// a pooled block reuses its clone. If the id no longer resolves, a new clone is made.
engine::MeshRenderer* FallingGO::Renderer() {
    engine::Stage* stage = _world.DrawsChunklets() ? SceneStage() : nullptr;
    if (stage == nullptr) return nullptr;
    engine::SceneObject* object = _object ? stage->Resolve(_object) : nullptr;
    if (object == nullptr) {
        const WorldObjects& objects = _world.Materials();
        const engine::SceneObject* source = stage->Resolve(objects.FallingBlock());
        if (source == nullptr) return nullptr;
        object = &stage->Clone(*source, stage->Resolve(objects.FallingItemsContainer()));
        _object = object->Id();
    }
    return object->GetComponent<engine::MeshRenderer>();
}

void FallingGO::SetShown(bool shown) {
    engine::Stage* stage = _object ? SceneStage() : nullptr;
    if (engine::SceneObject* object = stage ? stage->Resolve(_object) : nullptr) object->SetActive(shown);
}

bool FallingGO::Init(const Vector3i& worldPos, const BlockData& block) {
    Chunk* chunk = _world.GetChunk(worldPos.x, worldPos.z);
    // A refused start leaves the object as it was, with no subscription made.
    if (chunk == nullptr || chunk->IsCached()) return false;
    _chunk = chunk;
    _chunkGeneration = chunk->Generation();
    _isGrounded = false;
    _unsupported = false;
    _position = _oldWp = worldPos;
    _point = Utils::ToV3(worldPos);
    _block = block;
    // SetMesh comes first because it sets _canDamage, read below, and makes the mesh that
    // UpdateLight colours.
    SetMesh(block);
    UpdateLight();
    Show();
    if (_canDamage) _damagedCreatures.clear();
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* stage = services != nullptr ? services->StageEvents() : nullptr;
    _update = stage != nullptr ? stage->OnUpdate([this] { OnUpdated(); }) : engine::Connection{};
    return true;
}

void FallingGO::OnGetFromPool() {
    Show();
}

void FallingGO::OnPutToPool() {
    SetShown(false);
}

BlockData FallingGO::ReadInColumn(const Vector3i& p) const {
    // The fall reads only the column it started in; once that column has left, every cell is void.
    if (_chunk == nullptr || _chunk->IsCached() || _chunk->Generation() != _chunkGeneration)
        return BlockDatas::VoidBlock;
    return _chunk->GetBlock(p.x - _chunk->Origin().x, p.y, p.z - _chunk->Origin().z);
}

// True while the block may go on falling. A ladder stops it even when it is no collider, and a
// cell whose IsFalling holds gives no support.
bool FallingGO::CheckFallingBlock() const {
    const BlockData below = ReadInColumn(Utils::ToV3i(_point) + Vector3i(0, -1, 0));
    return (!below.GetBlock().IsCollider() || below.IsFalling()) && below.GetItemId() != ItemId::Ladder;
}

void FallingGO::OnUpdated() {
    if (_isGrounded) return;
    if (!CheckFallingBlock()) {
        // Disconnecting has to come before Land: if a FallFinished handler starts this object on a
        // new fall, a later disconnect would cut the new subscription.
        _update.Disconnect();
        _point = Utils::ToV3(Utils::ToV3i(_point));
        Land(Utils::ToV3i(_point));
        return;
    }
    // The step is fixed per update, not scaled by elapsed time: a _fallSpeed of 10 moves the block
    // half a cell.
    const glm::vec3 next = _point - glm::vec3(0, _fallSpeed * 0.05f, 0);
    const Vector3i nextCell = Utils::ToV3i(next);
    // Damage, light and collision are looked at again only when the step enters another cell.
    if (nextCell == _position) {
        _point = next;
        Show();
        return;
    }
    // This runs before the wait below, so a held-up fall tests the same cell on every update; the
    // list keeps a body from being hurt twice in one fall.
    if (_canDamage) CheckFallOnEntity(_oldWp, nextCell, _damagedCreatures);
    UpdateLight();
    if (ReadInColumn(nextCell).GetBlock().IsCollider()) return;  // something moved in: wait a frame
    _point = next;
    _position = nextCell;
    Show();
}

void FallingGO::CheckFallOnEntity(const Vector3i& startPos, const Vector3i& underPos,
                                  std::vector<const void*>& damagedCreatures) {
    // On a joined device the host's own anvil does the hurting; the device's copy of the fall only shows.
    const INetworkRole& role = NetworkRole();
    if (role.IsJoinedClient()) return;
    const Targets& targets = CurrentTargets();
    // The first cell fallen is free and each further one adds 2, up to 40: 1 cell gives 0, 5 give
    // 8, and 30 would give 58 but are capped.
    const int damage = std::clamp(2 * (startPos.y - underPos.y) - 2, 0, 40);
    const Chunk* chunk = _world.GetChunk(underPos.x, underPos.z);
    if (chunk == nullptr) return;
    const Box cell = Box::Around(Utils::ToV3(underPos), glm::vec3(1));
    // Records the body and returns true the first time; returns false for one already hit in this
    // fall.
    auto hurt = [&damagedCreatures](const void* body) {
        if (std::find(damagedCreatures.begin(), damagedCreatures.end(), body) != damagedCreatures.end())
            return false;
        damagedCreatures.push_back(body);
        return true;
    };
    if (targets.entities) {
        for (Entity* entity : targets.entities(*chunk)) {
            // Bodies already hit are passed over, so another one in the same cell can still be
            // found.
            if (std::find(damagedCreatures.begin(), damagedCreatures.end(), entity) != damagedCreatures.end())
                continue;
            if (!entity->BoundBox().Overlaps(cell)) continue;
            hurt(entity);
            entity->ProduceImpact(static_cast<float>(damage), glm::vec3(0, -1, 0), nullptr, DamageType::Anvil,
                                  nullptr, nullptr);
            return;  // one body a cell
        }
    }
    // Players are reached only if no entity was hit above, since that hit ends the check.
    if (!targets.players) return;
    for (IPlayer* player : targets.players()) {
        // The call to hurt must stay last, because it records the player: placed earlier, it would
        // mark players outside the cell as already hit.
        if (player == nullptr || !player->BodyBox().Overlaps(cell) || !hurt(player)) continue;
        int taken = damage;
        // Integer division rounds the helmet's quarter down: 10 becomes 8, while 2 stays 2.
        if (player->Armor().IsHelemtEquiped()) taken -= taken / 4;
        player->ProduceImpact(static_cast<float>(taken), glm::vec3(0, -1, 0), DamageType::Anvil, nullptr);
        return;
    }
}

// Finishes the fall in one go by searching down from the current cell for a collider or ladder and
// landing on top: from y = 64 with a collider at 60, the block lands at 61.
void FallingGO::SetFallingBlock() {
    _update.Disconnect();
    if (_isGrounded) return;
    for (int n = _position.y; n >= 1; --n) {
        const BlockData cell = ReadInColumn({_position.x, n, _position.z});
        if (cell.GetBlock().IsCollider() || cell.GetItemId() == ItemId::Ladder) {
            Land({_position.x, n + 1, _position.z});
            return;
        }
    }
    // Nothing to rest on down to the bottom: the block is reported where it is, to be dropped as loot.
    _unsupported = true;
    Land(_position);
}

// State is settled before the event, because handlers receive this object. With _isGrounded set, a
// later SetFallingBlock does not raise it again until Init starts another fall.
void FallingGO::Land(const Vector3i& cell) {
    _isGrounded = true;
    _position = cell;
    SetShown(false);
    FallFinished.Raise(_oldWp, cell, _block, *this);
}

void FallingGO::SetMesh(const BlockData& block) {
    // Set ahead of the drawing check, so an anvil also hurts where the world draws nothing.
    _canDamage = block.GetItemId() == ItemId::Anvil;
    if (!_world.DrawsChunklets()) return;
    // The one cell alone at the origin, unlit and with nothing around it: a cube's six faces, any other
    // kind its own shape.
    MeshData cell;
    cell.AddLoneCell(0, 0, 0, block);
    _mesh = std::make_shared<engine::Mesh>();
    _mesh->SetPositions(cell.Vertices());
    _mesh->SetUvs(cell.Uv());
    _mesh->SetSubMeshCount(1);
    // The triangles come from the submesh of the block's own material but go into slot 0, the only
    // one this mesh has.
    _mesh->SetIndices(0, cell.Triangles(block.GetBlock().SubMeshId()));
    engine::MeshRenderer* renderer = Renderer();
    if (renderer == nullptr) return;
    renderer->Drawable().SetMesh(_mesh);
    renderer->Drawable().SetMaterial(0, _world.Materials().ChunkletMaterial(
                                            block.GetBlock().SubMeshId(), LightController::IsSimpleLight()));
}

void FallingGO::UpdateLight() {
    if (!_mesh) return;
    // The brightest block and sky light around the cell, as the block shader reads them from the colours.
    int block = 0;
    int sky = 0;
    const Vector3i cell = Utils::ToV3i(_point);
    for (const Vector3i& d : Vector3i::Directions6) {
        const Vector3i p = cell + d;
        // Neighbours are looked up through the world because a cell at the column's edge has some
        // in other chunks.
        Chunk* chunk = _world.GetChunk(p.x, p.z);
        if (chunk == nullptr || p.y < 0 || p.y >= Chunk::SIZE_Y) continue;
        const LightData light = chunk->GetLightData(p.x & 15, p.y, p.z & 15);
        const auto rr = LightController::Intensity(static_cast<float>(light.SkyLight()),
                                                   static_cast<float>(light.BlockLight()), Direction::Default,
                                                   chunk->WorldPos().Dimension);
        block = std::max<int>(block, rr.Block);
        sky = std::max<int>(sky, rr.Sky);
    }
    // One step under the brightest light around it; none where no light reaches.
    const auto channel = [](int intensity) { return static_cast<std::uint8_t>(std::max(intensity - 1, 0)); };
    // Green carries block light and blue sky light, with the same tint on every vertex.
    const engine::Color32 tint{0, channel(block), channel(sky), 255};
    std::vector<engine::Color32> colors(_mesh->VertexCount(), tint);
    _mesh->SetColors(colors);
}

void FallingGO::Show() {
    engine::Stage* stage = _object ? SceneStage() : nullptr;
    engine::SceneObject* object = stage ? stage->Resolve(_object) : nullptr;
    // No object exists until Renderer has cloned one, so an undrawn fall ends here.
    if (object == nullptr) return;
    object->GetTransform().SetPosition(_point);
    object->GetTransform().SetLocalScale(glm::vec3(1.0f));
    object->SetActive(true);
}

}  // namespace vm
