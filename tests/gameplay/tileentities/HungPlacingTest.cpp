#include "blocks/BlockDatas.h"
#include "gameplay/tileentities/ItemFrame.h"
#include "gameplay/tileentities/Sign.h"
#include "world/BlockHelper.h"

#include <gtest/gtest.h>

#include "TileEntityTestSupport.h"

namespace vm {
namespace {

/// Signs and frames put into a stone floor's world through their registries, with the world's
/// sign-built event (which opens the text window) heard.
struct HangingFloor : test::TileWorld {
    HangingFloor() {
        _hook = fixture.world.BuildSign.Subscribe([this](Chunk& chunk, Vector3i p) {
            asked.push_back(Vector3i(chunk.Origin().x + p.x, p.y, chunk.Origin().z + p.z));
        });
    }
    /// A sign into `wp` on the block in `buildDirection` from it.
    bool Build(const Vector3i& wp, Direction buildDirection, Direction facing = Direction::South) {
        updated.reset();
        const bool built =
            tiles.GetSignManager().BuildSign(Cell(wp), wp, facing, buildDirection, updated, player);
        RunQueue();
        return built;
    }

    /// A frame into `wp` on the block in `buildDirection` from it, facing away from that block.
    bool Hang(const Vector3i& wp, Direction buildDirection) {
        updated.reset();
        return tiles.GetItemFrameManager().BuildItemFrame(
            Cell(wp), wp, BlockHelper::GetOppositeDirection(buildDirection), buildDirection, updated);
    }

    std::vector<Vector3i> asked;
    std::optional<EvolvedBlocks> updated;

