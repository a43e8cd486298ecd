#pragma once

#include "blocks/IInteractable.h"
#include "core/types/BlockTypes.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vm {

struct BlockData;
struct FireNeighbour;
class ExplosionManager;
class IPlayer;

/// The constant answers of one block kind. The defaults are the base answers: a colliding, opaque,
/// diggable full cube of hardness 2 that closes its six faces. Kinds are written as a default followed
/// by the phrases in which they differ, e.g. `BlockProperties().Hardness(1.5f).Sound(SoundType::Stone)`.
struct BlockProperties {
    // Shape and passage.
    bool isCube = true;
    bool isCollider = true;
    bool isTransparent = false;
    bool isTransparentForLight = false;
    SlabType slabType = SlabType::None;
    DirectionSet solidSides{Direction::South, Direction::East, Direction::North,
                            Direction::West,  Direction::Up,   Direction::Down};
    bool canLevitate = true;
    bool destroyAfterFall = false;
    bool isLikeVines = false;
    BlockType blockType = BlockType::Regular;
    int subMeshId = 0;
    // Digging.
    bool isDestroyable = true;
    float hardness = 2.0f;
    ToolSet harvestTools{ToolType::None};
    MaterialSet harvestMaterials{ItemMaterial::None};
    MaterialSet diggingAccelerators{ItemMaterial::None};
    bool silkTouch = false;
    // Everything else.
    int burningTicks = 0;  // fuel time as an item, in ticks
    int maxDecorId = 0;
    SoundType sound = SoundType::None;
    std::uint8_t explosionPower = 0;
    float blastResistance = 0.0f;
    float fireEncouragement = 1.0f;
    float flammability = 0.0f;  // 0 is fireproof
    std::uint8_t lightLevel = 0;
    std::uint8_t skyLightReduction = 0;
    std::uint8_t blockLightReduction = 0;
    bool buildProtectionEnable = false;
    float buildCooldown = 0.0f;  // seconds between two placements in creative games

    constexpr BlockProperties NotCube() const { return With(&BlockProperties::isCube, false); }
    constexpr BlockProperties NoCollider() const { return With(&BlockProperties::isCollider, false); }
    constexpr BlockProperties Transparent() const { return With(&BlockProperties::isTransparent, true); }
    constexpr BlockProperties LightPasses() const {
        return With(&BlockProperties::isTransparentForLight, true);
    }
    constexpr BlockProperties Slab(SlabType type) const { return With(&BlockProperties::slabType, type); }
    constexpr BlockProperties NoSolidSide() const {
        return With(&BlockProperties::solidSides, DirectionSet{});
    }
    /// Also toward Default and None.
    constexpr BlockProperties SolidEverySide() const {
        return With(&BlockProperties::solidSides,
                    DirectionSet{Direction::South, Direction::East, Direction::North, Direction::West,
                                 Direction::Up, Direction::Down, Direction::Default, Direction::None});
    }
    constexpr BlockProperties SolidSides(DirectionSet sides) const {
        return With(&BlockProperties::solidSides, sides);
    }
    constexpr BlockProperties Falls() const { return With(&BlockProperties::canLevitate, false); }
    constexpr BlockProperties BreaksOnLanding() const {
        return With(&BlockProperties::destroyAfterFall, true);
    }
    constexpr BlockProperties Hangs() const { return With(&BlockProperties::isLikeVines, true); }
    constexpr BlockProperties Shape(BlockType type) const { return With(&BlockProperties::blockType, type); }
    constexpr BlockProperties SubMesh(int id) const { return With(&BlockProperties::subMeshId, id); }
    constexpr BlockProperties NotDiggable() const { return With(&BlockProperties::isDestroyable, false); }
    constexpr BlockProperties Hardness(float value) const { return With(&BlockProperties::hardness, value); }
    constexpr BlockProperties Tools(ToolSet tools) const {
        return With(&BlockProperties::harvestTools, tools);
    }
    constexpr BlockProperties Materials(MaterialSet set) const {
        return With(&BlockProperties::harvestMaterials, set);
    }
    constexpr BlockProperties Accelerators(MaterialSet set) const {
        return With(&BlockProperties::diggingAccelerators, set);
    }
    constexpr BlockProperties SilkTouch() const { return With(&BlockProperties::silkTouch, true); }
    constexpr BlockProperties Fuel(int ticks) const { return With(&BlockProperties::burningTicks, ticks); }
    constexpr BlockProperties Variants(int maxDecor) const {
        return With(&BlockProperties::maxDecorId, maxDecor);
    }
    constexpr BlockProperties Sound(SoundType type) const { return With(&BlockProperties::sound, type); }
    constexpr BlockProperties Explosion(std::uint8_t power) const {
        return With(&BlockProperties::explosionPower, power);
    }
    constexpr BlockProperties Blast(float resistance) const {
        return With(&BlockProperties::blastResistance, resistance);
    }
    constexpr BlockProperties FireEncouragement(float value) const {
        return With(&BlockProperties::fireEncouragement, value);
    }
    constexpr BlockProperties Flammability(float value) const {
        return With(&BlockProperties::flammability, value);
    }
    constexpr BlockProperties Light(std::uint8_t level) const {
        return With(&BlockProperties::lightLevel, level);
    }
    constexpr BlockProperties LightReduction(std::uint8_t sky, std::uint8_t block) const {
        BlockProperties p = *this;
        p.skyLightReduction = sky;
        p.blockLightReduction = block;
        return p;
    }
    constexpr BlockProperties RateLimited(float cooldownSeconds) const {
        BlockProperties p = *this;
        p.buildProtectionEnable = true;
        p.buildCooldown = cooldownSeconds;
        return p;
    }

