/*
 * An explosion is worked out by casting rays from its centre, each losing strength in the cells it
 * crosses and marking those it can break. A blast runs in two stages: it first marks cells and
 * replaces TNT with primed TNT, then waits on frame updates until every primed TNT has reported or
 * the wait runs out. The second stage hurts bodies, drops items, writes the blocks and hands the
 * controller back to the manager. Portal excavation uses the same rays and the same second stage,
 * but runs at once and returns its changes to the caller. The marked cells are shared state
 * between the stages, so one controller serves one explosion at a time.
 */
#include "simulation/explosions/ExplosionController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/helpers/Conversions.h"
#include "core/stage/StageEvents.h"
#include "engine/base/Log.h"
#include "entities/core/Entity.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "players/IPlayer.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/Chunk.h"

namespace vm {

namespace {

// Rays end on reaching this height, so cells at y 126 and above are not broken.
constexpr int kTopRayY = 126;

bool IsLoaded(const World& world, const Vector3i& cell) {
    return world.GetChunk(cell.x, cell.z) != nullptr;
}

}  // namespace

ExplosionController::ExplosionController(ExplosionManager& manager) : _manager(manager) {}

ExplosionController::~ExplosionController() = default;

// Fills two lists that match index by index: the end point of each ray and its starting strength.
// Both are cleared first, so the caller's old contents are lost. The rays climb with `k`, so
// starting a portal at the middle index leaves out the lower ones.
void ExplosionController::BlastRays(float power, const glm::vec3& eye, bool forPortal,
                                    std::vector<glm::vec3>& rays, std::vector<float>& intensities) const {
    const int first = forPortal ? RaysCount / 2 : 0;
    rays.clear();
    intensities.clear();
    RandomManager& random = _manager.Random();
    for (int k = first; k < RaysCount; ++k) {
        // A golden-angle spiral from the bottom of the sphere to its top.
        const float y = static_cast<float>(k) * 0.00147929f - 1.0f + 0.000739645f;
        // Clamping at 0 keeps rounding near the poles from giving the square root a negative
        // number.
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        const float phi = static_cast<float>(k % RaysCount) * 2.3999631f;
        const glm::vec3 direction(r * std::cos(phi), y, r * std::sin(phi));
        // This sets the ray's greatest length: power 4 reaches about 6.9 cells, power 5 about 8.7.
        rays.push_back(eye + direction * (power * 1.3f / 0.75f));
        const float draw = random.NextFloat() * 0.6f;
        // The strength lies between 0.7 and 1.3 times the power, so 2.8 to 5.2 at power 4. The
        // spread between rays makes the crater's edge uneven.
        intensities.push_back((draw + 0.7f) * power);
    }
}

// Walks from `center` towards the end of `ray` and marks the cells that break. The blocks are not
// changed here, so each ray meets the same world whatever the rays before it marked. A ray or
// strength of zero does nothing, which also avoids dividing by a zero length.
void ExplosionController::CheckRay(const glm::vec3& center, const glm::vec3& ray, float intensity,
                                   bool forPortal) {
    const float length = glm::length(ray - center);
    if (intensity <= 0 || length <= 0) return;
    const glm::vec3 step = (ray - center) / length * StepLength;
    const World& world = _manager.GetWorld();
    const Vector3i centreCell = Utils::ToV3i(center);
    glm::vec3 p = center;
    for (float travelled = 0; travelled < length; travelled += StepLength) {
        // The cell is taken before the point advances, so the first sample is the centre itself
        // and the `continue` below cannot stall the walk.
        const Vector3i cell = Utils::ToV3i(p);
        p += step;
        if (cell.y >= kTopRayY || cell.y < 0) return;
        if (!IsLoaded(world, cell)) return;
        // The toll is charged per sample, not per cell, so a cell sampled twice costs twice.
        intensity -= 0.225f;
        // A protected cell still takes its toll of the ray, but nothing else.
        if (!world.CanChangeBlock(cell)) {
            if (intensity <= 0) return;
            continue;
        }
        const BlockData content = world.GetBlock(cell);
        const ItemId id = content.GetItemId();
        bool passOver = false;
        // A portal's rays ignore resistance, and pass through portal and obsidian cells without
        // marking them, so the frame stays.
        if (forPortal) {
            passOver = id == ItemId::Portal || id == ItemId::Obsidian;
        } else {
            // Resistance 0 costs 0.09 on top of the flat 0.225. Resistance 30 costs 1.89, so a ray
            // of strength 2.8 is left with 0.685 and breaks the block, while one of 2.0 is used up
            // and leaves it standing.
            intensity -= 0.3f * (0.3f + content.GetBlock().BlastResistance() / 5.0f);
        }
        // The strength is tested after the toll, so the block that exhausts a ray survives. The
        // centre cell is not marked by any ray.
        if (!passOver && id != ItemId::Air && !(cell == centreCell) && intensity > 0) {
            if (!forPortal && id == ItemId::TNT) {
                if (_tntMarked.insert(cell).second) _destroyedTNTBlocks.push_back(cell);
            } else if (_marked.insert(cell).second) {
                // Positions and contents are pushed together and must stay the same length, since
                // `ContinueExplosion` reads both with one index. The set keeps out cells already
                // marked by another ray or sample.
                _destroyedBlocksPositions.push_back(cell);
                _destroyedBlocks.push_back(content);
            }
        }
        if (intensity <= 0) return;
    }
}

// First stage of a blast. In an unloaded chunk it reports itself finished straight away, with
// nothing marked.
void ExplosionController::Explosion(const glm::vec3& position, float power, bool isFlamable,
                                    IPlayer* causer) {
    World& world = _manager.GetWorld();
    if (!IsLoaded(world, Utils::ToV3i(position))) {
        _manager.OnExploded(*this);
        return;
    }
    // These are kept in members because the second stage runs in a later frame, after the
    // arguments are gone.
    _position = position;
    _power = power;
    _isFlamable = isFlamable;
    _causer = causer;
    _manager.PlayExplosionEffect(position, power);
    std::vector<glm::vec3> rays;
    std::vector<float> intensities;
    BlastRays(power, position, false, rays, intensities);
    for (size_t i = 0; i < rays.size(); ++i) CheckRay(position, rays[i], intensities[i], false);

    auto& services = _manager.GetServices();
    RandomManager& random = _manager.Random();
    for (const Vector3i& cell : _destroyedTNTBlocks) {
        Chunk* chunk = world.GetChunk(cell.x, cell.z);
        if (chunk == nullptr) continue;
        const Vector3i local{cell.x & 15, cell.y, cell.z & 15};
        // The cell is read again because the falling check in an earlier round of this loop may
        // have changed it.
        if (chunk->GetBlock(local).GetItemId() != ItemId::TNT) continue;
        // The upper bound is exclusive, hence the + 1 to let the longest fuse occur.
        const int fuse = random.Next(ExplosionManager::TNTFuseMin, ExplosionManager::TNTFuseMax + 1);
        chunk->SetBlock(local, BlockDatas::AirBlock, true);
        world.RiseOnBlockChanged(*chunk, {cell}, {BlockDatas::TNTBlock}, {BlockDatas::AirBlock});
        // Listed first: a spawn that reports at once must find its entry.
        _hashCodes.push_back(std::hash<Vector3i>{}(cell));
        // With no spawner, or when the spawn fails, the entry is taken off here; otherwise the
        // blast would wait for a report that never comes.
        if (!services.spawnPrimedTnt || !services.spawnPrimedTnt(cell, fuse, {})) OnPrimedTntInited(cell);
        BuildManagerBase* rules = services.building ? services.building() : nullptr;
        if (rules != nullptr && cell.y + 1 < Chunk::SIZE_Y)
            rules->CheckFallingBlock(*chunk, local + Vector3i(0, 1, 0), true);
    }
    // The rest waits at least a frame, and until the primed TNT exists.
    _waiting = true;
    _waitFrames = 0;
    if (StageEvents* stage = _manager.Stage()) _frame = stage->OnUpdate([this] { CheckPrimedTNTs(); });
}

// Removes one entry at most, so two cells that share a hash still need two reports. A cell that is
// not listed is ignored.
void ExplosionController::OnPrimedTntInited(const Vector3i& cell) {
    auto it = std::find(_hashCodes.begin(), _hashCodes.end(), std::hash<Vector3i>{}(cell));
    if (it != _hashCodes.end()) _hashCodes.erase(it);
}

// Runs once a frame while the blast waits. Frames are counted only while entries remain; with none
// left the second stage starts at the first call.
void ExplosionController::CheckPrimedTNTs() {
    if (!_waiting) return;
    // A primed TNT that is never reported holds the blast back only so long.
    if (!_hashCodes.empty() && ++_waitFrames < ExplosionManager::MaxTntWaitFrames) return;
    _waiting = false;
    // Disconnected before the second stage, so that no later frame starts it again.
    _frame.Disconnect();
    // A blast announces its changes itself, so this batch is only there to satisfy the signature
    // and stays empty.
    std::optional<EvolvedBlocks> none;
    ContinueExplosion(false, none);
}

// Carves the space for a portal in a single call, with no effect, damage or waiting. Power is
// fixed at 5, so strengths start between 3.5 and 6.5. With the flat toll of 0.225 the weakest ray
// lasts 15 samples if nothing else ends it first. The changes are added to `updated` for the
// caller to announce.
void ExplosionController::ExcavateSemisphere(const glm::vec3& position,
                                             std::optional<EvolvedBlocks>& updated) {
    if (!IsLoaded(_manager.GetWorld(), Utils::ToV3i(position))) {
        _manager.OnExploded(*this);
        return;
    }
    _position = position;
    _power = 5;
    _isFlamable = false;
    _causer = nullptr;
    std::vector<glm::vec3> rays;
    std::vector<float> intensities;
    BlastRays(5, position, true, rays, intensities);
    for (size_t i = 0; i < rays.size(); ++i) CheckRay(position, rays[i], intensities[i], true);
    ContinueExplosion(true, updated);
}

// Second stage, shared by blasts and portals. It first handles contents and drops cell by cell,
// while the blocks still stand, and then writes each chunk in one batch.
void ExplosionController::ContinueExplosion(bool forPortal, std::optional<EvolvedBlocks>& updated) {
    World& world = _manager.GetWorld();
    auto& services = _manager.GetServices();
    RandomManager& random = _manager.Random();
    // Bodies first, while the blocks about to go still shield them.
    if (!forPortal) CheckEntities();

    struct Cell {
        Vector3i local, world;
        BlockData old;
    };
    // The map finds a chunk's cells, while this list keeps the chunks in the order they were first
    // met; walking the map would go by coordinate instead.
    std::vector<std::pair<int, int>> order;
    std::map<std::pair<int, int>, std::vector<Cell>> byChunk;
    DropManagerBase* drops = services.drops ? services.drops() : nullptr;
    for (size_t i = 0; i < _destroyedBlocksPositions.size(); ++i) {
        const Vector3i& cell = _destroyedBlocksPositions[i];
        if (!IsLoaded(world, cell)) continue;
        // Read afresh, since the cell may have changed while the blast waited for its TNT.
        const BlockData content = world.GetBlock(cell);
        if (services.unregisterTileEntity) {
            // A chest, furnace or frame lets go of what it held, as it does when dug.
            const std::vector<ItemPtr> contents = services.unregisterTileEntity(content, cell);
            if (drops != nullptr)
                for (const ItemPtr& item : contents) drops->DropItem(cell, item);
        }
        if (!forPortal) {
            // The draw runs from 0 to the power and must not exceed 1 / power, so for powers above
            // 1 the chance is 1 / power²: at power 4 a block drops with a chance of 1 in 16.
            const float draw = random.NextFloat() * _power;
            const ItemId id = content.GetItemId();
            if (draw <= 1.0f / _power && id != ItemId::Snow && id != ItemId::Snow_Block &&
                id != ItemId::Leaves && drops != nullptr)
                drops->DropItem(cell, id, content.DecorId(), true, false, nullptr, content.AdditionalData());
        }
        // Clearing the low four bits gives the chunk's origin for negative cells too: x -1 becomes
        // -16.
        const std::pair<int, int> key{cell.x & ~15, cell.z & ~15};
        auto [it, added] = byChunk.try_emplace(key);
        if (added) order.push_back(key);
        it->second.push_back({{cell.x & 15, cell.y, cell.z & 15}, cell, _destroyedBlocks[i]});
    }
    BuildManagerBase* rules = services.building ? services.building() : nullptr;
    for (const auto& key : order) {
        Chunk* chunk = world.GetChunk(key.first, key.second);
        if (chunk == nullptr || chunk->IsCached()) continue;
        const auto& cells = byChunk[key];
        std::vector<Vector3i> local, positions;
        std::vector<BlockData> oldCells, newCells;
        for (const Cell& c : cells) {
            BlockData fresh = BlockDatas::AirBlock;
            // Fire needs a solid top face below it, and then takes half of those cells: 5 to 9 out
            // of 0 to 9.
            if (_isFlamable &&
                world.GetBlock(c.world + Vector3i(0, -1, 0)).GetBlock().IsSolid(Direction::Up) &&
                random.Next(10) >= 5)
                fresh = BlockDatas::FireBlock;
            local.push_back(c.local);
            positions.push_back(c.world);
            oldCells.push_back(c.old);
            newCells.push_back(fresh);
        }
        engine::LogInfo("[ExplosionController] - ContinueExplosion: {}", newCells.size());
        chunk->SetBlock(local, newCells, true);
        // Portal changes are only collected, not announced, and set off no falling checks.
        if (forPortal) {
            for (size_t i = 0; i < positions.size(); ++i)
                World::AddUpdatedBlock(updated, *chunk, positions[i], oldCells[i], newCells[i]);
            continue;
        }
        world.RiseOnBlockChanged(*chunk, positions, oldCells, newCells);
        if (rules == nullptr) continue;
        // The checks wait until the chunk's whole batch is written, so a block above is judged
        // against the finished hole and not a half-made one.
        for (const Vector3i& p : positions) {
            const Vector3i above = p + Vector3i(0, 1, 0);
            if (above.y < Chunk::SIZE_Y)
                rules->CheckFallingBlock(*chunk, {above.x & 15, above.y, above.z & 15}, true);
        }
    }
    // The players hear of the blast once it is done; its cells reach them as block changes.
    if (!forPortal && services.announce) services.announce(_position, _power);
    // Must come last: it clears the marks and gives the controller back to the manager.
    Finish();
}

// Hurts and pushes entities and players within twice the power. It has to run before the blocks
// are written, because `EntityExposure` counts the walls still standing.
void ExplosionController::CheckEntities() {
    const auto& services = _manager.GetServices();
    const World& world = _manager.GetWorld();
    // At power 4 this is 8, which puts the corners 16 cells apart, one chunk's width.
    const float radius = 2 * _power;
    if (services.entities) {
        // Only the columns of the four corners of the reach are searched, each once.
        std::vector<const Chunk*> chunks;
        for (const glm::vec3 corner : {glm::vec3(-radius, 0, -radius), glm::vec3(-radius, 0, radius),
                                       glm::vec3(radius, 0, -radius), glm::vec3(radius, 0, radius)}) {
            const Vector3i cell = Utils::ToV3i(_position + corner);
            const Chunk* chunk = world.GetChunk(cell.x, cell.z);
            if (chunk != nullptr && std::find(chunks.begin(), chunks.end(), chunk) == chunks.end())
                chunks.push_back(chunk);
        }
        // Bodies are gathered before any is hit, so an impact that changes a chunk's entities
        // cannot disturb the search.
        std::vector<Entity*> bodies;
        for (const Chunk* chunk : chunks) {
            for (Entity* entity : services.entities(*chunk)) bodies.push_back(entity);
        }
        for (Entity* entity : bodies) {
            const glm::vec3 d = Utils::ToV3(entity->Position()) - _position;
            // Squared distances save a square root. An entity exactly on the rim is spared, while
            // a player there is still hit.
            if (glm::dot(d, d) >= radius * radius) continue;
            float damage = 0;
            glm::vec3 push(0.0f);
            EntityExposure(world, entity->TrPosition(), _position, damage, push, _power);
            entity->ProduceImpact(damage, push, nullptr, DamageType::Blast, _causer, nullptr);
        }
    }
    if (!services.players) return;
    for (IPlayer* player : services.players()) {
        if (player == nullptr) continue;
        const Vector3i cell = player->CurrentPosWorld();
        const glm::vec3 d = Utils::ToV3(cell) - _position;
        if (glm::dot(d, d) > radius * radius) continue;
        float damage = 0;
        glm::vec3 push(0.0f);
        // Reach was decided by the player's cell, but damage and push use the exact position.
        EntityExposure(_manager.GetWorld(), player->Position(), _position, damage, push, _power);
        player->ProduceImpact(damage, push, DamageType::Blast, _causer);
    }
}

// Gives damage and push through its reference arguments. Impact falls evenly from 1 at the centre
// to 0 at twice the power, reduced by cover. In the open at power 4 and distance 4 it is 0.5, so
// damage is (0.5 + 0.25) x 8 x 4 + 1 = 25.
void ExplosionController::EntityExposure(const World& world, const glm::vec3& entityPosition,
                                         const glm::vec3& eye, float& damage, glm::vec3& propulsion,
                                         float power) {
    propulsion = entityPosition - eye;
    const float length = glm::length(propulsion);
    float exposure = 1;
    // A body exactly at the centre skips the division by its zero distance and gets full damage
    // but no push.
    if (length > 0) {
        const glm::vec3 unit = propulsion / length;
        for (float d = 0; d < length; d += 1) {
            const Vector3i sample = Utils::ToV3i(eye + unit * d);
            if (sample.y < 0 || sample.y >= Chunk::SIZE_Y || !IsLoaded(world, sample)) continue;
            // The line is sampled once per unit, and each solid sample keeps 85 %: two of them
            // leave 0.7225. Samples outside the world or in unloaded chunks give no cover.
            if (world.GetBlock(sample).GetBlock().IsCollider()) exposure *= 0.85f;
        }
    }
    const float impact = exposure * (1 - length / power * 0.5f);
    damage = (impact + impact * impact) * 8 * power + 1;
    // The vector already has the distance as its length. At power 4, a body 2 away in the open has
    // impact 0.75 and is pushed with 2 x 3 = 6, while one 4 away falls to the weaker rule and gets
    // 4 x 0.5 = 2.
    propulsion *= impact > 0.5f ? impact * power : impact;
}

// Everything marked is cleared before the manager is told, so the controller is handed back empty
// and old cells cannot leak into its next explosion.
void ExplosionController::Finish() {
    _destroyedBlocksPositions.clear();
    _destroyedBlocks.clear();
    _marked.clear();
    _destroyedTNTBlocks.clear();
    _tntMarked.clear();
    _hashCodes.clear();
    _frame.Disconnect();
    _waiting = false;
    _manager.OnExploded(*this);
}

}  // namespace vm
