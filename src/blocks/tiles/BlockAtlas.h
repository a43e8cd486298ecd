/*
 * Maps the look of a block to the atlas tiles on its six sides, with the work done at compile
 * time. Two macro lists are the source: one gives tile names with their positions, the other gives
 * looks with six tile names. Each list is expanded twice, into an enum and into a table in the
 * same order, so an enumerator serves as the index of its row. The look table takes its positions
 * from the tile table through AtlasPosition, which is why the tile part has to come first. Callers
 * go from a BlockLook to its six positions with LookFaces.
 */
#pragma once

#include "blocks/tiles/Tile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vm {

// The one manifest of the block atlas. Every tile of the 32 x 32 atlas that a block shows has a stable
// name and a position here; the atlas tool paints each named tile at its position, and the tile tables
// of the game take their positions from here alone. Never write a tile position anywhere else.
//
// Row 0 lies at v = 0 (the bottom of the image). (0, 0) is the tile of looks that have none of their
// own, (31, 31) is left transparent, and the nine crack stages of digging lie at row 22, columns 18-26.
// Liquids, fire and paintings are drawn from textures of their own; their atlas tiles serve particles
// and icons.

/// X(name, column, row) for every named tile.
#define VM_ATLAS_TILES(X)              \
    X(Default, 0, 0)                   \
    X(Dirt, 9, 6)                      \
    X(GrassSide, 28, 30)               \
    X(GrassTop, 7, 6)                  \
    X(SnowGrassSide, 11, 8)            \
    X(WarmGrassSide, 30, 30)           \
    X(WarmGrassTop, 25, 31)            \
    X(PodzolSide, 5, 15)               \
    X(PodzolTop, 6, 15)                \
    X(GrassPathSide, 11, 25)           \
    X(GrassPathTop, 10, 25)            \
    X(GrassPathBottom, 4, 30)          \
    X(FarmlandTop, 1, 25)              \
    X(FarmlandWetTop, 0, 25)           \
    X(OakLog, 27, 6)                   \
    X(OakLogTop, 28, 6)                \
    X(SpruceLog, 29, 8)                \
    X(SpruceLogTop, 4, 12)             \
    X(BirchLog, 28, 9)                 \
    X(BirchLogTop, 2, 12)              \
    X(JungleLog, 0, 11)                \
    X(JungleLogTop, 3, 12)             \
    X(AcaciaLog, 29, 27)               \
    X(AcaciaLogTop, 4, 16)             \
    X(DarkOakLog, 5, 16)               \
    X(DarkOakLogTop, 6, 16)            \
    X(SandstoneSide, 30, 29)           \
    X(SandstoneTop, 1, 30)             \
    X(ChiseledSandstoneSide, 31, 29)   \
    X(SmoothSandstoneSide, 0, 30)      \
    X(QuartzPillarSide, 5, 27)         \
    X(QuartzPillarTop, 6, 27)          \
    X(HayBaleSide, 0, 14)              \
    X(HayBaleTop, 1, 14)               \
    X(MelonSide, 15, 10)               \
    X(MelonTop, 16, 10)                \
    X(BookshelfSide, 6, 30)            \
    X(TntSide, 15, 6)                  \
    X(TntTop, 16, 6)                   \
    X(TntBottom, 17, 6)                \
    X(CactusSide, 2, 26)               \
    X(CactusTop, 1, 26)                \
    X(CactusBottom, 3, 26)             \
    X(CraftingTableSide, 3, 8)         \
    X(CraftingTableTop, 2, 8)          \
    X(FurnaceFront, 19, 7)             \
    X(FurnaceSide, 5, 8)               \
    X(BurningFurnaceFront, 4, 8)       \
    X(ChestFront, 2, 7)                \
    X(ChestSide, 0, 7)                 \
    X(ChestBack, 1, 7)                 \
    X(ChestLeftFront, 17, 7)           \
    X(ChestRightFront, 16, 7)          \
    X(PumpkinFace, 30, 9)              \
    X(PumpkinSide, 29, 9)              \
    X(PumpkinTop, 13, 9)               \
    X(ItemFrameFront, 6, 29)           \
    X(ItemFrameBack, 5, 29)            \
    X(EnchantmentTableSide, 6, 31)     \
    X(EnchantmentTableTop, 5, 31)      \
    X(EnchantmentTableBottom, 26, 29)  \
    X(CakeCut, 2, 29)                  \
    X(CakeSide, 1, 29)                 \
    X(CakeTop, 0, 29)                  \
    X(CakeBottom, 3, 29)               \
    X(FlowerPotSide, 3, 31)            \
    X(FlowerPotTop, 2, 31)             \
    X(TorchSide, 11, 26)               \
    X(TorchTop, 23, 13)                \
    X(Anvil, 8, 29)                    \
    X(AnvilTopChipped, 9, 29)          \
    X(AnvilTopCracked, 10, 29)         \
    X(BedFootEnd, 28, 10)              \
    X(BedFootSide, 29, 10)             \
    X(BedFootSideMirror, 29, 11)       \
    X(BedFootTop, 13, 10)              \
    X(BedBottom, 13, 12)               \
    X(BedHeadSide, 30, 10)             \
    X(BedHeadEnd, 31, 10)              \
    X(BedHeadSideMirror, 30, 11)       \
    X(BedHeadTop, 14, 10)              \
    X(WoodenDoorUpper, 24, 8)          \
    X(WoodenDoorLower, 14, 26)         \
    X(IronDoorUpper, 25, 8)            \
    X(IronDoorLower, 26, 24)           \
    X(WoodenTrapdoorSide, 27, 9)       \
    X(WoodenTrapdoorFace, 27, 8)       \
    X(IronTrapdoorSide, 26, 10)        \
    X(IronTrapdoorFace, 26, 9)         \
    X(Sign, 7, 29)                     \
    X(SnowBlock, 9, 8)                 \
    X(Cloud, 30, 0)                    \
    X(Stone, 12, 31)                   \
    X(Granite, 13, 31)                 \
    X(PolishedGranite, 14, 31)         \
    X(Diorite, 15, 31)                 \
    X(PolishedDiorite, 16, 31)         \
    X(Andesite, 17, 31)                \
    X(PolishedAndesite, 18, 31)        \
    X(StoneBrick, 21, 31)              \
    X(MossyStoneBrick, 22, 31)         \
    X(CrackedStoneBrick, 23, 31)       \
    X(ChiseledStoneBrick, 24, 31)      \
    X(OakPlanks, 7, 30)                \
    X(SprucePlanks, 8, 30)             \
    X(BirchPlanks, 9, 30)              \
    X(JunglePlanks, 10, 30)            \
    X(AcaciaPlanks, 11, 30)            \
    X(DarkOakPlanks, 12, 30)           \
    X(WhiteWool, 0, 21)                \
    X(OrangeWool, 1, 21)               \
    X(MagentaWool, 2, 21)              \
    X(LightBlueWool, 3, 21)            \
    X(YellowWool, 4, 21)               \
    X(LimeWool, 5, 21)                 \
    X(PinkWool, 6, 21)                 \
    X(GrayWool, 7, 21)                 \
    X(LightGrayWool, 8, 21)            \
    X(CyanWool, 9, 21)                 \
    X(PurpleWool, 10, 21)              \
    X(BlueWool, 11, 21)                \
    X(BrownWool, 12, 21)               \
    X(GreenWool, 13, 21)               \
    X(RedWool, 14, 21)                 \
    X(BlackWool, 15, 21)               \
    X(WhiteStainedClay, 17, 21)        \
    X(OrangeStainedClay, 18, 21)       \
    X(MagentaStainedClay, 19, 21)      \
    X(LightBlueStainedClay, 20, 21)    \
    X(YellowStainedClay, 21, 21)       \
    X(LimeStainedClay, 22, 21)         \
    X(PinkStainedClay, 23, 21)         \
    X(GrayStainedClay, 24, 21)         \
    X(LightGrayStainedClay, 25, 21)    \
    X(CyanStainedClay, 26, 21)         \
    X(PurpleStainedClay, 12, 20)       \
    X(BlueStainedClay, 13, 20)         \
    X(BrownStainedClay, 14, 20)        \
    X(GreenStainedClay, 15, 20)        \
    X(RedStainedClay, 16, 20)          \
    X(BlackStainedClay, 17, 20)        \
    X(HardenedClay, 16, 21)            \
    X(Poppy, 22, 30)                   \
    X(BlueOrchid, 23, 30)              \
    X(Allium, 24, 30)                  \
    X(AzureBluet, 25, 28)              \
    X(RedTulip, 26, 28)                \
    X(OrangeTulip, 27, 28)             \
    X(WhiteTulip, 28, 28)              \
    X(PinkTulip, 29, 28)               \
    X(OxeyeDaisy, 30, 28)              \
    X(Crops0, 31, 8)                   \
    X(Crops1, 0, 9)                    \
    X(Crops2, 1, 9)                    \
    X(Crops3, 2, 9)                    \
    X(Crops4, 3, 9)                    \
    X(Crops5, 4, 9)                    \
    X(Crops6, 5, 9)                    \
    X(Crops7, 6, 9)                    \
    X(Carrot01, 15, 12)                \
    X(Carrot23, 16, 12)                \
    X(Carrot456, 17, 12)               \
    X(Carrot7, 18, 12)                 \
    X(Potato01, 19, 12)                \
    X(Potato23, 20, 12)                \
    X(Potato456, 21, 12)               \
    X(Potato7, 22, 12)                 \
    X(Beetroot01, 6, 22)               \
    X(Beetroot23, 7, 22)               \
    X(Beetroot456, 8, 22)              \
    X(Beetroot7, 9, 22)                \
    X(Cocoa0, 15, 5)                   \
    X(Cocoa1, 16, 5)                   \
    X(Cocoa2, 17, 5)                   \
    X(MelonStem07, 5, 12)              \
    X(MelonStem8, 6, 12)               \
    X(AcaciaLeaves, 25, 25)            \
    X(NetherWart0, 18, 30)             \
    X(NetherWart1, 17, 30)             \
    X(NetherWart2, 16, 30)             \
    X(Crack0, 18, 22)                  \
    X(Crack1, 19, 22)                  \
    X(Crack2, 20, 22)                  \
    X(Crack3, 21, 22)                  \
    X(Crack4, 22, 22)                  \
    X(Crack5, 23, 22)                  \
    X(Crack6, 24, 22)                  \
    X(Crack7, 25, 22)                  \
    X(Crack8, 26, 22)                  \
    X(Empty, 31, 31)                   \
    X(Cobblestone, 0, 1)               \
    X(Bedrock, 1, 1)                   \
    X(Gravel, 2, 1)                    \
    X(Sand, 3, 1)                      \
    X(RedSand, 4, 1)                   \
    X(CoarseDirt, 5, 1)                \
    X(Clay, 6, 1)                      \
    X(GoldOre, 7, 1)                   \
    X(IronOre, 8, 1)                   \
    X(CoalOre, 9, 1)                   \
    X(LapisOre, 10, 1)                 \
    X(DiamondOre, 11, 1)               \
    X(EmeraldOre, 12, 1)               \
    X(NetherQuartzOre, 13, 1)          \
    X(GoldBlock, 14, 1)                \
    X(IronBlock, 15, 1)                \
    X(DiamondBlock, 16, 1)             \
    X(EmeraldBlock, 17, 1)             \
    X(LapisBlock, 18, 1)               \
    X(CoalBlock, 19, 1)                \
    X(QuartzBlock, 20, 1)              \
    X(ChiseledQuartz, 21, 1)           \
    X(Bricks, 22, 1)                   \
    X(MossStone, 23, 1)                \
    X(Obsidian, 24, 1)                 \
    X(Glass, 25, 1)                    \
    X(Ice, 26, 1)                      \
    X(PackedIce, 27, 1)                \
    X(Netherrack, 28, 1)               \
    X(SoulSand, 29, 1)                 \
    X(Glowstone, 30, 1)                \
    X(Magma, 31, 1)                    \
    X(NetherBrick, 0, 2)               \
    X(RedNetherBrick, 1, 2)            \
    X(NetherWartBlock, 2, 2)           \
    X(Portal, 3, 2)                    \
    X(MobSpawner, 4, 2)                \
    X(IronBars, 5, 2)                  \
    X(Ladder, 6, 2)                    \
    X(OakLeaves, 7, 2)                 \
    X(SpruceLeaves, 8, 2)              \
    X(BirchLeaves, 9, 2)               \
    X(JungleLeaves, 10, 2)             \
    X(OakSapling, 11, 2)               \
    X(SpruceSapling, 12, 2)            \
    X(BirchSapling, 13, 2)             \
    X(JungleSapling, 14, 2)            \
    X(AcaciaSapling, 15, 2)            \
    X(DarkOakSapling, 16, 2)           \
    X(TallGrass, 17, 2)                \
    X(Fern, 18, 2)                     \
    X(TallWarmGrass, 19, 2)            \
    X(DeadBush, 20, 2)                 \
    X(Dandelion, 21, 2)                \
    X(BrownMushroom, 22, 2)            \
    X(RedMushroom, 23, 2)              \
    X(SugarCanes, 24, 2)               \
    X(Vine, 25, 2)                     \
    X(LilyPad, 26, 2)                  \
    X(Sunflower, 27, 2)                \
    X(LilacSunflower, 28, 2)           \
    X(DoubleTallgrassSunflower, 29, 2) \
    X(DoubleFern, 30, 2)               \
    X(RoseBush, 31, 2)                 \
    X(Peony, 0, 3)                     \
    X(Water, 1, 3)                     \
    X(SwampWater, 2, 3)                \
    X(Lava, 3, 3)                      \
    X(SwampLava, 4, 3)                 \
    X(Fire, 5, 3)

