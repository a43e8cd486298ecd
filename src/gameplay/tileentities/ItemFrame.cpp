/*
 * Keeps the item and turn of a frame hung on a wall, and the pooled view that shows them. Stored
 * state changes at once under `StateLock`, while view work runs on the main thread, directly or
 * through the world's queue. An assigned item travels from `AssignItem` through `SetItemGo` to
 * `ShowItem`, which takes a view from the pool, and `Clear` hands it back. The manager writes the
 * frame's cell and registers the entity for it.
 */
#include "gameplay/tileentities/ItemFrame.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/pool/PoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "gameplay/drops/ItemGO.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/gtc/quaternion.hpp>

#include <mutex>
#include <utility>

namespace vm {

namespace {

World* FrameWorld() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->World() : nullptr;
}

/// Runs a step that touches the view now on the main thread, or queues it there from another.
void FrameStepOnMainThread(const std::weak_ptr<ItemFrame>& weak, void (ItemFrame::*step)()) {
    // On the main thread the step has finished when this returns; from a worker it runs later, and
    // without a world it is dropped.
    if (ThreadProcessor::IsInMainThread()) {
        if (auto frame = weak.lock()) (frame.get()->*step)();
        return;
    }
    if (World* world = FrameWorld()) {
        // The weak pointer keeps queued work from prolonging the frame's life: a frame gone by
        // then is skipped.
        world->QueueOnMainThread([weak, step] {
            if (auto frame = weak.lock()) (frame.get()->*step)();
        });
    }
}

}  // namespace

ItemPtr ItemFrame::GetItem() const {
    std::lock_guard lock(StateLock());
    return _item;
}

void ItemFrame::AssignItem(ItemPtr item) {
    // Read before the move below, which leaves `item` null.
    const bool empty = !item;
    {
        // The lock ends with this block, since it is a leaf and the steps after it read cells or
        // queue work.
        std::lock_guard lock(StateLock());
        _item = std::move(item);
        if (empty) _itemRotation = 0;
    }
    if (empty) {
        FrameStepOnMainThread(weak_from_this(), &ItemFrame::Clear);
        return;
    }
    World* world = FrameWorld();
    // A frame still being built from a blueprint shows nothing yet: building it hangs the item.
    if (world != nullptr && !world->GetBlock(_worldPos).IsBlueprint()) SetItemGo();
}

void ItemFrame::SetItem(const ItemPtr& item) {
    if (!item) {
        AssignItem(nullptr);
        return;
    }
    // The caller's stack keeps its count, because only the clone is cut down to one.
    ItemPtr one = item->Clone();
    one->SetStackCount(1);
    AssignItem(std::move(one));
}

void ItemFrame::Init(int rotation, ItemPtr item) {
    // The turn goes first because assigning no item resets it: a stored turn of 3 without an item
    // comes back as 0.
    SetItemRotation(rotation);
    AssignItem(std::move(item));
}

void ItemFrame::SetItemRotation(int rotation) {
    std::lock_guard lock(StateLock());
    // Keeps the turn within 0 to 7, so 9 becomes 1 and -1 becomes 7.
    _itemRotation = rotation & 7;
}

void ItemFrame::IncreaseRotation() {
    {
        std::lock_guard lock(StateLock());
        // Eight steps of 45° make a full circle, so 7 is followed by 0.
        _itemRotation = _itemRotation >= 7 ? 0 : _itemRotation + 1;
    }
    FrameStepOnMainThread(weak_from_this(), &ItemFrame::UpdateRotation);
}

// Queues even when called on the main thread, so the view is not there yet on return. A frame that
// no shared pointer owns has an expired weak pointer and asks for nothing.
void ItemFrame::SetItemGo() {
    std::weak_ptr<ItemFrame> weak = weak_from_this();
    World* world = FrameWorld();
    if (world == nullptr || weak.expired()) return;
    world->QueueOnMainThread([weak] {
        if (auto frame = weak.lock()) frame->ShowItem();
    });
}

void ItemFrame::ShowItem() {
    const ItemPtr item = GetItem();
    World* world = FrameWorld();
    // Checked when the queued call runs, as the frame may have been emptied or unregistered since
    // the request.
    if (_unregistered || !item || world == nullptr) return;
    const BlockData cell = world->GetBlock(_worldPos);
    if (cell.IsBlueprint()) return;
    // A new stack in the frame takes a new view: the old one goes back first.
    Clear();
    IServiceLocator* services = ServiceLocator::Instance();
    IPoolManager* pools = services ? services->PoolManager() : nullptr;
    ItemGO* go = pools ? pools->GetItemGO() : nullptr;
    if (go == nullptr) return;
    // Remembered so that later turns need not read the cell again.
    _face = cell.FaceDirection();
    go->Init(glm::vec3(_worldPos.x, _worldPos.y, _worldPos.z) + GetPositionOffset(_face), *item, false, true);
    _stage = &go->GetStage();
    // The view is kept by id and looked up in its stage at each use, so a destroyed object
    // resolves to nothing instead of leaving a dangling pointer.
    _itemGo = go->Object().Id();
    UpdateRotation();
}

