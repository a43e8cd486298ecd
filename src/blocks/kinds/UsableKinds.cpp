// What a tap does to each kind that reacts to one; the rules themselves are the game's (`BlockUse`).
#include "blocks/kinds/UsableKinds.h"

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "blocks/kinds/BlockCake.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/interaction/BlockUse.h"
#include "gameplay/portals/PortalManager.h"
#include "players/PlayerBase.h"
#include "simulation/evolution/Burning.h"
#include "simulation/explosions/ExplosionManager.h"
#include "simulation/explosions/FireExtinguishController.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

namespace {

// Turns a face normal into a whole-cell step. Rounding to the nearest integer matters because a
// plain cast cuts toward zero: 0.9999 would become 0 and the step would stay in the tapped cell,
// where `lround` gives 1.
Vector3i Rounded(const glm::vec3& normal) {
    return {static_cast<int>(std::lround(normal.x)), static_cast<int>(std::lround(normal.y)),
            static_cast<int>(std::lround(normal.z))};
}

/// Floors a fire may not stand on.
bool IsFireproofFloor(ItemId id) {
    // Matching is by exact id, so each stair or ice kind has to be named by itself. Whatever is
    // not named, air included, falls to the default and is not refused as a floor.
    switch (id) {
        case ItemId::Flowing_Water:
        case ItemId::Glass:
        case ItemId::Bed:
        case ItemId::Stone_Slab:
        case ItemId::Cobblestone_Stairs:
        case ItemId::Snow:
        case ItemId::Ice:
        case ItemId::Snow_Block:
        case ItemId::Cactus:
        case ItemId::Brick_Stairs:
        case ItemId::Stone_Brick_Stairs:
        case ItemId::Nether_Brick_Stairs:
        case ItemId::Sandstone_Stairs:
        case ItemId::Cobblestone_Wall:
        case ItemId::Quartz_Stairs:
            return true;
        default:
            return false;
    }
}

/// The flint and steel in hand wears by one use.
void WearFlint(const BlockUseContext& c) {
    // Without a model the wear is skipped and the caller's action still goes ahead.
    if (c.Model != nullptr) c.Model->UseItemInHand(false, ItemAction::Using, &BlockDatas::AirBlock);
}

}  // namespace

// The base answer to a tap. The call to `Ignite` is virtual, which is how obsidian gets its portal
// lighting while overriding `Ignite` alone. A false result means the tap was not taken, so dirt,
// grass and wood go on to try something else.
bool Block::Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
                const glm::vec3& normal) const {
    return Ignite(context, blockWorldPos, normal);
}

// The neighbours are those of the cell the fire would fill, not of the tapped block: water above
// or a listed floor below refuses the fire.
bool Block::CanIgnite(const FireNeighbour& n) {
    return n.UpBlock.GetItemId() != ItemId::Flowing_Water && !IsFireproofFloor(n.DownBlock.GetItemId());
}

// Every refusal comes before the first change, so a failed attempt neither wears the flint nor
// touches the world.
bool Block::Ignite(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) const {
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    // The fire goes in the cell touching the tapped face: a tap at (4, 63, 9) with normal (0, 1,
    // 0) aims at (4, 64, 9).
    const Vector3i front = pos + Rounded(normal);
    if (front.y < 0 || front.y >= Chunk::SIZE_Y) return false;
    const Chunk* chunk = c.GameWorld.GetChunk(front.x, front.z);
    if (chunk == nullptr) return false;
    const BlockData tapped = c.GameWorld.GetBlock(pos);
    const BlockData target = c.GameWorld.GetBlock(front);
    if (target.IsBlueprint() || tapped.IsBlueprint() || target.GetItemId() != ItemId::Air) return false;
    // A block that does not burn takes fire on its top face only.
    if (Flammability() <= 0 && Rounded(normal) != Vector3i(0, 1, 0)) return false;
    if (!CanIgnite(Burning::GetFireNeighbour(c.GameWorld, front))) return false;
    WearFlint(c);
    BlockUse::WriteCell(c.GameWorld, front, BlockData(ItemId::Fire, 0));
    // The cell is already written, so without a fire controller the fire block is still placed but
    // is not queued for processing.
    if (c.Fires != nullptr) c.Fires->AddFireToProcess(front);
    return true;
}

// Takes the tap whenever flint and steel is held, and wears it even if no portal comes of it.
bool BlockObsidian::Ignite(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) const {
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    // Obsidian takes no fire: the spark lights the ring around the cell in front, if there is one.
    WearFlint(c);
    if (c.Portals != nullptr) c.Portals->CreateNetherPortal(&c.Player, pos + Rounded(normal));
    return true;
}

// Does not look at what is being tilled; dirt and grass limit it by being the kinds that call it.
bool Block::Farm(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    if (c.HeldTool != ToolType::Hoe) return false;
    // Read before the write below, because both the tool action and the change event need the
    // block as it was.
    const BlockData old = c.GameWorld.GetBlock(pos);
    const BlockData farmland(ItemId::Farmland, 0);
    Chunk* chunk = c.GameWorld.GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached() || pos.y < 0 || pos.y >= Chunk::SIZE_Y) return false;
    chunk->SetBlockInPlay(BlockHelper::WorldToBlockArrayPos(pos), farmland);
    if (c.Model != nullptr) c.Model->UseItemInHand(false, ItemAction::Tilling, &old);
    // Raised after the cell is set. The three lists run in parallel, one entry per changed cell.
    c.GameWorld.RiseOnBlockChanged(*chunk, {pos}, {old}, {farmland});
    return true;
}

