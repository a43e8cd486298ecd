/*
 * Advances plants by one step per successful pick: a stage for wart, crops, stems and cocoa, a
 * block on top for cactus and sugar canes, a whole tree for saplings. Evolve dispatches on the
 * block id, and the branches check what they need, such as soil, daylight or free room, before
 * they change a cell. Stems and pumpkins share the growth chance in GrowingCrops and reach
 * GrowingMelonAndPumpkin after the draw succeeds.
 */
#include "simulation/evolution/Growing.h"

#include <algorithm>
#include <cmath>

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "environment/DayNightTimeManager.h"
#include "generation/ChunkPopulation.h"
#include "generation/population/features/FeatureGenerators.h"
#include "world/Chunk.h"

namespace vm {

namespace {

constexpr Vector3i kDown{0, -1, 0};
constexpr Vector3i kUp{0, 1, 0};

bool IsCrop(ItemId id) {
    return id == ItemId::Crops || id == ItemId::Carrot_Block || id == ItemId::Potato_Block ||
           id == ItemId::Beetroot_Block;
}

bool IsStem(ItemId id) {
    return id == ItemId::Pumpkin_Stem || id == ItemId::Melon_Stem;
}

// Carries over just the id; the other properties of the old block are not copied.
BlockData Staged(const BlockData& block, int stage) {
    return BlockData(block.GetItemId(), static_cast<std::uint8_t>(stage));
}

// South 0, East 1, North 2, West 3 for a horizontal step.
Direction DirectionOf(const Vector3i& step) {
    if (step.x > 0) return Direction::East;
    if (step.x < 0) return Direction::West;
    if (step.z > 0) return Direction::North;
    return Direction::South;
}

}  // namespace

float Growing::Draw() const {
    return _context.random.NextFloat();
}

Evolved Growing::Evolve(Chunk& chunk, const Vector3i& position) {
    const BlockData block = chunk.GetBlock(position);
    const ItemId id = block.GetItemId();
    // Tested ahead of the Nether check, which makes nether wart the one plant here that grows in
    // that dimension.
    if (id == ItemId::Nether_Wart) return GrowingNetherWart(chunk, position, block);
    if (chunk.WorldPos().Dimension == DimensionType::Nether) return std::nullopt;
    if (id == ItemId::Sapling) return GrowingSapling(_context, chunk, position, block);
    if (IsCrop(id) || IsStem(id) || id == ItemId::Pumpkin) return GrowingCrops(chunk, position, block);
    if (id == ItemId::Cactus) return GrowingCactus(chunk, position, block);
    if (id == ItemId::Sugar_Canes) return GrowingSugarCanes(chunk, position, block);
    if (id == ItemId::Cocoa) return GrowingCocoa(chunk, position, block);
    return std::nullopt;
}

Vector3i Growing::WorldCell(const Chunk& chunk, const Vector3i& position) {
    return {chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
}

// Needs soul sand beneath and stops at stage 3. A draw below 0.25 advances it, so about one pick
// in four succeeds.
Evolved Growing::GrowingNetherWart(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    const Vector3i wp = WorldCell(chunk, position);
    if (GetWorld().GetBlock(wp + kDown).GetItemId() != ItemId::Soul_Sand_Block || block.DecorId() == 3)
        return std::nullopt;
    if (Draw() >= 0.25f) return std::nullopt;
    Evolved batch;
    WriteAndRecord(batch, wp, block, Staged(block, block.DecorId() + 1));
    return batch;
}

Evolved Growing::GrowingCrops(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    const Vector3i wp = WorldCell(chunk, position);
    if (_context.dayNight != nullptr && _context.dayNight->IsNight()) return std::nullopt;
    const World& world = GetWorld();
    const BlockData ground = world.GetBlock(wp + kDown);
    if (ground.GetItemId() != ItemId::Farmland) return std::nullopt;
    const ItemId id = block.GetItemId();
    // Stage 7 is the last for crops. A stem at 7 passes here but is turned down in
    // GrowingMelonAndPumpkin.
    if (block.DecorId() == 7 && !IsStem(id)) return std::nullopt;
    if (block.DecorId() == 8) return std::nullopt;
    float points = ground.DecorId() == 7 ? 4.0f : 2.0f;
    bool halve = false;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dz = -1; dz <= 1; ++dz) {
            if (dx == 0 && dz == 0) continue;
            const BlockData around = world.GetBlock(wp + Vector3i(dx, -1, dz));
            if (around.GetItemId() != ItemId::Farmland) continue;
            points += around.DecorId() == 7 ? 0.75f : 0.25f;
            // The same plant halves the points only from a diagonal cell on farmland, so single
            // straight rows keep the full chance. Several such neighbours still halve just once:
            // 10 points become 5, f = 5 and the chance 1/6.
            if (dx != 0 && dz != 0 && world.GetBlock(wp + Vector3i(dx, 0, dz)).GetItemId() == id)
                halve = true;
        }
    }
    if (halve) points /= 2;
    const int f = static_cast<int>(std::floor(25.0f / points));
    if (Draw() >= 1.0f / static_cast<float>(f + 1)) return std::nullopt;
    if (IsStem(id) || id == ItemId::Pumpkin) return GrowingMelonAndPumpkin(position, chunk, block);
    Evolved batch;
    WriteAndRecord(batch, wp, block, Staged(block, block.DecorId() + 1));
    return batch;
}

