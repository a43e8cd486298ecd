/*
 * Finds routes for bodies and tells liquids which way to spread, both with one breadth-first wave
 * over block columns. GetPath tries a straight line first; when that fails, or the body swims,
 * Expansion floods a grid and Backtrace walks back from the goal. GetWaterDirections runs the same
 * wave with other switches, then BacktraceWater picks the nearest lower cells and traces them to
 * their first steps. IsPassable, IsObstacle and GetGround hold the movement rules for both the
 * line and the wave. Searches keep their state in their own grid; only the debug timings are
 * shared, behind a mutex.
 */
#include "entities/pathfinding/LeePathfinder.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

// Depth 0 marks a full cell; liquid at another depth does not count here.
bool IsFullLiquid(const BlockData& cell) {
    const ItemId id = cell.GetItemId();
    return (id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava) && cell.Depth() == 0;
}

int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));  // the default rounding mode: halves to even
}

// Guards the list below, so hold it for as long as a reference to that list is in use. It is not
// recursive: code that holds it must not call DebugInfoCount or AddDebugInfo.
std::mutex& DebugLock() {
    static std::mutex lock;
    return lock;
}

std::vector<LeePathfinder::PathfindDebugInfo>& _timespans() {
    static std::vector<LeePathfinder::PathfindDebugInfo> list;
    return list;
}

}  // namespace

// The height range is checked before GetBlock is reached: y 0 is the lowest cell read and SIZE_Y
// the first one above the range.
BlockData LeePathfinder::ReadCell(const World& world, const Vector3i& p) {
    if (p.y < 0 || p.y >= Chunk::SIZE_Y || world.GetChunk(p.x, p.z) == nullptr) return BlockDatas::AirBlock;
    return world.GetBlock(p);
}

// Borders whose Max lies below Min give a size of 0, and then Inside refuses every index. The
// sizes must stay declared before _points, which is built from them.
PathGrid::PathGrid(const Borders& borders)
    : _borders(borders),
      _sizeX(std::max(0, borders.Max.x - borders.Min.x + 1)),
      _sizeZ(std::max(0, borders.Max.z - borders.Min.z + 1)),
      _points(static_cast<std::size_t>(_sizeX) * static_cast<std::size_t>(_sizeZ)) {
    for (int i = 0; i < _sizeX; ++i) {
        for (int j = 0; j < _sizeZ; ++j) At(i, j).Coord = {borders.Min.x + i, 0, borders.Min.z + j};
    }
}

// IsPassable centres the footprint on the body's column, which needs an odd width. Even widths
// grow by one: 2 becomes 3, 4 becomes 5, while 3 stays 3.
PathfindingSettings LeePathfinder::FixWidth(PathfindingSettings settings) {
    settings.Width = settings.Width / 2 * 2 + 1;
    return settings;
}

// The margin is the room a route has for going round things; a detour that needs more is not
// found. Start x 10 and End x 4 give columns -3 to 17.
Borders LeePathfinder::GetBorders(const PathfindingSettings& s) {
    return {{std::min(s.Start.x, s.End.x) - 7, std::min(s.Start.z, s.End.z) - 7},
            {std::max(s.Start.x, s.End.x) + 7, std::max(s.Start.z, s.End.z) + 7}};
}

std::vector<Vector3i> LeePathfinder::GetPath(const World& world, const PathfindingSettings& request) {
    const PathfindingSettings settings = FixWidth(request);
    std::vector<Vector3i> straight;
    // The line's cells are dropped and only the ends returned. With Start equal to End the line is
    // that one cell, so a walker gets the same cell twice.
    if (!settings.IsFish && GetStraightPath(world, settings, 3, straight))
        return {settings.Start, settings.End};
    const Borders borders = GetBorders(settings);
    constexpr bool kCheckEndPoint = true;
    constexpr bool kWaterIsObstacle = false;
    const PathGrid grid =
        Expansion(world, settings.Start, settings.End, settings.Height, settings.Width, settings.StepUp, 3,
                  settings.MaxAllowedPenalty, borders, kCheckEndPoint, kWaterIsObstacle, settings.IsFish);
    return Backtrace(grid, settings, borders);
}

