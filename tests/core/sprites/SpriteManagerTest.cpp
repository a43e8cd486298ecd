/*
 * Checks the lookup of item and cloud sprites in atlas files and the packing of textures into a
 * new atlas. The lookup tests write small images and JSON indexes to a temporary folder, change
 * them where needed, and only then build the manager on that folder. They cover the naming of
 * icons, the order of the two item atlases and indexes that cannot be used. The packing test works
 * in memory and compares rectangles, names and single pixels. One test reads the built assets and
 * is skipped when they are absent.
 */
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
    // Both atlases share one blank 64 by 32 image, since the lookups depend on the index and not
    // on the pixels. The item names show two forms: a bare number, and a number with a variant
    // after an underscore.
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
    // The sprite ends at x 16 of 64 and y 16 of 32, so its upper texture coordinates are 0.25 and
    // 0.5.
    EXPECT_FLOAT_EQ(stone->UvMax.x, 0.25f);
    EXPECT_FLOAT_EQ(stone->UvMax.y, 0.5f);
    EXPECT_NE(sprites.GetItemIcon(ItemId::Wool, 3), nullptr);
    EXPECT_EQ(sprites.GetItemIcon(ItemId::Stone, 3), nullptr);  // only under "1_3"
    EXPECT_NE(sprites.GetItemIcon(ItemId::Torch, 0), nullptr);  // found as "50_0"
    // The number is padded to two digits: 7 is looked up as "cloud07", while 12 needs no padding.
    EXPECT_EQ(sprites.GetCloudSprite(7)->Name, "cloud07");
    EXPECT_EQ(sprites.GetCloudSprite(12)->Name, "cloud12");
    EXPECT_EQ(sprites.GetCloudSprite(3), nullptr);
}

TEST_F(SmallAtlases, TheSecondItemAtlasIsLookedUpFirst) {
    engine::SavePng((folder / "items2.png").string(), engine::Image(64, 32));
    ASSERT_TRUE(WriteFileAtomically(folder / "items2.json", R"({"texture": "items2.png", "size": [64, 32],
        "sprites": {"1": [48, 16, 16, 16], "50": [0, 16, 16, 16]}})"));
    // Built after the second atlas is written, so that the manager finds both.
    SpriteManager sprites(folder);
    EXPECT_EQ(sprites.GetItemIcon(ItemId::Stone, 0)->Rect, glm::ivec4(48, 16, 16, 16));
    EXPECT_EQ(sprites.GetItemIcon(ItemId::Torch, 0)->Rect, glm::ivec4(0, 16, 16, 16));  // before "50_0"
    EXPECT_NE(sprites.GetItemIcon(ItemId::Wool, 3), nullptr);  // found in "items.json" alone
    // Three icons from the first index and two from the second; "1" stands in both and is counted
    // twice.
    EXPECT_EQ(sprites.ItemIconCount(), 5u);
}

TEST_F(SmallAtlases, ADamagedIndexGivesNoSprites) {
    // The rectangle runs from x 60 to 76, past the right edge of the 64 pixel wide image.
    ASSERT_TRUE(WriteFileAtomically(folder / "items.json",
                                    R"({"texture": "items.png", "sprites": {"1": [60, 0, 16, 16]}})"));
    // This index cannot be parsed at all. The manager is still built, and a lookup gives null
    // instead of throwing.
    ASSERT_TRUE(WriteFileAtomically(folder / "clouds.json", "{ not json"));
    SpriteManager sprites(folder);
    EXPECT_EQ(sprites.ItemIconCount(), 0u);
    EXPECT_EQ(sprites.GetCloudSprite(7), nullptr);
}

