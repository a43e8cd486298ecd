/*
 * Turns world-map tiles into pictures by running one small colour rule per tile. The map paintings
 * share Paint, which checks the map and the size, calls the rule for each tile and converts the
 * result to an image; a rule that returns false drops the whole picture. The rules choose a colour
 * from the tile's types or height value and may then darken it. CalculateNormalMap stands apart:
 * it works on a finished image and needs no tiles. Nothing is kept between calls.
 */
#include "devtools/worldmap/TextureGenerator.h"

#include "engine/base/Log.h"
#include "generation/population/BiomeIds.h"
#include "generation/worldmap/Tile.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vm::devtools::TextureGenerator {

namespace Colors {
namespace {
constexpr engine::Color Rgb(int r, int g, int b) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}
}  // namespace
// The header's extern declarations give these constants external linkage, which const alone would
// deny them. Their values are compile-time constants, so static initialisers elsewhere can read
// them in any order.
const engine::Color DeepColor = Rgb(15, 30, 80), ShallowColor = Rgb(15, 40, 90),
                    IceWater = Rgb(210, 255, 252), ColdWater = Rgb(119, 156, 213),
                    RiverWater = Rgb(65, 110, 179);
const engine::Color Coldest = Rgb(0, 255, 255), Colder = Rgb(170, 255, 255), Cold = Rgb(0, 229, 133),
                    Warm = Rgb(255, 255, 100), Warmer = Rgb(255, 100, 0), Warmest = Rgb(241, 12, 0);
const engine::Color Dryest = Rgb(255, 139, 17), Dryer = Rgb(245, 245, 23), Dry = Rgb(80, 255, 0),
                    Wet = Rgb(85, 255, 255), Wetter = Rgb(20, 70, 255), Wettest = Rgb(0, 0, 100);
const engine::Color Default = Rgb(0, 0, 0), Tundra = Rgb(255, 255, 255), Desert = Rgb(255, 235, 4),
                    Savanna = Rgb(143, 109, 0), GrassDesert = Rgb(123, 143, 0),
                    HotGrassDesert = Rgb(199, 78, 0), Taiga = {0.5f, 0.5f, 0.5f, 1.0f},
                    Rainforest = Rgb(30, 0, 255), Forest = Rgb(0, 255, 0), Swamp = Rgb(58, 44, 0),
                    Hell = Rgb(0, 0, 0);
}  // namespace Colors

namespace {

using engine::Color;
using gen::HeightType;
constexpr Color kClear{0, 0, 0, 0};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

Color Grey(float g) {
    return {g, g, g, 1};
}

// t is clamped, so a ratio outside 0..1 gives one of the end colours instead of overshooting.
// Alpha is blended like the other channels.
Color Blend(Color a, Color b, float t) {
    return a + std::clamp(t, 0.0f, 1.0f) * (b - a);
}

/// A picture of width x height painted tile by tile; nothing when the map is missing or too small.
std::optional<engine::Image> Paint(int width, int height, const gen::TileGrid* tiles, const char* what,
                                   const std::function<bool(const gen::Tile&, Color&)>& paint) {
    // Null is an expected argument here: the world-map tool passes it while its map is still being
    // built.
    if (!tiles) {
        engine::LogError("No world map to paint the {} from yet", what);
        return std::nullopt;
    }
    // Checked before the first tile is read, which keeps x and y below kMapSize. There is no
    // scaling: a smaller picture shows the part of the map that starts at tile [0, 0].
    if (width < 0 || height < 0 || width > gen::kMapSize || height > gen::kMapSize) {
        engine::LogError("A {} of {} x {} is larger than the world map", what, width, height);
        return std::nullopt;
    }
    // The width is widened first so that the product is computed as size_t. Rules may leave their
    // pixel untouched, so the starting colour can reach the picture.
    std::vector<Color> pixels(static_cast<size_t>(width) * height, kClear);
    // Pixels lie row after row: in a picture 256 wide, tile [3, 2] goes to index 3 + 2 * 256 =
    // 515.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!paint(tiles->At(x, y), pixels[static_cast<size_t>(x + y * width)])) return std::nullopt;
    // Conversion to 32-bit colour comes last, so that rules blend in floats and each pixel is
    // rounded once.
    engine::Image image(width, height);
    for (size_t i = 0; i < pixels.size(); ++i) image.pixels[i] = engine::ToColor32(pixels[i]);
    return image;
}

// Water types share black and land brightens in steps from sand to snow. For a type without a
// case, out keeps the colour the caller put there.
bool StandardGrey(HeightType type, Color& out) {
    switch (type) {
        case HeightType::DeepWater:
        case HeightType::ShallowWater:
        case HeightType::River:
            out = Grey(0);
            return true;
        case HeightType::Sand:
            out = Grey(0.3f);
            return true;
        case HeightType::Grass:
            out = Grey(0.45f);
            return true;
        case HeightType::Forest:
            out = Grey(0.6f);
            return true;
        case HeightType::Rock:
            out = Grey(0.75f);
            return true;
        case HeightType::Snow:
            out = Grey(1);
            return true;
        default:
            return false;
    }
}

const Spier kSpiers[3] = {
    {0.5f, {1, 2, 7, 8}, {3, 4, 5}}, {0.6f, {3, 4, 8, 9}, {1, 2, 5}}, {0.7f, {0, 1, 2, 4, 5}, {3, 6, 9, 0}}};
// Lists each residue for both axes, so the height alone decides.
const Spier kSpier2 = {0.5f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};

// The % operator keeps the sign of its left side: -13 % 10 is -3, and adding 10 before the second
// remainder gives 7. The result is thus 0..9, as the spier lists expect.
int Residue(int v) {
    return ((v % 10) + 10) % 10;
}

}  // namespace

