/*
 * Holds what sets the biomes apart, their ground blocks and feature counts, and the code that lays
 * the ground. Constructors copy the rows of two constant tables into a count array per generator,
 * which the decorator later turns into chances. `GenerateBaseBlocks` fills a chunk column by
 * column from the bottom, and for chunks outside the upper dimension `GenerateBaseBlocksReverse`
 * then fills the ceiling from the top. The ground block of a column is looked up through the
 * manager by climate, so one generator may lay the blocks of another.
 */
#include "generation/population/BiomeKinds.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "blocks/BlockDatas.h"
#include "core/math/MathHelper.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

namespace vm::gen {

namespace {

using S = SurfaceDecorativeItems;

// One table row. The id type is a parameter so that biome rows and sub-biome rows cannot be mixed
// up. `PerChunk` is an average number of hits, not a promise: 0.2 means about one hit in five
// chunks, and the decorator divides it by the 256 columns.
template <typename Id>
struct ItemCount {
    Id Kind;
    S Item;
    float PerChunk;
};

// The surface features each biome scatters, per chunk on average; features not listed have none.
constexpr ItemCount<BiomeId> kBiomeItems[] = {
    {BiomeId::Desert, S::Cactus, 1},
    {BiomeId::Desert, S::DeadBush, 0.2f},
    {BiomeId::Taiga, S::NormalSpruceTree, 5},
    {BiomeId::Taiga, S::Fern, 12},
    {BiomeId::Taiga, S::DoubleFern, 5},
    {BiomeId::Taiga, S::TallGrass, 5},
    {BiomeId::Taiga, S::MossStones, 1},
    {BiomeId::Taiga, S::DeadBush, 0.5f},
    {BiomeId::Taiga, S::Mushroom, 10},
    {BiomeId::Savanna, S::TallGrassWarm, 50},
    {BiomeId::Savanna, S::SavannaTree, 0.3f},
    {BiomeId::Savanna, S::Pumpkins, 0.1f},
    {BiomeId::RainForest, S::TallGrass, 60},
    {BiomeId::RainForest, S::JungleTree, 10},
    {BiomeId::RainForest, S::SmallJungleTree, 10},
    {BiomeId::RainForest, S::SugarCanes, 30},
    {BiomeId::RainForest, S::Melons, 0.4f},
    {BiomeId::RainForest, S::Mushroom, 10},
    {BiomeId::GrassDesert, S::TallGrass, 5},
    {BiomeId::GrassDesert, S::Sunflower, 5},
    {BiomeId::GrassDesert, S::Flowers, 6},
    {BiomeId::GrassDesert, S::ExtendedFlowers, 3},
    {BiomeId::HotGrassDesert, S::TallGrassWarm, 30},
    {BiomeId::HotGrassDesert, S::Sunflower, 2},
    {BiomeId::HotGrassDesert, S::Flowers, 2.6f},
    {BiomeId::HotGrassDesert, S::ExtendedFlowers, 1},
    {BiomeId::Forest, S::StandardTree, 3},
    {BiomeId::Forest, S::BirchTree, 1},
    {BiomeId::Forest, S::DarkOakTree, 0.5f},
    {BiomeId::Forest, S::TallGrass, 4},
    {BiomeId::Forest, S::Sunflower, 0.6f},
    {BiomeId::Forest, S::Flowers, 0.6f},
    {BiomeId::Forest, S::ExtendedFlowers, 0.6f},
    {BiomeId::Swamp, S::TallGrass, 10},
    {BiomeId::Swamp, S::JungleTree, 5},
    {BiomeId::Swamp, S::SmallJungleTree, 15},
    {BiomeId::Swamp, S::DeadBush, 0.1f},
    {BiomeId::Swamp, S::SugarCanes, 30},
    {BiomeId::Swamp, S::Melons, 0.4f},
    {BiomeId::Swamp, S::Mushroom, 10},
    {BiomeId::Flat, S::TallGrass, 1},
    {BiomeId::Flat, S::Sunflower, 1},
    {BiomeId::Flat, S::Flowers, 0.2f},
    {BiomeId::Flat, S::ExtendedFlowers, 0.1f},
    {BiomeId::Hell, S::Mushroom, 1},
    {BiomeId::Hell, S::Fire, 2},
};

// What a sub-biome sets over its biome's counts; features not listed keep the biome's.
constexpr ItemCount<SubBiomeId> kSubBiomeItems[] = {
    {SubBiomeId::Flowers, S::Flowers, 7},
    {SubBiomeId::Flowers, S::ExtendedFlowers, 4},
    {SubBiomeId::SnowyTaiga, S::NormalSpruceTree, 1},
    {SubBiomeId::SnowyTaiga, S::Fern, 0},
    {SubBiomeId::SnowyTaiga, S::DoubleFern, 0},
    {SubBiomeId::SnowyTaiga, S::TallGrass, 0},
    {SubBiomeId::SnowyTaiga, S::MossStones, 0},
    {SubBiomeId::SnowyTaiga, S::Mushroom, 10},
    {SubBiomeId::Woods, S::StandardTree, 2},
    {SubBiomeId::Woods, S::BirchTree, 0.5f},
    {SubBiomeId::Woods, S::DarkOakTree, 0},
    {SubBiomeId::Woods, S::TallGrass, 4},
    {SubBiomeId::Woods, S::Sunflower, 3},
    {SubBiomeId::Woods, S::Flowers, 2},
    {SubBiomeId::Woods, S::ExtendedFlowers, 1},
    {SubBiomeId::SparseWoods, S::StandardTree, 0},
    {SubBiomeId::SparseWoods, S::BirchTree, 0},
    {SubBiomeId::SparseWoods, S::DarkOakTree, 0.5f},
    {SubBiomeId::SparseWoods, S::SavannaTree, 0.2f},
    {SubBiomeId::SparseWoods, S::TallGrass, 8},
    {SubBiomeId::SparseWoods, S::Sunflower, 0.2f},
    {SubBiomeId::SparseWoods, S::Flowers, 0.2f},
    {SubBiomeId::SparseWoods, S::ExtendedFlowers, 0.1f},
};

/// Every count of `counts` at `unset`, then the table's rows for `kind`.
template <typename Id, std::size_t N>
void FillItems(std::array<float, kSurfaceItemCount>& counts, float unset, const ItemCount<Id> (&rows)[N],
               Id kind) {
    // The fill comes first because the rows name just a few kinds. Biomes pass 0 for "none" and
    // sub-biomes pass -1 for "not set", so the two must not be swapped. If a table held two rows
    // for the same kind and item, the later one would win.
    counts.fill(unset);
    for (const ItemCount<Id>& row : rows) {
        if (row.Kind == kind) counts[static_cast<size_t>(row.Item)] = row.PerChunk;
    }
}

}  // namespace

// Default, Tundra and Editor have no rows in the table, so their counts all stay 0 and they
// scatter nothing unless a sub-biome sets a count.
BiomeGeneratorBase::BiomeGeneratorBase(gen::BiomeId biomeId, BlockData topBlock, BlockData mainBlock)
    : TopBlock(topBlock), MainBlock(mainBlock), _biomeId(biomeId) {
    FillItems(SurfaceItemsPerChunk, 0, kBiomeItems, biomeId);
}

// The first step of `Biome::Generate`, run for each world type; the later steps work on the blocks
// it leaves.
void BiomeGeneratorBase::Generate(const BiomeGeneratorManager& manager, PopulationChunk& chunk) const {
    GenerateBaseBlocks(manager, chunk);
}

// Ignores this generator's own `TopBlock` and the cell height. The column's temperature and
// humidity pick the generator that supplies the block, so a Forest chunk can have sand on those
// columns whose climate belongs to Desert.
BlockData BiomeGeneratorBase::GetTopBlock(const BiomeGeneratorManager& manager, const PopulationChunk& chunk,
                                          int, int temperature, int humidity) const {
    return manager.GetBlockIdByHeight(chunk.Dimension(), temperature, humidity).TopBlock;
}

// Same lookup as for the top block, so the cells under a column's surface come from the same biome
// as the surface itself.
BlockData BiomeGeneratorBase::GetMainBlock(const BiomeGeneratorManager& manager, const PopulationChunk& chunk,
                                           int, int temperature, int humidity) const {
    return manager.GetBlockIdByHeight(chunk.Dimension(), temperature, humidity).MainBlock;
}

// Each column is built upward in bands: bedrock, filler, main blocks, one top block and one cell
// of air. With height 70, dirt depth 3 and bedrock height 2, cells 0 to 2 are bedrock, 3 to 66
// filler, 67 to 69 main, 70 top and 71 air. The tests run in that order, so bedrock wins even
// where the surface is lower than it.
void BiomeGeneratorBase::GenerateBaseBlocks(const BiomeGeneratorManager& manager,
                                            PopulationChunk& chunk) const {
    using namespace BlockDatas;
    const NoiseGenManager& noise = manager.Noise();
    // Anything but an endless world counts as flat, the editor's included, and gets bedrock at
    // cells 0 and 1.
    const bool flat = manager.WorldType() != GenerationWorldType::Endless;
    const bool editor = manager.WorldType() == GenerationWorldType::Editor;
    const bool upper = chunk.Dimension() == DimensionType::Upper;
    const Chunk2i pos = chunk.WorldPos();
    // Declared outside the column loops, so this pass places at most one lava cell in the whole
    // chunk.
    bool lavaPlaced = false;
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const int wx = pos.Pos.x + x, wz = pos.Pos.z + z;
            const int h = chunk.GetHeight(x, z);
            const int d = noise.Cave().GetDirtDepth(wx, wz);
            const int b = flat ? 1 : noise.Terrain().GetBedrockHeight(wx, wz);
            const int t = chunk.Temperature(x, z), u = chunk.Humidity(x, z);
            for (int y = 0; y < 128; ++y) {
                BlockData cell;
                if (y <= b) {
                    cell = BedrockBlock;
                } else if (editor) {
                    // An editor column ignores the height map: over two cells of bedrock come
                    // stone, dirt and grass, then air. This branch has no break, so air is written
                    // all the way up to cell 127.
                    cell = y == 4   ? BlockData(ItemId::Grass_Block, 0)
                           : y == 3 ? BlockData(ItemId::Dirt, 0)
                           : y == 2 ? BlockData(ItemId::Stone, 0)
                                    : AirBlock;
                } else if (y > h) {
                    // One air cell closes the column and the loop ends; cells higher up are not
                    // written by this pass.
                    chunk.SetBlock(x, y, z, AirBlock);
                    break;
                } else if (y >= h - d) {
                    cell =
                        y == h ? GetTopBlock(manager, chunk, y, t, u) : GetMainBlock(manager, chunk, y, t, u);
                } else {
                    // This chance depends on the position inside the chunk, so gravel and stone
                    // variants fall on the same local cells in each chunk. The one read below for
                    // lava uses world coordinates and differs between chunks.
                    const float c1 = manager.LocalDecorationChance(x, y, z);
                    // Testing the flag and the height first spares the noise call for cells at 30
                    // and above and for the rest of the chunk once lava is placed.
                    if (!lavaPlaced && y < 30) {
                        const float c2 = noise.Decoration().GetDecorationChance(wx, y, wz);
                        if (c2 > 0.2f && c2 < 0.202f) {
                            // Written at once and followed by `continue`, because the shared
                            // `SetBlock` at the end of the loop would otherwise replace the lava
                            // with an unset cell.
                            chunk.SetBlock(x, y, z, BlockData(ItemId::Flowing_Lava, 0));
                            lavaPlaced = true;
                            continue;
                        }
                    }
                    if (c1 >= 0.6f && c1 < 0.7f) {
                        cell = GravelBlock;
                    } else if (upper) {
                        // Spreads the values from 0.7 up over four variants in steps of 0.075: 0.8
                        // gives 1 and 0.95 gives 3. Values under 0.6 come out negative, 0.3 as -6,
                        // and the clamp turns them into 0; it also keeps a value of 1.0, which
                        // gives about 4, inside the four entries.
                        const int i = std::clamp(MathHelper::Floor((c1 - 0.7f) / 0.075f), 0, 3);
                        cell = BlockData(ItemId::Stone, _granites[i]);
                    } else if (chunk.Dimension() == DimensionType::Nether) {
                        cell = Netherrack;
                    } else {
                        // A chunk of neither world: what is written so far stays.
                        throw std::invalid_argument(
                            "Unexpected argument value (Parameter 'chunk.DimensionType')");
                    }
                }
                chunk.SetBlock(x, y, z, cell);
            }
        }
    }
    // Runs after the floor is complete, as a separate pass with its own lava flag, so a Nether
    // chunk can get one lava cell in the floor and another in the ceiling.
    if (!upper) GenerateBaseBlocksReverse(manager, chunk);
}

