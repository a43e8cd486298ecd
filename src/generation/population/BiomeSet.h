#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/math/Chunk2i.h"
#include "core/types/DimensionType.h"
#include "generation/population/BiomeIds.h"

namespace vm {
class PixelToNbt;
}

namespace vm::gen {

class NoiseGenManager;

/// The kind of world being generated.
enum class GenerationWorldType : int32_t { Endless = 0, Flat = 1, Editor = 2 };

/// The 101 x 101 table from temperature and humidity to biome, and the rules that give a chunk one
/// biome and sub-biome. The table is built from the biome picture once per device and kept in the
/// save root as "Biome_v{n}"; afterwards only read, from any thread.
class BiomeSet {
  public:
    static constexpr int TempCount = 101, HumCount = 101;

    /// `noise` gives the decoration chance that picks a forest's sub-biome; without it (tools that
    /// only read the table) a forest never has flowers.
    explicit BiomeSet(GenerationWorldType worldType = GenerationWorldType::Endless,
                      const NoiseGenManager* noise = nullptr);

    /// Loads the stored table, or builds it from the picture and stores it when the file is missing
    /// or holds anything but 10201 valid ids. An empty save root keeps the table in memory only.
    void Init(const std::filesystem::path& saveRoot, int32_t biomeMapVersion = 3, int32_t dataVersion = 3,
              const std::filesystem::path& assetsFolder = {});
    /// Builds the table from the biome picture of the resources folder (painted when there is none).
    void BuildFromMap(const std::filesystem::path& assetsFolder = {});
    /// Builds the table from the biome picture and stores it in `nbt`'s file.
    void SaveToNbt(PixelToNbt& nbt, const std::filesystem::path& assetsFolder = {});

    /// The biome of a climate; height and elevation do not change it.
    BiomeId GetBiomeId(DimensionType dimType, int temperature, int humidity, int height, int elevation) const;
    /// The sub-biome of a chunk at `chunk` with these averages: snowy taiga when cold, and in a forest
    /// flowers, sparse woods or woods by climate and the decoration chance at the chunk's corner.
    SubBiomeId GetSubBiomeId(BiomeId biomeId, int temperature, int humidity, int height, int elevation,
                             Chunk2i chunk) const;
    /// The rounded average (halves to even) and the spread of a 16 x 16 map.
    static void GetHeightMapParameters(const std::array<std::array<int32_t, 16>, 16>& map, int& avg,
                                       int& elevation);

    const std::array<uint8_t, 10201>& Table() const { return _biomeMap; }

  private:
    /// Entry temperature * 101 + humidity holds a biome id.
    std::array<uint8_t, 10201> _biomeMap{};
    GenerationWorldType _worldType;
    bool _isEditor;
    const NoiseGenManager* _noise;
};

}  // namespace vm::gen