// Walks the longer axis one cell at a time and rounds the other. From (0, 0) to (4, 2) z grows by
// 0.5, giving 0, 0.5, 1, 1.5, 2, which round to 0, 0, 1, 2, 2.
std::vector<Vector3i> LeePathfinder::GetStraightPoints(const Vector3i& origin, const Vector3i& target) {
    if (origin == target) return {origin};
    const int dx = target.x - origin.x;
    const int dz = target.z - origin.z;
    const int sx = dx >= 0 ? 1 : -1;
    const int sz = dz >= 0 ? 1 : -1;
    std::vector<Vector3i> line;
    if (std::abs(dx) > std::abs(dz)) {
        const float step = static_cast<float>(sz) * std::abs(static_cast<float>(dz) / static_cast<float>(dx));
        float z = static_cast<float>(origin.z);
        // Multiplying both sides by the sign lets one condition serve both directions: from 5 to 2
        // it compares -5, -4, -3, -2 with -2.
        for (int x = origin.x; sx * x <= sx * target.x; x += sx) {
            line.emplace_back(x, origin.y, RoundHalfEven(z));
            z += step;
        }
    } else if (std::abs(dx) == std::abs(dz)) {
        for (int k = 0; k <= std::abs(dz); ++k)
            line.emplace_back(origin.x + k * sx, origin.y, origin.z + k * sz);
    } else {
        const float step = static_cast<float>(sx) * std::abs(static_cast<float>(dx) / static_cast<float>(dz));
        float x = static_cast<float>(origin.x);
        for (int z = origin.z; sz * z <= sz * target.z; z += sz) {
            line.emplace_back(RoundHalfEven(x), origin.y, z);
            x += step;
        }
    }
    return line;
}

bool LeePathfinder::GetStraightPath(const World& world, const PathfindingSettings& s, int safeHeight,
                                    std::vector<Vector3i>& path) {
    path = GetStraightPoints(s.Start, s.End);
    float penalty = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        // The previous entry already holds the height where the body came to rest, so climbs and
        // falls carry along the line.
        const Vector3i candidate{path[i].x, path[i - 1].y, path[i].z};
        Vector3i newPos;
        if (!IsPassable(world, PathPoint{}, candidate, s.Height, s.Width, s.StepUp, false, s.IsFish, newPos))
            return false;
        path[i] = newPos;
        // Falls add up over the whole line, and only the part beyond safeHeight counts: from 20
        // down to 15 with 3 safe costs 2. A climb costs nothing.
        penalty += static_cast<float>(std::max(0, path[i - 1].y - path[i].y - safeHeight));
        if (penalty > s.MaxAllowedPenalty) return false;
    }
    // Arriving in the goal's column at another height is a failure here, which sends GetPath on to
    // the wave.
    return !path.empty() && path.back().y == s.End.y;
}

// Each pass extends the frontier by one step, so the first arrival in a column has the least
// weight and later ones are refused by ProcessPoint. A column therefore keeps a single height,
// even if another way in would have given a different one.
PathGrid LeePathfinder::Expansion(const World& world, const Vector3i& start, const Vector3i& target,
                                  int height, int width, int stepUp, int safeHeight, float maxPenalty,
                                  const Borders& borders, bool checkEndPoint, bool waterIsObstacle,
                                  bool isFish) {
    PathGrid grid(borders);
    const int si = start.x - borders.Min.x;
    const int sj = start.z - borders.Min.z;
    // A start outside the borders leaves the grid with nothing reached, which the walk back reads
    // as no route.
    if (!grid.Inside(si, sj)) return grid;
    PathPoint& first = grid.At(si, sj);
    // The start is taken as it stands, without a passability test. Its weight of 0 is what the
    // walk back counts down to.
    first = {true, start, ReadCell(world, start), 0, 0};
    const int ti = target.x - borders.Min.x;
    const int tj = target.z - borders.Min.z;
    std::vector<std::pair<int, int>> current{{si, sj}}, next;
    for (;;) {
        bool changed = false;
        next.clear();
        for (const auto& [x, z] : current) {
            const PathPoint point = grid.At(x, z);
            for (const auto& step : kSteps) {
                const int nx = x + step[0];
                const int nz = z + step[1];
                int y = 0;
                const int weight = ProcessPoint(world, grid, nx, nz, point, height, width, stepUp,
                                                waterIsObstacle, isFish, borders, y);
                if (weight == -1) continue;
                float penalty = 0;
                // Liquids skip the fall penalty. With their safeHeight of -1 and limit of 0, even
                // a level step would cost 1 and be refused.
                if (checkEndPoint || !waterIsObstacle) {
                    penalty = static_cast<float>(std::max(0, point.Coord.y - y - safeHeight)) + point.Penalty;
                    // The column stays unreached, so another neighbour may still enter it with a
                    // smaller fall.
                    if (penalty > maxPenalty) continue;
                }
                PathPoint& reached = grid.At(nx, nz);
                reached.Checked = true;
                reached.Coord = {borders.Min.x + nx, y, borders.Min.z + nz};
                reached.Block = ReadCell(world, reached.Coord);
                reached.Weight = weight;
                reached.Penalty = penalty;
                next.emplace_back(nx, nz);
                changed = true;
            }
        }
        if (!changed) break;
        // Tested after a whole pass, not on arrival. Liquids have no goal and pass the start as
        // target, so without checkEndPoint the flood goes on until nothing new is reached.
        if (checkEndPoint && grid.Inside(ti, tj) && grid.At(ti, tj).Checked) break;
        std::swap(current, next);
    }
    return grid;
}