TEST_F(SmallAtlases, ARepeatedSpriteNameFailsItsAtlas) {
    // The name "1" stands twice with different rectangles. The whole atlas is refused, so "35_3",
    // which is named once, is not counted either.
    ASSERT_TRUE(WriteFileAtomically(folder / "items.json", R"({"texture": "items.png", "sprites":
        {"1": [0, 0, 16, 16], "35_3": [16, 0, 16, 16], "1": [32, 0, 16, 16]}})"));
    SpriteManager sprites(folder);
    EXPECT_EQ(sprites.ItemIconCount(), 0u);
    EXPECT_EQ(sprites.GetItemIcon(ItemId::Stone, 0), nullptr);
    EXPECT_NE(sprites.GetCloudSprite(7), nullptr);  // the other atlas is not touched
}

TEST(BuiltAtlases, HoldAnIconForStone) {
    auto textures = engine::ExecutableDirectory() / "assets" / "textures";
    // The built atlases may be absent where the tests run, so that case is a skip and not a
    // failure.
    if (!std::filesystem::exists(textures / "items.json")) GTEST_SKIP() << "the item icons are not built";
    SpriteManager sprites(textures);
    EXPECT_GT(sprites.ItemIconCount(), 100u);
    EXPECT_NE(sprites.GetItemIcon(ItemId::Stone, 0), nullptr);
    if (std::filesystem::exists(textures / "clouds.json")) {
        EXPECT_NE(sprites.GetCloudSprite(0), nullptr);
        EXPECT_NE(sprites.GetCloudSprite(15), nullptr);
    }
}

// A texture of one colour; the red value marks which source a pixel of the packed atlas came from.
std::shared_ptr<engine::Texture> Solid(std::string name, int w, int h, std::uint8_t red) {
    return engine::Texture::Create(std::move(name), engine::Image(w, h, engine::Color32{red, 0, 0, 255}));
}

TEST(SpriteCreator, PacksInOrderRowByRowWithAPixelBetweenAndCutsASpriteForEach) {
    SpriteCreator creator;
    std::shared_ptr<engine::Texture> atlas;
    std::vector<glm::ivec4> rects;
    // Traced on an atlas 2048 wide: "a" takes 0 to 9, so "b" would start at 11 and end at 2051,
    // and it moves to a new row at y 10 + 1 = 11. After "b" the next x is 2041, where "c" does not
    // fit, so its row starts at 11 + 5 + 1 = 17.
    const std::vector<std::shared_ptr<engine::Texture>> textures{
        Solid("a", 10, 10, 10), Solid("b", 2040, 5, 20), Solid("c", 20, 20, 30), Solid("huge", 4096, 4, 40)};
    // Two names for four textures, so the last two fall back on their textures' names. The one too
    // wide keeps its place in the results with an empty rectangle, so indexes still match the
    // input.
    auto sprites = creator.PackSprites(textures, {"first", "second"}, atlas, rects);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Width(), SpriteCreator::kAtlasSize);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0], glm::ivec4(0, 0, 10, 10));
    EXPECT_EQ(rects[1], glm::ivec4(0, 11, 2040, 5));  // no room beside the first: a new row
    EXPECT_EQ(rects[2], glm::ivec4(0, 17, 20, 20));
    EXPECT_EQ(rects[3], glm::ivec4(0, 0, 0, 0));  // wider than the atlas
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_EQ(sprites[0].Name, "first");
    EXPECT_EQ(sprites[2].Name, "c");  // no name given: the texture's own
    EXPECT_EQ(sprites[2].Texture, atlas);
    // The sprite starts at y 17 and is 20 high, so it ends at 37.
    EXPECT_FLOAT_EQ(sprites[2].UvMax.y, 37.0f / 2048.0f);
    EXPECT_EQ(atlas->Pixels().At(9, 9).r, 10);
    EXPECT_EQ(atlas->Pixels().At(10, 9).a, 0);  // the padding stays clear
    // The last pixel of "b": x 2040 - 1 and y 11 + 5 - 1. The one below is the last of "c" in the
    // same way.
    EXPECT_EQ(atlas->Pixels().At(2039, 15).r, 20);
    EXPECT_EQ(atlas->Pixels().At(19, 36).r, 30);
}

}  // namespace
}  // namespace vm