// A caller without an explosion manager may pass null, and the one from the service locator is
// used; if there is none either, nothing happens.
void Block::IgniteTNT(const Vector3i& blockWorldPos, IPlayer* player, ExplosionManager* explosions) {
    if (explosions == nullptr) {
        IServiceLocator* services = ServiceLocator::Instance();
        explosions = services != nullptr ? services->ExplosionManager() : nullptr;
    }
    if (explosions != nullptr) explosions->IgniteTNT(blockWorldPos, player);
}

// Containers, workstations and the bed.

bool BlockChest::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseChest(c, pos);
}

bool BlockFurnace::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseFurnace(c, pos);
}

// Lit and unlit furnaces are separate kinds but share one handler, so a furnace answers alike in
// both states.
bool BlockBurningFurnace::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseFurnace(c, pos);
}

bool BlockCraftingTable::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseCraftingTable(c, pos);
}

bool BlockEnchantmentTable::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseEnchantmentTable(c, pos);
}

bool BlockAnvil::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseAnvil(c, pos);
}

bool BlockBed::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseBed(c, pos);
}

bool BlockItemFrame::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseItemFrame(c, pos);
}

// Doors, trapdoors and gates.

bool BlockWoodenDoor::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseDoor(c, pos);
}

bool BlockIronDoor::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseDoor(c, pos);
}

bool BlockTrapdoor::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseTrapdoor(c, pos);
}

// Takes the tap without acting. The override is needed because the parent class would otherwise
// open the trapdoor.
bool BlockIronTrapdoor::Use(const BlockUseContext&, const Vector3i&, const glm::vec3&) const {
    return true;
}

bool BlockFenceGate::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::UseFenceGate(c, pos);
}

// Fire and TNT.

bool BlockTNT::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    // Does not go through `Block::Use`, so flint and steel primes the TNT and sets no fire in the
    // cell in front of it.
    if (c.HeldId != ItemId::Flint_and_Steel) return false;
    WearFlint(c);
    IgniteTNT(pos, &c.Player, c.Explosions);
    return true;
}

// Soil, plants and food.

bool BlockDirt::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) const {
    // Fire is tried first, and a true result skips the tilling, so one tap does at most one of the
    // two. The grass block follows the same order.
    return Block::Use(c, pos, normal) || Farm(c, pos, normal);
}

bool BlockGrassBlock::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) const {
    return Block::Use(c, pos, normal) || Farm(c, pos, normal);
}

bool BlockFarmland::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::Plant(c, pos);
}

bool BlockSoulSand::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::PlantNetherWart(c, pos);
}

// Dye is one id for several colours, so the decor value has to match as well.
bool BlockWood::Cocoa(ItemId heldId, std::uint8_t heldDecor) {
    return heldId == ItemId::Dye && heldDecor == 3;
}

bool BlockWood::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal) const {
    // Cocoa is tried only when the fire was declined; the normal goes along because planting
    // depends on the tapped face.
    return Block::Use(c, pos, normal) ||
           (Cocoa(c.HeldId, c.HeldDecor) && BlockUse::PlantCocoa(c, pos, normal));
}

bool BlockFlowerPot::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::Pot(c, pos);
}

bool BlockCake::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    // The cake passes itself along because the slice count is an answer of its own class.
    return BlockUse::EatCake(*this, c, pos);
}

bool BlockWater::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    // The last argument tells the liquids apart: false for water, true for lava.
    return BlockUse::Scoop(c, pos, false);
}

bool BlockLava::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::Scoop(c, pos, true);
}

// Bone meal.

bool BlockCrops::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::GrowCrops(c, pos);
}

// The mature stem inherits this unchanged, as the mature melon stem does from its own young kind.
bool BlockPumpkinStem::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::GrowStem(c, pos);
}

bool BlockMelonStem::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::GrowStem(c, pos);
}

bool BlockSapling::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::GrowSapling(c, pos);
}

Vector3i BlockSugarCane::GetLowerSugarCaneWorldPos(const BlockDataPosition& data) {
    Vector3i lowest = data.WorldPos;
    if (data.Chunk == nullptr) return lowest;
    // Runs all three steps without stopping early, so the last match is the lowest. With the tap
    // at height 12 and cane at 11 and 10 but not at 9, the result moves to 11, then 10, and stays
    // there.
    for (int below = 1; below <= 3; ++below) {
        const Vector3i local = data.InChunkPos - Vector3i(0, below, 0);
        // The height test must come first: it keeps the lookup from reading below the bottom of
        // the chunk.
        if (local.y >= 0 && data.Chunk->GetBlock(local).GetItemId() == ItemId::Sugar_Canes)
            lowest = data.WorldPos - Vector3i(0, below, 0);
    }
    return lowest;
}

bool BlockSugarCane::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    const BlockDataPosition tapped = BlockHelper::GetBlockDataPosition(c.GameWorld, pos);
    // A column that has gone meanwhile has no record, whose position would be the world's origin.
    if (tapped.Chunk == nullptr) return false;
    // Growth starts from the cane found lowest, so tapping a higher part of the same short plant
    // leads to the same cell.
    return BlockUse::GrowSugarCane(c, GetLowerSugarCaneWorldPos(tapped));
}

bool BlockCocoa::Use(const BlockUseContext& c, const Vector3i& pos, const glm::vec3&) const {
    return BlockUse::GrowCocoa(c, pos);
}

}  // namespace vm
