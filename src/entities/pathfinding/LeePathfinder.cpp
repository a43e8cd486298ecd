#include "entities/pathfinding/LeePathfinder.h"

#include <algorithm>
#include <climits>
#include <deque>

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "world/World.h"

namespace vm {

namespace {

/// One column of the flood: how many steps from the start, and where the liquid stands in it.
struct FloodCell {
    bool Checked = false;
    int Weight = 0;
    Vector3i Coord;
};

class FloodGrid {
  public:
    explicit FloodGrid(const Borders& b)
        : _b(b),
          _sizeX(b.Max.x - b.Min.x + 1),
          _sizeZ(b.Max.z - b.Min.z + 1),
          _cells(static_cast<size_t>(std::max(0, _sizeX)) * static_cast<size_t>(std::max(0, _sizeZ))) {}

    bool Inside(int x, int z) const {
        return x >= _b.Min.x && x <= _b.Max.x && z >= _b.Min.z && z <= _b.Max.z;
    }
    FloodCell& At(int x, int z) {
        return _cells[static_cast<size_t>(x - _b.Min.x) * static_cast<size_t>(_sizeZ) +
                      static_cast<size_t>(z - _b.Min.z)];
    }
    const Borders& Bounds() const { return _b; }

  private:
    Borders _b;
    int _sizeX;
    int _sizeZ;
    std::vector<FloodCell> _cells;
};

// Liquid passes what a body could not stand in, and flower pots; a full source of either liquid blocks it.
bool IsOpenForLiquid(const BlockData& cell) {
    const ItemId id = cell.GetItemId();
    if ((id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava) && cell.Depth() == 0) return false;
    return !cell.GetBlock().IsCollider() || id == ItemId::Flower_Pot_Block;
}

bool IsOpenColumn(const World& world, const Vector3i& at, int height) {
    for (int i = 0; i < height; ++i) {
        if (!IsOpenForLiquid(world.GetBlock(at + Vector3i(0, i, 0)))) return false;
    }
    return true;
}

void Flood(const World& world, const PathfindingSettings& s, FloodGrid& grid) {
    std::deque<Vector3i> front;
    FloodCell& start = grid.At(s.Start.x, s.Start.z);
    start = {true, 0, s.Start};
    front.push_back(s.Start);
    static constexpr Vector3i kSteps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    while (!front.empty()) {
        const Vector3i at = front.front();
        front.pop_front();
        const int weight = grid.At(at.x, at.z).Weight;
        for (const Vector3i& step : kSteps) {
            Vector3i next = at + step;
            if (!grid.Inside(next.x, next.z) || grid.At(next.x, next.z).Checked) continue;
            if (!IsOpenColumn(world, next, s.Height)) continue;
            while (next.y > 0 && IsOpenForLiquid(world.GetBlock(next + Vector3i(0, -1, 0)))) --next.y;
            grid.At(next.x, next.z) = {true, weight + 1, next};
            front.push_back(next);
        }
    }
}

// Follows every shortest chain back from `cell` and appends the first step of each; cells seen once are
// not walked again, which changes nothing but the repeats.
void GetDirection(std::vector<Vector3i>& directions, FloodGrid& grid, const FloodCell& cell,
                  std::vector<char>& seen) {
    if (cell.Weight == 1) {
        directions.push_back(cell.Coord);
        return;
    }
    static constexpr int kSteps[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const Borders& b = grid.Bounds();
    const int sizeZ = b.Max.z - b.Min.z + 1;
    for (const auto& step : kSteps) {
        const int x = cell.Coord.x + step[0];
        const int z = cell.Coord.z + step[1];
        if (!grid.Inside(x, z)) continue;
        const FloodCell& next = grid.At(x, z);
        if (!next.Checked || next.Weight != cell.Weight - 1) continue;
        char& visited = seen[static_cast<size_t>(x - b.Min.x) * static_cast<size_t>(sizeZ) +
                             static_cast<size_t>(z - b.Min.z)];
        if (visited) continue;
        visited = 1;
        GetDirection(directions, grid, next, seen);
    }
}

std::vector<Vector3i> BacktraceWater(FloodGrid& grid, const PathfindingSettings& s) {
    const Borders& b = grid.Bounds();
    int minWeight = INT_MAX;
    std::vector<FloodCell> candidates;
    for (int x = b.Min.x; x <= b.Max.x; ++x) {
        for (int z = b.Min.z; z <= b.Max.z; ++z) {
            const FloodCell& cell = grid.At(x, z);
            if (!cell.Checked || cell.Weight <= 0 || cell.Weight > minWeight || cell.Coord.y >= s.Start.y)
                continue;
            minWeight = cell.Weight;
            candidates.push_back(cell);
        }
    }
    std::vector<Vector3i> directions;
    std::vector<char> seen(static_cast<size_t>(b.Max.x - b.Min.x + 1) *
                           static_cast<size_t>(b.Max.z - b.Min.z + 1));
    for (const FloodCell& cell : candidates) {
        if (cell.Weight == minWeight) GetDirection(directions, grid, cell, seen);
    }
    std::vector<Vector3i> unique;
    for (const Vector3i& d : directions) {
        if (std::find(unique.begin(), unique.end(), d) == unique.end()) unique.push_back(d);
    }
    return unique;
}

}  // namespace

std::vector<Vector3i> LeePathfinder::GetWaterDirections(const World& world,
                                                        const PathfindingSettings& settings,
                                                        const Borders& borders) {
    PathfindingSettings s = settings;
    if (s.Width % 2 == 0) ++s.Width;
    FloodGrid grid(borders);
    if (!grid.Inside(s.Start.x, s.Start.z)) return {};
    Flood(world, s, grid);
    return BacktraceWater(grid, s);
}

}  // namespace vm
