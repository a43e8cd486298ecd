#include "physics/bounds/SurroundingsController.h"

#include "blocks/Block.h"
#include "core/helpers/Conversions.h"
#include "physics/geometry/BlockShapes.h"
#include "world/BlockHelper.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

namespace vm {

SurroundingsController::SurroundingsController(const World& world, const glm::vec3& bodySize)
    : _world(world),
      _surroundSpaceSize(SurroundSpaceSize(bodySize)),
      _moveSurroundSpace(_surroundSpaceSize) {}

Vector3i SurroundingsController::SurroundSpaceSize(const glm::vec3& bodySize) {
    const Vector3i s = Utils::ToV3i(bodySize) + Vector3i(1, 1, 1);
    const int m = std::max(s.x, s.z);
    return {m, s.y, m};
}

void SurroundingsController::UpdateSurroundingBlocks(const Vector3i& feet, const Vector3i& head) {
    _blockPosition = feet;
    _blockHeadPosition = head;
    const Vector3i under = feet + Vector3i(0, -1, 0);
    if (_world.GetChunk(under.x, under.z) != nullptr) {
        _blockUnder = _world.GetBlock(under);
        _blockFeet = _world.GetBlock(feet);
    }
    if (_world.GetChunk(head.x, head.z) != nullptr) _blockHead = _world.GetBlock(head);

    _surroundingBlocks.clear();
    if (_world.GetChunk(feet.x, feet.z) == nullptr) return;
    const Vector3i& size = _surroundSpaceSize;
    for (int i = -size.x; i <= size.x; ++i)
        for (int j = -size.y; j <= size.y; ++j)
            for (int k = -size.z; k <= size.z; ++k) {
                const Vector3i w = feet + Vector3i(i, j, k);
                const BlockData value = _world.GetBlock(w);
                const ItemId id = value.GetItemId();
                if (id == ItemId::Air || id == ItemId::Void) continue;
                _surroundingBlocks.emplace_back(w, value, IsMovementCollider({i, j, k}, value),
                                                w == head || w == feet, &_world);
            }
}

bool SurroundingsController::IsMovementCollider(const Vector3i& offset, const BlockData& value) const {
    if (std::abs(offset.x) > _moveSurroundSpace.x || offset.y < kLowestColliderOffset ||
        offset.y > _moveSurroundSpace.y || std::abs(offset.z) > _moveSurroundSpace.z)
        return false;
    bool custom = false;
    const bool collider = BlockHelper::IsCustomCollider(_world, _blockPosition + offset, custom)
                              ? custom
                              : value.GetBlock().IsCollider();
    return collider || (_boatMode && BlockShapes::IsWater(value));
}

}  // namespace vm
