#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Vector3i.h"

#include "core/types/BlockTypes.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace vm {

class Backpack;
class BlockCake;
class BuildManagerBase;
class DropManagerBase;
class ExplosionManager;
class IFireExtinguisher;
class IPlayer;
class PlayerBase;
class PortalManager;
class RandomManager;
class SpawnManagerBase;
class TileEntityManager;
class IWorld;
class World;
namespace gen {
class FeatureGeneratorManager;
}

/// What a tap on a block needs besides the block: who tapped, what they hold and the services that
/// answer. Filled by the caller for one tap.
struct BlockUseContext {
    IPlayer& Player;
    vm::World& GameWorld;
    TileEntityManager* TileEntities = nullptr;
    PortalManager* Portals = nullptr;
    /// The player's backpack, for handlers that take the held item; none leaves it untouched.
    Backpack* PlayerBackpack = nullptr;
    /// The player's model (statistics, the tool in hand); none for a player without one.
    PlayerBase* Model = nullptr;
    /// Where scooped lily pads go, primed TNT is made, TNT is lit, falls are checked, trees grow and
    /// fires are watched by the rain; each may be none, and what needs it is then skipped.
    DropManagerBase* Drops = nullptr;
    SpawnManagerBase* Spawns = nullptr;
    ExplosionManager* Explosions = nullptr;
    BuildManagerBase* Rules = nullptr;
    const gen::FeatureGeneratorManager* Features = nullptr;  // the trees saplings grow into
    IFireExtinguisher* Fires = nullptr;
    RandomManager* Random = nullptr;
    ItemId HeldId = ItemId::Air;
    std::uint8_t HeldDecor = 0;
    ToolType HeldTool = ToolType::None;
    int HeldSlot = -1;
    bool Creative = false;
    bool Multiplayer = false;
    bool Host = false;
};

/// The block-use handlers: a tap first goes to the tapped block (`Block::Use` of the cell's kind), which
/// may consume it (opening a chest, toggling a door, lying in a bed, lighting a portal). True when the
/// tap was handled and nothing is to be placed; false leaves the tap to the placement rules. Main thread.
class BlockUse {
  public:
    /// Offers the tap to the kind of the cell at `blockWorldPos`.
    static bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos, const glm::vec3& normal);
    /// Fills the network role of this copy of the game.
    static void SetRoles(BlockUseContext& context);
    /// Fills the services from the game's registry.
    static void SetServices(BlockUseContext& context);
    /// The code a flower pot keeps for a plant item, 0 for an item that does not go into a pot.
    static std::uint8_t PlantCode(ItemId id, std::uint8_t decor);

    // The handlers of the kinds that react to a tap (`blocks/kinds/UsableKinds.h`).
    static bool UseChest(const BlockUseContext& c, const Vector3i& pos);
    static bool UseFurnace(const BlockUseContext& c, const Vector3i& pos);
    static bool UseCraftingTable(const BlockUseContext& c, const Vector3i& pos);
    static bool UseEnchantmentTable(const BlockUseContext& c, const Vector3i& pos);
    static bool UseAnvil(const BlockUseContext& c, const Vector3i& pos);
    static bool UseBed(const BlockUseContext& c, const Vector3i& pos);
    static bool UseDoor(const BlockUseContext& c, const Vector3i& pos);
    static bool UseTrapdoor(const BlockUseContext& c, const Vector3i& pos);
    static bool UseFenceGate(const BlockUseContext& c, const Vector3i& pos);
    static bool UseItemFrame(const BlockUseContext& c, const Vector3i& pos);
    // Soil, plants and food.
    static bool Plant(const BlockUseContext& c, const Vector3i& pos);
    static bool PlantNetherWart(const BlockUseContext& c, const Vector3i& pos);
    /// Cocoa beans, which the log has checked are in hand, on the side of a jungle log.
    static bool PlantCocoa(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal);
    static bool Pot(const BlockUseContext& c, const Vector3i& pos);
    static bool EatCake(const BlockCake& cake, const BlockUseContext& c, const Vector3i& pos);
    static bool Scoop(const BlockUseContext& c, const Vector3i& pos, bool lava);
    // Bone meal.
    static bool IsBoneMeal(const BlockUseContext& c) { return c.HeldId == ItemId::Dye && c.HeldDecor == 15; }
    static bool GrowCrops(const BlockUseContext& c, const Vector3i& pos);
    static bool GrowStem(const BlockUseContext& c, const Vector3i& pos);
    static bool GrowSapling(const BlockUseContext& c, const Vector3i& pos);
    /// Grows the cane column whose lowest cell is `lowest` by up to two cells.
    static bool GrowSugarCane(const BlockUseContext& c, const Vector3i& lowest);
    static bool GrowCocoa(const BlockUseContext& c, const Vector3i& pos);
    /// One of the held item leaves the backpack, outside creative.
    static void Consume(const BlockUseContext& c);
    static void WriteCell(IWorld& world, const Vector3i& pos, const BlockData& cell);
};

}  // namespace vm
