#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "blocks/BlockData.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

namespace vm {

class World;
class RandomManager;

/// Held by a search while it reads the world. Its owner (the world's entity registry) takes the lock and
/// clears `alive` when it goes, so a search still running is waited for and a queued one or its answer
/// does nothing.
struct PathWorkGuard {
    std::mutex lock;
    std::atomic<bool> alive{true};
};

/// What a queued search needs: the world it reads, the shared random source for goal choice and the
/// guard of their owner.
struct PathContext {
    World* world = nullptr;
    RandomManager* random = nullptr;
    std::shared_ptr<PathWorkGuard> guard;
};

using PathFinishedHandler = std::function<void(std::vector<Vector3i> path)>;
/// The goal the request picked, the route to it (empty when none) and whether it was a water request.
using PathCreatedHandler = std::function<void(Vector3i goal, std::vector<Vector3i> path, bool isFish)>;

/// A rectangle of columns, inclusive on both corners, that a search may not leave.
struct Borders {
    Vector2i Min;
    Vector2i Max;
};

/// One path request: where the body stands and where it goes, its size in cells and how it moves.
struct PathfindingSettings {
    Vector3i Start;  // the body's lowest cell; the path's first entry
    Vector3i End;    // the goal cell
    int Height = 1;
    int Width = 1;                // a square footprint, made odd before use
    int StepUp = 0;               // below 1 the body never climbs; otherwise one cell per step
    float MaxAllowedPenalty = 0;  // the most fall penalty a route may collect
    bool IsPlayer = false;
    bool IsFish = false;  // swims: water is its only free space, and it never falls
};

/// One column of a search: whether the wave reached it, where the body stands in it, how many steps from
/// the start and the fall penalty collected on the way.
struct PathPoint {
    bool Checked = false;
    Vector3i Coord;
    BlockData Block;
    int Weight = -1;
    float Penalty = 0;
};

/// The columns of one search, `Min` to `Max` of its borders; each search owns its own.
class PathGrid {
  public:
    explicit PathGrid(const Borders& borders);

    const Borders& Bounds() const { return _borders; }
    int SizeX() const { return _sizeX; }
    int SizeZ() const { return _sizeZ; }
    /// Grid indices: column i is world x = Min.x + i, row j world z = Min.z + j.
    bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < _sizeX && j < _sizeZ; }
    PathPoint& At(int i, int j) { return _points[Index(i, j)]; }
    const PathPoint& At(int i, int j) const { return _points[Index(i, j)]; }
    std::size_t Index(int i, int j) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(_sizeZ) + static_cast<std::size_t>(j);
    }

  private:
    Borders _borders;
    int _sizeX;
    int _sizeZ;
    std::vector<PathPoint> _points;
};

/// Wave searches over block columns: a breadth-first flood of a grid in x and z, each column keeping the
/// one height at which the body stands there when the wave reaches it, then a walk back from the goal.
/// Bodies climb at most one cell a step; falls collect a penalty that a route may only have so much of.
/// The same wave tells liquids which way the nearest drop lies.
///
/// Stateless: every call builds and drops its own grid, runs on the caller's thread and reads cells by
/// world position without a lock (cells are atomics), so a route may be outdated when it is returned.
/// Cells outside the height range and in columns not loaded read as air.
class LeePathfinder {
  public:
    /// The four steps (x, z) of the wave and of the walk back, in their fixed order.
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