// Builds the ceiling downward from cell 126, leaving cell 127 alone. The loop counts `y` as the
// distance from the top and derives the real cell height from it, so with a bedrock thickness of 1
// the cells 126 and 125 become bedrock. Unlike the floor pass, it has no editor branch and writes
// no air.
void BiomeGeneratorBase::GenerateBaseBlocksReverse(const BiomeGeneratorManager& manager,
                                                   PopulationChunk& chunk) const {
    using namespace BlockDatas;
    const NoiseGenManager& noise = manager.Noise();
    const bool flat = manager.WorldType() != GenerationWorldType::Endless;
    const Chunk2i pos = chunk.WorldPos();
    bool lavaPlaced = false;
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) {
            const int wx = pos.Pos.x + x, wz = pos.Pos.z + z;
            const int hr = chunk.GetHeight(x, z, true);
            const int d = noise.Cave().GetDirtDepth(wx, wz);
            // The ceiling's bedrock is as thick as the floor's: one cell over the lowest in flat worlds.
            const int b = flat ? 1 : noise.Terrain().GetBedrockHeight(wx, wz);
            const int temperature = chunk.Temperature(x, z), humidity = chunk.Humidity(x, z);
            for (int y = 0; y < 127; ++y) {
                // Here `t` is the cell height, whereas in `GenerateBaseBlocks` the same letter
                // holds the temperature; take care when moving code between the two.
                const int t = 126 - y;
                BlockData cell;
                if (y <= b) {
                    cell = BedrockBlock;
                } else if (t < hr) {
                    // The ceiling ends at its recorded height: with 90, cell 90 can still be
                    // filled, and 89 and those below keep what they had.
                    break;
                } else if (y < hr + d) {
                    cell = y == hr ? GetTopBlock(manager, chunk, t, temperature, humidity)
                                   : GetMainBlock(manager, chunk, t, temperature, humidity);
                } else {
                    const float c1 = manager.LocalDecorationChance(x, t, z);
                    const float c2 = noise.Decoration().GetDecorationChance(wx, t, wz);
                    // A distance under 30 from the top means cells 97 to 126, the mirror of the
                    // floor's lowest thirty. Lava is tested before gravel, so a cell that meets
                    // both conditions becomes lava.
                    if (y < 30 && c2 > 0.2f && c2 < 0.202f && !lavaPlaced) {
                        cell = BlockData(ItemId::Flowing_Lava, 0);
                        lavaPlaced = true;
                    } else if (c1 >= 0.6f && c1 < 0.7f) {
                        cell = GravelBlock;
                    } else {
                        cell = Netherrack;
                    }
                }
                chunk.SetBlock(x, t, z, cell, true);
            }
        }
    }
}

