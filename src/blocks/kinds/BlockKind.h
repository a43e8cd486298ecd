#pragma once

#include "blocks/Block.h"
#include "core/ItemId.h"

#include <memory>
#include <span>
#include <string_view>

namespace vm {

/// One row of the kind tables: a kind's class name, the id it answers for and its answers. A kind
/// with behaviour of its own names the factory of its class; all others are plain `Block` objects.
struct BlockKind {
    using Factory = std::unique_ptr<Block> (*)(std::string_view name, const BlockProperties& properties);

    std::string_view name;
    ItemId id;
    BlockProperties properties;
    Factory make = nullptr;
    /// The row serves only variant 8 of its id (the ripe stems); every other variant keeps the plain row.
    bool ripeStem = false;
};

template <class Kind>
std::unique_ptr<Block> MakeKind(std::string_view name, const BlockProperties& properties) {
    return std::make_unique<Kind>(name, properties);
}

/// Further ids served by the object of another id.
/// The answers that the tables give the kind of a name; throws std::out_of_range for a name no table has.
const BlockProperties& KindProperties(std::string_view name);

/// A kind that differs from the base only in its answers: a class of its own, made without arguments,
/// that takes its answers from its table entry.
#define VM_PLAIN_BLOCK_KIND(Kind)                       \
    class Kind final : public Block {                   \
      public:                                           \
        Kind() : Block(#Kind, KindProperties(#Kind)) {} \
    };

/// The factory of a kind made without arguments.
template <class Kind>
std::unique_ptr<Block> MakePlainKind(std::string_view, const BlockProperties&) {
    return std::make_unique<Kind>();
}

struct BlockAlias {
    ItemId id;
    ItemId sameKindAs;
};

// The tables, by topic.
std::span<const BlockKind> TerrainKinds();
std::span<const BlockKind> PlantKinds();
std::span<const BlockKind> BuildingKinds();
std::span<const BlockKind> SpecialKinds();
std::span<const BlockAlias> BlockAliases();

/// Shorthands shared by the tables.
namespace kinds {
using enum ToolType;
using enum BlockType;
using S = SoundType;
using M = ItemMaterial;

inline constexpr BlockProperties P{};
/// Dug with a pickaxe of any material, which also drops it.
inline constexpr BlockProperties kPickaxe =
    P.Tools({Pickaxe}).Materials(kAllFiveMaterials).Accelerators(kAllFiveMaterials);
/// Dug by hand and faster with a tool of `tool`'s type.
constexpr BlockProperties HandOr(ToolType tool) {
    return P.Tools({None, tool}).Accelerators(kAllFiveMaterials);
}
/// Thin things that neither hold nor stop anything: torches, fire, ladders, pictures.
inline constexpr BlockProperties kFixture =
    P.NotCube().NoCollider().Transparent().LightPasses().NoSolidSide();
/// The shared profile of small plants: a see-through cross that breaks at once and when its support goes.
inline constexpr BlockProperties kPlant = kFixture.Falls().BreaksOnLanding().Shape(Cross).Hardness(0.0f);
}  // namespace kinds

}  // namespace vm