    /// A route from `Start` to `End`: the two ends alone when the straight line is walkable, else one
    /// entry per step of the shortest route; empty when there is none.
    static std::vector<Vector3i> GetPath(const World& world, const PathfindingSettings& settings);
    static PathfindingSettings FixWidth(PathfindingSettings settings);
    /// The cells of the straight horizontal line from `origin` towards `target`, at `origin`'s height.
    static std::vector<Vector3i> GetStraightPoints(const Vector3i& origin, const Vector3i& target);
    /// Whether the body can walk the straight line; `path` gets its cells where the body stands.
    static bool GetStraightPath(const World& world, const PathfindingSettings& settings, int safeHeight,
                                std::vector<Vector3i>& path);
    /// Both ends with a margin of 7 columns on every side.
    static Borders GetBorders(const PathfindingSettings& settings);
    static PathGrid Expansion(const World& world, const Vector3i& start, const Vector3i& target, int height,
                              int width, int stepUp, int safeHeight, float maxPenalty, const Borders& borders,
                              bool checkEndPoint, bool waterIsObstacle, bool isFish);
    /// The weight the neighbour at grid indices (x, z) would get from `point`, or -1; `y` the height
    /// the body stands at there.
    static int ProcessPoint(const World& world, const PathGrid& points, int x, int z, const PathPoint& point,
                            int height, int width, int stepUp, bool waterIsObstacle, bool isFish,
                            const Borders& borders, int& y);
    /// Whether the body can enter the column of `position` coming from height `position.y`, and where it
    /// then stands. `point`, the cell stepped from, does not change the answer.
    static bool IsPassable(const World& world, const PathPoint& point, const Vector3i& position, int height,
                           int width, int stepUp, bool waterIsObstacle, bool isFish, Vector3i& newPos);
    static bool IsObstacle(const World& world, const Vector3i& position, const BlockData& blockData,
                           bool waterIsObstacle, bool isFish);
    /// The cell at `p` as the searches read it: open air outside the height range and in columns not
    /// loaded.
    static BlockData ReadCell(const World& world, const Vector3i& p);
    /// Where a body released at `position` comes to rest: just above the first floor, at y 0 at the
    /// lowest.
    static Vector3i GetGround(const World& world, Vector3i position, bool waterIsObstacle);
    /// The penalty after a step from `currentY` down to `newY`, or -1 when it exceeds `maxPenalty`.
    static float GetPenalty(int currentY, int newY, float currentPenalty, int safeHeight, float maxPenalty);
    static std::vector<Vector3i> Backtrace(const PathGrid& points, const PathfindingSettings& settings,
                                           const Borders& borders);
    /// The neighbour to step back to: one step nearer the start, the least penalty winning.
    static std::optional<PathPoint> GetNextPoint(const PathGrid& points, const PathPoint& point,
                                                 const Borders& borders);
    /// Keeps `candidate` as the step back from `point` when the wave reached it one step earlier and
    /// it costs less than `best` so far.
    static void KeepBetterStepBack(std::optional<PathPoint>& best, const PathPoint& candidate,
                                   const PathPoint& point);

    /// The cells next to `settings.Start` that begin the shortest ways, inside `borders`, to the nearest
    /// places where liquid poured at the start would come to rest lower than the start. Each is given at
    /// the height the liquid stands in that column; no repeats; empty when nothing lower is reachable.
    static std::vector<Vector3i> GetWaterDirections(const World& world, const PathfindingSettings& settings,
                                                    const Borders& borders);
    static std::vector<Vector3i> BacktraceWater(const PathGrid& points, const PathfindingSettings& settings);
    /// Appends the first steps of every shortest route from the start to `endPoint`.
    static void GetDirection(std::vector<Vector3i>& directions, const PathGrid& points,
                             const PathPoint& endPoint);

    // The worker side of the requests; each ends by queueing its answer for the main thread.
    static void CalculatePathAsync(const PathContext& context, PathfindingSettings settings,
                                   PathFinishedHandler onCalcPathFinished);
    static void CreatePath(const PathContext& context, PathfindingSettings settings,
                           PathCreatedHandler onPathCreated);
    static void CreateWaterPath(const PathContext& context, PathfindingSettings settings,
                                PathCreatedHandler onPathCreated);

    /// The time one search took, for the developer's summary.
    struct PathfindDebugInfo {
        Vector3i Start;
        Vector3i End;
        float Time = 0;
    };
    static void AddDebugInfo(const PathfindDebugInfo& info);
    /// Logs a summary of the recorded searches.
    static void PrintPathfindDebugInfo();
    /// Whether path requests record their searches (start, end, milliseconds) for the summary; off
    /// unless a developer scene switches it on, so a long game keeps no growing list. Any thread.
    static void SetDebugRecording(bool on);
    static bool DebugRecording();
    static std::size_t DebugInfoCount();
};

}  // namespace vm
