#pragma once

#include "blocks/Block.h"
#include "core/ItemId.h"

namespace vm {

class World;
namespace Headers {
struct BlockDataPosition;
}

// The kinds that react to a tap, one class a kind; each answers `Use` with its own handler, which the
// game's rules carry out (`BlockUse`). Every other kind keeps the base answer, which lights a fire.

/// On a tap a chest opens its window (or asks its host for it).
class BlockChest final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a furnace opens its window.
class BlockFurnace final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a lit furnace opens its window.
class BlockBurningFurnace final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a crafting table opens its window.
class BlockCraftingTable final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap an enchantment table opens its window.
class BlockEnchantmentTable final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap an anvil opens its window for the local player.
class BlockAnvil final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a bed lays the player down, or says why not.
class BlockBed final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a wooden door opens or closes.
class BlockWoodenDoor final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap an iron door opens or closes.
class BlockIronDoor final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a wooden trapdoor opens or closes.
class BlockTrapdoor : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap an iron trapdoor takes the tap and stays as it is.
class BlockIronTrapdoor final : public BlockTrapdoor {
  public:
    using BlockTrapdoor::BlockTrapdoor;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a fence gate of any wood opens or closes.
class BlockFenceGate final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap an item frame takes the held item, or turns the one it shows.
class BlockItemFrame final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap TNT is primed by flint and steel.
class BlockTNT final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap dirt takes fire, or a hoe turns it into farmland.
class BlockDirt final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap grass takes fire, or a hoe turns it into farmland.
class BlockGrassBlock : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// The grass path answers a tap as grass does.
class BlockGrassPath final : public BlockGrassBlock {
  public:
    using BlockGrassBlock::BlockGrassBlock;
};

/// On a tap farmland takes a seed.
class BlockFarmland final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap soul sand takes nether wart.
class BlockSoulSand final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a log takes fire, or cocoa beans on its side.
class BlockWood final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;

  private:
    /// The held item is cocoa beans (the brown dye).
    static bool Cocoa(ItemId heldId, std::uint8_t heldDecor);
};

/// On a tap a flower pot takes a plant.
class BlockFlowerPot final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap water fills an empty bucket.
class BlockWater final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap lava fills an empty bucket.
class BlockLava final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap wheat, carrots, potatoes and beetroot grow with bone meal.
class BlockCrops final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap a pumpkin stem grows with bone meal; a ripe stem takes the same handler.
class BlockPumpkinStem : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// The ripe pumpkin stem, bent toward its fruit.
class BlockPumpkinStemMature final : public BlockPumpkinStem {
  public:
    using BlockPumpkinStem::BlockPumpkinStem;
};

/// On a tap a melon stem grows with bone meal; a ripe stem takes the same handler.
class BlockMelonStem : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// The ripe melon stem, bent toward its fruit.
class BlockMelonStemMature final : public BlockMelonStem {
  public:
    using BlockMelonStem::BlockMelonStem;
};

/// On a tap a sapling may grow into a tree with bone meal.
class BlockSapling final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// On a tap sugar cane grows with bone meal.
class BlockSugarCane final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;

  private:
    /// The lowest cane among the three cells below the tapped one, read from its chunk (a gap does not
    /// end the search), or the tapped cell itself when none of them is cane.
    static Vector3i GetLowerSugarCaneWorldPos(const Headers::BlockDataPosition& data);
};

/// On a tap cocoa ripens with bone meal.
class BlockCocoa final : public Block {
  public:
    using Block::Block;
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
};

/// Obsidian takes no fire: flint and steel lights the portal ring in front of the tapped face.
class BlockObsidian final : public Block {
  public:
    using Block::Block;
    bool Ignite(const BlockUseContext& context, const Vector3i& blockWorldPos,
                const glm::vec3& normal) const override;
};

}  // namespace vm
