#pragma once

#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "generation/population/BiomeMap.h"
#include "generation/worldmap/WorldMapFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace vm::gen {
class TileGrid;
}

namespace vm::dev {

class DevPanel;

/// Checks the biome zoning of the built-in world maps: loads one as it ships with the project, gives
/// every tile the biome that the biome picture assigns to its heat and moisture, and shows the map as
/// four pictures (height, heat, moisture, biomes). It writes nothing. Main thread only.
class BiomeZonesEditor final : public engine::Component {
  public:
    static constexpr int TempCount = 101;
    static constexpr int HumCount = 101;

    /// `projectFolder` holds the map sources ("assets/maps/sw_data_{n}.gz"); `biomeMap` is the biome
    /// picture.
    BiomeZonesEditor(DevPanel* panel, std::filesystem::path projectFolder, gen::RgbImage biomeMap,
                     int swDataId)
        : SwDataId(swDataId),
          _panel(panel),
          _projectFolder(std::move(projectFolder)),
          _biomeMapImage(std::move(biomeMap)) {}
    BiomeZonesEditor(const BiomeZonesEditor&) = delete;
    ~BiomeZonesEditor() override;

    /// The source of map `id`.
    std::filesystem::path GetDataPath(int id) const;
    /// Loads map `SwDataId` and zones it; a refused id or an unreadable file keeps the last map.
    bool GenerateMap();
    /// Every byte of `file`; std::runtime_error when it cannot be read.
    static std::vector<std::uint8_t> LoadSynchronously(const std::filesystem::path& file);
    /// The unpacked map file of packed bytes; std::runtime_error when they do not unpack.
    static std::vector<std::uint8_t> Extract(const std::vector<std::uint8_t>& packed);
    /// Makes a fresh tile grid of a map file the current one; false, with the reason, when the file
    /// holds no map, and the last map stays.
    bool Deserialize(const std::vector<std::uint8_t>& file, std::string* why);
    void UpdateBiomes();
    /// The biome of a temperature and humidity, both 0 to 100.
    std::uint8_t GetBiomeId(int temperature, int humidity) const {
        return _biomeMap[std::size_t(humidity) + std::size_t(temperature) * TempCount];
    }
    /// Paints the four pictures of the current map.
    void UpdateTextures();
    /// Which picture shows: height, heat, moisture, biomes.
    enum class View { Height, Heat, Moisture, Biomes };
    void Show(View view);
    const std::array<bool, 4>& Shown() const { return _shown; }
    const gen::TileGrid* Tiles() const { return _tiles.get(); }
    const std::array<std::optional<engine::Image>, 4>& Pictures() const { return _pictures; }

    int SwDataId;
    /// What the four display quads draw: the pictures as the last update painted them.
    std::shared_ptr<engine::Texture> HeightMapRenderer, HeatMapRenderer, MoistureMapRenderer,
        BiomeMapRenderer;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    /// The four display quads in the order of `View`.
    std::array<std::shared_ptr<engine::Texture>*, 4> Renderers() {
        return {&HeightMapRenderer, &HeatMapRenderer, &MoistureMapRenderer, &BiomeMapRenderer};
    }

    DevPanel* _panel;
    std::filesystem::path _projectFolder;
    gen::RgbImage _biomeMapImage;
    std::array<std::uint8_t, TempCount * HumCount> _biomeMap{};
    std::unique_ptr<gen::BiomeMapLoader> _biomeMapLoader;
    gen::SphericalWorldSerializer _sphericalWorldSerializer;  // the world map reader
    std::unique_ptr<gen::TileGrid> _tiles;
    std::array<std::optional<engine::Image>, 4> _pictures;
    std::array<bool, 4> _shown{true, true, true, true};
};

}  // namespace vm::dev
