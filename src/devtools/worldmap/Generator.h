#pragma once

#include "devtools/worldmap/TextureGenerator.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "generation/worldmap/TerrainImage.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace vm::gen {
class SphericalGenerator;
}

namespace vm::devtools {

/// What the world-map view generates: the generator's debug switches and the height picture's theme.
struct MapGenSettings {
    bool UseWhiteNoise = false;
    bool UseTerrainMap = false;
    gen::TerrainType TerrainMapType = gen::TerrainType::None;
    bool GenerateHeatMap = false;
    bool GenerateMoistureMap = false;
    bool GenerateRivers = false;
    HeightColorTheme HeightMapColorTheme = HeightColorTheme::Standard;
};

/// Runs the world-map generator with a fixed seed and shows its height, heat, moisture and biome maps.
/// The map is built on a thread of its own; "Generate Textures" paints what it has built, and logs an
/// error and paints nothing while it is still at work. Main thread.
class Generator final : public engine::Component {
  public:
    static constexpr int kSeed = 1882716624;
    enum Display { HeightTexture = 0, HeatTexture, MoistureTexture, BiomeTexture, kDisplays };
    static constexpr const char* kDisplayNames[kDisplays] = {"HeightTexture", "HeatTexture",
                                                             "MoistureTexture", "BiomeTexture"};

    explicit Generator(MapGenSettings settings = {}) : Settings(settings) {}
    ~Generator() override;

    MapGenSettings Settings;
    /// The four pictures on show, as "Generate Textures" last painted them.
    engine::Image HeightMapRenderer, HeatMapRenderer, MoistureMapRenderer, BiomeMapRenderer;

    /// "Recalculate": a new map with the current settings.
    void Recalculate();
    /// "Generate Textures": false (error logged) while the map is being built.
    bool GenerateTextures();
    /// "Height", "Temper.", "Biomes" show their map alone; "Humidity" shows moisture and biomes.
    void ShowHeight() { Show({true, false, false, false}); }
    void ShowTemperature() { Show({false, true, false, false}); }
    void ShowHumidity() { Show({false, false, true, true}); }
    void ShowBiomes() { Show({false, false, false, true}); }

    bool MapReady() const;
    /// Blocks until the map being built is done; for headless runs.
    void WaitForMap();
    /// The four pictures in the order of `Display`.
    std::array<std::reference_wrapper<const engine::Image>, kDisplays> Textures() const {
        return {HeightMapRenderer, HeatMapRenderer, MoistureMapRenderer, BiomeMapRenderer};
    }
    const std::array<bool, kDisplays>& Shown() const { return _shown; }

  protected:
    void OnStart() override { Recalculate(); }

  private:
    struct Build {
        std::unique_ptr<gen::SphericalGenerator> generator;
        std::atomic<bool> ready{false};
        std::thread worker;
    };
    void Show(std::array<bool, kDisplays> shown) { _shown = shown; }
    std::shared_ptr<Build> _current;
    std::vector<std::shared_ptr<Build>> _builds;
    std::array<bool, kDisplays> _shown{true, true, true, true};
};

}  // namespace vm::devtools
