#pragma once
#include <array>

#include "blocks/BlockData.h"
#include "generation/population/BiomeIds.h"

namespace vm::gen {

/// What distinguishes one biome's terrain: its surface and under-surface cells, snow cover, and the
/// expected number of each surface feature per chunk.
struct BiomeKind {
    BiomeId id;
    BlockData topBlock;
    BlockData mainBlock;
    bool isSnowy;
    std::array<float, kSurfaceItemCount> itemsPerChunk;
};

/// A sub-biome's overrides of decoration: a count of -1 keeps the biome's, an unset snow flag too.
struct SubBiomeKind {
    SubBiomeId id;
    int snowy;  // -1 keeps the biome's flag, 0 or 1 replaces it
    std::array<float, kSurfaceItemCount> itemsPerChunk;
};

const BiomeKind& GetBiomeKind(BiomeId id);
const SubBiomeKind& GetSubBiomeKind(SubBiomeId id);

}  // namespace vm::gen
