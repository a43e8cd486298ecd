#include "core/sprites/SpriteManager.h"

#include "core/io/FileWrite.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

namespace vm {
namespace {

class SmallAtlases : public ::testing::Test {
  protected:
    SmallAtlases() {
        engine::Image image(64, 32);
        engine::SavePng((folder / "items.png").string(), image);
        engine::SavePng((folder / "clouds.png").string(), image);
        EXPECT_TRUE(WriteFileAtomically(folder / "items.json", R"({"texture": "items.png", "size": [64, 32],
            "sprites": {"1": [0, 0, 16, 16], "35_3": [16, 0, 16, 16], "50_0": [32, 0, 16, 16]}})"));
        EXPECT_TRUE(WriteFileAtomically(folder / "clouds.json", R"({"texture": "clouds.png", "size": [64, 32],
            "sprites": {"cloud07": [0, 0, 32, 32], "cloud12": [32, 0, 32, 32]}})"));
    }
    const test::TempFolder made{"vellmark-sprites"};
    const std::filesystem::path& folder = made.Path();
};

TEST_F(SmallAtlases, FindItemIconsByNumberAndVariant) {
    SpriteManager sprites(folder);
    const Sprite* stone = sprites.GetItemIcon(ItemId::Stone, 0);
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->Rect, glm::ivec4(0, 0, 16, 16));
    EXPECT_FLOAT_EQ(stone->UvMax.x, 0.25f);
    EXPECT_FLOAT_EQ(stone->UvMax.y, 0.5f);
    EXPECT_NE(sprites.GetItemIcon(ItemId::Wool, 3), nullptr);
    EXPECT_EQ(sprites.GetItemIcon(ItemId::Stone, 3), nullptr);  // only under "1_3"
    EXPECT_NE(sprites.GetItemIcon(ItemId::Torch, 0), nullptr);  // found as "50_0"
    EXPECT_EQ(sprites.GetCloudSprite(7)->Name, "cloud07");
    EXPECT_EQ(sprites.GetCloudSprite(12)->Name, "cloud12");
    EXPECT_EQ(sprites.GetCloudSprite(3), nullptr);
}

TEST_F(SmallAtlases, ADamagedIndexGivesNoSprites) {
    ASSERT_TRUE(WriteFileAtomically(folder / "items.json",
                                    R"({"texture": "items.png", "sprites": {"1": [60, 0, 16, 16]}})"));
    ASSERT_TRUE(WriteFileAtomically(folder / "clouds.json", "{ not json"));
    SpriteManager sprites(folder);
    EXPECT_EQ(sprites.ItemIconCount(), 0u);
    EXPECT_EQ(sprites.GetCloudSprite(7), nullptr);
}

TEST_F(SmallAtlases, ARepeatedSpriteNameFailsItsAtlas) {
    ASSERT_TRUE(WriteFileAtomically(folder / "items.json", R"({"texture": "items.png", "sprites":
        {"1": [0, 0, 16, 16], "35_3": [16, 0, 16, 16], "1": [32, 0, 16, 16]}})"));
    SpriteManager sprites(folder);
    EXPECT_EQ(sprites.ItemIconCount(), 0u);
    EXPECT_EQ(sprites.GetItemIcon(ItemId::Stone, 0), nullptr);
    EXPECT_NE(sprites.GetCloudSprite(7), nullptr);  // the other atlas is not touched
}

TEST(BuiltAtlases, HoldAnIconForStone) {
    auto textures = engine::ExecutableDirectory() / "assets" / "textures";
    if (!std::filesystem::exists(textures / "items.json")) GTEST_SKIP() << "the item icons are not built";
    SpriteManager sprites(textures);
    EXPECT_GT(sprites.ItemIconCount(), 100u);
    EXPECT_NE(sprites.GetItemIcon(ItemId::Stone, 0), nullptr);
    if (std::filesystem::exists(textures / "clouds.json")) {
        EXPECT_NE(sprites.GetCloudSprite(0), nullptr);
        EXPECT_NE(sprites.GetCloudSprite(15), nullptr);
    }
}

}  // namespace
}  // namespace vm
