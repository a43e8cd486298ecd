// Draws an icon for every item and variant and packs them into the item atlas.
// Usage: vellmark-icons <assets source folder> <output folder> [<contact sheet folder>]
// The output folder must already hold the block and painting atlases.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "icons/Icons.h"
#include "paint/PngCodec.h"
#include "paint/Text.h"

namespace {

using namespace paint;

// 32 icons of 32 pixels make the atlas 1024 pixels wide.
constexpr int kColumns = 32;

// Lays the icons out in a grid of cells, doubles the whole sheet and cuts it into pages. The path
// is a prefix: page 1 of "items" becomes "items-1.png".
void WriteSheet(const std::vector<icons::Icon>& all, const std::string& path) {
    const int cellW = 150, cellH = 58, columns = 8;
    const Rgba ground{58, 54, 66, 255}, slot{38, 35, 44, 255}, text{236, 226, 200, 255};
    // Rounds up so that a part-filled last row still gets its space: 17 icons need 3 rows of 8.
    int rows = static_cast<int>((all.size() + columns - 1) / columns);
    Image sheet(columns * cellW, rows * cellH, ground);
    for (size_t i = 0; i < all.size(); ++i) {
        int cx = static_cast<int>(i % columns) * cellW, cy = static_cast<int>(i / columns) * cellH;
        // The slot is 36 pixels wide and the icon 32, drawn 2 pixels further in, so an even border
        // shows around it.
        sheet.FillRect(cx + 4, cy + 4, 36, 36, slot);
        sheet.Draw(all[i].image, cx + 6, cy + 6);
        DrawText(sheet, cx + 44, cy + 10, all[i].key, text);
        DrawText(sheet, cx + 4, cy + 44, all[i].label.substr(0, 24), text);
    }
    Image big(sheet.Width() * 2, sheet.Height() * 2);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x) big.Set(x, y, sheet.Get(x / 2, y / 2));
    // Several pages keep each one readable.
    const int pageRows = 12 * 2 * cellH;
    // A page is 12 cell rows at double size, 12 * 2 * 58 = 1392 pixels, or 96 icons. With 100
    // icons there are 13 rows and 1508 pixels, so page 1 is full and page 2 is 116 pixels high.
    for (int page = 0; page * pageRows < big.Height(); ++page) {
        int h = std::min(pageRows, big.Height() - page * pageRows);
        WritePng(big.Crop(0, page * pageRows, big.Width(), h),
                 path + "-" + std::to_string(page + 1) + ".png");
    }
}

// The tools held in the hand: one strip per tool material, with the five tool drawings at the
// same places in each. The drawings share their outline, so a model extruded from one strip's
// sprites wears any other strip as its material.
void WriteToolStrips(const icons::Sources& in, const std::filesystem::path& folder) {
    // The order here fixes each tool's place in the strip: the shovel is second, so it starts at x
    // = 16 for every material.
    const char* sprites[] = {"pickaxe", "shovel", "axe", "hoe", "sword"};
    // The position in this list becomes the number in the file name, so reordering it changes
    // which material each tools_N.png shows.
    const char* materials[] = {"oak", "cobble", "iron_block", "diamond", "gold"};  // wood to gold
    constexpr int kSide = 16;
    nlohmann::ordered_json manifest;
    manifest["size"] = {kSide * 5, kSide};
    for (int m = 0; m < 5; ++m) {
        Image strip(kSide * 5, kSide);
        for (int t = 0; t < 5; ++t) {
            const auto& ramp = in.pal[materials[m]];
            // Both ramp slots get the same material, so parts drawn with the second ramp change
            // along with the rest.
            Image art = in.grids.Render(sprites[t], in.pal, &ramp, &ramp);
            // Each drawing has exactly one 16 pixel slot; another size would spill into the next
            // slot or leave part of its own empty.
            if (art.Width() != kSide || art.Height() != kSide)
                throw std::runtime_error(std::string("the tool drawing ") + sprites[t] + " is not 16 x 16");
            strip.Copy(art, t * kSide, 0);
            // The rectangles are the same in every strip, so they are recorded once, with the
            // first material. The strip is one sprite high, so y is 0 whichever end rows are
            // counted from.
            if (m == 0) manifest["sprites"][sprites[t]] = {t * kSide, 0, kSide, kSide};
        }
        std::string name = "tools_" + std::to_string(m) + ".png";
        manifest["materials"].push_back(name);
        WritePng(strip, (folder / name).string());
    }
    std::ofstream((folder / "tools.json").string()) << manifest.dump(1) << "\n";
}

}  // namespace

