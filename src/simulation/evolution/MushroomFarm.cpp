/*
 * Two cooperating parts decide where mushrooms live: a controller that judges light and ground,
 * and a random-tick strategy that spreads them. When a cell's light is set, the controller
 * re-checks a mushroom there and removes it if it can no longer stay. The strategy picks one
 * random cell near a mushroom and asks the same controller, through the shared context, whether a
 * new one may stand there. Removal announces its own change, whereas spreading returns a batch for
 * the caller to announce.
 */
#include "simulation/evolution/MushroomFarm.h"

#include <cmath>
#include <vector>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/items/Item.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"

namespace vm {

MushroomController::MushroomController(World& world, std::function<void(std::function<void()>)> onMainThread,
                                       std::function<DropManagerBase*()> drops)
    : _world(world), _onMainThread(std::move(onMainThread)), _drops(std::move(drops)) {}

void MushroomController::LightChanged(Chunk& chunk, const Vector3i& inChunkPos) {
    // The readiness test matters here: `IsLinghtingLevelSuitable` answers false while light is not
    // ready, so checking a mushroom at that stage would remove it.
    if (chunk.LightProcessor().IsReady()) CheckMushroom(chunk, inChunkPos);
}

bool MushroomController::IsLinghtingLevelSuitable(const Chunk& chunk, const Vector3i& p) const {
    if (!chunk.LightProcessor().IsReady()) return false;
    // The sky counts in full daylight: a mushroom wants shade as well as no lamp beside it.
    return BlockHelper::GetBlockLight(chunk, p) <= _maxLightLevel;
}

bool MushroomController::IsBlockUnderMushroomSuitable(const BlockData& block) {
    const Block& kind = block.GetBlock();
    const ItemId id = block.GetItemId();
    // The height is compared with a tolerance because it is a float; a block 0.5 high fails, one
    // of 0.995 passes.
    return std::abs(block.Height() - 1.0f) < 0.01f && !kind.IsTransparent() && kind.IsCollider() &&
           kind.IsCube() && id != ItemId::Snow && id != ItemId::Snow_Block;
}

bool MushroomController::CanMushroomStayHere(const Chunk& chunk, const Vector3i& p,
                                             const BlockData& under) const {
    return IsLinghtingLevelSuitable(chunk, p) && IsBlockUnderMushroomSuitable(under);
}

// Stricter than `CanMushroomStayHere` by one condition: the cell must be air, so spreading cannot
// overwrite a plant or another mushroom.
bool MushroomController::CanSetMushroom(const Chunk& chunk, const Vector3i& p, const BlockData& under) const {
    return IsLinghtingLevelSuitable(chunk, p) && chunk.GetBlock(p).GetItemId() == ItemId::Air &&
           IsBlockUnderMushroomSuitable(under);
}

void MushroomController::CheckMushroom(Chunk& chunk, const Vector3i& p) {
    const BlockData cell = chunk.GetBlock(p);
    if (!IsMushroom(cell.GetItemId())) return;
    const Vector3i wp{chunk.Origin().x + p.x, p.y, chunk.Origin().z + p.z};
    if (CanMushroomStayHere(chunk, p, _world.GetBlock(wp + Vector3i(0, -1, 0)))) return;
    // Once this write is done, the copy in `cell` is what still tells the kind and variant, which
    // both the announcement and the drop need.
    chunk.SetBlock(p, BlockDatas::AirBlock, true);
    // Announced, so that joined players and the cells' listeners see the mushroom go.
    _world.RiseOnBlockChanged(chunk, {wp}, {cell}, {BlockDatas::AirBlock});
    if (!_onMainThread) return;
    // The task captures copies and not `this`, so it does not depend on the controller still
    // existing when it runs. The drop manager is fetched at that time as well.
    _onMainThread([drops = _drops, wp, cell] {
        if (DropManagerBase* d = drops ? drops() : nullptr)
            d->DropItem(wp, std::make_shared<Item>(1, cell.GetItemId(), cell.DecorId()));
    });
}

Evolved MushroomFarm::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData cell = chunk.GetBlock(position);
    if (!MushroomController::IsMushroom(cell.GetItemId())) return std::nullopt;
    return MushroomFarming({chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z},
                           cell.GetItemId());
}

Evolved MushroomFarm::MushroomFarming(const Vector3i& wp, ItemId id) {
    const Vector3i target = GetPositionToSpread(wp);
    if (target == Vector3i::Undefined) return std::nullopt;
    // The target can lie across a chunk border, so its chunk is looked up from the world cell
    // instead of reusing the one being ticked.
    Chunk* at = GetWorld().GetChunk(target.x, target.z);
    if (at == nullptr) return std::nullopt;
    const Vector3i local{target.x & 15, target.y, target.z & 15};
    const BlockData old = at->GetBlock(local);
    const BlockData mushroom(id, 0);
    // Recorded, so that the pass announces the new mushroom like any other grown plant.
    Evolved batch;
    WriteAndRecord(batch, target, old, mushroom);
    return batch;
}

// Returns the chosen world cell, or `Undefined` for no spread this tick. With all chunks loaded
// there are 5 x 3 x 5 - 1 = 74 candidates, suitable or not. A single good cell on the mushroom's
// level is therefore hit with a chance of 1/74 x 0.25, about 0.3 % a tick.
Vector3i MushroomFarm::GetPositionToSpread(const Vector3i& wp) const {
    const World& world = GetWorld();
    std::vector<Vector3i> cells;
    int crowd = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dz = -2; dz <= 2; ++dz) {
                if (dx == 0 && dy == 0 && dz == 0) continue;
                const Vector3i p = wp + Vector3i(dx, dy, dz);
                // Cells in unloaded chunks are neither candidates nor counted in the crowd.
                if (world.GetChunk(p.x, p.z) == nullptr) continue;
                cells.push_back(p);
                if (MushroomController::IsMushroom(world.GetBlock(p).GetItemId())) ++crowd;
            }
        }
    }
    if (cells.empty()) return Vector3i::Undefined;
    // The pick is drawn before the crowd test, so a crowded mushroom uses up a random number too;
    // swapping the two would shift the sequence for later draws.
    const Vector3i picked = cells[static_cast<size_t>(_context.random.Next(static_cast<int>(cells.size())))];
    // Five neighbours still allow spreading, the sixth stops it.
    if (crowd > 5) return Vector3i::Undefined;
    const float chance = GetMushroomSpreadChance(picked, wp);
    // A refused cell comes back as -1 and fails the first test, so no second number is drawn for
    // it.
    if (chance > 0 && chance > _context.random.NextFloat()) return picked;
    return Vector3i::Undefined;
}

float MushroomFarm::GetMushroomSpreadChance(const Vector3i& spreadWp, const Vector3i& mushroomWp) const {
    // The height is checked before the chunk is read, since a mushroom at the top or bottom of the
    // world can pick a cell outside it. Without a controller in the context nothing spreads.
    if (spreadWp.y < 0 || spreadWp.y >= Chunk::SIZE_Y || _context.mushrooms == nullptr) return -1;
    const Chunk* chunk = GetWorld().GetChunk(spreadWp.x, spreadWp.z);
    if (chunk == nullptr) return -1;
    const BlockData under = GetWorld().GetBlock(spreadWp + Vector3i(0, -1, 0));
    if (!_context.mushrooms->CanSetMushroom(*chunk, {spreadWp.x & 15, spreadWp.y, spreadWp.z & 15}, under))
        return -1;
    return spreadWp.y == mushroomWp.y ? _maxChance : _minChance;
}

}  // namespace vm
