#pragma once

#include "core/Enum.h"
#include "core/math/Direction.h"

#include <cstdint>
#include <initializer_list>

namespace vm {

// The answers of the block model. Their numbers are stored and sent; never renumber them.

// Item records store these names.
#define VM_TOOL_TYPES(X) \
    X(None, 0) X(Axe, 1) X(Hoe, 2) X(Shears, 3) X(Pickaxe, 4) X(Shovel, 5) X(Bucket, 6) X(FlintAndSteel, 7)
VM_ENUM(ToolType, std::int32_t, VM_TOOL_TYPES)

#define VM_WEAPON_TYPES(X) X(None, 0) X(Sword, 1) X(Bow, 2)
VM_ENUM(WeaponType, std::int32_t, VM_WEAPON_TYPES)

#define VM_ITEM_MATERIALS(X) \
    X(None, 0) X(Wooden, 1) X(Stone, 2) X(Iron, 3) X(Dimond, 4) X(Golden, 5) X(Leather, 6) X(Bow, 7)
VM_ENUM(ItemMaterial, std::int32_t, VM_ITEM_MATERIALS)

/// Which half of its cell a low cell fills.
enum class SlabType : std::int32_t { None = 0, Up = 1, Down = 2 };

enum class SoundType : std::int32_t {
    None = 0,
    Grass = 1,
    Gravel = 2,
    Ladder = 3,
    Sand = 4,
    Snow = 5,
    Stone = 6,
    Wood = 7,
    Leaves = 8,
    BowShoot = 9,
    Explode = 10,
    Hurt = 11,
    Fuse = 12,
    Ice = 13,
    Glass = 14,
    Wool = 15,
};

/// The shape builder of the mesher.
enum class BlockType : std::int32_t {
    Regular = 0,
    Liquid = 1,
    Cross = 2,
    Flat = 3,
    Bed = 4,
    Door = 5,
    Stairs = 6,
    FlatInMiddle = 7,
    Slab = 8,
    VerticalSlab = 9,
    SlabInMiddle = 10,
    Torch = 11,
    Fire = 12,
    Fence = 13,
    FenceGate = 14,
    BackFace = 15,
    TrapDoor = 16,
    Cocoa = 17,
    LilyPad = 18,
    Sign = 19,
    WallSign = 20,
    FlowerPot = 21,
    Cake = 22,
    Painting = 23,
    GlassPlane = 24,
    ItemFrame = 25,
    Anvil = 26,
};

/// The inventory group an id is shown in when item icons are generated.
enum class BlockInventoryType : std::int32_t {
    None = 0,
    BuildingBlock = 1,
    NormalItem = 2,
    Tool = 3,
    DecorativeBlock = 4
};

/// A set of enumeration values; only membership is asked.
template <class E>
class EnumSet {
  public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values) {
        for (E value : values) _bits |= Bit(value);
    }
    constexpr bool Contains(E value) const { return (_bits & Bit(value)) != 0; }
    constexpr bool Empty() const { return _bits == 0; }
    constexpr bool operator==(const EnumSet&) const = default;

  private:
    static constexpr std::uint32_t Bit(E value) {
        auto n = static_cast<std::uint32_t>(value);
        return n < 32 ? std::uint32_t{1} << n : 0;
    }
    std::uint32_t _bits = 0;
};

using ToolSet = EnumSet<ToolType>;
using MaterialSet = EnumSet<ItemMaterial>;
/// Sides that a cell closes, by `Direction`.
using DirectionSet = EnumSet<Direction>;

/// The five tool materials.
inline constexpr MaterialSet kAllFiveMaterials{ItemMaterial::Wooden, ItemMaterial::Stone, ItemMaterial::Iron,
                                               ItemMaterial::Dimond, ItemMaterial::Golden};

}  // namespace vm