// The neighbour is tried at the height of the cell stepped from; y is written only when the step
// succeeds.
int LeePathfinder::ProcessPoint(const World& world, const PathGrid& points, int x, int z,
                                const PathPoint& point, int height, int width, int stepUp,
                                bool waterIsObstacle, bool isFish, const Borders& borders, int& y) {
    if (!points.Inside(x, z) || points.At(x, z).Checked) return -1;
    const Borders& b = borders;
    Vector3i newPos;
    if (!IsPassable(world, point, {b.Min.x + x, point.Coord.y, b.Min.z + z}, height, width, stepUp,
                    waterIsObstacle, isFish, newPos))
        return -1;
    y = newPos.y;
    return point.Weight + 1;
}

bool LeePathfinder::IsPassable(const World& world, const PathPoint& /*point*/, const Vector3i& position,
                               int height, int width, int stepUp, bool waterIsObstacle, bool isFish,
                               Vector3i& newPos) {
    const int half = width / 2;
    // Tests the whole box of the body, raised by h. With width 3, k = 5 gives x offset 5 / 3 - 1 =
    // 0 and z offset 5 % 3 - 1 = 1.
    auto free = [&](int h, bool fullLiquidBlocks) {
        for (int layer = 0; layer < height; ++layer) {
            for (int k = 0; k < width * width; ++k) {
                const Vector3i cell = position + Vector3i(k / width - half, h + layer, k % width - half);
                const BlockData block = ReadCell(world, cell);
                if (IsObstacle(world, cell, block, waterIsObstacle, isFish)) return false;
                // Adds full lava to what stops a spreading liquid at its own level; IsObstacle
                // itself names only full water.
                if (fullLiquidBlocks && waterIsObstacle && IsFullLiquid(block)) return false;
            }
        }
        return true;
    };
    // The level step is tried before the climb, so a body goes up only when its own level is
    // blocked. A swimmer keeps the height it entered at instead of dropping to a floor.
    if (free(0, true)) {
        newPos = isFish ? position : GetGround(world, position, waterIsObstacle);
        return true;
    }
    // One cell up at the most, whatever the allowance.
    if (stepUp < 1 || !free(1, false)) return false;
    const Vector3i up = position + Vector3i(0, 1, 0);
    newPos = isFish ? up : GetGround(world, up, waterIsObstacle);
    return true;
}

// The order of the tests decides the answer: a flower pot lets liquid through before its collider
// is asked, and a custom collider's answer overrides the block's general one.
bool LeePathfinder::IsObstacle(const World& world, const Vector3i& position, const BlockData& blockData,
                               bool waterIsObstacle, bool isFish) {
    const ItemId id = blockData.GetItemId();
    // Liquid never enters a column that is not loaded, so its way down cannot lie there either.
    if (waterIsObstacle && world.GetChunk(position.x, position.z) == nullptr) return true;
    if (waterIsObstacle && id == ItemId::Flower_Pot_Block) return false;
    bool blocks = false;
    if (BlockHelper::IsCustomCollider(world, position, blocks)) return blocks;
    if (blockData.GetBlock().IsCollider()) return true;
    // Only full water stops liquid here. For walkers water is no obstacle by this rule, so
    // GetGround can carry them down through it.
    if (waterIsObstacle && id == ItemId::Flowing_Water && blockData.Depth() == 0) return true;
    if (isFish) return id != ItemId::Flowing_Water;
    return false;
}

