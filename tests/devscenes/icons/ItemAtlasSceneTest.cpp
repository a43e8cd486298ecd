/*
 * Checks that the icon generator and the game's built atlas agree, and how icons are named and
 * shaped. The first two tests run the generator scene into a temporary folder and look at the
 * files it leaves. GameAtlas loads the sheet and its index, so that a rendered file can be
 * compared pixel by pixel with the sprite of the same key. The last test asks ItemIcons directly
 * for keys, cells and models.
 */
#include "devtools/ItemIcons.h"

#include "devscenes/DevSceneRun.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>

namespace vm::dev {
namespace {

/// The item atlas the build made, as the game loads it.
struct GameAtlas {
    // The textures are looked up beside the executable, so the atlas must have been built there
    // before the test runs.
    GameAtlas() {
        const std::filesystem::path textures = engine::ExecutableDirectory() / "assets" / "textures";
        image = *engine::LoadImageFile((textures / "items.png").string());
        std::ifstream in(textures / "items.json");
        sprites = nlohmann::json::parse(in).at("sprites");
    }
    /// The sprite of `key`, rows from the bottom as the engine keeps them.
    engine::Image Sprite(const std::string& key) const {
        // An entry holds x, y, width and height in that order. For [32, 64, 32, 32], pixel (0, 0)
        // is taken from (32, 64) and (31, 31) from (63, 95). A missing key makes at() throw, so
        // callers check contains first.
        const auto& r = sprites.at(key);
        engine::Image out(r.at(2).get<int>(), r.at(3).get<int>());
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.At(x, y) = image.At(r.at(0).get<int>() + x, r.at(1).get<int>() + y);
        return out;
    }
    engine::Image image;
    nlohmann::json sprites;
};

TEST(ItemAtlasSceneTest, EveryBlockIconTheGameShowsIsTheOneTheGeneratorRenders) {
    test::TempFolder out("vellmark-icons");
    // The size has to equal that of the atlas sprites, or the width check below fails. all=1 also
    // renders the icons the atlas already has.
    test::DevSceneRun run("icon-atlas", {"Generate"}, {"all=1", "size=32"}, out.Path());
    ASSERT_TRUE(run.RunToEnd(20000));
    ASSERT_EQ(run.ExitCode(), 0) << run.log.All();
    EXPECT_TRUE(run.log.Has("Generation completed"));

    const GameAtlas atlas;
    int compared = 0;
    const std::regex name("([0-9]+)_([0-9]+)\\.png");
    for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
        std::smatch m;
        // The match results point into this string, so it must be a named variable that lives as
        // long as they are read.
        const std::string file = entry.path().filename().string();
        ASSERT_TRUE(std::regex_match(file, m, name)) << file;
        const int id = std::stoi(m[1]), decor = std::stoi(m[2]);
        // File names always carry the variant but keys drop a zero: 5_2.png has the key "5_2",
        // while 5_0.png has the key "5".
        const std::string key = ItemIcons::IconKey(id, decor);
        // Icons without a sprite in the atlas and icons not drawn from a model have nothing to be
        // compared with.
        if (!atlas.sprites.contains(key) || !ItemIcons::IsModelIcon(static_cast<ItemId>(id), decor)) continue;
        const auto made = engine::LoadImageFile(entry.path().string());
        ASSERT_TRUE(made);
        const engine::Image shown = atlas.Sprite(key);
        ASSERT_EQ(made->width, shown.width) << key;
        EXPECT_TRUE(made->pixels == shown.pixels) << "the icon of " << key << " differs from the game's";
        ++compared;
    }
    // Skipped files must not let the test pass with hardly anything compared, so a minimum is
    // required.
    EXPECT_GT(compared, 150);  // every solid block, slab, stair, fence and the rest of the model kinds
}

TEST(ItemAtlasSceneTest, APassRendersOnlyWhatTheAtlasLacksAndKeepsFilesItDidNotMake) {
    test::TempFolder out("vellmark-icons");
    // This is the name the generator would give item 1, variant 0, so the second pass runs into
    // it.
    const std::filesystem::path there = out.Path() / "1_0.png";
    { std::ofstream(there) << "not ours"; }
    {
        // Every block kind has its sprite in the game's atlas: nothing to render, nothing logged.
        test::DevSceneRun run("icon-atlas", {"Generate"}, {"size=16"}, out.Path());
        ASSERT_TRUE(run.RunToEnd(20000));
        EXPECT_TRUE(run.log.Has("Generation completed"));
        EXPECT_FALSE(run.log.Has("\n1\n"));
    }
    {
        // With all=1 the pass no longer skips what the atlas has, and so reaches the file already
        // there.
        test::DevSceneRun run("icon-atlas", {"Generate"}, {"size=16", "all=1"}, out.Path());
        ASSERT_TRUE(run.RunToEnd(20000));
        EXPECT_TRUE(run.log.Has("1_0.png was there before and stays")) << run.log.All();
        std::ifstream in(there);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "not ours");
        EXPECT_TRUE(std::filesystem::exists(out.Path() / "5_2.png"));  // a variant's file names its variant
        EXPECT_TRUE(std::filesystem::exists(out.Path() / "5_0.png"));  // and the first variant's its 0
    }
}

TEST(ItemAtlasSceneTest, IconCellsAndPairsFollowTheKind) {
    EXPECT_EQ(ItemIcons::IconKey(5, 0), "5");
    EXPECT_EQ(ItemIcons::IconKey(5, 2), "5_2");
    struct Case {
        ItemId id;
        int height, width;
    };
    // Stone gives the full cell, 15 by 15. The slab keeps the width at 7 of height, and the torch
    // keeps the height at 1 of width.
    for (const Case& c :
         {Case{ItemId::Stone_Slab, 7, 15}, Case{ItemId::Torch, 15, 1}, Case{ItemId::Chest, 14, 14},
          Case{ItemId::Snow, 2, 15}, Case{ItemId::Carpet, 1, 15}, Case{ItemId::Stone, 15, 15}}) {
        const BlockData cell = ItemIcons::IconCell(c.id, 0);
        EXPECT_EQ(cell.GetHeight(), c.height) << ToString(c.id);
        EXPECT_EQ(cell.GetWidth(), c.width) << ToString(c.id);
    }
    // A fence icon is put together from two models, a plain block from one.
    EXPECT_EQ(ItemIcons::BuildModels(ItemId::Oak_Fence, 0).size(), 2u);
    EXPECT_EQ(ItemIcons::BuildModels(ItemId::Stone, 0).size(), 1u);
    // An item past the blocks is drawn from the block of its low eight bits.
    EXPECT_EQ(static_cast<int>(ItemIcons::IconCell(static_cast<ItemId>(256 + 5), 0).GetItemId()), 5);
}

}  // namespace
}  // namespace vm::dev
