#pragma once
#include <vector>

#include "blocks/BlockData.h"

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// Clusters of ore and other resources in the stone of new chunks, per world (upper and lower tables).
/// The expected counts are worked out once; the count and place of each cluster come from the
/// decoration layer. Read-only after construction; used under the population lock.
class ResourcesGenerator {
  public:
    explicit ResourcesGenerator(BiomeGeneratorManager& manager);

    struct Settings {
        ItemId id;
        int lowBorder, highBorder, extremumLowBorder, extremumHighBorder;
        float chance;
        int sequenceLength;
        int expectedCountMin = 0, expectedCountMax = 0;
        float recalculatedChance = 0;
    };
    const std::vector<Settings>& Upper() const { return _upper; }
    const std::vector<Settings>& Lower() const { return _lower; }

    /// Writes the chunk's clusters into its stone and netherrack, by the table of its world. A chunk of
    /// neither world throws std::invalid_argument before anything is written.
    void GenerateResources(PopulationChunk& chunk);

  private:
    static void Recalculate(std::vector<Settings>& table);
    BiomeGeneratorManager& _manager;
    std::vector<Settings> _upper, _lower;
};

}  // namespace vm::gen