bool CheckSpier(float value, int x, int y, const Spier& spier) {
    const float difference = std::fabs(value - spier.Treshold);
    // The negated form also turns away a height that is not a number, since such a comparison is
    // false.
    if (!(static_cast<double>(difference) < 0.01)) return false;
    const auto has = [](const std::vector<int>& list, int v) {
        return std::find(list.begin(), list.end(), v) != list.end();
    };
    // With the first entry of kSpiers, a height of 0.505 at column 17, row 23 passes, as 7 is in X
    // and 3 is in Y; row 26 fails because 6 is not in Y.
    return has(spier.X, Residue(x)) && has(spier.Y, Residue(y));
}

std::optional<engine::Image> GetHeightMapTexture(int width, int height, const gen::TileGrid* tiles,
                                                 HeightColorTheme theme) {
    // Standard and PangaeaTerrain go by the tile's height type; the continent, archipelago and
    // spier themes go by its height value.
    return Paint(width, height, tiles, "height map", [theme](const gen::Tile& t, Color& out) {
        const float v = t.HeightValue;
        switch (theme) {
            case HeightColorTheme::Standard:
                StandardGrey(t.HeightType, out);
                break;
            case HeightColorTheme::PangaeaTerrain:
                switch (t.HeightType) {
                    case HeightType::DeepWater:
                    case HeightType::River:
                        out = {0, 0, 1, 1};
                        break;
                    case HeightType::ShallowWater:
                        out = {0, 0, 0.7f, 1};
                        break;
                    // These three land types merge into black, which leaves rock and snow as the
                    // only red in this theme.
                    case HeightType::Sand:
                    case HeightType::Grass:
                    case HeightType::Forest:
                        out = {0, 0, 0, 1};
                        break;
                    case HeightType::Rock:
                        out = {0.75f, 0, 0, 1};
                        break;
                    case HeightType::Snow:
                        out = {1, 0, 0, 1};
                        break;
                    default:
                        break;
                }
                break;
            case HeightColorTheme::ContinentTerrain:
                // The tests climb and each bound belongs to the next step: exactly 0.4 is black,
                // no longer dark blue, and 0.85 is already full red. Reordering them would let a
                // wider range swallow a narrower one.
                out = v < 0.2f    ? Color{0, 0, 1, 1}
                      : v < 0.4f  ? Color{0, 0, 0.5f, 1}
                      : v < 0.7f  ? Color{0, 0, 0, 1}
                      : v < 0.85f ? Color{0.7f, 0, 0, 1}
                                  : Color{1, 0, 0, 1};
                break;
            case HeightColorTheme::ArchipelagoTerrain:
                // The same ladder with other bounds: 0.45 is dark blue here but black in the
                // continent theme.
                out = v < 0.4f   ? Color{0, 0, 1, 1}
                      : v < 0.5f ? Color{0, 0, 0.5f, 1}
                      : v < 0.8f ? Color{0, 0, 0, 1}
                                 : Color{0.7f, 0, 0, 1};
                break;
            case HeightColorTheme::SpiersTerrain: {
                bool spier = false;
                for (const Spier& s : kSpiers) spier = spier || CheckSpier(v, t.X, t.Y, s);
                out = spier ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
                break;
            }
            case HeightColorTheme::SpiersTerrain2:
                out = CheckSpier(v, t.X, t.Y, kSpier2) ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
                break;
            default:
                break;
        }
        return true;
    });
}