// Returns 2 for a wrong number of arguments, 1 when a step throws, with its message on the error
// stream, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr
            << "usage: vellmark-icons <assets source folder> <output folder> [<contact sheet folder>]\n";
        return 2;
    }
    try {
        std::filesystem::path src = argv[1], out = argv[2];
        Palette pal = Palette::Load((src / "palette" / "master.txt").string());
        GridSheet grids;
        for (const char* file : {"gear.txt", "things.txt"})
            grids.Merge(GridSheet::Load((src / "items" / file).string()));
        Image blocks = ReadPng((out / "textures" / "blocks.png").string());
        Image paintings = ReadPng((out / "textures" / "paintings.png").string());
        // Sources holds only references, so the palette, grids and both images must stay alive and
        // in place while it is used.
        icons::Sources in{pal, grids, blocks, paintings};
        // The drawn items come first because BlockIcons leaves out the keys they already hold.
        std::vector<icons::Icon> all = icons::DrawnItems(in, (src / "items" / "icons.txt").string());
        std::vector<icons::Icon> fromBlocks = icons::BlockIcons(in, all);
        all.insert(all.end(), fromBlocks.begin(), fromBlocks.end());
        // Sorts by item number, then variant. stoi stops at the underscore, so "35_2" counts as
        // 35. Comparing key length before text puts "35" first and "35_2" ahead of "35_10", which
        // plain text order would reverse.
        std::stable_sort(all.begin(), all.end(), [](const icons::Icon& a, const icons::Icon& b) {
            return std::stoi(a.key) != std::stoi(b.key) ? std::stoi(a.key) < std::stoi(b.key)
                   : a.key.size() != b.key.size()       ? a.key.size() < b.key.size()
                                                        : a.key < b.key;
        });

        int rows = static_cast<int>((all.size() + kColumns - 1) / kColumns);
        // The height doubles from 32 until the rows fit, so it stays a power of two: 300 icons
        // need 10 rows or 320 pixels and get 512.
        int height = icons::kIcon;
        while (height < rows * icons::kIcon) height *= 2;
        Image atlas(kColumns * icons::kIcon, height);
        nlohmann::ordered_json manifest;
        manifest["texture"] = "items.png";
        manifest["size"] = {atlas.Width(), height};
        for (size_t i = 0; i < all.size(); ++i) {
            // In an atlas 512 high, icon 33 goes to x = 32, y = 32 from the top, and the manifest
            // stores its y as 512 - 32 - 32 = 448.
            int x = static_cast<int>(i % kColumns) * icons::kIcon,
                y = static_cast<int>(i / kColumns) * icons::kIcon;
            // BlockIcons avoids the drawn keys, but the icon table can list the same item and
            // variant twice. Without this check the second rectangle would silently replace the
            // first.
            if (manifest["sprites"].contains(all[i].key))
                throw std::runtime_error("two icons for " + all[i].key);
            atlas.Copy(all[i].image, x, y);
            // Rectangles count rows from the bottom of the image, as the engine loads it.
            manifest["sprites"][all[i].key] = {x, height - y - icons::kIcon, icons::kIcon, icons::kIcon};
        }
        std::filesystem::create_directories(out / "textures");
        WritePng(atlas, (out / "textures" / "items.png").string());
        std::ofstream((out / "textures" / "items.json").string()) << manifest.dump(1) << "\n";
        WriteToolStrips(in, out / "textures");
        if (argc == 4) {
            std::filesystem::create_directories(argv[3]);
            WriteSheet(all, std::string(argv[3]) + "/items");
        }
    } catch (const std::exception& e) {
        std::cerr << "vellmark-icons: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
