#pragma once
#include <array>
#include <cstdint>

#include "generation/population/features/FeatureGenerators.h"

namespace vm::gen {

/// One cell of `MainBlockId` on fitting ground, at the position, which must be air.
class SingleBlockFeatureGenerator : public BaseFeatureGenerator {
  public:
    SingleBlockFeatureGenerator(const NoiseGenManager& noise, ItemId mainBlockId, std::uint8_t mainDecorId,
                                std::uint8_t height = 15)
        : BaseFeatureGenerator(noise, mainBlockId, mainDecorId), Block(mainBlockId, mainDecorId, height) {}

    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
    /// Whether the ground block under the feature suits it; any block by default.
    virtual bool CheckGround(ItemId ground) const;
    /// Air at the position (a position above the top reads as void) and fitting ground below it.
    bool CheckSingleBlock(const PopulationChunk& chunk, Vector3i position) const;

    /// The cell the generator places.
    const BlockData Block;
};

/// A column of one to three cacti on sand, its height drawn from the tree layer.
class CactusGenerator : public SingleBlockFeatureGenerator {
  public:
    explicit CactusGenerator(const NoiseGenManager& noise)
        : SingleBlockFeatureGenerator(noise, ItemId::Cactus, 0) {}
    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
    bool CheckGround(ItemId ground) const override;
};

class DeadBushGenerator : public SingleBlockFeatureGenerator {
  public:
    explicit DeadBushGenerator(const NoiseGenManager& noise)
        : SingleBlockFeatureGenerator(noise, ItemId::Dead_Bush, 0) {}
    bool CheckGround(ItemId ground) const override;
};

/// A tall flower or fern, placed as one cell.
class DoubleFlowerGenerator : public SingleBlockFeatureGenerator {
  public:
    DoubleFlowerGenerator(const NoiseGenManager& noise, std::uint8_t variant)
        : SingleBlockFeatureGenerator(noise, ItemId::Sunflower, variant) {}
    bool CheckGround(ItemId ground) const override;
};

class ShrubGenerator : public SingleBlockFeatureGenerator {
  public:
    ShrubGenerator(const NoiseGenManager& noise, std::uint8_t variant, std::uint8_t height)
        : SingleBlockFeatureGenerator(noise, ItemId::Shrub, variant, height) {}
    bool CheckGround(ItemId ground) const override;
};

/// A sapling; the spruce's may also stand on snow.
class SaplingGenerator : public SingleBlockFeatureGenerator {
  public:
    SaplingGenerator(const NoiseGenManager& noise, std::uint8_t variant, bool snowGround)
        : SingleBlockFeatureGenerator(noise, ItemId::Sapling, variant), _snowGround(snowGround) {}
    bool CheckGround(ItemId ground) const override;

  private:
    bool _snowGround;
};

/// Two canes on grass or dirt with water beside the ground.
class SugarCanesGenerator : public SingleBlockFeatureGenerator {
  public:
    explicit SugarCanesGenerator(const NoiseGenManager& noise)
        : SingleBlockFeatureGenerator(noise, ItemId::Sugar_Canes, 0) {}
    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
    bool CheckGround(ItemId ground) const override;
    /// Water in one of the twelve ground cells around the position, inside the chunk.
    static bool CheckNearWater(const PopulationChunk& chunk, Vector3i position);
    static bool IsWaterGround(const PopulationChunk& chunk, int x, int y, int z);
};

class MelonsGenerator : public SingleBlockFeatureGenerator {
  public:
    explicit MelonsGenerator(const NoiseGenManager& noise)
        : SingleBlockFeatureGenerator(noise, ItemId::Melon_block, 0) {}
    bool CheckGround(ItemId ground) const override;
};

class PumpkinsGenerator : public SingleBlockFeatureGenerator {
  public:
    explicit PumpkinsGenerator(const NoiseGenManager& noise)
        : SingleBlockFeatureGenerator(noise, ItemId::Pumpkin, 1) {}
    bool CheckGround(ItemId ground) const override;
};

/// A flower whose kind is drawn from the tree layer at its place.
class FlowersGenerator : public BaseFeatureGenerator {
  public:
    explicit FlowersGenerator(const NoiseGenManager& noise);
    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
    bool CheckGround(const PopulationChunk& chunk, Vector3i position) const;

  private:
    std::array<BlockData, 9> _flowerBlocks;
};

/// A tall flower of three kinds, drawn from the tree layer.
class ExtendedFlowersGenerator : public BaseFeatureGenerator {
  public:
    explicit ExtendedFlowersGenerator(const NoiseGenManager& noise);
    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
    bool CheckGround(const PopulationChunk& chunk, Vector3i position) const;

  private:
    /// The last cell stays empty and is never chosen.
    std::array<BlockData, 4> _flowers;
};

/// Mushrooms grow only at the foot of a trunk.
class MushroomGenerator : public BaseFeatureGenerator {
  public:
    explicit MushroomGenerator(const NoiseGenManager& noise)
        : BaseFeatureGenerator(noise, ItemId::Brown_Mushroom, 0) {}
    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
};

/// Fire on lava or netherrack.
class FireGenerator : public BaseFeatureGenerator {
  public:
    explicit FireGenerator(const NoiseGenManager& noise) : BaseFeatureGenerator(noise, ItemId::Fire, 0) {}
    bool GenerateFeature(PopulationChunk& chunk, Vector3i position, bool checkNeighbour = false,
                         std::optional<EvolvedBlocks>* changes = nullptr) const override;
    bool CheckGround(const PopulationChunk& chunk, Vector3i position) const;
};

}  // namespace vm::gen