// Names a tile without saying where it lies. The values count up from 0 in list order: Default is
// 0, Dirt is 1 and GrassSide is 2. A tile inserted in the middle of the list raises the number of
// those after it, so code or data that keeps the bare number would then mean another tile, while
// code that uses the name still compiles to the right one. An entry added at the end leaves the
// existing numbers as they are. The 16-bit type leaves ample room, as the atlas has 32 x 32 = 1024
// places.
enum class AtlasTile : std::uint16_t {
// Keeps the name of an entry and drops its column and row: X(Dirt, 9, 6) becomes the enumerator
// Dirt with a comma. The comma after the last entry is allowed in an enum. The helper is undefined
// right after its use, so it does not leak into files that include this header, while
// VM_ATLAS_TILES stays defined and can be expanded again with another helper.
#define VM_ATLAS_TILE_ENUM_(name, x, y) name,
    // A name must be a valid identifier and occur once in the list, or the enum does not compile.
    // Positions have no such check: two names with the same column and row compile and share one
    // picture, so the author of an entry has to pick a free place. The crack entries rise by one
    // in number and in column together: Crack0 lies at (18, 22) and Crack3 at (21, 22). An edit
    // has to keep them side by side in the list as well as in the atlas if stages are to be
    // reached by adding to either.
    VM_ATLAS_TILES(VM_ATLAS_TILE_ENUM_)
#undef VM_ATLAS_TILE_ENUM_
};

