#pragma once
#include <cstdint>

#include "core/Enum.h"

namespace vm::gen {

/// Biomes of columns and chunks; stored with every chunk.
#define VM_BIOME_IDS(X)  \
    X(Default, 0)        \
    X(Tundra, 1)         \
    X(Desert, 2)         \
    X(Taiga, 3)          \
    X(Savanna, 4)        \
    X(RainForest, 5)     \
    X(GrassDesert, 6)    \
    X(HotGrassDesert, 7) \
    X(Forest, 8)         \
    X(Swamp, 9)          \
    X(Flat, 10)          \
    X(Hell, 11)          \
    X(Editor, 12)
VM_ENUM(BiomeId, int32_t, VM_BIOME_IDS)
inline constexpr int kBiomeIdCount = 13;

#define VM_SUB_BIOME_IDS(X) \
    X(Default, 0)           \
    X(Flowers, 1)           \
    X(SnowyTaiga, 2)        \
    X(Woods, 3)             \
    X(SparseWoods, 4)
VM_ENUM(SubBiomeId, int32_t, VM_SUB_BIOME_IDS)
inline constexpr int kSubBiomeIdCount = 5;

/// The colours of cave resources; no generation step reads them.
enum class CaveResource : int32_t { Yellow = 0, Brown = 1, Black = 2, Blue = 3, Red = 4 };

/// The surface features that decoration places; arrays indexed by it have 28 entries.
enum class SurfaceDecorativeItems : int32_t {
    Cactus = 0,
    StandardTree,
    BirchTree,
    DarkOakTree,
    NormalSpruceTree,
    SavannaTree,
    JungleTree,
    SmallJungleTree,
    MossStones,
    OakSapling,
    SpruceSapling,
    BirchSapling,
    JungleSapling,
    AcaciaSapling,
    DarkOakSapling,
    TallGrass,
    TallGrassWarm,
    Sunflower,
    Fern,
    DoubleFern,
    Flowers,
    DeadBush,
    SugarCanes,
    Melons,
    Pumpkins,
    Mushroom,
    ExtendedFlowers,
    Fire
};
inline constexpr int kSurfaceItemCount = 28;

}  // namespace vm::gen
