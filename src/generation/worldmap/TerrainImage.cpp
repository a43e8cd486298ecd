/*
 * Chooses, loads or paints the colour picture that shapes a world's terrain. A seed picks a
 * terrain type, the type and seed pick a picture name, and the name leads to a PNG in the assets
 * folder or, failing that, to the painter. The painter looks up the name's theme, builds a land
 * mask from round blobs with a wandering coast, uses that mask to find open water for the village
 * island, and only then colours the pixels. Painting draws on constants alone, so a name gives the
 * same picture on each call.
 */
#include "generation/worldmap/TerrainImage.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vm::gen {

namespace {

constexpr double kFullTurn = 6.283185307179586;

// A smooth, seamlessly tiling wobble in [-1, 1] from a few whole-period waves.
struct Wobble {
    // fx and fy count whole periods across 256 pixels, which is what makes the pattern meet itself
    // at the edges.
    struct Wave {
        int fx, fy;
        double phase, amplitude;
    };
    std::vector<Wave> waves;
    // The draws are taken in a fixed order, fx, fy, then phase, from one running state; reordering
    // them or adding one changes each picture painted from the seed.
    Wobble(uint32_t seed, int count, int maxFrequency) {
        uint32_t h = seed * 2654435761u + 12345u;
        auto next = [&h] {
            h ^= h << 13;
            h ^= h >> 17;
            h ^= h << 5;
            return h;
        };
        double total = 0;
        for (int i = 0; i < count; ++i) {
            Wave w;
            w.fx = static_cast<int>(next() % (2 * maxFrequency + 1)) - maxFrequency;
            w.fy = static_cast<int>(next() % (2 * maxFrequency + 1)) - maxFrequency;
            // A wave with both frequencies zero would be a constant and would divide by zero in
            // the amplitude below.
            if (w.fx == 0 && w.fy == 0) w.fx = 1;
            w.phase = (next() % 10000) / 10000.0 * kFullTurn;
            // Amplitude falls with frequency, so broad waves dominate: a wave of (3, 4) gets 1/5,
            // one of (1, 0) gets 1.
            w.amplitude = 1.0 / std::sqrt(static_cast<double>(w.fx * w.fx + w.fy * w.fy));
            total += w.amplitude;
            waves.push_back(w);
        }
        // Scaling the amplitudes to a sum of 1 bounds the result of At to [-1, 1], whatever the
        // number of waves.
        for (auto& w : waves) w.amplitude /= total;
    }
    double At(double x, double y) const {
        double v = 0;
        for (const auto& w : waves)
            v += w.amplitude * std::cos(kFullTurn * (w.fx * x + w.fy * y) / 256.0 + w.phase);
        return v;
    }
};

// Distance on a map that wraps every 256 pixels, taking the shorter way on each axis: x = 250 and
// cx = 10 are 16 apart, not 240. Both points must lie within one map width of each other.
double TorusDistance(double x, double y, double cx, double cy) {
    double dx = std::fabs(x - cx), dy = std::fabs(y - cy);
    dx = std::min(dx, 256 - dx);
    dy = std::min(dy, 256 - dy);
    return std::sqrt(dx * dx + dy * dy);
}

// Rises from 0 at e0 to 1 at e1 with flat ends, and stays at 0 or 1 outside them. The edges must
// differ, since their gap is the divisor.
double SmoothStep(double e0, double e1, double v) {
    const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

struct TerrainBlob {
    double x, y, radius;
};

// Filled by position in ThemeFor, so inserting or reordering fields shifts the values of each
// theme there.
struct Theme {
    std::vector<TerrainBlob> land;
    double landRed;      // how strongly land is raised
    double seaBlue;      // how strongly the sea is lowered
    double coastWobble;  // blocks of coastline wander, in pixels
    // Seeds the coast wobble directly and the ridge wobble as seed + 7; the spiers themes also
    // place their peaks from it.
    uint32_t seed;
    std::vector<TerrainBlob> peaks;  // sharp spires
    double hills = 0;                // ridged relief over the land
    // Preferred spot of the village island, kept as it is when the search finds no suitable water.
    int plateauX, plateauY;
    double plateauRed;
};

// Throws std::out_of_range for a name it does not know, so a new theme also needs its name in
// TerrainImageNames.
Theme ThemeFor(const std::string& name) {
    if (name == "continent")
        return {{{128, 128, 78}, {70, 180, 34}, {185, 75, 30}}, 0.55, 0.7, 22, 11, {}, 0.1, 110, 120, 1.0};
    if (name == "pangaea")
        return {{{128, 128, 104}, {20, 30, 40}}, 0.6, 0.6, 18, 23, {}, 0.12, 128, 100, 1.0};
    if (name == "archipelago") {
        Theme t{{}, 0.62, 0.7, 9, 37, {}, 0.05, 0, 0, 1.0};
        const double spots[][3] = {{40, 40, 30},   {120, 60, 26},  {200, 30, 22}, {60, 140, 24},
                                   {150, 150, 34}, {230, 120, 20}, {30, 220, 22}, {110, 215, 24},
                                   {200, 210, 28}, {250, 250, 14}, {90, 100, 14}, {180, 95, 14}};
        for (const auto& s : spots) t.land.push_back({s[0], s[1], s[2]});
        t.plateauX = 145, t.plateauY = 145;
        return t;
    }
    if (name == "spiers1" || name == "spiers2") {
        const bool first = name == "spiers1";
        Theme t{{{128, 128, first ? 90.0 : 80.0}, {first ? 30.0 : 220.0, 40, 30}},
                0.45,
                0.65,
                20,
                first ? 51u : 53u,
                {},
                0.05,
                first ? 90 : 150,
                first ? 150 : 90,
                1.0};
        // Each peak takes two steps of the generator, one for x and one for y, and its radius
        // comes from higher bits of the second. Centres fall in 60 to 195 and radii in 4 to 8,
        // which keeps the spires around the central land.
        uint32_t h = t.seed;
        for (int i = 0; i < 22; ++i) {
            h = h * 1103515245u + 12345u;
            const double px = 60 + (h >> 8) % 136;
            h = h * 1103515245u + 12345u;
            const double py = 60 + (h >> 8) % 136;
            t.peaks.push_back({px, py, 4.0 + (h >> 20) % 5});
        }
        return t;
    }
    if (name == "extremely_hills")
        return {{{128, 128, 96}, {0, 0, 40}}, 0.5, 0.6, 30, 67, {}, 0.45, 100, 170, 1.0};
    if (name == "twelve_kingdoms") {
        Theme t{{}, 0.6, 0.7, 8, 71, {}, 0.08, 0, 0, 1.0};
        // A grid of four by three lands, 64 pixels apart in x and 85 in y, with radii cycling
        // through 24, 27 and 30: i = 1, j = 1 gives (96, 128) with radius 30.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                t.land.push_back({32.0 + 64 * i, 43.0 + 85 * j, 24.0 + (i + j) % 3 * 3});
        t.plateauX = 90, t.plateauY = 122;
        return t;
    }
    if (name == "mix")
        return {{{80, 90, 60}, {190, 180, 52}, {200, 50, 22}, {40, 210, 18}, {150, 20, 14}},
                0.58,
                0.7,
                16,
                83,
                {{80, 90, 5}, {190, 190, 6}},
                0.2,
                175,
                170,
                1.0};
    if (name == "test_terrain") return {{{128, 128, 64}}, 0.6, 0.6, 4, 97, {}, 0, 122, 122, 1.0};
    throw std::out_of_range("terrainType");
}

}  // namespace

std::string GetTerrainMapPath(TerrainType type, int32_t seed) {
    static constexpr const char* kNames[] = {"None",           "Test",           "Pangaea",
                                             "Continent",      "Archipelago",    "Spiers",
                                             "ExtremelyHills", "TwelveKingdoms", "Mix"};
    const auto index = static_cast<int32_t>(type);
    // Must come before the log line, which uses the index to read kNames.
    if (index < 0 || index > 8) throw std::out_of_range("terrainType");
    engine::LogInfo("{}", kNames[index]);
    switch (type) {
        case TerrainType::None:
        case TerrainType::Continent:
            return "continent";
        case TerrainType::Test:
            return "test_terrain";
        case TerrainType::Pangaea:
            return "pangaea";
        case TerrainType::Archipelago:
            return "archipelago";
        case TerrainType::Spiers:
            // The only type whose picture depends on the seed: multiples of 3 get the first
            // variant, the rest the second.
            return seed % 3 == 0 ? "spiers1" : "spiers2";
        case TerrainType::ExtremelyHills:
            return "extremely_hills";
        case TerrainType::TwelveKingdoms:
            return "twelve_kingdoms";
        case TerrainType::Mix:
            return "mix";
    }
    throw std::out_of_range("terrainType");
}

// Out of 40 remainders, 18 give Continent, 8 each Pangaea and Archipelago, 2 each Spiers and
// ExtremelyHills, and 1 each the other two. Seed 77 leaves 37 and so gives Spiers. A negative seed
// that is no multiple of 40 leaves a negative remainder, which falls under Continent.
TerrainType GetTerrainMapType(int32_t seed) {
    const int32_t r = seed % 40;
    if (r == 0) return TerrainType::TwelveKingdoms;
    if (r == 1) return TerrainType::Mix;
    if (r < 20) return TerrainType::Continent;
    if (r < 28) return TerrainType::Pangaea;
    if (r < 36) return TerrainType::Archipelago;
    if (r < 38) return TerrainType::Spiers;
    return TerrainType::ExtremelyHills;
}

const std::vector<std::string>& TerrainImageNames() {
    static const std::vector<std::string> names = {"continent",       "test_terrain",    "pangaea",
                                                   "archipelago",     "spiers1",         "spiers2",
                                                   "extremely_hills", "twelve_kingdoms", "mix"};
    return names;
}

RgbImage PaintTerrainImage(const std::string& name) {
    const Theme theme = ThemeFor(name);
    const Wobble coast(theme.seed, 24, 9);
    const Wobble ridges(theme.seed + 7, 32, 14);
    // Land strength from 0 (sea) to 1 (full land), indexed x * 256 + y. It has to be complete
    // before the island search, which looks at pixels on all sides of a site.
    std::vector<double> land(256 * 256, 0.0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Added to the distance from each blob, so a positive value pulls the shore inward and
            // a negative one pushes it out, by at most coastWobble pixels.
            const double wander = coast.At(x, y) * theme.coastWobble;
            for (const TerrainBlob& b : theme.land) {
                const double d = TorusDistance(x, y, b.x, b.y) + wander;
                // With a radius of 40, land is full up to a distance of 30, half at 37 and gone
                // from 44. Taking the maximum merges overlapping blobs without raising the land
                // above 1.
                land[x * 256 + y] =
                    std::max(land[x * 256 + y], 1.0 - SmoothStep(b.radius * 0.75, b.radius * 1.1, d));
            }
        }
    // The village island: open sea all round, a shore within reach, nearest the theme's chosen spot.
    int islandX = theme.plateauX, islandY = theme.plateauY;
    double bestDistance = 1e9;
    for (int cy = 0; cy < 256; cy += 2)
        for (int cx = 0; cx < 256; cx += 2) {
            bool open = true, nearShore = false;
            for (int dy = -24; dy <= 24 && open; dy += 2)
                for (int dx = -24; dx <= 24 && open; dx += 2) {
                    const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                    // The mask with 255 wraps the window round the map edges, negative coordinates
                    // included: -24 becomes 232.
                    const double l = land[((cx + dx) & 255) * 256 + ((cy + dy) & 255)];
                    if (d <= 16 && l > 0.02) open = false;
                    if (d > 16 && l > 0.5) nearShore = true;
                }
            // The westmost site wins: the village search runs from the west, and the first level area
            // it meets must be this one.
            const double distance = cx * 1000.0 + TorusDistance(cx, cy, theme.plateauX, theme.plateauY);
            // One step of 2 in cx weighs 2000 while the torus distance stays below 182, so the
            // distance to the theme's spot only decides between sites in the same column. The
            // bound of 8 keeps the island's level square off the west edge, as the island is drawn
            // without wrapping.
            if (open && nearShore && cx >= 8 && distance < bestDistance) {
                bestDistance = distance;
                islandX = cx;
                islandY = cy;
            }
        }
    RgbImage image{256, 256, std::vector<uint8_t>(256 * 256 * 3, 0)};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const double l = land[x * 256 + y];
            double peak = 0;
            for (const TerrainBlob& p : theme.peaks) {
                const double d = TorusDistance(x, y, p.x, p.y);
                peak = std::max(peak, std::exp(-(d * d) / (2 * p.radius * p.radius)));
            }
            // The absolute value folds the wobble into creases and ridges. Multiplying by l fades
            // the relief out towards the coast and leaves the sea without any.
            const double relief = theme.hills * l * std::fabs(ridges.At(x, y)) * 2;
            double red = std::clamp(theme.landRed * l + relief + 0.5 * peak * l, 0.0, 1.0);
            // A fine ripple keeps the calmed sea floor from reading as level ground.
            const double ripple = ((x * 7 + y * 13) % 5) / 4.0 * 0.08;
            const double blue = std::clamp(theme.seaBlue * (1 - l) + ripple * (1 - l), 0.0, 1.0);
            // Green calms the sea, so open water stays water instead of breaking into sandbanks.
            double green = 0.6 * (1 - l);
            // The island: a level square for the village on a cone that falls to the sea, all of it
            // drawn by the colour alone so that no river starts or runs on it.
            const double dx = std::max(0.0, std::fabs(x - islandX - 0.5) - 6.0);
            const double dy = std::max(0.0, std::fabs(y - islandY - 0.5) - 6.0);
            const double fromSquare = std::sqrt(dx * dx + dy * dy);
            double islandBlue = blue;
            // Over 11 pixels the cone's red drops from plateauRed to a fifth of it while blue
            // climbs from 0 towards 0.35. Halfway, at 5.5, a plateauRed of 1 gives red 0.6 and
            // blue 0.175.
            if (fromSquare < 11) {
                green = 1.0;
                red = theme.plateauRed * (1.0 - fromSquare / 11.0 * 0.8);
                islandBlue = fromSquare < 0.01 ? 0.0 : 0.35 * fromSquare / 11.0;
            }
            uint8_t* px = image.Pixel(x, y);
            // All three channels lie in [0, 1] by now, so the rounded values fit a byte.
            px[0] = static_cast<uint8_t>(std::lround(red * 255));
            px[1] = static_cast<uint8_t>(std::lround(green * 255));
            px[2] = static_cast<uint8_t>(std::lround(islandBlue * 255));
        }
    }
    return image;
}

