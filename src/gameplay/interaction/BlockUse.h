#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace vm {

class Backpack;
class ExplosionManager;
class IPlayer;
class PortalManager;
class TileEntityManager;
class World;

/// What a tap on a block needs besides the block: who tapped, what they hold and the services that
/// answer. Filled by the caller for one tap.
struct BlockUseContext {
    IPlayer& Player;
    vm::World& GameWorld;
    TileEntityManager* TileEntities = nullptr;
    PortalManager* Portals = nullptr;
    /// Lights TNT; none leaves TNT to the placement rules.
    ExplosionManager* Explosions = nullptr;
    /// The player's backpack, for handlers that take the held item; none leaves it untouched.
    Backpack* PlayerBackpack = nullptr;
    ItemId HeldId = ItemId::Air;
    std::uint8_t HeldDecor = 0;
    int HeldSlot = -1;
    bool Creative = false;
    bool Multiplayer = false;
    bool Host = false;
};

/// The block-use handlers: a tap first goes to the tapped block, which may consume it (opening a
/// chest, toggling a door, lying in a bed, lighting a portal). True when the tap was handled and
/// nothing is to be placed; false leaves the tap to the placement rules. Main thread.
class BlockUse {
  public:
    static bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos, const glm::vec3& normal);
    /// Fills the network role of this copy of the game.
    static void SetRoles(BlockUseContext& context);

  private:
    /// Flint and steel primes TNT.
    static bool UseTnt(const BlockUseContext& c, const Vector3i& pos);
    static bool UseChest(const BlockUseContext& c, const Vector3i& pos);
    static bool UseFurnace(const BlockUseContext& c, const Vector3i& pos);
    static bool UseCraftingTable(const BlockUseContext& c, const Vector3i& pos);
    static bool UseBed(const BlockUseContext& c, const Vector3i& pos);
    static bool UseDoor(const BlockUseContext& c, const Vector3i& pos);
    static bool UseTrapdoor(const BlockUseContext& c, const Vector3i& pos);
    static bool UseFenceGate(const BlockUseContext& c, const Vector3i& pos);
    static bool UseItemFrame(const BlockUseContext& c, const Vector3i& pos);
    /// Flint and steel on any block sets the cell in front of the face alight; on obsidian it lights
    /// the ring around that cell.
    static bool Ignite(const BlockUseContext& c, const Vector3i& pos, const glm::vec3& normal);
    static void WriteCell(World& world, const Vector3i& pos, const BlockData& cell);
};

}  // namespace vm
