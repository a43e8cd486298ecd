#pragma once
#include <array>
#include <memory>
#include <optional>

#include "blocks/BlockData.h"
#include "generation/population/BiomeIds.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// What distinguishes one biome's terrain: its surface and under-surface cells, snow cover, and the
/// expected number of each surface feature per chunk, and the passes that lay a chunk's base terrain
/// with them. One kind per biome id, each setting only its own values; each world's manager makes one
/// of a kind on first use and then only reads it, and each pass is handed that manager, whose noise
/// layers and biome choice it reads.
class BiomeGeneratorBase {
  public:
    virtual ~BiomeGeneratorBase() = default;

    gen::BiomeId BiomeId() const { return _biomeId; }
    /// Corrections of the climate a biome is chosen by; no kind changes them and nothing reads them.
    virtual float TemperatureCorrection() const { return 0.5f; }
    virtual float HumidityCorrection() const { return 0.5f; }
    /// A new chunk's base terrain: `GenerateBaseBlocks`.
    virtual void Generate(const BiomeGeneratorManager& manager, PopulationChunk& chunk) const;
    /// Bedrock, stone with gravel, a rare lava cell and the stone variants, the main and top cells by
    /// each column's own climate, air above; in the lower world then the ceiling.
    virtual void GenerateBaseBlocks(const BiomeGeneratorManager& manager, PopulationChunk& chunk) const;
    /// The lower world's ceiling, from the top down, written mirrored.
    virtual void GenerateBaseBlocksReverse(const BiomeGeneratorManager& manager,
                                           PopulationChunk& chunk) const;
    /// The surface and under-surface cells of the biome that a column's own climate selects, in the
    /// chunk's world; `height` does not change them.
    virtual BlockData GetTopBlock(const BiomeGeneratorManager& manager, const PopulationChunk& chunk,
                                  int height, int temperature, int humidity) const;
    virtual BlockData GetMainBlock(const BiomeGeneratorManager& manager, const PopulationChunk& chunk,
                                   int height, int temperature, int humidity) const;

    /// The cell at the surface of a column of this biome, and the cells between the stone and it.
    BlockData TopBlock;
    BlockData MainBlock;
    std::array<float, kSurfaceItemCount> SurfaceItemsPerChunk{};
    bool IsSnowy = false;
    /// The stone variants of the deep layer, by noise: plain, granite, diorite, andesite.
    static constexpr std::array<uint8_t, 4> _granites{0, 1, 3, 5};

  protected:
    /// The kind's top and main cells and its features' counts, no snow.
    BiomeGeneratorBase(gen::BiomeId biomeId, BlockData topBlock, BlockData mainBlock);

  private:
    gen::BiomeId _biomeId;
};

class BiomeGeneratorDefault final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorDefault();
};
class BiomeGeneratorTundra final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorTundra();
};
class BiomeGeneratorDesert final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorDesert();
};
class BiomeGeneratorTaiga final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorTaiga();
};
class BiomeGeneratorSavanna final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorSavanna();
};
class BiomeGeneratorRainforest final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorRainforest();
};
class BiomeGeneratorGrassDesert final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorGrassDesert();
};
class BiomeGeneratorHotGrassDesert final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorHotGrassDesert();
};
class BiomeGeneratorForest final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorForest();
};
class BiomeGeneratorSwamp final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorSwamp();
};
class BiomeGeneratorFlat final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorFlat();
};
class BiomeGeneratorHell final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorHell();
};
class BiomeGeneratorEditor final : public BiomeGeneratorBase {
  public:
    BiomeGeneratorEditor();
};

/// A sub-biome's overrides of decoration: a count of -1 keeps the biome's, an unset snow flag too.
class SubBiomeGeneratorBase {
  public:
    virtual ~SubBiomeGeneratorBase() = default;

    gen::SubBiomeId SubBiomeId() const { return _subBiomeId; }

    std::array<float, kSurfaceItemCount> SurfaceItemsPerChunk{};
    std::optional<bool> IsSnowy;

  protected:
    /// The kind's counts over the biome's (-1 elsewhere), the snow flag unset.
    explicit SubBiomeGeneratorBase(gen::SubBiomeId subBiomeId);

  private:
    gen::SubBiomeId _subBiomeId;
};

class SubBiomeGeneratorDefault final : public SubBiomeGeneratorBase {
  public:
    SubBiomeGeneratorDefault();
};
class SubBiomeGeneratorFlowers final : public SubBiomeGeneratorBase {
  public:
    SubBiomeGeneratorFlowers();
};
class SubBiomeGeneratorSnowyTaiga final : public SubBiomeGeneratorBase {
  public:
    SubBiomeGeneratorSnowyTaiga();
};
class SubBiomeGeneratorWoods final : public SubBiomeGeneratorBase {
  public:
    SubBiomeGeneratorWoods();
};
class SubBiomeGeneratorSparseWoods final : public SubBiomeGeneratorBase {
  public:
    SubBiomeGeneratorSparseWoods();
};

/// A new generator of the kind of each biome and sub-biome; an id outside the enumeration throws
/// std::out_of_range.
std::unique_ptr<BiomeGeneratorBase> MakeBiomeGenerator(BiomeId id);
std::unique_ptr<SubBiomeGeneratorBase> MakeSubBiomeGenerator(SubBiomeId id);

}  // namespace vm::gen
