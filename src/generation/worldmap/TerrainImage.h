#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vm::gen {

enum class TerrainType : int32_t {
    None = 0,
    Test = 1,
    Pangaea = 2,
    Continent = 3,
    Archipelago = 4,
    Spiers = 5,
    ExtremelyHills = 6,
    TwelveKingdoms = 7,
    Mix = 8
};

/// An 8-bit RGB picture, pixel (x, y) counted from the bottom-left corner.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // row-major from the bottom row, three bytes a pixel
    uint8_t* Pixel(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* Pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

/// The resource name of a terrain image ("continent", "spiers1", ...); the spires pick their picture
/// by the seed's remainder by three. Throws for a type outside the enumeration.
std::string GetTerrainMapPath(TerrainType type, int32_t seed);

/// The terrain type a map seed chooses by its remainder by 40.
TerrainType GetTerrainMapType(int32_t seed);

/// Paints the 256 x 256 shaping picture of a terrain: red raises the land, blue lowers it, green replaces
/// the noise by the colour. Every picture tiles seamlessly and holds one flat green plateau for a village.
RgbImage PaintTerrainImage(const std::string& name);

/// A picture file among the resources, or nothing when it is missing or cannot be decoded.
std::optional<RgbImage> ReadPicture(const std::filesystem::path& file);

/// The shaping picture of a terrain from "Terrain/<name>.png" in the resources folder. A missing picture
/// is logged and painted instead, so the map can still be made; without a resources folder it is painted.
RgbImage LoadTerrainImage(const std::filesystem::path& assetsFolder, const std::string& name);

/// The names of the nine terrain pictures, in a fixed order.
const std::vector<std::string>& TerrainImageNames();

}  // namespace vm::gen
