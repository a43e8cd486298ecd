/*
 * Checks that the item atlas and the tool strips under assets/textures cover what the game can
 * show. The first test builds a list of wanted keys from the game's own item enum and block looks,
 * then looks each one up in the manifest and counts its visible pixels, so a new item is demanded
 * without touching the test. The second takes the first material's strip as the pattern and
 * compares the other strips with it pixel by pixel.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "blocks/tiles/TileSet.h"
#include "core/ItemId.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

namespace {

// The count includes variant 0, so a family of 2 has just one further variant.
struct Variants {
    vm::ItemId id;
    int count;
};

// Item families whose variants each have their own icon.
constexpr Variants kItemFamilies[] = {
    {vm::ItemId::Coal, 2}, {vm::ItemId::Spawn_Egg, 12}, {vm::ItemId::Dye, 16}};

// Must build the same keys as the manifest: item 5 is "5" as variant 0 and "5_2" as variant 2,
// never "5_0".
std::string Key(int id, int variant) {
    return variant == 0 ? std::to_string(id) : std::to_string(id) + "_" + std::to_string(variant);
}

TEST(ItemIcons, EveryItemAndVariantOfTheGameHasADrawnIcon) {
    auto folder = engine::ExecutableDirectory() / "assets" / "textures";
    std::ifstream in(folder / "items.json");
    ASSERT_TRUE(in);
    nlohmann::json sprites = nlohmann::json::parse(in)["sprites"];
    auto atlas = engine::LoadImageFile((folder / "items.png").string());
    ASSERT_TRUE(atlas);

    std::vector<std::string> wanted;
    for (const auto& row : vm::EnumRows(vm::ItemId{})) {
        int id = static_cast<int>(row.value);
        if (row.value == vm::ItemId::Air) continue;
        if (vm::IsBlockId(row.value)) {
            // A block needs an icon for each look its variants show.
            for (int variant = 0; variant < 16; ++variant) {
                vm::BlockLook look = vm::TileSet::GetLook(row.value, variant, 0);
                // Each variant is compared with variant 0 only. If variants 0 to 3 look like A, A,
                // B and B, the keys for 0, 2 and 3 are wanted, so two variants that share a look
                // still need an icon each. A Default look asks for none, a bed wants variant 0
                // alone, and the two doors stop after variant 1.
                bool own = variant == 0 || look != vm::TileSet::GetLook(row.value, 0, 0);
                if (look != vm::BlockLook::Default && own && !(row.value == vm::ItemId::Bed && variant > 0) &&
                    !((row.value == vm::ItemId::Wooden_door || row.value == vm::ItemId::Iron_Door) &&
                      variant > 1))
                    wanted.push_back(Key(id, variant));
            }
            // Keeps blocks from falling through to the plain item key below, so a block whose
            // looks are all Default is asked for no icon.
            continue;
        }
        wanted.push_back(Key(id, 0));
    }
    // Starts at 1 because the loop over the enum has dealt with variant 0. Coal adds one key,
    // Spawn_Egg eleven and Dye fifteen.
    for (const Variants& family : kItemFamilies)
        for (int v = 1; v < family.count; ++v) wanted.push_back(Key(static_cast<int>(family.id), v));

    for (const std::string& key : wanted) {
        ASSERT_TRUE(sprites.contains(key)) << "no icon for item " << key;
        auto r = sprites[key];
        int x = r[0], y = r[1], w = r[2], h = r[3];
        int opaque = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) opaque += atlas->At(xx, yy).a > 0;
        // The limit is a fixed number of visible pixels, whatever the size of the icon: 13 are
        // enough.
        EXPECT_GT(opaque, 12) << "the icon of item " << key << " is (nearly) empty";
    }
}

// The held tools: a strip per material whose drawings share one outline, so a single model
// extruded from one strip can wear any of them.
TEST(ItemIcons, EveryToolMaterialHasAStripOfTheFiveToolsWithOneOutline) {
    auto folder = engine::ExecutableDirectory() / "assets" / "textures";
    std::ifstream in(folder / "tools.json");
    ASSERT_TRUE(in);
    nlohmann::json manifest = nlohmann::json::parse(in);
    ASSERT_EQ(manifest["materials"].size(), 5u) << "wood, stone, iron, diamond and gold";
    // Keeps the first strip beyond its turn in the loop, since every later strip is compared with
    // it.
    std::optional<engine::Image> first;
    for (const auto& name : manifest["materials"]) {
        auto strip = engine::LoadImageFile((folder / name.get<std::string>()).string());
        ASSERT_TRUE(strip) << name;
        if (!first) {
            first = *strip;
            // The tools are checked on the first strip only. The others must match its outline
            // exactly, so a tool that is drawn there is drawn in them too.
            for (const char* tool : {"pickaxe", "shovel", "axe", "hoe", "sword"}) {
                ASSERT_TRUE(manifest["sprites"].contains(tool)) << tool;
                auto r = manifest["sprites"][tool];
                int opaque = 0;
                for (int y = r[1].get<int>(); y < r[1].get<int>() + r[3].get<int>(); ++y)
                    for (int x = r[0].get<int>(); x < r[0].get<int>() + r[2].get<int>(); ++x)
                        opaque += strip->At(x, y).a > 0;
                EXPECT_GT(opaque, 12) << tool << " is (nearly) empty";
            }
            continue;
        }
        // Equal sizes must be settled before the pixel loop: only then does one index mean the
        // same place in both strips and stay within the first one's pixels.
        ASSERT_EQ(strip->width, first->width) << name;
        ASSERT_EQ(strip->height, first->height) << name;
        int differ = 0, recoloured = 0;
        for (size_t i = 0; i < strip->pixels.size(); ++i) {
            differ += (strip->pixels[i].a > 0) != (first->pixels[i].a > 0);
            // Counts visible pixels whose red value differs from the first strip; green and blue
            // are not compared, so a new material has to differ in red to be told apart.
            recoloured += strip->pixels[i].a > 0 && strip->pixels[i].r != first->pixels[i].r;
        }
        EXPECT_EQ(differ, 0) << name << " changes the outline";
        EXPECT_GT(recoloured, 20) << name << " looks like wood";
    }
}

}  // namespace
