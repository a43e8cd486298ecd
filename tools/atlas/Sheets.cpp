// Contact sheets of the block atlas: every look as a lit cube and tiled 3 x 3, with its name,
// so a person can judge each one without the game.

#include "atlas/Sheets.h"

#include <cmath>
#include <filesystem>
#include <span>

#include "paint/Iso.h"
#include "paint/Png.h"
#include "paint/Text.h"

namespace atlas {

using namespace paint;

namespace {

Image TileAt(const Image& atlas, vm::Tile t) {
    return atlas.Crop(TileLeft(t), TileTop(t), kTile, kTile);
}

void Scaled(Image& out, const Image& src, int ox, int oy, int scale) {
    for (int y = 0; y < src.Height() * scale; ++y)
        for (int x = 0; x < src.Width() * scale; ++x)
            out.Blend(ox + x, oy + y, src.Get(x / scale, y / scale));
}

}  // namespace

void WriteEnlarged(const Image& image, int scale, const std::string& path) {
    Image big(image.Width() * scale, image.Height() * scale, Rgba{46, 42, 54, 255});
    Scaled(big, image, 0, 0, scale);
    WritePng(big, path);
}

void WriteBlockSheets(const Image& atlas, const std::string& folder) {
    std::span<const vm::BlockLookInfo> looks = vm::kBlockLookInfos;
    std::filesystem::create_directories(folder);
    const int cellW = 170, cellH = 96, columns = 6, rows = 8;
    const Rgba background{46, 42, 54, 255}, text{236, 226, 200, 255};
    size_t perPage = static_cast<size_t>(columns * rows);
    for (size_t page = 0; page * perPage < looks.size(); ++page) {
        Image sheet(columns * cellW, rows * cellH, background);
        for (size_t i = 0; i < perPage && page * perPage + i < looks.size(); ++i) {
            const vm::BlockLookInfo& look = looks[page * perPage + i];
            int cx = static_cast<int>(i % columns) * cellW, cy = static_cast<int>(i / columns) * cellH;
            // A checker behind see-through tiles shows where they are clear.
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x)
                    sheet.Set(cx + 110 + x, cy + 6 + y,
                              ((x / 8 + y / 8) % 2) ? Rgba{70, 66, 78, 255} : Rgba{90, 86, 98, 255});
            Cube(sheet, cx + 4, cy + 4, TileAt(atlas, look.faces[4]), TileAt(atlas, look.faces[0]),
                 TileAt(atlas, look.faces[1]), 1.6f);
            Image tiled(48, 48);
            Image south = TileAt(atlas, look.faces[0]);
            for (int ty = 0; ty < 3; ++ty)
                for (int tx = 0; tx < 3; ++tx) tiled.Copy(south, tx * 16, ty * 16);
            Scaled(sheet, tiled, cx + 58, cy + 6, 1);
            Scaled(sheet, south, cx + 110, cy + 6, 3);
            DrawText(sheet, cx + 4, cy + 80, std::string(look.name), text);
        }
        // Text was drawn at one pixel a unit; the sheet is read at twice that.
        Image big(sheet.Width() * 2, sheet.Height() * 2);
        Scaled(big, sheet, 0, 0, 2);
        WritePng(big, folder + "/blocks-" + std::to_string(page + 1) + ".png");
    }
    Image whole(atlas.Width() * 2, atlas.Height() * 2, background);
    Scaled(whole, atlas, 0, 0, 2);
    WritePng(whole, folder + "/blocks-atlas.png");
}

}  // namespace atlas