  private:
    engine::Connection _hook;
};

constexpr int kY = test::kGround + 1;

TEST(SignPlacingTest, SignsStandOnTopsHangOnWallsAndStackOnlyWhereThereIsRoom) {
    HangingFloor f;
    const Vector3i top(3, kY, 6);
    ASSERT_TRUE(f.Build(top, Direction::Down, Direction::South));
    EXPECT_EQ(f.Cell(top).GetItemId(), ItemId::Standing_Sign);
    EXPECT_EQ(f.Cell(top).FaceDirection(), Direction::South);
    EXPECT_EQ(f.Cell(top).OverlayDirection(), Direction::Down);
    // The cell is handed back in the batch, as it was and as it is, and the sign is registered blank.
    ASSERT_TRUE(f.updated);
    const UpdatedBlocks& cells = f.updated->Blocks.begin()->second;
    EXPECT_EQ(cells.WorldPositions, std::vector<Vector3i>{top});
    EXPECT_EQ(cells.OldBlocks.front().GetItemId(), ItemId::Air);
    EXPECT_EQ(cells.NewBlocks.front().GetItemId(), ItemId::Standing_Sign);
    EXPECT_TRUE(f.tiles.GetSignManager().GetSign(top));
    // On the east face of a stone block it hangs facing east, away from the wall.
    const Vector3i wall(6, kY, 6);
    f.Put(wall, BlockData(ItemId::Stone, 0));
    ASSERT_TRUE(f.Build(wall + Vector3i(1, 0, 0), Direction::West));
    const BlockData hung = f.Cell(wall + Vector3i(1, 0, 0));
    EXPECT_EQ(hung.GetItemId(), ItemId::Wall_Sign);
    EXPECT_EQ(hung.FaceDirection(), Direction::East);
    EXPECT_EQ(hung.AdditionalData(), 4);
    EXPECT_EQ(f.asked, (std::vector<Vector3i>{top, wall + Vector3i(1, 0, 0)}));
    // Stood into the cell of a standing sign, a sign goes on top of it and the one below stays as it
    // was. With a sign above as well, or a block, there is no room.
    ASSERT_TRUE(f.Build(top, Direction::Down, Direction::East));
    EXPECT_EQ(f.Cell(top).FaceDirection(), Direction::South);
    EXPECT_EQ(f.Cell(top + Vector3i(0, 1, 0)).GetItemId(), ItemId::Standing_Sign);
    EXPECT_EQ(f.Cell(top + Vector3i(0, 1, 0)).FaceDirection(), Direction::East);
    EXPECT_EQ(f.asked.back(), top + Vector3i(0, 1, 0));
    EXPECT_FALSE(f.Build(top, Direction::Down));
    const Vector3i roofed(4, kY, 6);
    ASSERT_TRUE(f.Build(roofed, Direction::Down));
    f.Put(roofed + Vector3i(0, 1, 0), BlockData(ItemId::Stone, 0));
    EXPECT_FALSE(f.Build(roofed, Direction::Down));
    EXPECT_EQ(f.Cell(roofed).GetItemId(), ItemId::Standing_Sign);
    EXPECT_EQ(f.asked.size(), 4u);
}

// The network's text fixes a blank sign and frees it; its column is saved whether or not a sign took it.
TEST(SignPlacingTest, ATextFromTheNetworkSetsOnlyABlankSignAndAlwaysSavesItsColumn) {
    HangingFloor f;
    const Vector3i top(3, kY, 6);
    ASSERT_TRUE(f.Build(top, Direction::Down));
    auto sign = f.tiles.GetSignManager().GetSign(top);
    ASSERT_TRUE(sign);
    ASSERT_TRUE(sign->Lock(&f.player));
    Chunk* column = f.fixture.world.GetChunk(top.x, top.z);
    for (const char* text : {"  first words ", "second words"}) {
        column->TakeChanged();
        f.tiles.GetSignManager().UpdateSignText(top, text);
        EXPECT_TRUE(column->IsChanged()) << text;
        EXPECT_EQ(sign->Text(), "first words");
        EXPECT_EQ(sign->InteractPlayer(), nullptr);
    }
    const Vector3i bare(5, kY, 6);
    column->TakeChanged();
    f.tiles.GetSignManager().UpdateSignText(bare, "nobody's");
    EXPECT_TRUE(column->IsChanged());
    EXPECT_FALSE(f.tiles.GetSignManager().GetEntity(bare));
}

TEST(SignPlacingTest, RefusedPlacesChangeNothing) {
    HangingFloor f;
    const Vector3i signCell(8, kY, 8);
    f.Put(signCell, BlockData(ItemId::Standing_Sign, 0));
    f.Put(Vector3i(9, kY, 10), BlockData(ItemId::Stone, 0));
    f.Put(Vector3i(10, kY, 10), BlockData(ItemId::Oak_fence_gate, 0));
    f.Put(Vector3i(6, kY + 2, 8), BlockData(ItemId::Stone, 0));
    struct Case {
        const char* what;
        Vector3i wp;
        Direction buildDirection;
    };
    for (const Case& c : {Case{"a wall sign into a sign's cell", signCell, Direction::West},
                          Case{"into a solid block", Vector3i(9, kY, 10), Direction::Down},
                          Case{"on a fence gate", Vector3i(11, kY, 10), Direction::West},
                          Case{"under a ceiling", Vector3i(6, kY + 1, 8), Direction::Up}}) {
        const BlockData before = f.Cell(c.wp);
        EXPECT_FALSE(f.Build(c.wp, c.buildDirection)) << c.what;
        EXPECT_EQ(f.Cell(c.wp).GetItemId(), before.GetItemId()) << c.what;
        EXPECT_FALSE(f.updated) << c.what;
    }
    EXPECT_TRUE(f.asked.empty());
}

TEST(ItemFramePlacingTest, AFrameHangsOnTheSideOfASolidBlockFacingAwayFromItAndNeverOnATopOrGlass) {
    HangingFloor f;
    // On the north face of a stone block (build direction South) it faces north, against the stone.
    const Vector3i wall(6, kY, 6);
    f.Put(wall, BlockData(ItemId::Stone, 0));
    const Vector3i onWall = wall + Vector3i(0, 0, 1);
    ASSERT_TRUE(f.Hang(onWall, Direction::South));
    const BlockData frame = f.Cell(onWall);
    EXPECT_EQ(frame.GetItemId(), ItemId::Item_Frame);
    EXPECT_EQ(frame.FaceDirection(), Direction::North);
    EXPECT_EQ(frame.OverlayDirection(), Direction::South);
    EXPECT_EQ(frame.AdditionalData(), 2);
    ASSERT_TRUE(f.updated);
    const UpdatedBlocks& cells = f.updated->Blocks.begin()->second;
    EXPECT_EQ(cells.WorldPositions, std::vector<Vector3i>{onWall});
    EXPECT_EQ(cells.NewBlocks.front().GetItemId(), ItemId::Item_Frame);
    EXPECT_TRUE(std::dynamic_pointer_cast<ItemFrame>(f.tiles.GetItemFrameManager().GetEntity(onWall)));

    f.Put(Vector3i(6, kY, 8), BlockData(ItemId::Glass, 0));
    f.Put(Vector3i(8, kY, 8), BlockData(ItemId::Glass_Pane, 0));
    f.Put(Vector3i(10, kY, 8), BlockData(ItemId::Torch, 0));
    f.Put(wall - Vector3i(1, 0, 0), BlockData(ItemId::Stone, 0));
    struct Case {
        const char* what;
        Vector3i wp;
        Direction buildDirection;
    };
    for (const Case& c : {Case{"on a top", wall + Vector3i(0, 1, 0), Direction::Down},
                          Case{"under a bottom", Vector3i(6, kY + 3, 6), Direction::Up},
                          Case{"on glass", Vector3i(6, kY, 9), Direction::South},
                          Case{"on a glass pane", Vector3i(8, kY, 9), Direction::South},
                          Case{"on what is not solid", Vector3i(10, kY, 9), Direction::South},
                          Case{"into a solid block", wall, Direction::West}}) {
        const BlockData before = f.Cell(c.wp);
        EXPECT_FALSE(f.Hang(c.wp, c.buildDirection)) << c.what;
        EXPECT_EQ(f.Cell(c.wp).GetItemId(), before.GetItemId()) << c.what;
        EXPECT_FALSE(f.updated) << c.what;
        EXPECT_FALSE(f.tiles.GetItemFrameManager().GetEntity(c.wp)) << c.what;
    }
}

}  // namespace
}  // namespace vm