// Looks only at cells below the given one, in that single column. With a floor block at y 10, a
// body released at 13 rests at 11.
Vector3i LeePathfinder::GetGround(const World& world, Vector3i position, bool waterIsObstacle) {
    // A column with no floor at all ends at the bottom of the world.
    while (position.y > 0) {
        const Vector3i below = position + Vector3i(0, -1, 0);
        const BlockData block = ReadCell(world, below);
        if (IsObstacle(world, below, block, waterIsObstacle, false)) break;
        const ItemId id = block.GetItemId();
        // Walkers rest on a trapdoor even when it is no obstacle; liquid falls through such a one.
        if (!waterIsObstacle && (id == ItemId::Wooden_Trapdoor || id == ItemId::Iron_Trapdoor)) break;
        --position.y;
    }
    return position;
}

// Follows the same sum as Expansion. From 20 to 12 with 3 safe and 1 already collected gives 5 + 1
// = 6, so a limit of 5 returns -1 and a limit of 6 returns 6.
float LeePathfinder::GetPenalty(int currentY, int newY, float currentPenalty, int safeHeight,
                                float maxPenalty) {
    const float penalty = static_cast<float>(std::max(0, currentY - newY - safeHeight)) + currentPenalty;
    return penalty > maxPenalty ? -1 : penalty;
}

std::optional<PathPoint> LeePathfinder::GetNextPoint(const PathGrid& points, const PathPoint& point,
                                                     const Borders& borders) {
    const Borders& b = borders;
    const int i = point.Coord.x - b.Min.x;
    const int j = point.Coord.z - b.Min.z;
    std::optional<PathPoint> best;
    for (const auto& step : kSteps) {
        const int ni = i + step[0];
        const int nj = j + step[1];
        if (!points.Inside(ni, nj)) continue;
        KeepBetterStepBack(best, points.At(ni, nj), point);
    }
    return best;
}

void LeePathfinder::KeepBetterStepBack(std::optional<PathPoint>& best, const PathPoint& candidate,
                                       const PathPoint& point) {
    // Checked matters beside the weight: unreached columns hold weight -1, exactly what the start,
    // at 0, would look for.
    if (!candidate.Checked || candidate.Weight != point.Weight - 1) return;
    // The strict comparison leaves ties with the earlier step in kSteps, which keeps routes
    // repeatable.
    if (!best || candidate.Penalty < best->Penalty) best = candidate;
}