// Land is told from water by its HeightType value lying above ShallowWater, so the order of that
// enum matters. A land tile whose Bitmask is not 15 keeps 60 percent of its colour: the red and
// green of Warm fall from 1 to 0.6, while alpha stays 1.
std::optional<engine::Image> GetHeatMapTexture(int width, int height, const gen::TileGrid* tiles) {
    return Paint(width, height, tiles, "heat map", [](const gen::Tile& t, Color& out) {
        switch (t.HeatType) {
            case gen::HeatType::Coldest:
                out = Colors::Coldest;
                break;
            case gen::HeatType::Colder:
                out = Colors::Colder;
                break;
            case gen::HeatType::Cold:
                out = Colors::Cold;
                break;
            case gen::HeatType::Warm:
                out = Colors::Warm;
                break;
            case gen::HeatType::Warmer:
                out = Colors::Warmer;
                break;
            case gen::HeatType::Warmest:
                out = Colors::Warmest;
                break;
        }
        // Land borders darker.
        if (static_cast<int>(t.HeightType) > static_cast<int>(HeightType::ShallowWater) && t.Bitmask != 15)
            out = Blend(out, kBlack, 0.4f);
        return true;
    });
}

std::optional<engine::Image> GetMoistureMapTexture(int width, int height, const gen::TileGrid* tiles) {
    return Paint(width, height, tiles, "moisture map", [](const gen::Tile& t, Color& out) {
        switch (t.MoistureType) {
            case gen::MoistureType::Dryest:
                out = Colors::Dryest;
                break;
            case gen::MoistureType::Dryer:
                out = Colors::Dryer;
                break;
            case gen::MoistureType::Dry:
                out = Colors::Dry;
                break;
            case gen::MoistureType::Wet:
                out = Colors::Wet;
                break;
            case gen::MoistureType::Wetter:
                out = Colors::Wetter;
                break;
            // Catches Wettest and any value without a case, so a moisture picture has no unpainted
            // pixel.
            default:
                out = Colors::Wettest;
                break;
        }
        return true;
    });
}

