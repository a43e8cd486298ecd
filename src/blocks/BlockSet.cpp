/*
 * Resolves block ids to shared kind objects and sorts item ids into inventory groups. The first
 * block lookup builds the one `Registry`: it makes an object for each row of the four kind tables,
 * copies pointers for the aliases, then points the ids still empty at the Void kind. Later lookups
 * only read it. The group lookup does not touch the registry and scans a constant range table
 * instead. `KindProperties` also stays on the raw tables, because kind constructors call it while
 * the registry is still being built.
 */
#include "blocks/BlockSet.h"

#include "blocks/Block.h"
#include "blocks/kinds/BlockKind.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vm {

namespace {

// `BlockTable::Shape` tests the same variant as a plain 8, so the two must change together.
constexpr int kRipeStemDecor = 8;

// `_owned` holds the objects; the other members are plain pointers to them. Growing the vector
// moves the `unique_ptr`s, not the objects, so pointers taken early stay valid.
class Registry {
  public:
    Registry() {
        for (auto table : {TerrainKinds(), PlantKinds(), BuildingKinds(), SpecialKinds()}) {
            for (const BlockKind& kind : table) Add(kind);
        }
        // An alias copies the pointer its target slot holds now, so this must follow the tables.
        // An alias of another alias works only when that one stands earlier in the list.
        for (const BlockAlias& alias : BlockAliases()) *Slot(alias.id) = *Slot(alias.sameKindAs);
        _void = *Slot(ItemId::Void);
        // With every gap filled, `Get` can dereference a slot without a null check.
        for (const Block*& block : _byId) {
            if (!block) block = _void;
        }
        // Taken from `_owned` rather than `_byId`, so an object that serves several ids is listed
        // once and the ripe stems are included.
        for (const std::unique_ptr<Block>& kind : _owned) _kinds.push_back(kind.get());
    }

    const Block& Get(ItemId id, std::uint8_t decorId) const {
        const auto n = static_cast<std::uint16_t>(id);
        // The cast to 16 bits turns a negative id into a large one, -1 into 65535, so this one
        // comparison covers both ends.
        if (n <= kMaxBlockId) {
            if (decorId == kRipeStemDecor && (id == ItemId::Pumpkin_Stem || id == ItemId::Melon_Stem)) {
                return *(id == ItemId::Pumpkin_Stem ? _ripePumpkinStem : _ripeMelonStem);
            }
            return *_byId[n];
        }
        if (id == ItemId::Sign_item) return *_sign;
        if (id == ItemId::Cloud) return *_cloud;
        return *_void;
    }

    std::span<const Block* const> Kinds() const { return _kinds; }

  private:
    void Add(const BlockKind& kind) {
        auto block = kind.make ? kind.make(kind.name, kind.properties)
                               : std::make_unique<Block>(kind.name, kind.properties);
        const Block* object = block.get();
        _owned.push_back(std::move(block));
        // A ripe row shares its id with the plain stem row. Storing it aside keeps it from
        // overwriting that row's slot, whichever of the two comes first.
        if (kind.ripeStem) {
            (kind.id == ItemId::Pumpkin_Stem ? _ripePumpkinStem : _ripeMelonStem) = object;
        } else {
            *Slot(kind.id) = object;
        }
    }

    // Gives the pointer cell to fill for an id. The two ids that `Get` looks up outside the array
    // have members of their own; for others above `kMaxBlockId`, `at` throws and the registry is
    // not built.
    const Block** Slot(ItemId id) {
        if (id == ItemId::Sign_item) return &_sign;
        if (id == ItemId::Cloud) return &_cloud;
        return &_byId.at(static_cast<std::uint16_t>(id));
    }

    std::vector<std::unique_ptr<Block>> _owned;
    std::vector<const Block*> _kinds;
    std::array<const Block*, kMaxBlockId + 1> _byId{};
    const Block* _ripePumpkinStem = nullptr;
    const Block* _ripeMelonStem = nullptr;
    const Block* _sign = nullptr;
    const Block* _cloud = nullptr;
    const Block* _void = nullptr;
};

}  // namespace

// Must not go through `TheRegistry`: kinds made without arguments call this during its
// construction, and re-entering a static's initialisation is undefined. The first row with the
// name wins, and the reference points into the table.
const BlockProperties& KindProperties(std::string_view name) {
    for (auto table : {TerrainKinds(), PlantKinds(), BuildingKinds(), SpecialKinds()}) {
        for (const BlockKind& kind : table) {
            if (kind.name == name) return kind.properties;
        }
    }
    throw std::out_of_range(fmt::format("no block kind is named {}", name));
}

