/*
 * Numbers the pairs of block kind and variant, and puts a range of them on the origin column. A
 * button press widens the range and starts Place, which asks Plan for positions and cells and
 * hands both lists to the chunk in one call.
 */
#include "devtools/checks/TestBlocksController.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "engine/base/Log.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <charconv>

namespace vm::devtools {

// The whole text must be a number that fits an int: "12" and "-3" are taken, while "", "12a", "
// 12" and overflowing values leave `index` unchanged.
void TestBlocksController::Parse(const std::string& text, int& index) {
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty()) index = value;
}

void TestBlocksController::GenerateBlocks() {
    ++_eIndex;
    if (_running) StopRoutine(_running);
    _running = StartRoutine(Place());
}

bool TestBlocksController::Plan(std::vector<Vector3i>& positions, std::vector<BlockData>& cells) const {
    positions.clear();
    cells.clear();
    if (_eIndex - _sIndex > kMaxPlacements) {
        engine::LogError("{} places asked for; the grid holds {}", _eIndex - _sIndex, kMaxPlacements);
        return false;
    }
    const Chunk* chunk = _world->GetChunk(0, 0);
    if (!chunk) {
        engine::LogError("The column at the world origin is not loaded");
        return false;
    }
    std::vector<ItemId> kinds;
    for (const auto& row : EnumRows(ItemId{})) kinds.push_back(row.value);
    // Sorting by id keeps the running numbers independent of the order of the enum's rows.
    std::sort(kinds.begin(), kinds.end());
    int n = 0;
    for (ItemId kind : kinds) {
        const Block& block = BlockSet::GetBlock(kind, 0);
        for (int v = 0; v <= block.MaxDecorId(); ++v) {
            if (n >= _eIndex) return true;
            if (n >= _sIndex) {
                // The grid fills along x first. With a start of 5, number 14 gives m = 9, so x = 2
                // and z = 2; the largest m, 63, gives 14 and 14, still inside the column.
                const int m = n - _sIndex, x = 2 * (m % 8), z = 2 * (m / 8);
                positions.push_back({x, chunk->GetHeight(x, z) + 1, z});
                cells.push_back(BlockData(kind, static_cast<uint8_t>(v)));
            }
            ++n;
        }
        if (n >= _eIndex) return true;
    }
    return true;
}

engine::Routine TestBlocksController::Place() {
    std::vector<Vector3i> positions;
    std::vector<BlockData> cells;
    // Plan also succeeds with empty lists, for example when the start is not below the end, and
    // cells.back() needs at least one cell.
    if (Plan(positions, cells) && !cells.empty()) {
        const BlockData last = cells.back();
        const std::string_view name = ToString(last.GetItemId());
        engine::LogInfo("{}({})",
                        name.empty() ? std::to_string(static_cast<int>(last.GetItemId())) : std::string(name),
                        last.DecorId());
        if (Chunk* chunk = _world->GetChunk(0, 0)) chunk->SetBlock(positions, cells, true);
    }
    co_await engine::Seconds{0.5f};
}

}  // namespace vm::devtools