ItemGO* ItemFrame::ItemGo() const {
    if (!_itemGo || _stage == nullptr) return nullptr;
    engine::SceneObject* object = _stage->Resolve(_itemGo);
    auto* go = object ? object->GetComponent<ItemGO>() : nullptr;
    // A view already back in the pool no longer counts as this frame's.
    return go && !go->IsCached ? go : nullptr;
}

void ItemFrame::UpdateRotation() {
    ItemGO* go = ItemGo();
    if (go == nullptr) return;
    // `GetRotation` answers degrees, while the quaternion is built from radians.
    go->Object().GetTransform().SetLocalRotation(glm::quat(glm::radians(GetRotation(_face))));
    _shownTurn = ItemRotation();
}

float ItemFrame::ShownTurn() const {
    return ItemGo() != nullptr ? 45.0f * static_cast<float>(_shownTurn) : -1.0f;
}

void ItemFrame::Clear() {
    // The view is looked up before the stage and id are reset, since the lookup needs both. A
    // second call finds nothing and changes nothing.
    if (ItemGO* go = ItemGo()) go->Dispose();
    _stage = nullptr;
    _itemGo = {};
    _shownTurn = -1;
}

void ItemFrame::OnUnregistered() {
    // Set before clearing, so that a `ShowItem` still in the queue cannot take a new view for a
    // removed frame.
    _unregistered = true;
    Clear();
}

glm::vec3 ItemFrame::GetPositionOffset(Direction dir) {
    switch (dir) {
        case Direction::South:
            return {0, 0, 0.4375f};
        case Direction::East:
            return {-0.4375f, 0, 0};
        case Direction::North:
            return {0, 0, -0.4375f};
        case Direction::West:
            return {0.4375f, 0, 0};
        default:
            return {0, 0, 0};
    }
}

// South and West count the angle down and the other two count it up: turn 2 gives 270 for South
// and 90 for North. Turn 0 gives 360 for South, the same pose as 0.
glm::vec3 ItemFrame::GetRotation(Direction dir, int turn) {
    const float r = 45.0f * static_cast<float>(turn);
    switch (dir) {
        case Direction::South:
            return {0, 0, 360.0f - r};
        case Direction::East:
            return {0, 90, r};
        case Direction::North:
            return {0, 0, r};
        case Direction::West:
            return {0, 90, 360.0f - r};
        default:
            return {0, 0, 0};
    }
}

std::shared_ptr<ITileEntity> ItemFrameManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed = BaseTileEntityManager::UnregisterEntity(worldPos);
    // An entity of another kind, or none, is returned without this step.
    if (auto frame = std::dynamic_pointer_cast<ItemFrame>(removed)) frame->OnUnregistered();
    return removed;
}

bool ItemFrameManager::RegisterEntity(const Vector3i& worldPos) {
    return RegisterEntity(std::make_shared<ItemFrame>(worldPos), worldPos);
}

bool ItemFrameManager::BuildItemFrame(const BlockData& currentBlock, const Vector3i& wp,
                                      Direction faceDirection, Direction buildDirection,
                                      std::optional<EvolvedBlocks>& updated) {
    // The cell that takes the frame must not be solid itself, and frames hang only on sides, not
    // on floors or ceilings.
    if (_world == nullptr || buildDirection == Direction::Up || buildDirection == Direction::Down ||
        currentBlock.GetBlock().IsCollider())
        return false;
    const Vector3i step = DirectionOffset(buildDirection);
    if (step == Vector3i::Zero) return false;
    const BlockData wall = _world->GetBlock(wp + step);
    if (!wall.GetBlock().IsCollider() || wall.GetItemId() == ItemId::Glass ||
        wall.GetItemId() == ItemId::Glass_Pane)
        return false;
    // Each refusal comes before the first write, so false leaves the cell, `updated` and the
    // registry as they were.
    if (wp.y < 0 || wp.y >= Chunk::SIZE_Y) return false;
    Chunk* chunk = _world->GetChunk(wp.x, wp.z);
    if (chunk == nullptr || chunk->IsCached() || !chunk->IsBiomeInited()) return false;
    const BlockData frame(ItemId::Item_Frame, 0, faceDirection, 1, 1, buildDirection,
                          static_cast<std::uint8_t>(BlockHelper::AddDirectionToByte(0, faceDirection)));
    // The mask turns world coordinates into chunk ones, also below zero: 17 becomes 1 and -1
    // becomes 15.
    chunk->SetBlock(wp.x & 15, wp.y, wp.z & 15, frame, true);
    World::AddUpdatedBlock(updated, *chunk, wp, currentBlock, frame);
    RegisterEntity(wp);
    return true;
}

}  // namespace vm