  private:
    template <class T, class V>
    constexpr BlockProperties With(T BlockProperties::*field, V value) const {
        BlockProperties p = *this;
        p.*field = value;
        return p;
    }
};

/// The shared, stateless description of one block kind. The registry (`BlockSet`) makes one object per
/// kind before the first lookup and keeps it for the whole run; every operation answers from the kind
/// alone, so any thread may call any of them at any time. What depends on one cell (variant, height,
/// facing, additional data) is passed in by the caller.
///
/// Kinds differ in data, given to the constructor; a kind whose behaviour differs (the leaves, and the
/// kinds that react to a tap) derives from this class and overrides only that operation.
class Block : public IInteractable {
  public:
    Block(std::string_view name, const BlockProperties& properties) : _name(name), _p(properties) {}
    virtual ~Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    /// The kind's class name, for logs and tests.
    std::string_view Name() const { return _name; }
    const BlockProperties& Properties() const { return _p; }

    virtual bool IsCube() const { return _p.isCube; }
    virtual bool IsCollider() const { return _p.isCollider; }
    virtual bool IsTransparent() const { return _p.isTransparent; }
    virtual bool IsTransparentForLight() const { return _p.isTransparentForLight; }
    virtual bool IsDestroyable() const { return _p.isDestroyable; }
    virtual float Hardness() const { return _p.hardness; }
    virtual ToolSet HarvestTools() const { return _p.harvestTools; }
    virtual MaterialSet HarvestMaterials() const { return _p.harvestMaterials; }
    virtual MaterialSet DiggingAccelerators() const { return _p.diggingAccelerators; }
    virtual SlabType GetSlabType() const { return _p.slabType; }
    /// Whether the face toward `direction` closes the cell.
    virtual bool IsSolid(Direction direction) const { return _p.solidSides.Contains(direction); }
    virtual bool CanLevitate() const { return _p.canLevitate; }
    virtual bool DestroyAfterFall() const { return _p.destroyAfterFall; }
    virtual bool IsLikeVines() const { return _p.isLikeVines; }
    virtual int BurningTicks() const { return _p.burningTicks; }
    virtual BlockType GetBlockType() const { return _p.blockType; }
    virtual int MaxDecorId() const { return _p.maxDecorId; }
    virtual SoundType Sound() const { return _p.sound; }
    virtual int SubMeshId() const { return _p.subMeshId; }
    virtual std::uint8_t ExplosionPower() const { return _p.explosionPower; }
    virtual float BlastResistance() const { return _p.blastResistance; }
    virtual float FireEncouragement() const { return _p.fireEncouragement; }
    virtual float Flammability() const { return _p.flammability; }
    virtual bool SilkTouch() const { return _p.silkTouch; }
    virtual std::uint8_t LightLevel() const { return _p.lightLevel; }
    virtual std::uint8_t SkyLightReduction() const { return _p.skyLightReduction; }
    virtual std::uint8_t BlockLightReduction() const { return _p.blockLightReduction; }
    virtual bool BuildProtectionEnable() const { return _p.buildProtectionEnable; }
    virtual float BuildCooldown() const { return _p.buildCooldown; }

