#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "blocks/tiles/TileSet.h"
#include "core/ItemId.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

namespace {

struct Variants {
    vm::ItemId id;
    int count;
};

// Item families whose variants each have their own icon.
constexpr Variants kItemFamilies[] = {
    {vm::ItemId::Coal, 2}, {vm::ItemId::Spawn_Egg, 12}, {vm::ItemId::Dye, 16}};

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
                bool own = variant == 0 || look != vm::TileSet::GetLook(row.value, 0, 0);
                if (look != vm::BlockLook::Default && own && !(row.value == vm::ItemId::Bed && variant > 0) &&
                    !((row.value == vm::ItemId::Wooden_door || row.value == vm::ItemId::Iron_Door) &&
                      variant > 1))
                    wanted.push_back(Key(id, variant));
            }
            continue;
        }
        wanted.push_back(Key(id, 0));
    }
    for (const Variants& family : kItemFamilies)
        for (int v = 1; v < family.count; ++v) wanted.push_back(Key(static_cast<int>(family.id), v));

    for (const std::string& key : wanted) {
        ASSERT_TRUE(sprites.contains(key)) << "no icon for item " << key;
        auto r = sprites[key];
        int x = r[0], y = r[1], w = r[2], h = r[3];
        int opaque = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) opaque += atlas->At(xx, yy).a > 0;
        EXPECT_GT(opaque, 12) << "the icon of item " << key << " is (nearly) empty";
    }
}

}  // namespace
