#pragma once

#include <vector>

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"

namespace vm {

class World;

/// A square of columns, inclusive on both ends, that a search may not leave.
struct Borders {
    Vector2i Min;
    Vector2i Max;
};

/// What a search asks of the body it moves: its start cell and size in cells.
struct PathfindingSettings {
    Vector3i Start;
    int Height = 1;
    int Width = 1;
    int StepUp = 0;
};

/// Wave-front searches over the cells of the world. Stateless; each call runs on the caller's thread and
/// reads cells by world position without a lock (cells are atomics).
class LeePathfinder {
  public:
    /// The cells next to `settings.Start` that begin the shortest ways, inside `borders`, to the nearest
    /// places where liquid poured at the start would come to rest lower than the start. Each is given at
    /// the height the liquid stands in that column; no repeats; empty when nothing lower is reachable.
    static std::vector<Vector3i> GetWaterDirections(const World& world, const PathfindingSettings& settings,
                                                    const Borders& borders);
};

/// The public entry of the searches.
class Pathfinder {
  public:
    static std::vector<Vector3i> GetWaterDirections(const World& world, const PathfindingSettings& settings,
                                                    const Borders& borders) {
        return LeePathfinder::GetWaterDirections(world, settings, borders);
    }
};

}  // namespace vm
