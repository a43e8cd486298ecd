/*
 * Checks that GetTileID gives each registered block and decor pair its own index, and gives
 * unknown ones a usable answer.
 */
#include <gtest/gtest.h>

#include <set>

#include "blocks/tiles/TileMap.h"
#include "native/TileIds.h"

namespace vm {
namespace {

TEST(TileIdsTest, EveryRegisteredPairHasItsOwnIndex) {
    std::set<int> seen;
    for (const TileMap::Pair& pair : TileMap::RegisteredPairs()) {
        const int id = GetTileID(static_cast<uint16_t>(pair.id), pair.decorId);
        EXPECT_GT(id, 0);
        EXPECT_LT(id, 65536);
        seen.insert(id);
    }
    // The set drops repeats, so equal sizes mean that no two pairs share an index.
    EXPECT_EQ(seen.size(), TileMap::RegisteredPairs().size());
    RecordProperty("pairs", static_cast<int>(seen.size()));
    EXPECT_EQ(TileMap(GetTileID).ConflictCount(), 0);
}

TEST(TileIdsTest, AnUnknownVariantShowsItsBlocksFirstLook) {
    const TileMap::Pair& pair = TileMap::RegisteredPairs().front();
    const auto id = static_cast<uint16_t>(pair.id);
    EXPECT_EQ(GetTileID(id, 250), GetTileID(id, 0));
    // An unknown block gives 0, which no registered pair may have.
    EXPECT_EQ(GetTileID(60000, 0), 0);
}

}  // namespace
}  // namespace vm
