#pragma once
#include <array>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// Clusters of ore and other resources in the stone of new chunks, per world (upper and lower tables).
/// The expected counts are worked out once; the count and place of each cluster come from the
/// decoration layer. Read-only after construction; used under the population lock.
class ResourcesGenerator {
  public:
    explicit ResourcesGenerator(BiomeGeneratorManager& manager);

    /// One resource: its height band, the weight profile over it, its cluster length and the counts per
    /// chunk worked out from them.
    struct ResourceSettings {
        ItemId RecourceId = ItemId::Air;
        int LowBorder = 0;
        int HighBorder = 0;
        /// Full weight from the first up to the second; the profile ramps up below and above them.
        int ExtremumLowBorder = 0;
        int ExtremumHighBorder = 0;
        float Chance = 0;
        int SequenceLength = 1;
        /// The spread of the counts, always 10: the counts use a fixed tenth either side.
        float DeviationPercent = 10;
        float RecalculatedChance = 0;
        int ExpectedCountMin = 0;
        int ExpectedCountMax = 0;
        /// The cell written.
        vm::BlockData BlockData;
    };
    const std::array<ResourceSettings, 8>& Upper() const { return _resourceSettings; }
    const std::array<ResourceSettings, 4>& Lower() const { return _resourceSettingsNether; }

    /// Writes the chunk's clusters into its stone and netherrack, by the table of its world. A chunk of
    /// neither world throws std::invalid_argument before anything is written.
    void GenerateResources(PopulationChunk& chunk);
    /// Whether a resource may take the chunk-local cell: stone or netherrack inside the chunk.
    static bool IsBlockOk(const PopulationChunk& chunk, const Vector3i& position);

  private:
    /// Works out each entry's expected counts from its weight profile, in place.
    template <std::size_t N>
    static void RecalcResourceChances(std::array<ResourceSettings, N>& table);
    template <std::size_t N>
    void Generate(PopulationChunk& chunk, const std::array<ResourceSettings, N>& table) const;

    static constexpr vm::BlockData _coalOreBlock{ItemId::Coal_Ore, 0};
    static constexpr vm::BlockData _ironOreBlock{ItemId::Iron_Ore, 0};
    static constexpr vm::BlockData _goldOreBlock{ItemId::Gold_Ore, 0};
    static constexpr vm::BlockData _diamondOreBlock{ItemId::Diamond_Ore, 0};
    static constexpr vm::BlockData _lapisLazuliOreBlock{ItemId::Lapis_Lazuli_Ore, 0};
    static constexpr vm::BlockData _emeraldOreBlock{ItemId::Emerald_Ore, 0};
    static constexpr vm::BlockData _obsidianBlock{ItemId::Obsidian, 0};
    static constexpr vm::BlockData _clayOreBlock{ItemId::Clay_Block, 0};
    static constexpr vm::BlockData _gravelBlock{ItemId::Gravel, 0};
    static constexpr vm::BlockData _soulSandBlock{ItemId::Soul_Sand_Block, 0};
    static constexpr vm::BlockData _quartzOreBlock{ItemId::Nether_Quartz_Ore, 0};
    static constexpr vm::BlockData _magmaBlock{ItemId::Magma_Block, 0};

    BiomeGeneratorManager& _manager;
    std::array<ResourceSettings, 8> _resourceSettings;
    std::array<ResourceSettings, 4> _resourceSettingsNether;
};

}  // namespace vm::gen
