/*
 * Numbers the registered block pairs once, in a table built on the first lookup and not changed
 * afterwards.
 */
#include "native/TileIds.h"

#include <unordered_map>

#include "blocks/tiles/TileMap.h"

namespace vm {

namespace {

// The variant fills the low eight bits, so no two pairs share a key: id 3 with variant 2 gives
// 770.
constexpr uint32_t Key(uint16_t id, uint8_t variant) {
    return static_cast<uint32_t>(id) << 8 | variant;
}

class TileIds {
  public:
    TileIds() {
        int next = 1;
        for (const TileMap::Pair& pair : TileMap::RegisteredPairs()) {
            // A pair registered twice keeps its first index and uses up no number: A, B, A, C
            // become 1, 2 and 3 for A, B and C.
            if (_index.emplace(Key(static_cast<uint16_t>(pair.id), pair.decorId), next).second) ++next;
        }
    }

    int Get(uint16_t id, uint8_t variant) const {
        if (auto it = _index.find(Key(id, variant)); it != _index.end()) return it->second;
        if (auto it = _index.find(Key(id, 0)); it != _index.end()) return it->second;
        return 0;
    }

  private:
    std::unordered_map<uint32_t, int> _index;
};

}  // namespace

int GetTileID(uint16_t id, uint8_t variant) {
    static const TileIds ids;
    return ids.Get(id, variant);
}

}  // namespace vm
