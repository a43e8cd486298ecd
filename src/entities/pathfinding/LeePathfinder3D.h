#pragma once

#include "entities/pathfinding/LeePathfinder.h"

#include <vector>

namespace vm {

/// The goal a volumetric request picked and the route to it (empty when none).
using PathCreated3DHandler = std::function<void(Vector3i goal, std::vector<Vector3i> path)>;

/// A box of cells, inclusive on both corners, that a volumetric search may not leave.
struct Borders3D {
    Vector3i Min;
    Vector3i Max;
};

/// The places of one volumetric search, `Min` to `Max` of its borders: one slot per cell, so a column holds
/// as many reached standing places as it has heights. Each search owns its own.
class PathGrid3D {
  public:
    explicit PathGrid3D(const Borders3D& borders);

    const Borders3D& Bounds() const { return _borders; }
    int SizeX() const { return _sizeX; }
    int SizeY() const { return _sizeY; }
    int SizeZ() const { return _sizeZ; }
    /// Grid indices: (i, j, k) is world (Min.x + i, Min.y + j, Min.z + k).
    bool Inside(int i, int j, int k) const {
        return i >= 0 && j >= 0 && k >= 0 && i < _sizeX && j < _sizeY && k < _sizeZ;
    }
    bool InsideColumns(int i, int k) const { return i >= 0 && k >= 0 && i < _sizeX && k < _sizeZ; }
    PathPoint& At(int i, int j, int k) { return _points[Index(i, j, k)]; }
    const PathPoint& At(int i, int j, int k) const { return _points[Index(i, j, k)]; }

  private:
    std::size_t Index(int i, int j, int k) const {
        return (static_cast<std::size_t>(i) * static_cast<std::size_t>(_sizeY) +
                static_cast<std::size_t>(j)) *
                   static_cast<std::size_t>(_sizeZ) +
               static_cast<std::size_t>(k);
    }

    Borders3D _borders;
    int _sizeX;
    int _sizeY;
    int _sizeZ;
    std::vector<PathPoint> _points;
};

/// Wave searches through a box of cells: the flood of `LeePathfinder` with a height axis, so one column
/// keeps every height at which the wave reached a standing place (a floor under a bridge and the bridge),
/// and a route may pass under or over itself. There is no straight-line shortcut and no swimming.
///
/// A reached place is kept in the slot of its standing height, clamped into the box; its `Coord` keeps the
/// true height. A goal counts as reached only at its own height. The grid holds one record per cell of the
/// box, which reaches 7 cells past both ends on every axis, so far goals cost memory in the product of the
/// three distances: keep requests short.
///
/// Stateless, and thread-safe as `LeePathfinder` is: each call builds its own grid and reads cells by world
/// position.
class LeePathfinder3D {
  public:
    /// A route from `Start` to `End`, one entry per step of the shortest route, consecutive entries one
    /// column apart in x or z; empty when there is none. `IsFish` and `IsPlayer` are not read.
    static std::vector<Vector3i> GetPath(const World& world, const PathfindingSettings& settings);
    static PathfindingSettings FixWidth(PathfindingSettings settings) {
        return LeePathfinder::FixWidth(settings);
    }
    /// Both ends with a margin of 7 cells on every side, on each axis.
    static Borders3D GetBorders(const PathfindingSettings& settings);
    static PathGrid3D Expansion(const World& world, const Vector3i& start, const Vector3i& target, int height,
                                int width, int stepUp, int safeHeight, float maxPenalty,
                                const Borders3D& borders, bool checkEndPoint, bool waterIsObstacle);
    /// The weight the neighbour column at grid indices (x, z) would get from `point`, whose height slot is
    /// `yc`, or -1; `y` the height the body stands at there.
    static int ProcessPoint(const World& world, const PathGrid3D& points, int x, int yc, int z,
                            const PathPoint& point, int height, int width, int stepUp, bool waterIsObstacle,
                            const Borders3D& borders, int& y);
    /// Whether the body can enter the column of `position` coming from height `position.y`, and where it
    /// then stands: the window level, or one cell up when climbing is allowed. `point`, the cell stepped
    /// from, does not change the answer.
    static bool IsPassable(const World& world, const PathPoint& point, const Vector3i& position, int height,
                           int width, int stepUp, bool waterIsObstacle, Vector3i& newPos);
    static bool IsObstacle(const World& world, const Vector3i& position, const BlockData& blockData,
                           bool waterIsObstacle);
    /// Where a body released at `position` comes to rest: just above the first floor, at y 0 at the lowest.
    static Vector3i GetGround(const World& world, Vector3i position, bool waterIsObstacle);
    static float GetPenalty(int currentY, int newY, float currentPenalty, int safeHeight, float maxPenalty) {
        return LeePathfinder::GetPenalty(currentY, newY, currentPenalty, safeHeight, maxPenalty);
    }
    /// The height slot of `y`: its offset in the box, clamped to the bottom and top slots.
    static int GetYCoord(const Borders3D& borders, int y);
    /// Marks the slot (xc, yc, zc) reached by a body standing at height `y`.
    static void AddPathPoint(const World& world, PathGrid3D& points, const Borders3D& borders, int xc, int yc,
                             int zc, int y, int weight, float penalty);
    static std::vector<Vector3i> Backtrace(const PathGrid3D& points, const PathfindingSettings& settings,
                                           const Borders3D& borders);
    /// The place to step back to: one step nearer the start in a neighbour column, at any height there; the
    /// least penalty wins, ties to the earlier column in the steps' order and the lower slot.
    static std::optional<PathPoint> GetNextPoint(const PathGrid3D& points, const PathPoint& point,
                                                 const Borders3D& borders);

    // The worker side of the requests; each ends by queueing its answer for the main thread.
    static void CalculatePathAsync(const PathContext& context, PathfindingSettings settings,
                                   PathFinishedHandler onCalcPathFinished);
    static void CreatePath(const PathContext& context, PathfindingSettings settings,
                           PathCreated3DHandler onPathCreated);
};

}  // namespace vm
