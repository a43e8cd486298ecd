/*
 * Runs path requests on a low-priority worker and delivers their answers on the main thread. A
 * request passes through QueueSearch to a worker function, which searches, possibly after picking
 * random goals, and hands its result to QueueAnswer. Both queues check the context's guard when
 * their task runs, so a request whose owner has gone ends without calling its handler. The flat
 * and volumetric searches share these queues and the goal picking, while GetRandomNearTarget and
 * GetRandomNearFishTarget pick a goal directly on the calling thread.
 */
#include "entities/pathfinding/Pathfinder.h"

#include "core/RandomManager.h"
#include "core/threading/ThreadProcessor.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <chrono>
#include <utility>

namespace vm {

namespace {

// Shared by the plain goal pickers and FindGoalWithRoute, where each attempt can cost a whole
// search.
constexpr int kGoalAttempts = 100;
constexpr float kGoalMaxDistance = 7;
constexpr float kGoalMinDistance = 1;

/// The column's chunk when it is loaded and in use.
const Chunk* LoadedChunk(const World& world, int x, int z) {
    const Chunk* chunk = world.GetChunk(x, z);
    // Callers see a cached chunk as no chunk at all, so they need only the null test.
    return chunk == nullptr || chunk->IsCached() ? nullptr : chunk;
}

/// One try at a dry goal near `origin`, as the roaming requests choose them.
bool TryLandGoal(const World& world, RandomManager& random, const Chunk& chunk, const Vector3i& origin,
                 Vector3i& goal) {
    Vector2i column;
    // The column may lie in another chunk than the start, so its own chunk is looked up before the
    // height is read.
    if (chunk.GetNearRandomPosition(Vector2i(origin.x, origin.z), kGoalMaxDistance, kGoalMinDistance, column,
                                    random)) {
        const Chunk* there = LoadedChunk(world, column.x, column.z);
        if (there == nullptr) return false;
        const Vector2i o = there->Origin();
        // GetHeight takes chunk-local coordinates: with an origin x of 32, column x 35 is asked
        // for as 3. The 1 added puts the goal in the cell above that height.
        goal = Vector3i(column.x, there->GetHeight(column.x - o.x, column.z - o.z, false) + 1, column.z);
        return true;
    }
    // Reached only when no near column was found. This call is given no origin, so the distance
    // limits above do not bind its goal.
    return chunk.FindPositionWithoutWater(goal, random);
}

/// One try at a water goal near `origin`.
bool TryWaterGoal(const World& world, RandomManager& random, const Chunk& chunk, const Vector3i& origin,
                  Vector3i& goal) {
    Vector3i cell;
    if (!chunk.GetRandomWaterNearPosition(origin, kGoalMaxDistance, kGoalMinDistance, cell, random))
        return false;
    if (LoadedChunk(world, cell.x, cell.z) == nullptr) return false;
    // The cell is taken with its own height, with none added as for a land goal, since the goal is
    // the water itself.
    goal = cell;
    return true;
}

/// Runs `work` on the low-priority worker while the context's owner is there; it is dropped otherwise.
void QueueSearch(const PathContext& context, std::function<void()> work) {
    // The task holds a copy of the guard, so the lock exists for as long as the task does. The
    // lock is kept during the whole search: others who want it wait until the search ends, and
    // searches with the same guard run one after another. The alive flag is read under the lock,
    // before any work starts.
    context.world->Threads().AddTask(
        [guard = context.guard, work = std::move(work)] {
            std::lock_guard lock(guard->lock);
            if (guard->alive.load()) work();
        },
        Priority::Low);
}

/// Hands `answer` to the main thread; it is dropped when the context's owner has gone meanwhile.
void QueueAnswer(const PathContext& context, std::function<void()> answer) {
    // The weak pointer keeps a waiting answer from prolonging the guard's life, and a failed
    // lock() counts as an owner gone. The guard's mutex is not taken here, so the main thread does
    // not wait for a search that is still running.
    context.world->Threads().AddTask(
        [guard = std::weak_ptr<PathWorkGuard>(context.guard), answer = std::move(answer)] {
            if (auto held = guard.lock(); held && held->alive.load()) answer();
        },
        Priority::MainThread);
}

}  // namespace

void Pathfinder::GetPathAsync(const PathContext& context, const PathfindingSettings& settings,
                              PathFinishedHandler onCalcPathFinished) {
    // The lambda owns copies of the context and settings, as the caller's may be gone when the
    // worker gets to it. It is mutable so that the handler can be moved out, which means the task
    // may run only once.
    QueueSearch(context, [context, settings, handler = std::move(onCalcPathFinished)]() mutable {
        LeePathfinder::CalculatePathAsync(context, settings, std::move(handler));
    });
}

void Pathfinder::CreatePathAsync(const PathContext& context, const PathfindingSettings& settings,
                                 PathCreatedHandler onPathCreated) {
    QueueSearch(context, [context, settings, handler = std::move(onPathCreated)]() mutable {
        LeePathfinder::CreatePath(context, settings, std::move(handler));
    });
}

void Pathfinder::CreateWaterPathAsync(const PathContext& context, const PathfindingSettings& settings,
                                      PathCreatedHandler onPathCreated) {
    QueueSearch(context, [context, settings, handler = std::move(onPathCreated)]() mutable {
        LeePathfinder::CreateWaterPath(context, settings, std::move(handler));
    });
}

// Gives origin itself when its chunk is not in use or all 100 attempts fail, so callers must
// expect a goal equal to where they stand. No route to the goal is searched for.
Vector3i Pathfinder::GetRandomNearTarget(const World& world, RandomManager& random, const Vector3i& origin) {
    const Chunk* chunk = LoadedChunk(world, origin.x, origin.z);
    if (chunk == nullptr) return origin;
    for (int attempt = 0; attempt < kGoalAttempts; ++attempt) {
        Vector3i goal;
        if (TryLandGoal(world, random, *chunk, origin, goal)) return goal;
    }
    return origin;
}

Vector3i Pathfinder::GetRandomNearFishTarget(const World& world, RandomManager& random,
                                             const Vector3i& origin) {
    const Chunk* chunk = LoadedChunk(world, origin.x, origin.z);
    if (chunk == nullptr) return origin;
    // Same retry rule as for land goals, with origin as the answer when no water was found.
    for (int attempt = 0; attempt < kGoalAttempts; ++attempt) {
        Vector3i goal;
        if (TryWaterGoal(world, random, *chunk, origin, goal)) return goal;
    }
    return origin;
}

namespace {

/// Times one request for the developer's summary, while path debugging records.
class DebugTiming {
  public:
    // The flag is read once here, so switching recording on or off during a request does not
    // affect that request. The steady clock keeps the duration right when the system time is
    // changed.
    DebugTiming() : _on(LeePathfinder::DebugRecording()), _started(std::chrono::steady_clock::now()) {}
    void Done(const Vector3i& start, const Vector3i& end) const {
        if (!_on) return;
        const std::chrono::duration<float, std::milli> took = std::chrono::steady_clock::now() - _started;
        LeePathfinder::AddDebugInfo({start, end, took.count()});
    }