// One row of the tile table. The rows are filled by position from the text and the pair of
// numbers, so the order of the two fields has to match the row macro below. The type has no
// constructor, which lets the table be written as plain nested braces.
struct AtlasTileInfo {
    // Views a string literal that the # operator makes from the spelling of the entry, so the text
    // lives as long as the program and needs no copy. It is the exact spelling, case included: the
    // entry TntSide gives "TntSide". Renaming an entry changes the enumerator and this text
    // together, so a search by text, or an outside tool that matches names, has to follow the new
    // spelling.
    std::string_view name;
    // Column first, then row, counted in tiles and not in pixels or texture coordinates. With 32
    // tiles a side, GrassTop at (7, 6) covers u from 7/32 = 0.21875 to 8/32 = 0.25 and v from 6/32
    // = 0.1875 to 7/32 = 0.21875. Rows count upwards from the bottom of the image, so a program
    // that counts from the top has to turn them over: row 6 is 31 - 6 = 25 rows below the top one.
    Tile tile;
};

// The positions, indexed by AtlasTile; the row at index 1 is "Dirt" with (9, 6). Being constexpr,
// the table is ready before any start-up code runs, so initialisers of other static objects may
// read it. Being inline, it is one shared object for the whole program even though the definition
// stands in a header. Its length follows from the list and is not written anywhere. The table has
// to stay above kBlockLookInfos, whose rows read it while they are compiled.
inline constexpr AtlasTileInfo kAtlasTileInfos[] = {
#define VM_ATLAS_TILE_ROW_(name, x, y) {#name, {x, y}},
    VM_ATLAS_TILES(VM_ATLAS_TILE_ROW_)
#undef VM_ATLAS_TILE_ROW_
};

// Gives the position of a named tile as a copy: AtlasPosition(AtlasTile::GrassSide) reads row 2
// and returns (28, 30). It can be used in constant expressions, and there an index beyond the
// table stops the compilation. At run time the value is used as it comes, so a number cast to
// AtlasTile must be one of the listed enumerators.
constexpr Tile AtlasPosition(AtlasTile tile) {
    // A scoped enum does not turn into an index by itself, hence the cast. The lookup relies on
    // the enumerators having no explicit values: a value assigned by hand to one of them would
    // break the match between number and row.
    return kAtlasTileInfos[static_cast<int>(tile)].tile;
}

/// The first of the nine crack stages; stage n lies n columns to its right.
inline constexpr AtlasTile kFirstCrackTile = AtlasTile::Crack0;

/// The six tiles of one block look in `Direction` order: South, East, North, West, Up, Down. The four
/// sides are in the block's own frame: a look with a front keeps it in the South entry.
using TileFaces = std::array<Tile, 6>;

