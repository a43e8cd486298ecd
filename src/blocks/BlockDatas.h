/*
 * Builds ready-made cells at compile time from a kind, a variant and, where needed, size or
 * direction codes. The argument types pick the BlockData constructor: a bare number in third place
 * is a height code when it comes last, but a width code when an overlay direction follows. The
 * constants cannot be changed, so code that needs another facing or state alters a copy.
 */
#pragma once

#include "blocks/BlockData.h"

/// Predefined cells that generation, building, meshing, simulation and the block handlers use as
/// constants. "Full" cells face South with height and width 15, no overlay and no extra data.
namespace vm::BlockDatas {

/// What every read outside the world or in a missing chunk answers: solid, never air.
inline constexpr BlockData VoidBlock{ItemId::Void, 0};
inline constexpr BlockData BedrockBlock{ItemId::Bedrock, 0};
// Differs from a default-constructed BlockData, whose height and width codes are 0:
// EqualBlockWithDecor matches the two, EqualsBlockData does not.
inline constexpr BlockData AirBlock{ItemId::Air, 0};
inline constexpr BlockData DirtBlock{ItemId::Dirt, 0};
// Shares its kind with DirtBlock, so only a test that includes the variant tells them apart.
inline constexpr BlockData PodzolBlock{ItemId::Dirt, 2};
inline constexpr BlockData SandBlock{ItemId::Sand, 0};
inline constexpr BlockData ClayBlock{ItemId::Clay_Block, 0};
inline constexpr BlockData LavaBlock{ItemId::Flowing_Lava, 0};
// Height code 15 gives Depth 8 - (16 >> 1) = 0, a full liquid cell.
inline constexpr BlockData WaterBlock{ItemId::Flowing_Water, 0};
inline constexpr BlockData WaterBlockSwamp{ItemId::Flowing_Water, 1};
inline constexpr BlockData IceBlock{ItemId::Ice, 0};
// Height code 0 is still a layer, (0 + 1) / 16 = 0.0625 blocks high.
inline constexpr BlockData IceBlockThin{ItemId::Ice, 0, 0};
inline constexpr BlockData SnowBlock{ItemId::Snow_Block, 0};
inline constexpr BlockData SnowBlockThin{ItemId::Snow, 0, 2};
inline constexpr BlockData GrassBlock{ItemId::Grass_Block, 0};
inline constexpr BlockData GrassBlockSnow{ItemId::Grass_Block, 1};
inline constexpr BlockData GrassBlockWarm{ItemId::Grass_Block, 2};
inline constexpr BlockData CobblestoneBlock{ItemId::Cobblestone, 0};
inline constexpr BlockData GravelBlock{ItemId::Gravel, 0};
inline constexpr BlockData TallGrassBlock{ItemId::Shrub, 1, 8};
inline constexpr BlockData TallGrassWarmBlock{ItemId::Shrub, 4, 8};
// Without a height argument this keeps code 15, while the tall grass cells of the same kind stop
// at 9/16.
inline constexpr BlockData FernBlock{ItemId::Shrub, 2};
inline constexpr BlockData DoubleFernBlock{ItemId::Sunflower, 3};
inline constexpr BlockData SunflowerBlock{ItemId::Sunflower, 0};
// Here 2 is the width code, 3/16 = 0.1875 blocks, and the direction is the overlay side; the
// facing stays South. For a non-cube kind GetBoundBox centres the box at z = 0.5 - 0.1875 / 2 =
// 0.40625, flush with the cell's north side.
inline constexpr BlockData VinesNorth{ItemId::Vines, 0, 2, Direction::North};
inline constexpr BlockData VinesWest{ItemId::Vines, 0, 2, Direction::West};
inline constexpr BlockData VinesSouth{ItemId::Vines, 0, 2, Direction::South};
inline constexpr BlockData VinesEast{ItemId::Vines, 0, 2, Direction::East};
inline constexpr BlockData MossStoneBlock{ItemId::Moss_Stone, 0};
inline constexpr BlockData DandelionBlock{ItemId::Dandelion, 0};
inline constexpr BlockData PoppyBlock{ItemId::Flower, 0};
inline constexpr BlockData BlueOrchidBlock{ItemId::Flower, 1};
inline constexpr BlockData AlliumBlock{ItemId::Flower, 2};
inline constexpr BlockData AzureBluetBlock{ItemId::Flower, 3};
inline constexpr BlockData RedTulipBlock{ItemId::Flower, 4};
inline constexpr BlockData OrangeTulipBlock{ItemId::Flower, 5};
inline constexpr BlockData WhiteTulipBlock{ItemId::Flower, 6};
inline constexpr BlockData PinkTulipBlock{ItemId::Flower, 7};
inline constexpr BlockData OxeyeDaisyBlock{ItemId::Flower, 8};
inline constexpr BlockData DeadBushBlock{ItemId::Dead_Bush, 0};
inline constexpr BlockData OakSaplingBlock{ItemId::Sapling, 0};
inline constexpr BlockData SpruceSaplingBlock{ItemId::Sapling, 1};
inline constexpr BlockData BirchSaplingBlock{ItemId::Sapling, 2};
inline constexpr BlockData JungleSaplingBlock{ItemId::Sapling, 3};
inline constexpr BlockData AcaciaSaplingBlock{ItemId::Sapling, 4};
inline constexpr BlockData DarkOakSaplingBlock{ItemId::Sapling, 5};
inline constexpr BlockData CactusBlock{ItemId::Cactus, 0};
inline constexpr BlockData SugarCanesBlock{ItemId::Sugar_Canes, 0};
inline constexpr BlockData TNTBlock{ItemId::TNT, 0};
inline constexpr BlockData FireBlock{ItemId::Fire, 0};
inline constexpr BlockData LadderNorth{ItemId::Ladder, 0, 2, Direction::North};
inline constexpr BlockData LadderWest{ItemId::Ladder, 0, 2, Direction::West};
inline constexpr BlockData LadderSouth{ItemId::Ladder, 0, 2, Direction::South};
inline constexpr BlockData LadderEast{ItemId::Ladder, 0, 2, Direction::East};
inline constexpr BlockData SpawnerBlock{ItemId::Monster_Spawner, 0};
inline constexpr BlockData Netherrack{ItemId::Netherrack, 0};
inline constexpr BlockData SoulSand{ItemId::Soul_Sand_Block, 0};
inline constexpr BlockData Glowstone{ItemId::Glowstone, 0};
inline constexpr BlockData NetherQuartzOre{ItemId::Nether_Quartz_Ore, 0};
inline constexpr BlockData MagmaBlock{ItemId::Magma_Block, 0};
inline constexpr BlockData RedMushroomBlock{ItemId::Red_Mushroom, 0};
inline constexpr BlockData BrownMushroomBlock{ItemId::Brown_Mushroom, 0};
inline constexpr BlockData ObsidianBlock{ItemId::Obsidian, 0};
inline constexpr BlockData PortalBlock{ItemId::Portal, 0};
// Height code 7 is 0.5 blocks and width code 14 is 0.9375. The Default facing is above West, so
// TexturePosition draws the cell as if it faced South.
inline constexpr BlockData CakeBlock{ItemId::Cake_Block, 0, Direction::Default, 7, 14, Direction::Default, 0};

}  // namespace vm::BlockDatas