// The -1 keeps "not set" apart from a count of 0. SnowyTaiga over Taiga lowers spruce trees from 5
// to 1 and ferns from 12 to 0, while DeadBush, which it does not list, keeps Taiga's 0.5.
SubBiomeGeneratorBase::SubBiomeGeneratorBase(gen::SubBiomeId subBiomeId) : _subBiomeId(subBiomeId) {
    FillItems(SurfaceItemsPerChunk, -1, kSubBiomeItems, subBiomeId);
}

BiomeGeneratorDefault::BiomeGeneratorDefault()
    : BiomeGeneratorBase(BiomeId::Default, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

// Surface and subsurface are both snow blocks, which `IsBlockValidForSnowCover` refuses, so the
// snow step adds no thin layer to bare tundra ground but still freezes its shallow water. The flag
// must be set before a decorator is made, because the decorator reads it once in its constructor.
BiomeGeneratorTundra::BiomeGeneratorTundra()
    : BiomeGeneratorBase(BiomeId::Tundra, BlockData(ItemId::Snow_Block, 0),
                         BlockData(ItemId::Snow_Block, 0)) {
    IsSnowy = true;
}

// Sand serves as both top and main block, so digging through the surface layer shows no change
// until the filler begins.
BiomeGeneratorDesert::BiomeGeneratorDesert()
    : BiomeGeneratorBase(BiomeId::Desert, BlockDatas::SandBlock, BlockDatas::SandBlock) {}

// Not marked snowy here; snow on a taiga comes from pairing it with the SnowyTaiga sub-biome.
BiomeGeneratorTaiga::BiomeGeneratorTaiga()
    : BiomeGeneratorBase(BiomeId::Taiga, BlockDatas::PodzolBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorSavanna::BiomeGeneratorSavanna()
    : BiomeGeneratorBase(BiomeId::Savanna, BlockDatas::GrassBlockWarm, BlockDatas::DirtBlock) {}

BiomeGeneratorRainforest::BiomeGeneratorRainforest()
    : BiomeGeneratorBase(BiomeId::RainForest, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorGrassDesert::BiomeGeneratorGrassDesert()
    : BiomeGeneratorBase(BiomeId::GrassDesert, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorHotGrassDesert::BiomeGeneratorHotGrassDesert()
    : BiomeGeneratorBase(BiomeId::HotGrassDesert, BlockDatas::GrassBlockWarm, BlockDatas::DirtBlock) {}

// Sets the same blocks as several other grass biomes; the id passed on is what selects Forest's
// own feature rows.
BiomeGeneratorForest::BiomeGeneratorForest()
    : BiomeGeneratorBase(BiomeId::Forest, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorSwamp::BiomeGeneratorSwamp()
    : BiomeGeneratorBase(BiomeId::Swamp, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

BiomeGeneratorFlat::BiomeGeneratorFlat()
    : BiomeGeneratorBase(BiomeId::Flat, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

// Top and main block match the Nether filler, so the ground layers blend into the rock around
// them.
BiomeGeneratorHell::BiomeGeneratorHell()
    : BiomeGeneratorBase(BiomeId::Hell, BlockDatas::Netherrack, BlockDatas::Netherrack) {}

// In the upper dimension of an editor world these two blocks are not consulted, as the floor pass
// writes its fixed layers instead.
BiomeGeneratorEditor::BiomeGeneratorEditor()
    : BiomeGeneratorBase(BiomeId::Editor, BlockDatas::GrassBlock, BlockDatas::DirtBlock) {}

// No table row names this id, so each count stays -1 and the biome's own counts hold.
SubBiomeGeneratorDefault::SubBiomeGeneratorDefault() : SubBiomeGeneratorBase(SubBiomeId::Default) {}

SubBiomeGeneratorFlowers::SubBiomeGeneratorFlowers() : SubBiomeGeneratorBase(SubBiomeId::Flowers) {}

// Makes the pair snowy for the decorator even though the main biome is not. The water step is
// given the main biome's flag, so this setting does not reach it.
SubBiomeGeneratorSnowyTaiga::SubBiomeGeneratorSnowyTaiga() : SubBiomeGeneratorBase(SubBiomeId::SnowyTaiga) {
    IsSnowy = true;
}

SubBiomeGeneratorWoods::SubBiomeGeneratorWoods() : SubBiomeGeneratorBase(SubBiomeId::Woods) {}

SubBiomeGeneratorSparseWoods::SubBiomeGeneratorSparseWoods()
    : SubBiomeGeneratorBase(SubBiomeId::SparseWoods) {}

// Makes a new object on each call; keeping one per world is the manager's job. A new enumerator
// needs a case here, a matching `kBiomeIdCount` and, if it scatters features, rows in the table.
std::unique_ptr<BiomeGeneratorBase> MakeBiomeGenerator(BiomeId id) {
    switch (id) {
        case BiomeId::Default:
            return std::make_unique<BiomeGeneratorDefault>();
        case BiomeId::Tundra:
            return std::make_unique<BiomeGeneratorTundra>();
        case BiomeId::Desert:
            return std::make_unique<BiomeGeneratorDesert>();
        case BiomeId::Taiga:
            return std::make_unique<BiomeGeneratorTaiga>();
        case BiomeId::Savanna:
            return std::make_unique<BiomeGeneratorSavanna>();
        case BiomeId::RainForest:
            return std::make_unique<BiomeGeneratorRainforest>();
        case BiomeId::GrassDesert:
            return std::make_unique<BiomeGeneratorGrassDesert>();
        case BiomeId::HotGrassDesert:
            return std::make_unique<BiomeGeneratorHotGrassDesert>();
        case BiomeId::Forest:
            return std::make_unique<BiomeGeneratorForest>();
        case BiomeId::Swamp:
            return std::make_unique<BiomeGeneratorSwamp>();
        case BiomeId::Flat:
            return std::make_unique<BiomeGeneratorFlat>();
        case BiomeId::Hell:
            return std::make_unique<BiomeGeneratorHell>();
        case BiomeId::Editor:
            return std::make_unique<BiomeGeneratorEditor>();
    }
    // Reached by a value outside the enumeration. Calls through the manager are stopped earlier by
    // its own range check, which throws the same type.
    throw std::out_of_range("biomeId");
}

// The counterpart for sub-biomes: a new id needs a case here and a larger `kSubBiomeIdCount`,
// which also sets the stride of the manager's pair keys.
std::unique_ptr<SubBiomeGeneratorBase> MakeSubBiomeGenerator(SubBiomeId id) {
    switch (id) {
        case SubBiomeId::Default:
            return std::make_unique<SubBiomeGeneratorDefault>();
        case SubBiomeId::Flowers:
            return std::make_unique<SubBiomeGeneratorFlowers>();
        case SubBiomeId::SnowyTaiga:
            return std::make_unique<SubBiomeGeneratorSnowyTaiga>();
        case SubBiomeId::Woods:
            return std::make_unique<SubBiomeGeneratorWoods>();
        case SubBiomeId::SparseWoods:
            return std::make_unique<SubBiomeGeneratorSparseWoods>();
    }
    throw std::out_of_range("subBiomeId");
}

}  // namespace vm::gen
