#pragma once

#include "gameplay/drops/DropSet.h"

#include <span>
#include <vector>

namespace vm {

/// Fills the tables each drop set owns (indexed by `LootTable`, up to the shared ones); the skeleton's
/// bow draws its durability from `random`.
void BuildOwnLootTables(std::span<LootData> tables, RandomManager& random);
/// The tables every drop set shares, indexed from `LootTable::PumpkinStemDrop`; built on first use.
const std::vector<LootData>& SharedLootTables();

}  // namespace vm