/// X(name, south, east, north, west, up, down) for every look a cell can have, by atlas tile name.
#define VM_BLOCK_LOOKS(X)                                                                                    \
    X(Default, Default, Default, Default, Default, Default, Default)                                         \
    X(Stone, Stone, Stone, Stone, Stone, Stone, Stone)                                                       \
    X(GraniteStone, Granite, Granite, Granite, Granite, Granite, Granite)                                    \
    X(PolishedGraniteStone, PolishedGranite, PolishedGranite, PolishedGranite, PolishedGranite,              \
      PolishedGranite, PolishedGranite)                                                                      \
    X(DioriteStone, Diorite, Diorite, Diorite, Diorite, Diorite, Diorite)                                    \
    X(PolishedDioriteStone, PolishedDiorite, PolishedDiorite, PolishedDiorite, PolishedDiorite,              \
      PolishedDiorite, PolishedDiorite)                                                                      \
    X(AndesiteStone, Andesite, Andesite, Andesite, Andesite, Andesite, Andesite)                             \
    X(PolishedAndesiteStone, PolishedAndesite, PolishedAndesite, PolishedAndesite, PolishedAndesite,         \
      PolishedAndesite, PolishedAndesite)                                                                    \
    X(GrassBlock, GrassSide, GrassSide, GrassSide, GrassSide, GrassTop, Dirt)                                \
    X(SnowGrassBlock, SnowGrassSide, SnowGrassSide, SnowGrassSide, SnowGrassSide, Dirt, Dirt)                \
    X(WarmGrassBlock, WarmGrassSide, WarmGrassSide, WarmGrassSide, WarmGrassSide, WarmGrassTop, Dirt)        \
    X(Dirt, Dirt, Dirt, Dirt, Dirt, Dirt, Dirt)                                                              \
    X(CoarceDirt, CoarseDirt, CoarseDirt, CoarseDirt, CoarseDirt, CoarseDirt, CoarseDirt)                    \
    X(Podzol, PodzolSide, PodzolSide, PodzolSide, PodzolSide, PodzolTop, Dirt)                               \
    X(WoodenPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks)                        \
    X(SpruceWoodPlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks)  \
    X(BirchWoodPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks)         \
    X(JungleWoodPlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks)  \
    X(AcaciaWoodPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks)  \
    X(DarkOakWoodPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks,          \
      DarkOakPlanks)                                                                                         \
    X(OakSapling, OakSapling, OakSapling, OakSapling, OakSapling, OakSapling, OakSapling)                    \
    X(SpruceSapling, SpruceSapling, SpruceSapling, SpruceSapling, SpruceSapling, SpruceSapling,              \
      SpruceSapling)                                                                                         \
    X(BirchSapling, BirchSapling, BirchSapling, BirchSapling, BirchSapling, BirchSapling, BirchSapling)      \
    X(JungleSapling, JungleSapling, JungleSapling, JungleSapling, JungleSapling, JungleSapling,              \
      JungleSapling)                                                                                         \
    X(AcaciaSapling, AcaciaSapling, AcaciaSapling, AcaciaSapling, AcaciaSapling, AcaciaSapling,              \
      AcaciaSapling)                                                                                         \
    X(DarkOakSapling, DarkOakSapling, DarkOakSapling, DarkOakSapling, DarkOakSapling, DarkOakSapling,        \
      DarkOakSapling)                                                                                        \
    X(FlowingWater, Water, Water, Water, Water, Water, Water)                                                \
    X(FlowingWaterSwamp, SwampWater, SwampWater, SwampWater, SwampWater, SwampWater, SwampWater)             \
    X(FlowingLava, Lava, Lava, Lava, Lava, Lava, Lava)                                                       \
    X(FlowingLavaSwamp, SwampLava, SwampLava, SwampLava, SwampLava, SwampLava, SwampLava)                    \
    X(Sand, Sand, Sand, Sand, Sand, Sand, Sand)                                                              \
    X(RedSand, RedSand, RedSand, RedSand, RedSand, RedSand, RedSand)                                         \
    X(OakWood, OakLog, OakLog, OakLog, OakLog, OakLogTop, OakLogTop)                                         \
    X(SpruceWood, SpruceLog, SpruceLog, SpruceLog, SpruceLog, SpruceLogTop, SpruceLogTop)                    \
    X(BirchWood, BirchLog, BirchLog, BirchLog, BirchLog, BirchLogTop, BirchLogTop)                           \
    X(JungleWood, JungleLog, JungleLog, JungleLog, JungleLog, JungleLogTop, JungleLogTop)                    \
    X(AcaciaWood, AcaciaLog, AcaciaLog, AcaciaLog, AcaciaLog, AcaciaLogTop, AcaciaLogTop)                    \
    X(DarkOakWood, DarkOakLog, DarkOakLog, DarkOakLog, DarkOakLog, DarkOakLogTop, DarkOakLogTop)             \
    X(OakLeaves, OakLeaves, OakLeaves, OakLeaves, OakLeaves, OakLeaves, OakLeaves)                           \
    X(SpruceLeaves, SpruceLeaves, SpruceLeaves, SpruceLeaves, SpruceLeaves, SpruceLeaves, SpruceLeaves)      \
    X(BirchLeaves, BirchLeaves, BirchLeaves, BirchLeaves, BirchLeaves, BirchLeaves, BirchLeaves)             \
    X(JungleLeaves, JungleLeaves, JungleLeaves, JungleLeaves, JungleLeaves, JungleLeaves, JungleLeaves)      \
    X(AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves)      \
    X(DarkOakLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves, AcaciaLeaves)     \
    X(SandStone, SandstoneSide, SandstoneSide, SandstoneSide, SandstoneSide, SandstoneTop, SandstoneTop)     \
    X(ChiseledSandstone, ChiseledSandstoneSide, ChiseledSandstoneSide, ChiseledSandstoneSide,                \
      ChiseledSandstoneSide, SandstoneTop, SandstoneTop)                                                     \
    X(SmoothSandstone, SmoothSandstoneSide, SmoothSandstoneSide, SmoothSandstoneSide, SmoothSandstoneSide,   \
      SandstoneTop, SandstoneTop)                                                                            \
    X(BedFoot, BedFootEnd, BedFootSide, Empty, BedFootSideMirror, BedFootTop, BedBottom)                     \
    X(BedHead, Empty, BedHeadSide, BedHeadEnd, BedHeadSideMirror, BedHeadTop, BedBottom)                     \
    X(DeadBush, DeadBush, DeadBush, DeadBush, DeadBush, DeadBush, DeadBush)                                  \
    X(TallGrass, TallGrass, TallGrass, TallGrass, TallGrass, TallGrass, TallGrass)                           \
    X(Fern, Fern, Fern, Fern, Fern, Fern, Fern)                                                              \
    X(TallWarmGrass, TallWarmGrass, TallWarmGrass, TallWarmGrass, TallWarmGrass, TallWarmGrass,              \
      TallWarmGrass)                                                                                         \
    X(WhiteWool, WhiteWool, WhiteWool, WhiteWool, WhiteWool, WhiteWool, WhiteWool)                           \
    X(OrangeWool, OrangeWool, OrangeWool, OrangeWool, OrangeWool, OrangeWool, OrangeWool)                    \
    X(MagentaWool, MagentaWool, MagentaWool, MagentaWool, MagentaWool, MagentaWool, MagentaWool)             \
    X(LightBlueWool, LightBlueWool, LightBlueWool, LightBlueWool, LightBlueWool, LightBlueWool,              \
      LightBlueWool)                                                                                         \
    X(YellowWool, YellowWool, YellowWool, YellowWool, YellowWool, YellowWool, YellowWool)                    \
    X(LimeWool, LimeWool, LimeWool, LimeWool, LimeWool, LimeWool, LimeWool)                                  \
    X(PinkWool, PinkWool, PinkWool, PinkWool, PinkWool, PinkWool, PinkWool)                                  \
    X(GrayWool, GrayWool, GrayWool, GrayWool, GrayWool, GrayWool, GrayWool)                                  \
    X(LightGrayWool, LightGrayWool, LightGrayWool, LightGrayWool, LightGrayWool, LightGrayWool,              \
      LightGrayWool)                                                                                         \
    X(CyanWool, CyanWool, CyanWool, CyanWool, CyanWool, CyanWool, CyanWool)                                  \
    X(PurpleWool, PurpleWool, PurpleWool, PurpleWool, PurpleWool, PurpleWool, PurpleWool)                    \
    X(BlueWool, BlueWool, BlueWool, BlueWool, BlueWool, BlueWool, BlueWool)                                  \
    X(BrownWool, BrownWool, BrownWool, BrownWool, BrownWool, BrownWool, BrownWool)                           \
    X(GreenWool, GreenWool, GreenWool, GreenWool, GreenWool, GreenWool, GreenWool)                           \
    X(RedWool, RedWool, RedWool, RedWool, RedWool, RedWool, RedWool)                                         \
    X(BlackWool, BlackWool, BlackWool, BlackWool, BlackWool, BlackWool, BlackWool)                           \
    X(PoppyFlower, Poppy, Poppy, Poppy, Poppy, Poppy, Poppy)                                                 \
    X(BlueOrchidFlower, BlueOrchid, BlueOrchid, BlueOrchid, BlueOrchid, BlueOrchid, BlueOrchid)              \
    X(AlliumFlower, Allium, Allium, Allium, Allium, Allium, Allium)                                          \
    X(AzureBluetFlower, AzureBluet, AzureBluet, AzureBluet, AzureBluet, AzureBluet, AzureBluet)              \
    X(RedTulipFlower, RedTulip, RedTulip, RedTulip, RedTulip, RedTulip, RedTulip)                            \
    X(OrangeTulipFlower, OrangeTulip, OrangeTulip, OrangeTulip, OrangeTulip, OrangeTulip, OrangeTulip)       \
    X(WhiteTulipFlower, WhiteTulip, WhiteTulip, WhiteTulip, WhiteTulip, WhiteTulip, WhiteTulip)              \
    X(PinkTulipFlower, PinkTulip, PinkTulip, PinkTulip, PinkTulip, PinkTulip, PinkTulip)                     \
    X(OxeyeDaisyFlower, OxeyeDaisy, OxeyeDaisy, OxeyeDaisy, OxeyeDaisy, OxeyeDaisy, OxeyeDaisy)              \
    X(StoneSlab, Stone, Stone, Stone, Stone, Stone, Stone)                                                   \
    X(SandStoneSlab, SandstoneSide, SandstoneSide, SandstoneSide, SandstoneSide, SandstoneTop, SandstoneTop) \
    X(Cobblestone, Cobblestone, Cobblestone, Cobblestone, Cobblestone, Cobblestone, Cobblestone)             \
    X(BricksSlab, Bricks, Bricks, Bricks, Bricks, Bricks, Bricks)                                            \
    X(StoneBrickSlab, StoneBrick, StoneBrick, StoneBrick, StoneBrick, StoneBrick, StoneBrick)                \
    X(NetherBrick, NetherBrick, NetherBrick, NetherBrick, NetherBrick, NetherBrick, NetherBrick)             \
    X(BlockofQuartz, QuartzBlock, QuartzBlock, QuartzBlock, QuartzBlock, QuartzBlock, QuartzBlock)           \
    X(Chest, ChestFront, ChestSide, ChestBack, ChestSide, ChestSide, ChestSide)                              \
    X(ChestLeft, ChestLeftFront, ChestBack, ChestBack, ChestBack, ChestSide, ChestSide)                      \
    X(ChestRight, ChestRightFront, ChestBack, ChestBack, ChestBack, ChestSide, ChestSide)                    \
    X(Crops0, Crops0, Crops0, Crops0, Crops0, Crops0, Crops0)                                                \
    X(Crops1, Crops1, Crops1, Crops1, Crops1, Crops1, Crops1)                                                \
    X(Crops2, Crops2, Crops2, Crops2, Crops2, Crops2, Crops2)                                                \
    X(Crops3, Crops3, Crops3, Crops3, Crops3, Crops3, Crops3)                                                \
    X(Crops4, Crops4, Crops4, Crops4, Crops4, Crops4, Crops4)                                                \
    X(Crops5, Crops5, Crops5, Crops5, Crops5, Crops5, Crops5)                                                \
    X(Crops6, Crops6, Crops6, Crops6, Crops6, Crops6, Crops6)                                                \
    X(Crops7, Crops7, Crops7, Crops7, Crops7, Crops7, Crops7)                                                \
    X(Farmland, Dirt, Dirt, Dirt, Dirt, FarmlandTop, Dirt)                                                   \
    X(FullyHydratedFarmland, Dirt, Dirt, Dirt, Dirt, FarmlandWetTop, Dirt)                                   \
    X(WoodenDoorUpper, WoodenDoorUpper, WoodenDoorLower, WoodenDoorUpper, WoodenDoorLower, WoodenDoorLower,  \
      WoodenDoorLower)                                                                                       \
    X(WoodenDoorLower, WoodenDoorLower, WoodenDoorLower, WoodenDoorLower, WoodenDoorLower, WoodenDoorLower,  \
      WoodenDoorLower)                                                                                       \
    X(IronDoorUpper, IronDoorUpper, IronDoorLower, IronDoorUpper, IronDoorLower, IronDoorLower,              \
      IronDoorLower)                                                                                         \
    X(IronDoorLower, IronDoorLower, IronDoorLower, IronDoorLower, IronDoorLower, IronDoorLower,              \
      IronDoorLower)                                                                                         \
    X(Pumpkin0, PumpkinFace, PumpkinSide, PumpkinSide, PumpkinSide, PumpkinTop, PumpkinSide)                 \
    X(Pumpkin1, PumpkinSide, PumpkinSide, PumpkinSide, PumpkinSide, PumpkinTop, PumpkinSide)                 \
    X(WoodenTrapDoor, WoodenTrapdoorSide, WoodenTrapdoorSide, WoodenTrapdoorSide, WoodenTrapdoorSide,        \
      WoodenTrapdoorFace, WoodenTrapdoorFace)                                                                \
    X(OpenWoodenTrapDoor, WoodenTrapdoorFace, WoodenTrapdoorSide, WoodenTrapdoorFace, WoodenTrapdoorSide,    \
      WoodenTrapdoorSide, WoodenTrapdoorSide)                                                                \
    X(IronTrapDoor, IronTrapdoorSide, IronTrapdoorSide, IronTrapdoorSide, IronTrapdoorSide,                  \
      IronTrapdoorFace, IronTrapdoorFace)                                                                    \
    X(OpenIronTrapDoor, IronTrapdoorFace, IronTrapdoorSide, IronTrapdoorFace, IronTrapdoorSide,              \
      IronTrapdoorSide, IronTrapdoorSide)                                                                    \
    X(StoneBrick, StoneBrick, StoneBrick, StoneBrick, StoneBrick, StoneBrick, StoneBrick)                    \
    X(MossyStoneBrick, MossyStoneBrick, MossyStoneBrick, MossyStoneBrick, MossyStoneBrick, MossyStoneBrick,  \
      MossyStoneBrick)                                                                                       \
    X(CrackedStoneBrick, CrackedStoneBrick, CrackedStoneBrick, CrackedStoneBrick, CrackedStoneBrick,         \
      CrackedStoneBrick, CrackedStoneBrick)                                                                  \
    X(ChiseledStoneBrick, ChiseledStoneBrick, ChiseledStoneBrick, ChiseledStoneBrick, ChiseledStoneBrick,    \
      ChiseledStoneBrick, ChiseledStoneBrick)                                                                \
    X(MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07, MelonStem07)             \
    X(MelonStem8, MelonStem8, MelonStem8, MelonStem8, MelonStem8, MelonStem8, MelonStem8)                    \
    X(Cocoa0, Cocoa0, Cocoa0, Cocoa0, Cocoa0, Cocoa0, Cocoa0)                                                \
    X(Cocoa1, Cocoa1, Cocoa1, Cocoa1, Cocoa1, Cocoa1, Cocoa1)                                                \
    X(Cocoa2, Cocoa2, Cocoa2, Cocoa2, Cocoa2, Cocoa2, Cocoa2)                                                \
    X(MossStone, MossStone, MossStone, MossStone, MossStone, MossStone, MossStone)                           \
    X(Carrot01, Carrot01, Carrot01, Carrot01, Carrot01, Carrot01, Carrot01)                                  \
    X(Carrot23, Carrot23, Carrot23, Carrot23, Carrot23, Carrot23, Carrot23)                                  \
    X(Carrot456, Carrot456, Carrot456, Carrot456, Carrot456, Carrot456, Carrot456)                           \
    X(Carrot7, Carrot7, Carrot7, Carrot7, Carrot7, Carrot7, Carrot7)                                         \
    X(Potato01, Potato01, Potato01, Potato01, Potato01, Potato01, Potato01)                                  \
    X(Potato23, Potato23, Potato23, Potato23, Potato23, Potato23, Potato23)                                  \
    X(Potato456, Potato456, Potato456, Potato456, Potato456, Potato456, Potato456)                           \
    X(Potato7, Potato7, Potato7, Potato7, Potato7, Potato7, Potato7)                                         \
    X(Beetroot01, Beetroot01, Beetroot01, Beetroot01, Beetroot01, Beetroot01, Beetroot01)                    \
    X(Beetroot23, Beetroot23, Beetroot23, Beetroot23, Beetroot23, Beetroot23, Beetroot23)                    \
    X(Beetroot456, Beetroot456, Beetroot456, Beetroot456, Beetroot456, Beetroot456, Beetroot456)             \
    X(Beetroot7, Beetroot7, Beetroot7, Beetroot7, Beetroot7, Beetroot7, Beetroot7)                           \
    X(Anvil, Anvil, Anvil, Anvil, Anvil, Anvil, Anvil)                                                       \
    X(AnvilSlightlyDamaged, Anvil, Anvil, Anvil, Anvil, AnvilTopChipped, Anvil)                              \
    X(AnvilVeryDamaged, Anvil, Anvil, Anvil, Anvil, AnvilTopCracked, Anvil)                                  \
    X(ChiseledQuartzBlock, ChiseledQuartz, ChiseledQuartz, ChiseledQuartz, ChiseledQuartz, ChiseledQuartz,   \
      ChiseledQuartz)                                                                                        \
    X(PillarQuartzBlock, QuartzPillarSide, QuartzPillarSide, QuartzPillarSide, QuartzPillarSide,             \
      QuartzPillarTop, QuartzPillarTop)                                                                      \
    X(OakWoodSlab, OakPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks)                         \
    X(SpruceWoodSlab, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks)    \
    X(BirchWoodSlab, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks)           \
    X(JungleWoodSlab, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks)    \
    X(AcaciaWoodSlab, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks)    \
    X(DarkOakWoodSlab, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks,            \
      DarkOakPlanks)                                                                                         \
    X(WhiteStainedClay, WhiteStainedClay, WhiteStainedClay, WhiteStainedClay, WhiteStainedClay,              \
      WhiteStainedClay, WhiteStainedClay)                                                                    \
    X(OrangeStainedClay, OrangeStainedClay, OrangeStainedClay, OrangeStainedClay, OrangeStainedClay,         \
      OrangeStainedClay, OrangeStainedClay)                                                                  \
    X(MagentaStainedClay, MagentaStainedClay, MagentaStainedClay, MagentaStainedClay, MagentaStainedClay,    \
      MagentaStainedClay, MagentaStainedClay)                                                                \
    X(LightBlueStainedClay, LightBlueStainedClay, LightBlueStainedClay, LightBlueStainedClay,                \
      LightBlueStainedClay, LightBlueStainedClay, LightBlueStainedClay)                                      \
    X(YellowStainedClay, YellowStainedClay, YellowStainedClay, YellowStainedClay, YellowStainedClay,         \
      YellowStainedClay, YellowStainedClay)                                                                  \
    X(LimeStainedClay, LimeStainedClay, LimeStainedClay, LimeStainedClay, LimeStainedClay, LimeStainedClay,  \
      LimeStainedClay)                                                                                       \
    X(PinkStainedClay, PinkStainedClay, PinkStainedClay, PinkStainedClay, PinkStainedClay, PinkStainedClay,  \
      PinkStainedClay)                                                                                       \
    X(GrayStainedClay, GrayStainedClay, GrayStainedClay, GrayStainedClay, GrayStainedClay, GrayStainedClay,  \
      GrayStainedClay)                                                                                       \
    X(LightGrayStainedClay, LightGrayStainedClay, LightGrayStainedClay, LightGrayStainedClay,                \
      LightGrayStainedClay, LightGrayStainedClay, LightGrayStainedClay)                                      \
    X(CyanStainedClay, CyanStainedClay, CyanStainedClay, CyanStainedClay, CyanStainedClay, CyanStainedClay,  \
      CyanStainedClay)                                                                                       \
    X(PurpleStainedClay, PurpleStainedClay, PurpleStainedClay, PurpleStainedClay, PurpleStainedClay,         \
      PurpleStainedClay, PurpleStainedClay)                                                                  \
    X(BlueStainedClay, BlueStainedClay, BlueStainedClay, BlueStainedClay, BlueStainedClay, BlueStainedClay,  \
      BlueStainedClay)                                                                                       \
    X(BrownStainedClay, BrownStainedClay, BrownStainedClay, BrownStainedClay, BrownStainedClay,              \
      BrownStainedClay, BrownStainedClay)                                                                    \
    X(GreenStainedClay, GreenStainedClay, GreenStainedClay, GreenStainedClay, GreenStainedClay,              \
      GreenStainedClay, GreenStainedClay)                                                                    \
    X(RedStainedClay, RedStainedClay, RedStainedClay, RedStainedClay, RedStainedClay, RedStainedClay,        \
      RedStainedClay)                                                                                        \
    X(BlackStainedClay, BlackStainedClay, BlackStainedClay, BlackStainedClay, BlackStainedClay,              \
      BlackStainedClay, BlackStainedClay)                                                                    \
    X(WhiteCarpet, WhiteWool, WhiteWool, WhiteWool, WhiteWool, WhiteWool, WhiteWool)                         \
    X(OrangeCarpet, OrangeWool, OrangeWool, OrangeWool, OrangeWool, OrangeWool, OrangeWool)                  \
    X(MagentaCarpet, MagentaWool, MagentaWool, MagentaWool, MagentaWool, MagentaWool, MagentaWool)           \
    X(LightBlueCarpet, LightBlueWool, LightBlueWool, LightBlueWool, LightBlueWool, LightBlueWool,            \
      LightBlueWool)                                                                                         \
    X(YellowCarpet, YellowWool, YellowWool, YellowWool, YellowWool, YellowWool, YellowWool)                  \
    X(LimeCarpet, LimeWool, LimeWool, LimeWool, LimeWool, LimeWool, LimeWool)                                \
    X(PinkCarpet, PinkWool, PinkWool, PinkWool, PinkWool, PinkWool, PinkWool)                                \
    X(GrayCarpet, GrayWool, GrayWool, GrayWool, GrayWool, GrayWool, GrayWool)                                \
    X(LightGrayCarpet, LightGrayWool, LightGrayWool, LightGrayWool, LightGrayWool, LightGrayWool,            \
      LightGrayWool)                                                                                         \
    X(CyanCarpet, CyanWool, CyanWool, CyanWool, CyanWool, CyanWool, CyanWool)                                \
    X(PurpleCarpet, PurpleWool, PurpleWool, PurpleWool, PurpleWool, PurpleWool, PurpleWool)                  \
    X(BlueCarpet, BlueWool, BlueWool, BlueWool, BlueWool, BlueWool, BlueWool)                                \
    X(BrownCarpet, BrownWool, BrownWool, BrownWool, BrownWool, BrownWool, BrownWool)                         \
    X(GreenCarpet, GreenWool, GreenWool, GreenWool, GreenWool, GreenWool, GreenWool)                         \
    X(RedCarpet, RedWool, RedWool, RedWool, RedWool, RedWool, RedWool)                                       \
    X(BlackCarpet, BlackWool, BlackWool, BlackWool, BlackWool, BlackWool, BlackWool)                         \
    X(Sunflower, Sunflower, Sunflower, Sunflower, Sunflower, Sunflower, Sunflower)                           \
    X(LilacSunflower, LilacSunflower, LilacSunflower, LilacSunflower, LilacSunflower, LilacSunflower,        \
      LilacSunflower)                                                                                        \
    X(DoubleTallgrassSunflower, DoubleTallgrassSunflower, DoubleTallgrassSunflower,                          \
      DoubleTallgrassSunflower, DoubleTallgrassSunflower, DoubleTallgrassSunflower,                          \
      DoubleTallgrassSunflower)                                                                              \
    X(DoubleFern, DoubleFern, DoubleFern, DoubleFern, DoubleFern, DoubleFern, DoubleFern)                    \
    X(RoseBush, RoseBush, RoseBush, RoseBush, RoseBush, RoseBush, RoseBush)                                  \
    X(Peony, Peony, Peony, Peony, Peony, Peony, Peony)                                                       \
    X(Bedrock, Bedrock, Bedrock, Bedrock, Bedrock, Bedrock, Bedrock)                                         \
    X(Gravel, Gravel, Gravel, Gravel, Gravel, Gravel, Gravel)                                                \
    X(GoldOre, GoldOre, GoldOre, GoldOre, GoldOre, GoldOre, GoldOre)                                         \
    X(IronOre, IronOre, IronOre, IronOre, IronOre, IronOre, IronOre)                                         \
    X(CoalOre, CoalOre, CoalOre, CoalOre, CoalOre, CoalOre, CoalOre)                                         \
    X(Glass, Glass, Glass, Glass, Glass, Glass, Glass)                                                       \
    X(LapisLazuliOre, LapisOre, LapisOre, LapisOre, LapisOre, LapisOre, LapisOre)                            \
    X(LapisLazuliBlock, LapisBlock, LapisBlock, LapisBlock, LapisBlock, LapisBlock, LapisBlock)              \
    X(Dandelion, Dandelion, Dandelion, Dandelion, Dandelion, Dandelion, Dandelion)                           \
    X(BrownMushroom, BrownMushroom, BrownMushroom, BrownMushroom, BrownMushroom, BrownMushroom,              \
      BrownMushroom)                                                                                         \
    X(RedMushroom, RedMushroom, RedMushroom, RedMushroom, RedMushroom, RedMushroom, RedMushroom)             \
    X(BlockofGold, GoldBlock, GoldBlock, GoldBlock, GoldBlock, GoldBlock, GoldBlock)                         \
    X(BlockofIron, IronBlock, IronBlock, IronBlock, IronBlock, IronBlock, IronBlock)                         \
    X(Bricks, Bricks, Bricks, Bricks, Bricks, Bricks, Bricks)                                                \
    X(TNT, TntSide, TntSide, TntSide, TntSide, TntTop, TntBottom)                                            \
    X(Bookshelf, BookshelfSide, BookshelfSide, BookshelfSide, BookshelfSide, OakPlanks, OakPlanks)           \
    X(Obsidian, Obsidian, Obsidian, Obsidian, Obsidian, Obsidian, Obsidian)                                  \
    X(Torch, TorchSide, TorchSide, TorchSide, TorchSide, TorchTop, TorchSide)                                \
    X(Fire, Fire, Fire, Fire, Fire, Fire, Fire)                                                              \
    X(MobSpawner, MobSpawner, MobSpawner, MobSpawner, MobSpawner, MobSpawner, MobSpawner)                    \
    X(OakWoodStairs, OakPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks, OakPlanks)                       \
    X(SpruceWoodStairs, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks, SprucePlanks)  \
    X(BirchWoodStairs, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks, BirchPlanks)         \
    X(JungleWoodStairs, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks, JunglePlanks)  \
    X(AcaciaWoodStairs, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks, AcaciaPlanks)  \
    X(DarkOakWoodStairs, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks, DarkOakPlanks,          \
      DarkOakPlanks)                                                                                         \
    X(DiamondOre, DiamondOre, DiamondOre, DiamondOre, DiamondOre, DiamondOre, DiamondOre)                    \
    X(BlockofDiamond, DiamondBlock, DiamondBlock, DiamondBlock, DiamondBlock, DiamondBlock, DiamondBlock)    \
    X(CraftingTable, CraftingTableSide, CraftingTableSide, CraftingTableSide, CraftingTableSide,             \
      CraftingTableTop, CraftingTableTop)                                                                    \
    X(Furnace, FurnaceFront, FurnaceSide, FurnaceSide, FurnaceSide, FurnaceSide, FurnaceSide)                \
    X(BurningFurnace, BurningFurnaceFront, FurnaceSide, FurnaceSide, FurnaceSide, FurnaceSide, FurnaceSide)  \
    X(Sign, Sign, Sign, Sign, Sign, Sign, Sign)                                                              \
    X(Ladder, Ladder, Ladder, Ladder, Ladder, Ladder, Ladder)                                                \
    X(SnowBlock, SnowBlock, SnowBlock, SnowBlock, SnowBlock, SnowBlock, SnowBlock)                           \
    X(Ice, Ice, Ice, Ice, Ice, Ice, Ice)                                                                     \
    X(Cactus, CactusSide, CactusSide, CactusSide, CactusSide, CactusTop, CactusBottom)                       \
    X(ClayBlock, Clay, Clay, Clay, Clay, Clay, Clay)                                                         \
    X(SugarCanes, SugarCanes, SugarCanes, SugarCanes, SugarCanes, SugarCanes, SugarCanes)                    \
    X(Netherrack, Netherrack, Netherrack, Netherrack, Netherrack, Netherrack, Netherrack)                    \
    X(SoulSand, SoulSand, SoulSand, SoulSand, SoulSand, SoulSand, SoulSand)                                  \
    X(Glowstone, Glowstone, Glowstone, Glowstone, Glowstone, Glowstone, Glowstone)                           \
    X(Portal, Portal, Portal, Portal, Portal, Portal, Portal)                                                \
    X(CakeBlock, CakeCut, CakeSide, CakeCut, CakeSide, CakeTop, CakeBottom)                                  \
    X(IronBars, IronBars, IronBars, IronBars, IronBars, IronBars, IronBars)                                  \
    X(MelonBlock, MelonSide, MelonSide, MelonSide, MelonSide, MelonTop, MelonTop)                            \
    X(Vine, Vine, Vine, Vine, Vine, Vine, Vine)                                                              \
    X(LilyPad, LilyPad, LilyPad, LilyPad, LilyPad, LilyPad, LilyPad)                                         \
    X(EnchantmentTable, EnchantmentTableSide, EnchantmentTableSide, EnchantmentTableSide,                    \
      EnchantmentTableSide, EnchantmentTableTop, EnchantmentTableBottom)                                     \
    X(EmeraldOre, EmeraldOre, EmeraldOre, EmeraldOre, EmeraldOre, EmeraldOre, EmeraldOre)                    \
    X(BlockofEmerald, EmeraldBlock, EmeraldBlock, EmeraldBlock, EmeraldBlock, EmeraldBlock, EmeraldBlock)    \
    X(FlowerPot, FlowerPotSide, FlowerPotSide, FlowerPotSide, FlowerPotSide, FlowerPotTop, FlowerPotSide)    \
    X(NetherQuartzOre, NetherQuartzOre, NetherQuartzOre, NetherQuartzOre, NetherQuartzOre, NetherQuartzOre,  \
      NetherQuartzOre)                                                                                       \
    X(HayBale, HayBaleSide, HayBaleSide, HayBaleSide, HayBaleSide, HayBaleTop, HayBaleTop)                   \
    X(HardenedClay, HardenedClay, HardenedClay, HardenedClay, HardenedClay, HardenedClay, HardenedClay)      \
    X(BlockofCoal, CoalBlock, CoalBlock, CoalBlock, CoalBlock, CoalBlock, CoalBlock)                         \
    X(PackedIce, PackedIce, PackedIce, PackedIce, PackedIce, PackedIce, PackedIce)                           \
    X(GrassPath, GrassPathSide, GrassPathSide, GrassPathSide, GrassPathSide, GrassPathTop, GrassPathBottom)  \
    X(ItemFrameBlock, ItemFrameFront, ItemFrameBack, ItemFrameBack, ItemFrameBack, ItemFrameBack,            \
      ItemFrameBack)                                                                                         \
    X(MagmaBlock, Magma, Magma, Magma, Magma, Magma, Magma)                                                  \
    X(NetherWartBlock, NetherWartBlock, NetherWartBlock, NetherWartBlock, NetherWartBlock, NetherWartBlock,  \
      NetherWartBlock)                                                                                       \
    X(RedNetherBrick, RedNetherBrick, RedNetherBrick, RedNetherBrick, RedNetherBrick, RedNetherBrick,        \
      RedNetherBrick)                                                                                        \
    X(Painting, GrayWool, GrayWool, GrayWool, GrayWool, GrayWool, GrayWool)                                  \
    X(Cloud, Cloud, Cloud, Cloud, Cloud, Cloud, Cloud)                                                       \
    X(NetherWart0, NetherWart0, NetherWart0, NetherWart0, NetherWart0, NetherWart0, NetherWart0)             \
    X(NetherWart1, NetherWart1, NetherWart1, NetherWart1, NetherWart1, NetherWart1, NetherWart1)             \
    X(NetherWart2, NetherWart1, NetherWart1, NetherWart1, NetherWart1, NetherWart1, NetherWart1)             \
    X(NetherWart3, NetherWart2, NetherWart2, NetherWart2, NetherWart2, NetherWart2, NetherWart2)

