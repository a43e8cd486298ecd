#pragma once

#include "entities/pathfinding/LeePathfinder.h"
#include "entities/pathfinding/LeePathfinder3D.h"

#include <vector>

namespace vm {

/// The entry through which creatures ask for routes and roaming goals. The asynchronous requests search on
/// the low-priority worker and answer on the main thread, always later than the call, each exactly once
/// (none at all while the workers are stopped or after the context's owner has gone).
class Pathfinder {
  public:
    static std::vector<Vector3i> GetPath(const World& world, const PathfindingSettings& settings) {
        return LeePathfinder::GetPath(world, settings);
    }
    static void GetPathAsync(const PathContext& context, const PathfindingSettings& settings,
                             PathFinishedHandler onCalcPathFinished);
    /// A route to a dry goal that the request picks within 7 columns of `Start`; `End` is not read.
    static void CreatePathAsync(const PathContext& context, const PathfindingSettings& settings,
                                PathCreatedHandler onPathCreated);
    /// The same with a water goal.
    static void CreateWaterPathAsync(const PathContext& context, const PathfindingSettings& settings,
                                     PathCreatedHandler onPathCreated);
    /// A standing place near `origin`, chosen at once; `origin` itself when none is found.
    static Vector3i GetRandomNearTarget(const World& world, RandomManager& random, const Vector3i& origin);
    /// A water cell near `origin`, chosen at once; `origin` itself when none is found.
    static Vector3i GetRandomNearFishTarget(const World& world, RandomManager& random,
                                            const Vector3i& origin);

    static std::vector<Vector3i> GetWaterDirections(const World& world, const PathfindingSettings& settings,
                                                    const Borders& borders) {
        return LeePathfinder::GetWaterDirections(world, settings, borders);
    }
};

/// The same requests through the volumetric search, for routes that may pass under or over themselves.
/// Answers as `Pathfinder`'s do: on the main thread, later than the call, each exactly once.
class Pathfinder3D {
  public:
    static std::vector<Vector3i> GetPath(const World& world, const PathfindingSettings& settings) {
        return LeePathfinder3D::GetPath(world, settings);
    }
    static void GetPathAsync(const PathContext& context, const PathfindingSettings& settings,
                             PathFinishedHandler onCalcPathFinished);
    /// A route to a dry goal that the request picks within 7 columns of `Start`; `End` is not read.
    static void CreatePathAsync(const PathContext& context, const PathfindingSettings& settings,
                                PathCreated3DHandler onPathCreatedd);
};

}  // namespace vm
