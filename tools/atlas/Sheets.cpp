// Contact sheets of the block atlas: every look as a lit cube and tiled 3 x 3, with its name,
// so a person can judge each one without the game.

#include "atlas/Sheets.h"

#include <cmath>
#include <filesystem>
#include <span>

#include "paint/Png.h"
#include "paint/Text.h"

namespace atlas {

using namespace paint;

namespace {

Image TileAt(const Image& atlas, vm::Tile t) {
    return atlas.Crop(TileLeft(t), TileTop(t), kTile, kTile);
}

Rgba Lit(Rgba c, float light) {
    return {static_cast<uint8_t>(c.r * light), static_cast<uint8_t>(c.g * light),
            static_cast<uint8_t>(c.b * light), c.a};
}

// An isometric cube: top, south face on the left, east face on the right, lit from the top left.
void Cube(Image& out, int ox, int oy, const Image& top, const Image& left, const Image& right, float k) {
    const float e1x = k, e1y = k / 2, e2x = -k, e2y = k / 2;
    const float tx = ox + 16 * k, ty = static_cast<float>(oy);
    auto solve = [](float px, float py, float ax, float ay, float bx, float by, float& a, float& b) {
        float det = ax * by - ay * bx;
        a = (px * by - py * bx) / det;
        b = (ax * py - ay * px) / det;
    };
    for (int y = oy; y < oy + static_cast<int>(32 * k) + 1; ++y)
        for (int x = ox; x < ox + static_cast<int>(32 * k) + 1; ++x) {
            float px = x + 0.5f, py = y + 0.5f, a, b;
            solve(px - tx, py - ty, e1x, e1y, e2x, e2y, a, b);
            if (a >= 0 && a < 16 && b >= 0 && b < 16) {
                Rgba c = top.Get(static_cast<int>(a), static_cast<int>(b));
                if (c.a) out.Blend(x, y, Lit(c, 1.0f));
                continue;
            }
            // South face: from the left corner of the top, along e1 and down.
            float lx = tx + 16 * e2x, ly = ty + 16 * e2y;
            solve(px - lx, py - ly, e1x, e1y, 0, k, a, b);
            if (a >= 0 && a < 16 && b >= 0 && b < 16) {
                Rgba c = left.Get(static_cast<int>(a), static_cast<int>(b));
                if (c.a) out.Blend(x, y, Lit(c, 0.82f));
                continue;
            }
            float rx = lx + 16 * e1x, ry = ly + 16 * e1y;
            solve(px - rx, py - ry, k, -k / 2, 0, k, a, b);
            if (a >= 0 && a < 16 && b >= 0 && b < 16) {
                Rgba c = right.Get(static_cast<int>(a), static_cast<int>(b));
                if (c.a) out.Blend(x, y, Lit(c, 0.62f));
            }
        }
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
