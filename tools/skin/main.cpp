// Paints the interface skin, the logo and the menu background.
// Usage: vellmark-skin <assets source folder> <output folder> [<contact sheet folder>]

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "paint/PngCodec.h"
#include "paint/Text.h"
#include "skin/Skin.h"

namespace {

using namespace paint;

// Loads a palette and two grid sheets, gathers the sprites into one list, and packs them into a
// single texture with a JSON manifest of their rectangles. Packing only decides positions; the
// pixels are copied afterwards, and the manifest is then written from the same placements, so
// texture and manifest agree. The logo, background and comic panels are written as separate
// images. An optional third folder receives enlarged, labelled views for checking by eye.
constexpr int kSheetWidth = 512;
constexpr int kPad = 2;  // Each sprite's edge pixels are repeated into this margin.

// Borrows its sprite from the vector given to Pack, so that vector must stay alive and must not
// grow or be reordered while placements are in use.
struct Placed {
    const skin::Sprite* sprite;
    int x, y;  // Top-left in the PNG.
};

// Shelf packing, tallest first, so the result is the same on every run.
std::vector<Placed> Pack(const std::vector<skin::Sprite>& sprites, int& height) {
    std::vector<const skin::Sprite*> order;
    for (const auto& s : sprites) order.push_back(&s);
    // A stable sort keeps sprites of equal height in the order they were added, which makes the
    // layout repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->image.Height() > b->image.Height(); });
    std::vector<Placed> placed;
    int x = 0, y = 0, shelf = 0;
    for (const skin::Sprite* s : order) {
        int w = s->image.Width() + 2 * kPad, h = s->image.Height() + 2 * kPad;
        // A new shelf starts below the tallest cell of the last one. A sprite may be at most 508
        // pixels wide, 512 less both margins, because a fresh shelf gives no more room than that.
        if (x + w > kSheetWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        placed.push_back({s, x + kPad, y + kPad});
        x += w;
        shelf = std::max(shelf, h);
    }
    // Rounds the used height up to a power of two: shelves ending at row 70 give a sheet of 128.
    height = 1;
    while (height < y + shelf) height *= 2;
    return placed;
}

// Clamping the source position makes the margin repeat the nearest edge pixel, so filtered
// sampling at a sprite's border doesn't pick up its neighbour. For a sprite 6 wide, x runs from -2
// to 7: -2 and -1 read column 0, 6 and 7 read column 5. The image must have at least one pixel.
void Extrude(Image& sheet, const Placed& p) {
    const Image& img = p.sprite->image;
    for (int y = -kPad; y < img.Height() + kPad; ++y)
        for (int x = -kPad; x < img.Width() + kPad; ++x) {
            int sx = std::clamp(x, 0, img.Width() - 1), sy = std::clamp(y, 0, img.Height() - 1);
            sheet.Set(p.x + x, p.y + y, img.Get(sx, sy));
        }
}

void WriteSheet(const std::vector<skin::Sprite>& sprites, const Image& logo, const std::string& path) {
    const Rgba ground{92, 110, 96, 255}, text{250, 244, 228, 255};
    int cellW = 200, cellH = 130, columns = 8;
    // Rounds up, so nine sprites in eight columns take two rows.
    int rows = static_cast<int>((sprites.size() + columns - 1) / columns);
    Image sheet(columns * cellW, rows * cellH + logo.Height() + 20, ground);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const skin::Sprite& s = sprites[i];
        int cx = static_cast<int>(i % columns) * cellW, cy = static_cast<int>(i / columns) * cellH;
        Image shown = s.image;
        // A nine-slice sprite is shown stretched, as a window would use it.
        if (s.border[0] > 0) {
            int tw = 75, th = 40;
            shown = Image(tw, th);
            const Image& src = s.image;
            // Borders are stored left, bottom, right, top, while image rows run down, so the top
            // inset is the low end of the vertical mapping.
            int l = s.border[0], r = s.border[2], t = s.border[3], b = s.border[1];
            // Keeps both end insets at their own size and repeats the middle between them. With
            // size 75, insets of 4 and a source of 16, v = 74 reads 15, while v = 70 reads 4 + 66
            // % 8 = 6. If the insets leave no middle, the pixel at lo is repeated.
            auto map = [](int v, int size, int lo, int hi, int srcSize) {
                if (v < lo) return v;
                if (v >= size - hi) return srcSize - (size - v);
                int mid = srcSize - lo - hi;
                return lo + (mid > 0 ? (v - lo) % mid : 0);
            };
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                    shown.Set(x, y, src.Get(map(x, tw, l, r, src.Width()), map(y, th, t, b, src.Height())));
        }
        sheet.Draw(skin::Enlarge(shown, 2), cx + 8, cy + 8);
        DrawText(sheet, cx + 8, cy + cellH - 18, s.name, text);
    }
    sheet.Draw(logo, 10, rows * cellH + 10);
    Image big(sheet.Width(), sheet.Height());
    big.Copy(sheet, 0, 0);
    WritePng(big, path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: vellmark-skin <assets source folder> <output folder> [<contact sheet folder>]\n";
        return 2;
    }
    try {
        std::filesystem::path src = argv[1], out = argv[2];
        std::filesystem::create_directories(out / "ui");
        Palette pal = Palette::Load((src / "palette" / "master.txt").string());
        GridSheet icons = GridSheet::Load((src / "ui" / "icons.txt").string());
        GridSheet letters = GridSheet::Load((src / "ui" / "logo.txt").string());
        // Inputs holds references, so the palette and both grid sheets must outlive it.
        skin::Inputs in{pal, icons, letters};
        std::vector<skin::Sprite> sprites;
        skin::AddWidgets(in, sprites);
        skin::AddIcons(in, sprites);
        skin::AddMenuPictures(in, sprites);

        int height = 0;
        std::vector<Placed> placed = Pack(sprites, height);
        Image sheet(kSheetWidth, height);
        nlohmann::ordered_json manifest;
        manifest["texture"] = "skin.png";
        manifest["size"] = {kSheetWidth, height};
        manifest["unitsPerPixel"] = skin::kUnitsPerPixel;
        manifest["colours"] = {{"slate", "#2e2a38"},     {"slate_dark", "#17151d"},
                               {"parchment", "#ece2c8"}, {"parchment_dim", "#b4a68a"},
                               {"amber", "#f4bc52"},     {"danger", "#e0605a"}};
        for (const Placed& p : placed) Extrude(sheet, p);
        for (const skin::Sprite& s : sprites) {
            // Matches by address because placements are in height order, while the manifest keeps
            // the order in which sprites were added.
            auto it =
                std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.sprite == &s; });
            // Rectangles count rows from the bottom of the image, as the engine loads it.
            int bottom = height - it->y - s.image.Height();
            manifest["sprites"][s.name] = {{"rect", {it->x, bottom, s.image.Width(), s.image.Height()}},
                                           {"border", {s.border[0], s.border[1], s.border[2], s.border[3]}}};
        }
        WritePng(sheet, (out / "ui" / "skin.png").string());
        std::ofstream((out / "ui" / "skin.json").string()) << manifest.dump(1) << "\n";
        Image logo = skin::PaintLogo(in);
        WritePng(logo, (out / "ui" / "logo.png").string());
        Image background = skin::PaintMenuBackground(in, 1280, 800);
        WritePng(background, (out / "ui" / "background.png").string());
        // The intro comics: pictures shown in turn, each for its number of seconds.
        std::filesystem::create_directories(out / "ui" / "comics");
        nlohmann::ordered_json comics;
        // Indexed by panel, so it needs an entry for each picture PaintComics returns, in the same
        // order.
        const float seconds[] = {3.5f, 3.0f, 3.0f, 3.5f, 3.5f, 3.0f};
        std::vector<Image> panels = skin::PaintComics(in);
        for (size_t i = 0; i < panels.size(); ++i) {
            std::string name = "panel" + std::to_string(i + 1) + ".png";
            WritePng(panels[i], (out / "ui" / "comics" / name).string());
            comics["frames"].push_back({{"image", name}, {"seconds", seconds[i]}});
        }
        std::ofstream((out / "ui" / "comics" / "comics.json").string()) << comics.dump(1) << "\n";
        if (argc == 4) {
            std::filesystem::create_directories(argv[3]);
            for (size_t i = 0; i < panels.size(); ++i)
                WritePng(panels[i], std::string(argv[3]) + "/comics-" + std::to_string(i + 1) + ".png");
            WriteSheet(sprites, logo, std::string(argv[3]) + "/skin.png");
            WritePng(background, std::string(argv[3]) + "/background.png");
        }
    } catch (const std::exception& e) {
        // Failure returns 1, apart from the 2 for wrong arguments; files written before the
        // exception stay on disk.
        std::cerr << "vellmark-skin: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