// Names what a whole cell shows, one level above the single tile. Many names occur in both enums,
// but neither number nor picture carries over: Dirt is 1 as a tile and 11 as a look, and the look
// NetherWart2 shows the tile NetherWart1 while the look NetherWart3 shows the tile NetherWart2. So
// the way from a look to its tiles is LookFaces and not a cast to AtlasTile. As with the tiles, an
// entry inserted in the middle shifts the numbers after it.
enum class BlockLook : std::uint16_t {
// Uses the name alone and ignores the six tiles, yet it has to accept them: a look with one tile
// too few or too many does not match the seven parameters and is rejected at compile time. That
// keeps a short row from leaving a side quietly filled with a zero position. The sides come in the
// order of TileFaces, the same as in the row macro further down.
#define VM_BLOCK_LOOK_ENUM_(name, s, e, n, w, u, d) name,
    // Looks may share tiles but not names. Where a shape changes which side shows what, it has a
    // look for each state: the large face of a closed trapdoor is at Up and Down, that of an open
    // one at South and North. Bed halves meet inside the bed, so BedFoot has the transparent Empty
    // tile at North and BedHead has it at South. An upper door half shows its own tile at South
    // and North and the lower half's tile on the four remaining sides.
    VM_BLOCK_LOOKS(VM_BLOCK_LOOK_ENUM_)
#undef VM_BLOCK_LOOK_ENUM_
};

