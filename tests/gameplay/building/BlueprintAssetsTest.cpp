/*
 * Loads the blueprint list twice: from the assets beside the executable, and from a temporary
 * folder whose manifest mixes good and bad entries. Blueprints are compared through their saved
 * bytes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"
#include "gameplay/building/BlueprintAssets.h"
#include "support/TempFolder.h"

namespace vm::test {
namespace {

TEST(BlueprintAssetsTest, TheTwelveBuiltInsListInShopOrderWithNamePriceAndPicture) {
    const engine::Resources resources(engine::ExecutableDirectory() / "assets");
    const auto all = LoadBlueprintAssets(resources);
    ASSERT_EQ(all.size(), 12u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        char id[32];
        // Ids count from one and the list from zero, so Building_07 is found at index 6 below.
        std::snprintf(id, sizeof id, "Building_%02zu", i + 1);
        EXPECT_EQ(all[i].Blueprint().Uid(), id);
        EXPECT_FALSE(all[i].Blueprint().Name().empty());
        EXPECT_FALSE(all[i].Blueprint().IsUser());
        EXPECT_GE(all[i].Blueprint().Price(), 0);
        EXPECT_EQ(all[i].iconPath, std::string("blueprints/") + id + ".jpg");
        EXPECT_TRUE(resources.Exists(all[i].iconPath));
    }
    // A peer that is told to build a built-in by id finds the same cells in the same folder.
    BlueprintCache cache(resources.Root() / Blueprint::CacheDir);
    const Blueprint* byId = cache.TryGetValue("Building_07");
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->Save(), all[6].Blueprint().Save());
}

// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the loader reads it.
void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(BlueprintAssetsTest, ABadEntryOrFileIsSkippedAndTheOthersStillList) {
    TempFolder root("blueprint-assets");
    std::filesystem::create_directories(root.Path() / "blueprints");
    Blueprint good;
    good.SetCells({1, 1, 2}, {BlockData(ItemId::Stone, 0), BlockData(ItemId::Bricks, 0)});
    const auto bytes = good.Save();
    Write(root.Path() / "blueprints" / "b.bytes", bytes);
    Write(root.Path() / "blueprints" / "cut.bytes", {bytes.begin(), bytes.end() - 3});
    // Good bytes in the wrong place: Z_5 can then fail only for its path out of the folder, not
    // for its content.
    Write(root.Path() / "a.bytes", bytes);
    std::ofstream(root.Path() / "blueprints" / "blueprints.json") << R"({"blueprints": [
        {"id": "Z_2", "name": "Second", "price": 40, "data": "b.bytes", "icon": "b.jpg"},
        {"id": "Z_3", "name": "Cut", "price": 40, "data": "cut.bytes", "icon": "c.jpg"},
        {"id": "Z_4", "name": "Missing", "price": 40, "data": "none.bytes", "icon": "d.jpg"},
        {"id": "Z_5", "name": "Outside", "price": 40, "data": "../a.bytes", "icon": "e.jpg"},
        {"id": "Z_6", "name": "Unpriced", "data": "b.bytes", "icon": "f.jpg"},
        {"id": "Z_7", "name": "Negative", "price": -5, "data": "b.bytes", "icon": "g.jpg"},
        "not an entry",
        {"id": "Z_1", "name": "First", "price": 0, "data": "b.bytes", "icon": "a.jpg"}]})";
    const auto all = LoadBlueprintAssets(engine::Resources(root.Path()));
    // Two of eight entries remain. A price of 0 is valid, while a missing one is not taken as 0.
    // Z_1 stands last in the manifest but first here, so the order of the file is not kept.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Blueprint().Uid(), "Z_1");
    EXPECT_EQ(all[0].Blueprint().Name(), "First");
    EXPECT_EQ(all[0].Blueprint().Price(), 0);
    EXPECT_EQ(all[1].Blueprint().Uid(), "Z_2");
    EXPECT_EQ(all[1].Blueprint().Price(), 40);
    EXPECT_EQ(all[1].Blueprint().Size(), (Vector3i{1, 1, 2}));
    // `good` was given no id or price, yet the bytes agree, so neither is part of the saved form.
    EXPECT_EQ(all[1].Blueprint().Save(), bytes);
    // No picture was written to the folder, so a missing one does not drop its entry.
    EXPECT_EQ(all[1].iconPath, "blueprints/b.jpg");
}

}  // namespace
}  // namespace vm::test
