/*
 * Finds a walking route through a box of world cells by flooding outward from the start, one ring
 * of steps at a time, and then walking back from the goal. GetPath fixes the settings, boxes in
 * both ends, lets Expansion fill a PathGrid3D and hands that grid to Backtrace. For a neighbour
 * column, ProcessPoint and IsPassable find the standing height, GetPenalty judges the change of
 * height and AddPathPoint records the place. Grid indices count from the Min corner of the
 * borders, so flood and walk back must be given the same borders.
 */
#include "entities/pathfinding/LeePathfinder3D.h"

#include <algorithm>

#include "blocks/Block.h"
#include "world/BlockHelper.h"
#include "world/World.h"

namespace vm {

namespace {

/// The fall a body takes without cost.
constexpr int kFreeFallCells = 3;

}  // namespace

// An inverted box gives a size of 0 and so an empty grid. The slots are allocated from the three
// sizes, so _points must stay declared after them in the class. Cells (3, 53, 3) to (27, 67, 17)
// make 25 * 15 * 15 = 5625 slots.
PathGrid3D::PathGrid3D(const Borders3D& borders)
    : _borders(borders),
      _sizeX(std::max(0, borders.Max.x - borders.Min.x + 1)),
      _sizeY(std::max(0, borders.Max.y - borders.Min.y + 1)),
      _sizeZ(std::max(0, borders.Max.z - borders.Min.z + 1)),
      _points(static_cast<std::size_t>(_sizeX) * static_cast<std::size_t>(_sizeY) *
              static_cast<std::size_t>(_sizeZ)) {
    for (int i = 0; i < _sizeX; ++i) {
        for (int j = 0; j < _sizeY; ++j) {
            for (int k = 0; k < _sizeZ; ++k)
                At(i, j, k).Coord = {borders.Min.x + i, borders.Min.y + j, borders.Min.z + k};
        }
    }
}

// The margin leaves a route room to go round obstacles. Start.x 10 and End.x 20 give a box from 3
// to 27, which is 25 columns.
Borders3D LeePathfinder3D::GetBorders(const PathfindingSettings& s) {
    return {{std::min(s.Start.x, s.End.x) - 7, std::min(s.Start.y, s.End.y) - 7,
             std::min(s.Start.z, s.End.z) - 7},
            {std::max(s.Start.x, s.End.x) + 7, std::max(s.Start.y, s.End.y) + 7,
             std::max(s.Start.z, s.End.z) + 7}};
}

std::vector<Vector3i> LeePathfinder3D::GetPath(const World& world, const PathfindingSettings& request) {
    const PathfindingSettings settings = FixWidth(request);
    const Borders3D borders = GetBorders(settings);
    constexpr bool kCheckEndPoint = true;
    constexpr bool kWaterIsObstacle = false;
    const PathGrid3D grid =
        Expansion(world, settings.Start, settings.End, settings.Height, settings.Width, settings.StepUp,
                  kFreeFallCells, settings.MaxAllowedPenalty, borders, kCheckEndPoint, kWaterIsObstacle);
    return Backtrace(grid, settings, borders);
}

PathGrid3D LeePathfinder3D::Expansion(const World& world, const Vector3i& start, const Vector3i& target,
                                      int height, int width, int stepUp, int safeHeight, float maxPenalty,
                                      const Borders3D& borders, bool checkEndPoint, bool waterIsObstacle) {
    PathGrid3D grid(borders);
    const Vector3i s = start - borders.Min;
    // Nothing is marked in this grid, which Backtrace turns into an empty route.
    if (!grid.Inside(s.x, s.y, s.z)) return grid;
    // The start is recorded as given, without a test that the body fits or stands there.
    grid.At(s.x, s.y, s.z) = {true, start, LeePathfinder::ReadCell(world, start), 0, 0};
    const Vector3i t = target - borders.Min;
    // The places in current share one weight and next collects those one step farther, so the
    // first arrival in a slot has taken the fewest steps.
    std::vector<Vector3i> current{s}, next;
    for (;;) {
        bool changed = false;
        next.clear();
        for (const Vector3i& slot : current) {
            const PathPoint point = grid.At(slot.x, slot.y, slot.z);
            for (const auto& step : LeePathfinder::kSteps) {
                const int nx = slot.x + step[0];
                const int nz = slot.z + step[1];
                int y = 0;
                const int weight = ProcessPoint(world, grid, nx, slot.y, nz, point, height, width, stepUp,
                                                waterIsObstacle, borders, y);
                if (weight == -1) continue;
                const float penalty = GetPenalty(point.Coord.y, y, point.Penalty, safeHeight, maxPenalty);
                // A negative penalty refuses the step, though the body would fit there.
                if (penalty < 0) continue;
                const int ys = GetYCoord(borders, y);
                // The body may have climbed or dropped, so its landing slot can differ from the
                // level slot that ProcessPoint tested. An earlier arrival keeps its record.
                if (grid.At(nx, ys, nz).Checked) continue;
                AddPathPoint(world, grid, borders, nx, ys, nz, y, weight, penalty);
                next.emplace_back(nx, ys, nz);
                changed = true;
            }
        }
        // A slot is marked only once, so the flood runs dry at the latest when the box is full.
        if (!changed) break;
        // Tested after a whole ring, so the places nearer the start than the goal are all on
        // record for the walk back. Without checkEndPoint the flood covers whatever it can reach.
        if (checkEndPoint && grid.Inside(t.x, t.y, t.z) && grid.At(t.x, t.y, t.z).Checked) break;
        std::swap(current, next);
    }
    return grid;
}

int LeePathfinder3D::ProcessPoint(const World& world, const PathGrid3D& points, int x, int yc, int z,
                                  const PathPoint& point, int height, int width, int stepUp,
                                  bool waterIsObstacle, const Borders3D& borders, int& y) {
    // The column test must come before At, which checks no range. A neighbour already reached at
    // this level is dropped here, before the costlier reading of the body's cells.
    if (!points.InsideColumns(x, z) || points.At(x, yc, z).Checked) return -1;
    const Borders3D& b = borders;
    Vector3i newPos;
    // The world height comes from Coord and not from yc, because a clamped slot no longer tells
    // the true height.
    if (!IsPassable(world, point, {b.Min.x + x, point.Coord.y, b.Min.z + z}, height, width, stepUp,
                    waterIsObstacle, newPos))
        return -1;
    y = newPos.y;
    return point.Weight + 1;
}

bool LeePathfinder3D::IsPassable(const World& world, const PathPoint& /*point*/, const Vector3i& position,
                                 int height, int width, int stepUp, bool waterIsObstacle, Vector3i& newPos) {
    const int half = width / 2;
    // Tests the width by width by height cells of the body, raised by h. With width 3, half is 1
    // and k = 5 gives the offsets x = 5 / 3 - 1 = 0 and z = 5 % 3 - 1 = 1.
    auto free = [&](int h) {
        for (int layer = 0; layer < height; ++layer) {
            for (int k = 0; k < width * width; ++k) {
                const Vector3i cell = position + Vector3i(k / width - half, h + layer, k % width - half);
                if (IsObstacle(world, cell, LeePathfinder::ReadCell(world, cell), waterIsObstacle))
                    return false;
            }
        }
        return true;
    };
    // Level entry is tried first, so a climb is considered only when the level is blocked. The
    // drop to the floor has no limit here; Expansion judges it through GetPenalty.
    if (free(0)) {
        newPos = GetGround(world, position, waterIsObstacle);
        return true;
    }
    // One cell up at the most, whatever the allowance.
    if (stepUp < 1 || !free(1)) return false;
    newPos = GetGround(world, position + Vector3i(0, 1, 0), waterIsObstacle);
    return true;
}

bool LeePathfinder3D::IsObstacle(const World& world, const Vector3i& position, const BlockData& blockData,
                                 bool waterIsObstacle) {
    bool blocks = false;
    // When this returns true, the answer in blocks is final even if it is false, and neither the
    // collider flag nor water is consulted.
    if (BlockHelper::IsCustomCollider(world, position, blocks)) return blocks;
    if (blockData.GetBlock().IsCollider()) return true;
    return waterIsObstacle && blockData.GetItemId() == ItemId::Flowing_Water && blockData.Depth() == 0;
}

// Looks one cell below at each step, so it stops on top of the obstacle: from y 10 with a floor
// block at y 6 it returns y 7.
Vector3i LeePathfinder3D::GetGround(const World& world, Vector3i position, bool waterIsObstacle) {
    // A column with no floor at all ends at the bottom of the world.
    while (position.y > 0) {
        const Vector3i below = position + Vector3i(0, -1, 0);
        if (IsObstacle(world, below, LeePathfinder::ReadCell(world, below), waterIsObstacle)) break;
        --position.y;
    }
    return position;
}

int LeePathfinder3D::GetYCoord(const Borders3D& borders, int y) {
    // With borders from y 53 to 67, height 60 gets slot 7, 50 gets slot 0 and 70 gets slot 14. The
    // inner max keeps the upper bound from falling below 0, where std::clamp would be undefined.
    return std::clamp(y - borders.Min.y, 0, std::max(0, borders.Max.y - borders.Min.y));
}

void LeePathfinder3D::AddPathPoint(const World& world, PathGrid3D& points, const Borders3D& borders, int xc,
                                   int yc, int zc, int y, int weight, float penalty) {
    const Borders3D& b = borders;
    PathPoint& reached = points.At(xc, yc, zc);
    reached.Checked = true;
    // Takes y rather than yc, so a place below or above the box keeps its real height for the next
    // step and for the route.
    reached.Coord = {b.Min.x + xc, y, b.Min.z + zc};
    reached.Block = LeePathfinder::ReadCell(world, reached.Coord);
    reached.Weight = weight;
    reached.Penalty = penalty;
}

std::optional<PathPoint> LeePathfinder3D::GetNextPoint(const PathGrid3D& points, const PathPoint& point,
                                                       const Borders3D& borders) {
    const Borders3D& b = borders;
    // Only heights are clamped, so x and z of Coord convert back to exact column indices.
    const int i = point.Coord.x - b.Min.x;
    const int k = point.Coord.z - b.Min.z;
    std::optional<PathPoint> best;
    for (const auto& step : LeePathfinder::kSteps) {
        const int ni = i + step[0];
        const int nk = k + step[1];
        if (!points.InsideColumns(ni, nk)) continue;
        // A record does not hold the height it was reached from, and a climb or drop changes it,
        // so every slot of the column is offered.
        for (int j = 0; j < points.SizeY(); ++j)
            LeePathfinder::KeepBetterStepBack(best, points.At(ni, j, nk), point);
    }
    return best;
}

std::vector<Vector3i> LeePathfinder3D::Backtrace(const PathGrid3D& points,
                                                 const PathfindingSettings& settings,
                                                 const Borders3D& borders) {
    const Vector3i g = settings.End - borders.Min;
    if (!points.Inside(g.x, g.y, g.z) || !points.At(g.x, g.y, g.z).Checked) return {};
    PathPoint point = points.At(g.x, g.y, g.z);
    std::vector<Vector3i> path{point.Coord};
    // Start equal to End skips the loop and gives a route of one entry. Otherwise the places are
    // gathered from goal to start, hence the reversal at the end.
    while (point.Coord != settings.Start) {
        const auto previous = GetNextPoint(points, point, borders);
        if (!previous) return {};  // only the start has no way back, and it ends the walk
        point = *previous;
        path.push_back(point.Coord);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace vm