// One look with its tile names already resolved to positions, so finding the tile of a side takes
// an index by look and an index by side, with no further step through AtlasTile. Like the tile
// rows, it is filled by position, the text first and the faces second.
struct BlockLookInfo {
    // The spelling comes from the look list and not from the tile list, and the two can differ for
    // the same material: the look "CoarceDirt" shows the tile CoarseDirt, and the look "TNT" shows
    // TntSide, TntTop and TntBottom. A search by text has to use the spelling of the look list
    // exactly as it stands.
    std::string_view name;
    // Indexed by the number of a side, 0 for South up to 5 for Down. GrassBlock has GrassSide (28,
    // 30) at 0 to 3, GrassTop (7, 6) at 4 and Dirt (9, 6) at 5. Since the sides belong to the
    // block's own frame, a world direction has to be turned back by the facing of the block before
    // it is used here. Furnace shows why: FurnaceFront (19, 7) stays at index 0 and FurnaceSide
    // (5, 8) fills the other five, whichever way the block stands.
    TileFaces faces;
};

// Resolves the tile names while compiling, so a name that VM_ATLAS_TILES does not contain is a
// compile error and not a wrong picture. The positions are stored here as copies, but they are
// made from the tile list at each build: moving OakPlanks from (7, 30) to another place moves it
// for WoodenPlanks, OakWoodSlab, OakWoodStairs and the top and bottom of Bookshelf at once. The
// macro replaces its one-letter parameters as whole tokens, so letters inside other names are left
// alone.
inline constexpr BlockLookInfo kBlockLookInfos[] = {
#define VM_BLOCK_LOOK_ROW_(name, s, e, n, w, u, d)                                           \
    {#name,                                                                                  \
     {AtlasPosition(AtlasTile::s), AtlasPosition(AtlasTile::e), AtlasPosition(AtlasTile::n), \
      AtlasPosition(AtlasTile::w), AtlasPosition(AtlasTile::u), AtlasPosition(AtlasTile::d)}},
    VM_BLOCK_LOOKS(VM_BLOCK_LOOK_ROW_)
#undef VM_BLOCK_LOOK_ROW_
};

// Taken from the table, so it grows with the list. Valid look numbers run from 0 to
// kBlockLookCount - 1, and a loop over the looks or an array with one element per look can use
// this constant and stay in step when a look is added. std::size gives an unsigned type; the cast
// to int lets the constant be compared with int counters without mixing signs.
inline constexpr int kBlockLookCount = static_cast<int>(std::size(kBlockLookInfos));

// Returns a reference into the constant table, so the six tiles are not copied and the reference
// stays valid as long as the program runs. For Torch the result holds TorchTop (23, 13) at index
// 4, the Up side, and TorchSide (11, 26) at the other five. The look must be a listed enumerator,
// since its number is used directly as the index.
constexpr const TileFaces& LookFaces(BlockLook look) {
    // Number and row agree because enum and table are expanded from the same list in the same
    // order. A look has to be added in VM_BLOCK_LOOKS and not by hand in the enum or the table, or
    // the looks after it would show the tiles of their neighbours.
    return kBlockLookInfos[static_cast<int>(look)].faces;
}

}  // namespace vm