// The weight falls by one with each step back, so the walk ends. The last entry is where the body
// stands in the goal's column, and its y may differ from End.y.
std::vector<Vector3i> LeePathfinder::Backtrace(const PathGrid& points, const PathfindingSettings& settings,
                                               const Borders& borders) {
    const Borders& b = borders;
    const int gi = settings.End.x - b.Min.x;
    const int gj = settings.End.z - b.Min.z;
    if (!points.Inside(gi, gj) || !points.At(gi, gj).Checked) return {};
    PathPoint point = points.At(gi, gj);
    std::vector<Vector3i> path{point.Coord};
    while (point.Coord != settings.Start) {
        const auto previous = GetNextPoint(points, point, borders);
        if (!previous) return {};  // only the start has no way back, and it ends the walk
        point = *previous;
        path.push_back(point.Coord);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<Vector3i> LeePathfinder::GetWaterDirections(const World& world,
                                                        const PathfindingSettings& request,
                                                        const Borders& borders) {
    const PathfindingSettings settings = FixWidth(request);
    constexpr bool kCheckEndPoint = false;
    constexpr bool kWaterIsObstacle = true;
    constexpr bool kIsFish = false;
    const PathGrid grid =
        Expansion(world, settings.Start, settings.Start, settings.Height, settings.Width, settings.StepUp, -1,
                  0, borders, kCheckEndPoint, kWaterIsObstacle, kIsFish);
    return BacktraceWater(grid, settings);
}

// Keeps the reached cells below the start that share the least weight, then merges their first
// steps.
std::vector<Vector3i> LeePathfinder::BacktraceWater(const PathGrid& points,
                                                    const PathfindingSettings& settings) {
    int minWeight = INT_MAX;
    std::vector<PathPoint> candidates;
    for (int i = 0; i < points.SizeX(); ++i) {
        for (int j = 0; j < points.SizeZ(); ++j) {
            const PathPoint& point = points.At(i, j);
            if (!point.Checked || point.Weight <= 0 || point.Weight > minWeight ||
                point.Coord.y >= settings.Start.y)
                continue;
            minWeight = point.Weight;
            candidates.push_back(point);
        }
    }
    // The limit tightens during the scan, so farther cells found early are still listed. Weights
    // met as 5, 3, 4, 3 leave 5, 3, 3 here, and the 5 goes.
    std::erase_if(candidates, [minWeight](const PathPoint& p) { return p.Weight > minWeight; });
    std::vector<Vector3i> directions;
    for (const PathPoint& candidate : candidates) GetDirection(directions, points, candidate);
    std::vector<Vector3i> unique;
    for (const Vector3i& d : directions) {
        // Different drops can share a first step. The list stays tiny, since only the start's four
        // neighbours have weight 1.
        if (std::find(unique.begin(), unique.end(), d) == unique.end()) unique.push_back(d);
    }
    return unique;
}

namespace {

// Every shortest chain back from `point`, depth first in the steps' order. A cell whose chains were all
// followed already gives only first steps already listed, so it is not followed again: the answer keeps
// its order and the walk stays linear in the grid.
void FollowChains(std::vector<Vector3i>& directions, const PathGrid& points, const PathPoint& point,
                  std::vector<char>& followed) {
    // Weight 1 is a cell right beside the start, the direction being sought. Each call goes one
    // weight lower, so the recursion is no deeper than the end point's weight.
    if (point.Weight == 1) {
        directions.push_back(point.Coord);
        return;
    }
    const Borders& b = points.Bounds();
    const int i = point.Coord.x - b.Min.x;
    const int j = point.Coord.z - b.Min.z;
    for (const auto& step : LeePathfinder::kSteps) {
        const int ni = i + step[0];
        const int nj = j + step[1];
        if (!points.Inside(ni, nj)) continue;
        const PathPoint& next = points.At(ni, nj);
        if (!next.Checked || next.Weight != point.Weight - 1) continue;
        char& seen = followed[points.Index(ni, nj)];
        if (seen) continue;
        seen = 1;
        FollowChains(directions, points, next, followed);
    }
}

}  // namespace

void LeePathfinder::GetDirection(std::vector<Vector3i>& directions, const PathGrid& points,
                                 const PathPoint& endPoint) {
    // The marks start at zero and last for one end point; repeats between end points are removed
    // by BacktraceWater.
    std::vector<char> followed(static_cast<std::size_t>(points.SizeX()) *
                               static_cast<std::size_t>(points.SizeZ()));
    FollowChains(directions, points, endPoint, followed);
}

void LeePathfinder::AddDebugInfo(const PathfindDebugInfo& info) {
    std::lock_guard lock(DebugLock());
    _timespans().push_back(info);
}

namespace {
std::atomic<bool> debugRecording{false};
}  // namespace

void LeePathfinder::SetDebugRecording(bool on) {
    // Relaxed order is enough because the flag publishes no other data; the list has its own lock.
    debugRecording.store(on, std::memory_order_relaxed);
}

bool LeePathfinder::DebugRecording() {
    return debugRecording.load(std::memory_order_relaxed);
}

std::size_t LeePathfinder::DebugInfoCount() {
    std::lock_guard lock(DebugLock());
    return _timespans().size();
}

void LeePathfinder::PrintPathfindDebugInfo() {
    std::lock_guard lock(DebugLock());
    const auto& list = _timespans();
    if (list.empty()) {
        engine::LogInfo("PrintPathfindDebugInfo: 0 requests");
        return;
    }
    float sumTime = 0, maxTime = 0, sumDist = 0;
    // Straight-line distance between the two ends, not the length of the route.
    auto distance = [](const PathfindDebugInfo& d) {
        const float dx = static_cast<float>(d.End.x - d.Start.x);
        const float dy = static_cast<float>(d.End.y - d.Start.y);
        const float dz = static_cast<float>(d.End.z - d.Start.z);
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    for (const auto& d : list) {
        sumTime += d.Time;
        maxTime = std::max(maxTime, d.Time);
        sumDist += distance(d);
    }
    float slowDist = 0;
    int slow = 0;
    for (const auto& d : list) {
        // In effect an equality test: min() is the smallest positive normal float. The logged max
        // dist is thus the average distance of the slowest searches: times 2, 7, 7 with distances
        // 10, 4, 6 give 5.
        if (std::abs(d.Time - maxTime) < std::numeric_limits<float>::min()) {
            slowDist += distance(d);
            ++slow;
        }
    }
    const float n = static_cast<float>(list.size());
    engine::LogInfo(
        "PrintPathfindDebugInfo: {} requests, avg time = {}, max time = {}, avg dist = {}, max dist = {} ",
        list.size(), sumTime / n, maxTime, sumDist / n,
        slow > 0 ? slowDist / static_cast<float>(slow) : 0.0f);
}

}  // namespace vm