// Relies on GrowingCrops having made the growth draw. Stems past stage 6 and pumpkins at variant 1
// are finished.
Evolved Growing::GrowingMelonAndPumpkin(const Vector3i& position, Chunk& chunk, const BlockData& block) {
    const Vector3i wp = WorldCell(chunk, position);
    const ItemId id = block.GetItemId();
    const bool stem = IsStem(id);
    if ((stem && block.DecorId() > 6) || (!stem && block.DecorId() == 1)) return std::nullopt;
    const World& world = GetWorld();
    Evolved batch;
    if (!stem) {
        // A pumpkin turns a quarter at a time until it faces East, then ripens once.
        const Direction face = block.FaceDirection();
        if (face != Direction::East) {
            BlockData turned = block;
            turned.SetFaceDirection(face == Direction::South  ? Direction::West
                                    : face == Direction::West ? Direction::North
                                                              : Direction::East);
            WriteAndRecord(batch, wp, turned, turned);
            return batch;
        }
        WriteAndRecord(batch, wp, block, BlockData(id, 1));
        return batch;
    }
    const int stage = block.DecorId();
    // The third value climbs with the old stage: 3 at stage 0, 5 at stage 1, and 15, the top of
    // the clamp, at stage 6.
    BlockData grown(id, static_cast<std::uint8_t>(stage + 1),
                    static_cast<std::uint8_t>(std::clamp(2 * stage + 3, 0, 15)));
    // Stage 6 is the one step that looks for a fruit spot. With a spot the stem goes to 8 and
    // faces by the fruit's side, without one it goes to 7, and both end its growth.
    if (stage == 6) {
        static constexpr Vector3i kSides[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        const ItemId fruitId = id == ItemId::Melon_Stem ? ItemId::Melon_block : ItemId::Pumpkin;
        // First the stem's own level, then the level below it.
        for (int level = 0; level >= -1; --level) {
            bool placed = false;
            for (const Vector3i& side : kSides) {
                const Vector3i at = wp + side + Vector3i(0, level, 0);
                // A side whose chunk is not loaded is passed over before its cells are read.
                if (world.GetChunk(at.x, at.z) == nullptr) continue;
                const BlockData cell = world.GetBlock(at);
                const ItemId soil = world.GetBlock(at + kDown).GetItemId();
                if (cell.GetItemId() != ItemId::Air ||
                    (soil != ItemId::Dirt && soil != ItemId::Grass_Block && soil != ItemId::Farmland))
                    continue;
                // Recorded without a quiet write, so the fruit enters the world when the batch is
                // written.
                Record(batch, at, cell, BlockData(fruitId, 0));
                const int d = static_cast<int>(DirectionOf(side));
                // The stem's face is one step on from the fruit's side: fruit to the East (1)
                // gives North (2), and West (3) wraps round to South (0).
                grown.SetFaceDirection(static_cast<Direction>((d + 1) % 4));
                grown.SetDecorId(8);
                placed = true;
                break;
            }
            if (placed) break;
        }
    }
    WriteAndRecord(batch, wp, block, grown);
    return batch;
}

// Counts this cell and two cells each way, so a column stops at three blocks: the top of a
// three-high one counts 3. The cell above must be air, which leaves growth to the topmost block.
Evolved Growing::GrowingColumn(const Vector3i& wp, const BlockData& block) {
    const World& world = GetWorld();
    const ItemId id = block.GetItemId();
    int count = 1;
    for (int dy : {-1, -2, 1, 2}) {
        if (world.GetBlock(wp + Vector3i(0, dy, 0)).GetItemId() == id) ++count;
    }
    if (count > 2 || world.GetBlock(wp + kUp).GetItemId() != ItemId::Air) return std::nullopt;
    if (id == ItemId::Sugar_Canes) {
        // With a count of at most 2, one step down is enough to reach the lowest cane. The water
        // must lie beside the block under it, hence the -1 in each offset.
        const Vector3i base = world.GetBlock(wp + kDown).GetItemId() == id ? wp + kDown : wp;
        static constexpr Vector3i kWater[] = {{0, -1, 1}, {0, -1, -1}, {1, -1, 0}, {-1, -1, 0}};
        bool water = false;
        for (const Vector3i& o : kWater)
            water = water || world.GetBlock(base + o).GetItemId() == ItemId::Flowing_Water;
        if (!water) return std::nullopt;
    }
    Evolved batch;
    const BlockData grown = id == ItemId::Cactus ? BlockDatas::CactusBlock : BlockDatas::SugarCanesBlock;
    QuietWrite(wp + kUp, grown);
    Record(batch, wp + kUp, block, grown);
    return batch;
}

// Makes no random draw: each pick moves stage 0 to 1 or 1 to 2, where growth ends. Face and
// overlay direction are carried over, so the block keeps its orientation.
Evolved Growing::GrowingCocoa(Chunk& chunk, const Vector3i& position, const BlockData& block) {
    const Vector3i wp = WorldCell(chunk, position);
    if (block.DecorId() == 2) return std::nullopt;
    const BlockData grown(ItemId::Cocoa, static_cast<std::uint8_t>(block.DecorId() + 1),
                          block.FaceDirection(), 15, 7, block.OverlayDirection(), 0);
    Evolved batch;
    WriteAndRecord(batch, wp, block, grown);
    return batch;
}

const gen::BaseFeatureGenerator& Growing::GetTreeGenerator(const gen::FeatureGeneratorManager& features,
                                                           std::uint8_t decorId) {
    return features.TreeForSapling(decorId);
}

// About three picks in ten try to grow. From the clearing of the cell on, the chunk itself is
// changed, so the method must end with either a tree or the sapling put back.
Evolved Growing::GrowingSapling(EvolutionContext& context, Chunk& chunk, const Vector3i& position,
                                const BlockData& block) {
    // A sapling that does not grow answers an empty batch that is no success.
    if (context.random.NextFloat() < 0.7f) return EvolvedBlocks{};
    // Checked before the cell is cleared, so without generators the sapling stays untouched.
    if (context.features == nullptr) return EvolvedBlocks{};
    const auto& tree = GetTreeGenerator(*context.features, block.DecorId());
    // The spot is cleared first, so that the tree's room test sees it free.
    chunk.SetBlock(position, BlockDatas::AirBlock, false);
    gen::ChunkPopulationTarget target(chunk);
    Evolved grown;
    // The tree's cells are gathered in `grown`, apart from the answer, so they can be reordered
    // below. When there is no room the sapling is restored; otherwise its cell would stay air.
    if (!tree.GenerateFeature(target, position, true, &grown)) {
        chunk.SetBlock(position, block, false);
        return EvolvedBlocks{};
    }
    // The sapling's own cell comes first, with the sapling as its old cell; then the tree's, by chunk.
    Evolved batch;
    const Vector3i wp{chunk.Origin().x + position.x, position.y, chunk.Origin().z + position.z};
    World::AddUpdatedBlock(batch, chunk, wp, block, chunk.GetBlock(position));
    for (Chunk* at : grown->Chunks) {
        const UpdatedBlocks* cells = grown->Find(*at);
        if (cells == nullptr) continue;
        for (size_t i = 0; i < cells->WorldPositions.size(); ++i) {
            // An entry for this cell from the tree would come after the clearing and not show the
            // sapling as its old block, so the one added first stands alone.
            if (cells->WorldPositions[i] == wp) continue;
            World::AddUpdatedBlock(batch, *at, cells->WorldPositions[i], cells->OldBlocks[i],
                                   cells->NewBlocks[i]);
        }
    }
    return batch;
}

}  // namespace vm