// The three thresholds only shape the colour of rivers. They must rise from coldest to cold,
// because the differences between them are the divisors of the river ramps.
std::optional<engine::Image> GetBiomeMapTexture(int width, int height, const gen::TileGrid* tiles,
                                                float coldest, float colder, float cold) {
    return Paint(width, height, tiles, "biome map", [=](const gen::Tile& t, Color& out) {
        using B = gen::BiomeId;
        switch (static_cast<B>(t.BiomeType)) {
            case B::Default:
                out = Colors::Default;
                break;
            case B::Tundra:
                out = Colors::Tundra;
                break;
            case B::Desert:
                out = Colors::Desert;
                break;
            case B::Taiga:
                out = Colors::Taiga;
                break;
            case B::Savanna:
                out = Colors::Savanna;
                break;
            case B::RainForest:
                out = Colors::Rainforest;
                break;
            case B::GrassDesert:
                out = Colors::GrassDesert;
                break;
            case B::HotGrassDesert:
                out = Colors::HotGrassDesert;
                break;
            case B::Forest:
                out = Colors::Forest;
                break;
            case B::Swamp:
                out = Colors::Swamp;
                break;
            case B::Hell:
                out = Colors::Hell;
                break;
            // This comes before the water colours are applied, so a water tile needs a known biome
            // too.
            default:
                engine::LogError("Biome {} of tile [{},{}] has no colour", t.BiomeType, t.X, t.Y);
                return false;
        }
        // Water overrides the biome colour chosen above.
        if (t.HeightType == HeightType::DeepWater) out = Colors::DeepColor;
        if (t.HeightType == HeightType::ShallowWater) out = Colors::ShallowColor;
        if (t.HeightType == HeightType::River) {
            // Each ramp starts with the colour the previous one ends in, so a river changes
            // smoothly as it warms. With thresholds 0.05, 0.18 and 0.4, heat 0.025 lies halfway
            // from IceWater to ColdWater, 0.115 halfway on to RiverWater and 0.29 halfway on to
            // ShallowColor.
            switch (t.HeatType) {
                case gen::HeatType::Coldest:
                    out = Blend(Colors::IceWater, Colors::ColdWater, t.HeatValue / coldest);
                    break;
                case gen::HeatType::Colder:
                    out = Blend(Colors::ColdWater, Colors::RiverWater,
                                (t.HeatValue - coldest) / (colder - coldest));
                    break;
                case gen::HeatType::Cold:
                    out = Blend(Colors::RiverWater, Colors::ShallowColor,
                                (t.HeatValue - colder) / (cold - colder));
                    break;
                default:
                    out = Colors::ShallowColor;
                    break;
            }
        }
        // Rivers are left out so that their heat ramp is not darkened. Other land with a
        // BiomeBitmask other than 15 keeps 65 percent of its colour.
        if (static_cast<int>(t.HeightType) > static_cast<int>(HeightType::ShallowWater) &&
            t.HeightType != HeightType::River && t.BiomeBitmask != 15)
            out = Blend(out, kBlack, 0.35f);
        return true;
    });
}

std::optional<engine::Image> GetBumpMap(int width, int height, const gen::TileGrid* tiles) {
    return Paint(width, height, tiles, "bump map", [](const gen::Tile& t, Color& out) {
        StandardGrey(t.HeightType, out);
        // Tiles that are not collidable drop the grey of their type for one that darkens with
        // height: 0 is white, 0.25 is mid grey, and from 0.5 on the clamp in Blend holds it at
        // black.
        if (!t.Collidable) out = Blend(kWhite, kBlack, 2 * t.HeightValue);
        return true;
    });
}

engine::Image CalculateNormalMap(const engine::Image& source, float strength) {
    const float s = std::clamp(strength, 0.0f, 10.0f);
    engine::Image result(source.width, source.height);
    // Must precede the sampling below: with a width or height of 0 the upper bound would be -1,
    // and std::clamp requires the lower bound not to exceed the upper.
    if (source.Empty()) return result;
    // Brightness as a weighted sum of the channels. The weights add up to 1, so white stays 1 and
    // equal channels keep their value.
    const auto grey = [&](int x, int y) {
        x = std::clamp(x, 0, source.width - 1);
        y = std::clamp(y, 0, source.height - 1);
        const Color c = engine::ToColor(source.At(x, y));
        return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    };
    for (int x = 0; x < source.width; ++x)
        for (int y = 0; y < source.height; ++y) {
            // The slope is the difference between the two neighbours, shifted so that flat ground
            // gives 0.5. At strength 1, a left neighbour of 0.8 and a right one of 0.4 give (0.4 +
            // 1) * 0.5 = 0.7.
            const float dx = (s * grey(x - 1, y) - s * grey(x + 1, y) + 1) * 0.5f;
            const float dy = (s * grey(x, y - 1) - s * grey(x, y + 1) + 1) * 0.5f;
            // Blue is constant and dy is written to both green and alpha, so alpha carries slope
            // here, not opacity.
            result.At(x, y) = engine::ToColor32(Color{dx, dy, 1, dy});
        }
    return result;
}

}  // namespace vm::devtools::TextureGenerator