  private:
    bool _on;
    std::chrono::steady_clock::time_point _started;
};

}  // namespace

void LeePathfinder::CalculatePathAsync(const PathContext& context, PathfindingSettings settings,
                                       PathFinishedHandler onCalcPathFinished) {
    // Created first so that the measured time covers the whole search. Done is called before the
    // answer is queued, so the wait for the main thread is not counted.
    const DebugTiming timing;
    settings = FixWidth(settings);
    const World& world = *context.world;
    std::vector<Vector3i> path;
    std::vector<Vector3i> straight;
    // Unlike the synchronous search, a free straight line answers for swimmers too.
    if (GetStraightPath(world, settings, 3, straight)) {
        // A straight route holds just its two ends and not the cells between them, so the receiver
        // must not expect neighbouring entries.
        path = {settings.Start, settings.End};
    } else {
        const Borders borders = GetBorders(settings);
        constexpr bool kCheckEndPoint = true;
        constexpr bool kWaterIsObstacle = false;
        const PathGrid grid = Expansion(world, settings.Start, settings.End, settings.Height, settings.Width,
                                        settings.StepUp, 3, settings.MaxAllowedPenalty, borders,
                                        kCheckEndPoint, kWaterIsObstacle, settings.IsFish);
        // Stays empty when the goal was not reached. The answer is queued all the same, so the
        // handler learns of the failure.
        path = Backtrace(grid, settings, borders);
    }
    timing.Done(settings.Start, settings.End);
    QueueAnswer(context, [handler = std::move(onCalcPathFinished), path = std::move(path)]() mutable {
        handler(std::move(path));
    });
}

namespace {

using GoalTry = bool (*)(const World&, RandomManager&, const Chunk&, const Vector3i&, Vector3i&);
using Search = std::vector<Vector3i> (*)(const World&, const PathfindingSettings&);

/// Up to 100 goals near the start, each searched for, until one has a route.
void FindGoalWithRoute(const PathContext& context, PathfindingSettings settings, GoalTry tryGoal,
                       Search search, Vector3i& goal, std::vector<Vector3i>& path) {
    // Works on its own copy of the settings, whose End is replaced for each candidate; the
    // caller's End is neither read nor changed.
    settings = LeePathfinder::FixWidth(settings);
    // Set before the first exit, so a start in a chunk that is not in use answers with the start
    // as goal and an empty path.
    goal = settings.Start;
    const World& world = *context.world;
    const Chunk* chunk = LoadedChunk(world, settings.Start.x, settings.Start.z);
    if (chunk == nullptr) return;
    // A try that finds no goal uses up an attempt as well. The path must come in empty, or the
    // loop does not run.
    for (int attempt = 0; attempt < kGoalAttempts && path.empty(); ++attempt) {
        Vector3i candidate;
        if (!tryGoal(world, *context.random, *chunk, settings.Start, candidate)) continue;
        // Kept even if the search then fails: after 100 failures goal is the last candidate tried,
        // so only a non-empty path tells that it can be reached.
        goal = candidate;
        settings.End = candidate;
        path = search(world, settings);
    }
}

}  // namespace

void LeePathfinder::CreatePath(const PathContext& context, PathfindingSettings settings,
                               PathCreatedHandler onPathCreated) {
    const DebugTiming timing;
    Vector3i goal;
    std::vector<Vector3i> path;
    FindGoalWithRoute(context, settings, TryLandGoal, LeePathfinder::GetPath, goal, path);
    timing.Done(settings.Start, goal);
    // Goal and path are locals of the worker, so the task takes them along by value. The false
    // tells the handler that a land goal was asked for.
    QueueAnswer(context, [handler = std::move(onPathCreated), goal, path = std::move(path)]() mutable {
        handler(goal, std::move(path), false);
    });
}

void LeePathfinder::CreateWaterPath(const PathContext& context, PathfindingSettings settings,
                                    PathCreatedHandler onPathCreated) {
    const DebugTiming timing;
    Vector3i goal;
    std::vector<Vector3i> path;
    // Differs from CreatePath only in the goal picker and in the true passed to the handler.
    FindGoalWithRoute(context, settings, TryWaterGoal, LeePathfinder::GetPath, goal, path);
    timing.Done(settings.Start, goal);
    QueueAnswer(context, [handler = std::move(onPathCreated), goal, path = std::move(path)]() mutable {
        handler(goal, std::move(path), true);
    });
}

void Pathfinder3D::GetPathAsync(const PathContext& context, const PathfindingSettings& settings,
                                PathFinishedHandler onCalcPathFinished) {
    QueueSearch(context, [context, settings, handler = std::move(onCalcPathFinished)]() mutable {
        LeePathfinder3D::CalculatePathAsync(context, settings, std::move(handler));
    });
}

void Pathfinder3D::CreatePathAsync(const PathContext& context, const PathfindingSettings& settings,
                                   PathCreated3DHandler onPathCreatedd) {
    QueueSearch(context, [context, settings, handler = std::move(onPathCreatedd)]() mutable {
        LeePathfinder3D::CreatePath(context, settings, std::move(handler));
    });
}

void LeePathfinder3D::CalculatePathAsync(const PathContext& context, PathfindingSettings settings,
                                         PathFinishedHandler onCalcPathFinished) {
    // No straight-line shortcut: the wave alone.
    std::vector<Vector3i> path = GetPath(*context.world, settings);
    QueueAnswer(context, [handler = std::move(onCalcPathFinished), path = std::move(path)]() mutable {
        handler(std::move(path));
    });
}

void LeePathfinder3D::CreatePath(const PathContext& context, PathfindingSettings settings,
                                 PathCreated3DHandler onPathCreated) {
    Vector3i goal;
    std::vector<Vector3i> path;
    // Goals are picked as for the flat land search, but each is tried with the volumetric one,
    // which accepts a goal only at its own height.
    FindGoalWithRoute(context, settings, TryLandGoal, LeePathfinder3D::GetPath, goal, path);
    // The handler is called with an empty path too when no goal had a route.
    QueueAnswer(context, [handler = std::move(onPathCreated), goal, path = std::move(path)]() mutable {
        handler(goal, std::move(path));
    });
}

}  // namespace vm