    /// Dug at once, without a crack timer and without wear of the tool.
    virtual bool IsBreakingInstantly(ToolType toolType, WeaponType weaponType,
                                     ItemMaterial itemMaterial) const;

    /// A tap on the block at `blockWorldPos`: the base tries to light a fire with flint and steel
    /// (`Ignite`); the kinds that react to a tap override it. True when the tap was consumed.
    bool Use(const BlockUseContext& context, const Vector3i& blockWorldPos,
             const glm::vec3& normal) const override;
    /// Lights a fire in the air cell in front of the tapped face when the player holds flint and steel;
    /// obsidian lights the portal ring instead.
    virtual bool Ignite(const BlockUseContext& context, const Vector3i& blockWorldPos,
                        const glm::vec3& normal) const;

    /// Redstone hooks: power, a pulse or an activation reached the block at `worldPos`. No kind reacts yet;
    /// each answers whether it did.
    virtual bool OnPowered(const Vector3i& worldPos, bool isOn, std::uint8_t power) const;
    virtual bool OnPulse(const Vector3i& worldPos, bool isOn) const;
    virtual bool OnActivate(const Vector3i& worldPos, bool isOn) const;

    /// Seconds for `player` (null for none) to dig the block with the hand item described by the three
    /// values. The digger's enchantment dig multiplier counts only with a right tool that drops.
    float DiggingTime(const IPlayer* player, ToolType toolType, WeaponType weaponType,
                      ItemMaterial itemMaterial) const;
    /// Whether digging with this hand item drops the block's loot.
    bool CanDrop(ToolType toolType, WeaponType weaponType, ItemMaterial itemMaterial) const;
    /// The speed factor of a hand item.
    static float GetMultiplyer(ToolType toolType, WeaponType weaponType, ItemMaterial itemMaterial);

    /// A hoe in hand turns the cell into farmland and wears by one use; false for any other hand item.
    bool Farm(const BlockUseContext& context, const Vector3i& blockWorldPos, const glm::vec3& normal) const;
    /// Replaces the TNT at `blockWorldPos` with air and primes it, lit by `player` (none for fire, lava,
    /// lightning and a flaming arrow), through `explosions` or else the game's explosion manager; nothing
    /// while there is none or the column is not loaded. The caller has made sure the cell holds TNT. Main
    /// thread.
    static void IgniteTNT(const Vector3i& blockWorldPos, IPlayer* player,
                          ExplosionManager* explosions = nullptr);

    /// A hand-made model, relative to the cell centre, for a non-cube kind whose shape has no builder of
    /// its own: vertices, three vertex indices a triangle, one texture coordinate a vertex. Set before
    /// the kind is shared and never changed after; empty for every kind, which then draws nothing.
    std::vector<glm::vec3> Vertices;
    std::vector<int> Triangles;
    std::vector<glm::vec2> Uv;

  private:
    /// Fire may stand at the centre of `n`: no water above it, no fireproof floor below it. A blueprint
    /// ghost counts as air.
    static bool CanIgnite(const FireNeighbour& n);

    std::string_view _name;
    BlockProperties _p;
};

}  // namespace vm
