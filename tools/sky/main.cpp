// Paints the sky and weather: sixteen cloud shapes with their index, the sun, the moon, a star,
// rain and snow particles, the lightning flash, smoke and the blob shadow.
// Usage: vellmark-sky <assets source folder> <output folder>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "paint/Draw.h"
#include "paint/PngCodec.h"

namespace {

using namespace paint;

// A cloud: a flat bank of blocky puffs, its outline stepped in whole pixels. White, so the
// cloud material's colour tints it for day, dusk, night and rain.
Image Cloud(int index) {
    uint32_t seed = 500 + static_cast<uint32_t>(index);
    int w = 32 + static_cast<int>(Rand01(index, 1, seed) * 4) * 8,
        h = 16 + static_cast<int>(Rand01(index, 2, seed) * 3) * 8;
    Image img(w, h);
    int puffs = 3 + index % 4;
    for (int p = 0; p < puffs; ++p) {
        float cx = w * (0.2f + 0.6f * Rand01(p, 3, seed)), cy = h * (0.35f + 0.3f * Rand01(p, 4, seed));
        float rx = w * (0.22f + 0.15f * Rand01(p, 5, seed)), ry = h * (0.38f + 0.2f * Rand01(p, 6, seed));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cells of 4 pixels, so the cloud's edge steps like the blocks below it.
                float dx = (x / 4 * 4 + 2 - cx) / rx, dy = (y / 4 * 4 + 2 - cy) / ry;
                if (dx * dx + dy * dy <= 1) img.Set(x, y, {255, 255, 255, 255});
            }
    }
    // A lighter top and a greyer underside, lit from above.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.Get(x, y).a && !img.Get(x, y - 4).a)
                img.Set(x, y, {255, 255, 255, 255});
            else if (img.Get(x, y).a && !img.Get(x, y + 4).a)
                img.Set(x, y, {214, 218, 230, 255});
            else if (img.Get(x, y).a)
                img.Set(x, y, {238, 240, 246, 255});
    return img;
}

Image Sun(const Palette& pal) {
    Image img(32, 32);
    const Ramp& g = pal["gold"];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = std::abs(x - 15.5f), dy = std::abs(y - 15.5f);
            float square = std::max(dx, dy);
            if (square < 9)
                img.Set(x, y, (dx + dy < 10) ? g[4] : g[3]);
            else if (square < 11)
                img.Set(x, y, WithAlpha(g[3], 200));
            else if (square < 15 &&
                     (static_cast<int>(dx) == 0 || static_cast<int>(dy) == 0 || std::abs(dx - dy) < 1))
                img.Set(x, y, WithAlpha(g[2], 150));  // Rays.
        }
    return img;
}

Image Moon(const Palette& pal) {
    Image img(32, 32);
    const Ramp& m = pal["diorite"];
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = std::abs(x - 15.5f), dy = std::abs(y - 15.5f);
            if (std::max(dx, dy) < 9) img.Set(x, y, m[3]);
        }
    // Craters and a shaded limb.
    for (auto [x, y, r] : {std::tuple{12, 12, 2}, {19, 17, 3}, {14, 20, 1}, {20, 10, 1}})
        img.FillRect(x - r, y - r, 2 * r, 2 * r, m[1]);
    for (int y = 7; y < 25; ++y) img.Set(24, y, m[1]), img.Set(23, y, m[2]);
    return img;
}

Image Glow(int size, Rgba colour, float power) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::pow(std::max(0.0f, 1 - d), power);
            img.Set(x, y, WithAlpha(colour, static_cast<uint8_t>(a * 255)));
        }
    return img;
}

Image Star() {
    Image img(5, 5);
    Rgba w{255, 250, 230, 255}, dim{255, 240, 200, 140};
    img.Set(2, 2, w), img.Set(1, 2, dim), img.Set(3, 2, dim), img.Set(2, 1, dim), img.Set(2, 3, dim);
    return img;
}

Image RainDrop() {
    Image img(2, 8);
    for (int y = 0; y < 8; ++y)
        img.Set(0, y, {170, 200, 240, static_cast<uint8_t>(60 + y * 20)}),
            img.Set(1, y, {200, 220, 250, static_cast<uint8_t>(40 + y * 15)});
    return img;
}

Image SnowFlake() {
    Image img(5, 5);
    Rgba w{250, 252, 255, 255}, dim{230, 236, 250, 150};
    img.Set(2, 2, w), img.Set(1, 2, w), img.Set(3, 2, w), img.Set(2, 1, w), img.Set(2, 3, w);
    img.Set(1, 1, dim), img.Set(3, 3, dim), img.Set(1, 3, dim), img.Set(3, 1, dim);
    return img;
}

Image Smoke() {
    Image img(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            float dx = x - 3.5f, dy = y - 3.5f;
            if (dx * dx + dy * dy < 12)
                img.Set(x, y, {150, 146, 156, static_cast<uint8_t>(dx + dy < 0 ? 220 : 170)});
        }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vellmark-sky <assets source folder> <output folder>\n";
        return 2;
    }
    try {
        std::filesystem::path src = argv[1], out = std::filesystem::path(argv[2]) / "textures";
        std::filesystem::create_directories(out);
        Palette pal = Palette::Load((src / "palette" / "master.txt").string());

        // The sixteen cloud shapes in one sheet, named cloud00 to cloud15.
        const int cell = 64;
        Image clouds(cell * 4, cell * 4);
        nlohmann::ordered_json manifest;
        manifest["texture"] = "clouds.png";
        for (int i = 0; i < 16; ++i) {
            Image c = Cloud(i);
            int x = (i % 4) * cell, y = (i / 4) * cell;
            clouds.Copy(c, x, y);
            char name[32];
            std::snprintf(name, sizeof name, "cloud%02d", i);
            // Rectangles count rows from the bottom of the image, as the engine loads it.
            manifest["sprites"][name] = {x, clouds.Height() - y - c.Height(), c.Width(), c.Height()};
        }
        WritePng(clouds, (out / "clouds.png").string());
        std::ofstream((out / "clouds.json").string()) << manifest.dump(1) << "\n";

        WritePng(Sun(pal), (out / "sun.png").string());
        WritePng(Moon(pal), (out / "moon.png").string());
        WritePng(Star(), (out / "star.png").string());
        WritePng(RainDrop(), (out / "rain.png").string());
        WritePng(SnowFlake(), (out / "snow.png").string());
        WritePng(Glow(32, {230, 236, 255, 255}, 1.6f), (out / "flash.png").string());
        WritePng(Smoke(), (out / "smoke.png").string());
        WritePng(Glow(32, {0, 0, 0, 150}, 1.2f), (out / "shadow.png").string());
        // The blueprint marker's faces: a bright frame over a faint veil, white so its material
        // can turn it red where the region is not allowed.
        Image marker(16, 16, {255, 255, 255, 46});
        for (int i = 0; i < 16; ++i) {
            marker.Set(i, 0, {255, 255, 255, 255});
            marker.Set(i, 15, {255, 255, 255, 255});
            marker.Set(0, i, {255, 255, 255, 255});
            marker.Set(15, i, {255, 255, 255, 255});
        }
        for (int i = 2; i < 14; i += 3)
            marker.Set(i, 1, {255, 255, 255, 160}), marker.Set(1, i, {255, 255, 255, 160});
        WritePng(marker, (out / "marker.png").string());
    } catch (const std::exception& e) {
        std::cerr << "vellmark-sky: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