// Returns nothing when the file cannot be loaded; alpha is dropped, and the size is left for the
// caller to check.
std::optional<RgbImage> ReadPicture(const std::filesystem::path& file) {
    const std::optional<engine::Image> image = engine::LoadImageFile(file.string());
    if (!image) return std::nullopt;
    // Both count rows from the bottom, so the pixels carry over in order.
    RgbImage rgb{image->width, image->height, {}};
    rgb.rgb.reserve(image->pixels.size() * 3);
    for (const engine::Color32 c : image->pixels) rgb.rgb.insert(rgb.rgb.end(), {c.r, c.g, c.b});
    return rgb;
}

// An empty folder selects the painter without logging an error. Otherwise a picture under 256
// pixels on either side counts as missing and is painted instead, while a larger one is returned
// at its full size. When painting, an unknown name throws.
RgbImage LoadTerrainImage(const std::filesystem::path& assetsFolder, const std::string& name) {
    if (assetsFolder.empty()) return PaintTerrainImage(name);
    if (std::optional<RgbImage> picture = ReadPicture(assetsFolder / "Terrain" / (name + ".png"));
        picture && picture->width >= 256 && picture->height >= 256)
        return *std::move(picture);
    engine::LogError("Missing texture 'Terrain/{}' in resources", name);
    return PaintTerrainImage(name);
}

}  // namespace vm::gen
