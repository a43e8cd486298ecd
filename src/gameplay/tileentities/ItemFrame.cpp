#include "gameplay/tileentities/ItemFrame.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <mutex>
#include <utility>

namespace vm {

ItemPtr ItemFrame::GetItem() const {
    std::lock_guard lock(StateLock());
    return _item;
}

void ItemFrame::SetItem(const ItemPtr& item) {
    std::lock_guard lock(StateLock());
    if (!item) {
        _item.reset();
        _itemRotation = 0;
        return;
    }
    _item = item->Clone();
    _item->SetStackCount(1);
}

void ItemFrame::Init(int rotation, ItemPtr item) {
    std::lock_guard lock(StateLock());
    _itemRotation = rotation & 7;
    _item = std::move(item);
}

void ItemFrame::IncreaseRotation() {
    std::lock_guard lock(StateLock());
    _itemRotation = _itemRotation >= 7 ? 0 : _itemRotation + 1;
}

bool ItemFrameManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(std::make_shared<ItemFrame>(worldPos), worldPos);
}

bool ItemFrameManager::BuildItemFrame(const BlockData& currentBlock, const Vector3i& wp,
                                      Direction faceDirection, Direction buildDirection,
                                      std::optional<EvolvedBlocks>& updated) {
    if (_world == nullptr || buildDirection == Direction::Up || buildDirection == Direction::Down ||
        currentBlock.GetBlock().IsCollider())
        return false;
    const Vector3i step = DirectionOffset(buildDirection);
    if (step == Vector3i::Zero) return false;
    const BlockData wall = _world->GetBlock(wp + step);
    if (!wall.GetBlock().IsCollider() || wall.GetItemId() == ItemId::Glass ||
        wall.GetItemId() == ItemId::Glass_Pane)
        return false;
    if (wp.y < 0 || wp.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = _world->GetChunk(wp.x, wp.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    const BlockData frame(ItemId::Item_Frame, 0, faceDirection, 1, 1, buildDirection,
                          static_cast<std::uint8_t>(BlockHelper::AddDirectionToByte(0, faceDirection)));
    chunk->SetBlock(wp.x & 15, wp.y, wp.z & 15, frame, true);
    World::AddUpdatedBlock(updated, *chunk, wp, currentBlock, frame);
    RegisterEntity(wp);
    return true;
}

}  // namespace vm
