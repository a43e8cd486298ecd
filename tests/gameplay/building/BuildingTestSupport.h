#pragma once

#include "blocks/BlockDatas.h"
#include "gameplay/building/BuildManager.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/items/Item.h"
#include "players/IPlayer.h"
#include "support/PlayerParts.h"
#include "world/WorldFixture.h"

namespace vm::test {

/// The top layer of the stone floor; air above it.
constexpr int kFloor = 10;

/// A player standing on the floor at a column, who may write cells.
struct PlayerOnFloor final : vm::test::PlayerParts {
    glm::vec3 centre{0.0f, kFloor + 0.5f + 0.9f + 0.001f, 0.0f};
    bool creative = false;
    bool canWrite = true;
    glm::vec3 Position() const override { return centre; }
    Vector3i CurrentPosWorld() const override { return Vector3i(centre.x, centre.y - 0.4f, centre.z); }
    glm::vec3 HeadPosition() const override { return centre + glm::vec3(0, 0.72f, 0); }
    Box BodyBox() const override { return Box::Around(centre, {0.6f, 1.8f, 0.6f}); }
    bool IsCanWrite() const override { return canWrite; }
    bool IsCreative() const override { return creative; }
};

/// A stack of one of the kind, as held in the hand.
inline ItemPtr HeldStack(ItemId id, bool isBlock = true) {
    return std::make_shared<Item>(1, id, 0, isBlock);
}
/// What a tap with one of the kind in hand tells the build input.
inline HeldItem Holding(ItemId id, bool isBlock = true) {
    HeldItem held{id, 0, isBlock};
    held.Stack = HeldStack(id, isBlock);
    return held;
}

/// One column of stone up to the floor, the building rules over it and a player standing on it.
struct StoneFloor {
    WorldFixture fixture{[](int, int y, int) { return y <= kFloor ? Stone() : BlockDatas::AirBlock; }, 1};
    BuildManagerBase rules{fixture.world};
    PlayerOnFloor player;
};

}  // namespace vm::test
