#include "gameplay/building/BuildManagerBase.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/drops/DropManager.h"
#include "physics/BlockPicker.h"
#include "physics/BlockShapes.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

bool BuildManagerBase::IsReplaceable(const BlockData& cell) const {
    const ItemId id = cell.GetItemId();
    if (id == ItemId::Air) return true;
    const BlockType type = cell.GetBlock().GetBlockType();
    return type == BlockType::Liquid ||
           (type == BlockType::Cross && !cell.GetBlock().IsCollider() && id != ItemId::Sapling);
}

NetBuildResult BuildManagerBase::Build(const BlockHit& hit, const IPlayer& player,
                                       Direction /*lookDirection*/, Direction oppositeDirection,
                                       ItemId itemId, std::uint8_t decorId, bool isBlock) {
    if (!player.IsCanWrite() || itemId == ItemId::Void || itemId == ItemId::Air || !isBlock) return {};
    const Vector3i target = hit.Adjacent();
    NetBuildResult result{false, target, _world.GetBlock(target)};
    if (target.y < 0 || target.y > kHighestBuildY) return result;
    if (!IsReplaceable(result.Block)) return result;
    const Vector3i feet = player.CurrentPosWorld();
    if (target.x == feet.x && target.z == feet.z && (target.y == feet.y || target.y == feet.y + 1))
        return result;

    // Blocks face the player who placed them.
    const BlockData placed(itemId, decorId, oppositeDirection);
    if (auto box = BlockShapes::Collision(placed, target); box && box->Overlaps(player.BodyBox()))
        return result;
    if (!Write(target, placed)) return result;
    return {true, target, placed};
}

bool BuildManagerBase::Dig(const Vector3i& cell, const IPlayer& player) {
    if (!player.IsCanWrite()) return false;
    const BlockData old = _world.GetBlock(cell);
    const ItemId id = old.GetItemId();
    if (id == ItemId::Air || id == ItemId::Void || id == ItemId::Flowing_Water ||
        id == ItemId::Flowing_Lava || id == ItemId::Portal) {
        return false;
    }
    if (!old.GetBlock().IsDestroyable() && !player.IsCreative()) return false;
    if (ServiceLocatorInstance* services = ServiceLocator::Instance(); services && services->DropManager())
        services->DropManager()->DropBlockLoot(cell, old, &player);
    const bool fence =
        id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence || id == ItemId::Cobblestone_Wall;
    if (fence) {
        Chunk* chunk = _world.GetChunk(cell.x, cell.z);
        if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
        // The dug cell alone is announced; its neighbours' arms are redrawn with their chunklets.
        RemoveFence(cell);
        _world.RiseOnBlockChanged(*chunk, {cell}, {old}, {BlockDatas::AirBlock});
    } else if (!Write(cell, BlockDatas::AirBlock)) {
        return false;
    }
    if (Chunk* chunk = _world.GetChunk(cell.x, cell.z)) {
        if (!fence) CheckFallingBlock(*chunk, {cell.x & 15, cell.y + 1, cell.z & 15}, true);
        if (id == ItemId::Wood && old.DecorId() == 3) CheckAndRemoveCocoa(cell);
        CheckAndRemoveFire(cell);
    }
    return true;
}

bool BuildManagerBase::Write(const Vector3i& cell, const BlockData& block) {
    if (cell.y < 0 || cell.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = _world.GetChunk(cell.x, cell.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    const BlockData old = chunk->GetBlock(cell.x & 15, cell.y, cell.z & 15);
    chunk->SetBlock(cell.x & 15, cell.y, cell.z & 15, block, true);
    // Announced so that what watches cells (flowing liquids, the host's journal) sees the change.
    _world.RiseOnBlockChanged(*chunk, {cell}, {old}, {block});
    return true;
}

}  // namespace vm