namespace {

// The language runs this initialisation once, even when several threads arrive together.
const Registry& TheRegistry() {
    static const Registry registry;
    return registry;
}

// Both ends are inclusive, so a single id has `first` equal to `last`.
struct InventoryRange {
    int first;
    int last;
    BlockInventoryType group;
};

// The table's shorthands stay in its own namespace: "Item" and "None" name more than a group elsewhere.
namespace InventoryTable {

constexpr auto None = BlockInventoryType::None;
constexpr auto Building = BlockInventoryType::BuildingBlock;
constexpr auto Decorative = BlockInventoryType::DecorativeBlock;
constexpr auto Tool = BlockInventoryType::Tool;
constexpr auto Item = BlockInventoryType::NormalItem;

// Every id of the game in one group; an id in none of these ranges has no group.
constexpr InventoryRange kInventoryGroups[] = {
    {0, 0, None},           {2, 2, None},           {7, 8, None},           {10, 10, None},
    {51, 51, None},         {59, 60, None},         {62, 63, None},         {68, 68, None},
    {95, 95, None},         {104, 105, None},       {115, 115, None},       {127, 127, None},
    {141, 142, None},       {232, 232, None},       {244, 244, None},       {328, 328, None},
    {377, 377, None},       {997, 999, None},

    {1, 1, Building},       {3, 5, Building},       {12, 17, Building},     {21, 21, Building},
    {24, 24, Building},     {44, 45, Building},     {48, 49, Building},     {53, 53, Building},
    {56, 56, Building},     {67, 67, Building},     {79, 80, Building},     {82, 82, Building},
    {85, 85, Building},     {87, 89, Building},     {98, 98, Building},     {107, 109, Building},
    {112, 114, Building},   {128, 129, Building},   {134, 136, Building},   {139, 139, Building},
    {145, 145, Building},   {153, 153, Building},   {155, 156, Building},   {158, 159, Building},
    {163, 164, Building},   {172, 172, Building},   {174, 174, Building},   {183, 187, Building},
    {198, 198, Building},   {213, 215, Building},

    {6, 6, Decorative},     {18, 18, Decorative},   {20, 20, Decorative},   {22, 22, Decorative},
    {26, 26, Decorative},   {31, 32, Decorative},   {35, 35, Decorative},   {37, 42, Decorative},
    {47, 47, Decorative},   {54, 54, Decorative},   {57, 58, Decorative},   {61, 61, Decorative},
    {64, 65, Decorative},   {71, 71, Decorative},   {78, 78, Decorative},   {81, 81, Decorative},
    {83, 83, Decorative},   {86, 86, Decorative},   {96, 96, Decorative},   {101, 103, Decorative},
    {106, 106, Decorative}, {111, 111, Decorative}, {116, 116, Decorative}, {133, 133, Decorative},
    {140, 140, Decorative}, {167, 167, Decorative}, {170, 171, Decorative}, {173, 173, Decorative},
    {175, 175, Decorative}, {199, 199, Decorative},

    {46, 46, Tool},         {50, 50, Tool},         {256, 259, Tool},       {261, 262, Tool},
    {267, 279, Tool},       {283, 286, Tool},       {290, 294, Tool},       {298, 317, Tool},
    {325, 327, Tool},       {335, 335, Tool},       {359, 359, Tool},       {506, 507, Tool},

    {52, 52, Item},         {90, 90, Item},         {92, 92, Item},         {255, 255, Item},
    {260, 260, Item},       {263, 266, Item},       {280, 282, Item},       {287, 289, Item},
    {295, 297, Item},       {318, 320, Item},       {322, 323, Item},       {332, 332, Item},
    {334, 334, Item},       {336, 337, Item},       {339, 341, Item},       {344, 344, Item},
    {348, 348, Item},       {351, 353, Item},       {357, 357, Item},       {360, 367, Item},
    {370, 376, Item},       {378, 378, Item},       {382, 384, Item},       {388, 388, Item},
    {391, 394, Item},       {396, 396, Item},       {400, 400, Item},       {403, 403, Item},
    {405, 406, Item},       {409, 415, Item},       {457, 459, Item},       {500, 505, Item},
    {1001, 1001, Item},
};

}  // namespace InventoryTable

}  // namespace

const Block& BlockSet::GetBlock(ItemId blockId, std::uint8_t decorId) {
    return TheRegistry().Get(blockId, decorId);
}

std::span<const Block* const> BlockSet::Kinds() {
    return TheRegistry().Kinds();
}

// Takes the first range that holds the id: 4 lies in {3, 5} and gives `BuildingBlock`. Id 0 is
// listed and returns `None`, whereas 9 is in no range and throws.
BlockInventoryType BlockSet::GetBlockInventoryType(ItemId itemId) {
    const int id = static_cast<int>(itemId);
    for (const InventoryRange& range : InventoryTable::kInventoryGroups) {
        if (id >= range.first && id <= range.last) return range.group;
    }
    throw std::out_of_range(fmt::format("itemId: no inventory group for id {}", id));
}

}  // namespace vm
