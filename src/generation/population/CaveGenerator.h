#pragma once
#include <array>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"
#include "gameplay/items/Item.h"

namespace vm {
class RandomManager;
}

namespace vm::gen {

class BiomeGeneratorManager;
class PopulationChunk;

/// Caves dug by worms: chains of points that start under one column and wander in straight legs whose
/// direction, length and thickness come from the cave noise layer. Worms are made once per origin column
/// and kept while the world is open (both worlds share them); each chunk carves the points whose centre
/// it holds. The cache has its own lock; everything else runs under the population lock.
class CaveGenerator {
  public:
    explicit CaveGenerator(BiomeGeneratorManager& manager);

    enum class BrushType : int32_t { Regular = 0, Rift = 1 };
    struct Point {
        Vector3i world;
        Vector2i chunk;  // the chunk column (block units) that holds the point
        int radius;
        bool spawner, mushroom, chest;
        BrushType brush = BrushType::Regular;
    };
    struct Worm {
        Vector2i origin;
        Vector3i start;
        int length = 0;
        std::vector<Vector2i> chunks;
        std::vector<Point> points;
    };

    /// A leg's step along each axis from its three angles, scaled so that the largest is 1; not valid
    /// (and the worm ends there) when that scale vanishes or a step is not finite or beyond 64.
    struct Direction3 {
        float x, y, z;
        bool valid;
    };
    static Direction3 GetLegDirection(float a, float b, float c, bool rift);

    /// Makes sure every column within three chunks has its worm, if it has one.
    void FillWorms(const PopulationChunk& chunk);
    /// Carves every cached worm point that lies in the chunk, then the worms' mushrooms.
    void DigCaves(PopulationChunk& chunk);

    /// The worm of an origin column with a start offset and absolute start height.
    Worm CreateRegularWorm(Vector2i origin, Vector3i start) const;
    /// A level worm of tall, narrow boxes (a rift); no chunk asks for one yet.
    Worm CreateRiftWorm(Vector2i origin, Vector3i start) const;
    size_t CachedWorms() const;

    // A cave's furniture: the cells of a brush of radius 3, 4 or 5 (relative to its mask) where a
    // worm's spawner, chest and two mushrooms stand on the cave floor. Another radius throws.
    static Vector3i GetSpawnerCoords(int radius);
    static Vector3i GetChestCoords(int radius);
    static std::array<Vector3i, 2> GetMushroomCoords(int radius);
    /// The creature of a new cave spawner: a skeleton, spider or zombie.
    static EntityId GetMobToSpawn(RandomManager& random);
    /// The chest cell lowered onto the first collider within five cells below (chunk-local).
    static Vector3i GetCorrectedPos(const PopulationChunk& chunk, Vector3i local);
    /// A chest faces its first air side, in the order x + 1, x - 1, z - 1, z + 1; else South.
    static Direction GetChestDirection(const PopulationChunk& chunk, Vector3i local);
    /// Ten draws from the loot table, each kept one time in three, and diamonds when any was kept.
    static std::vector<ItemPtr> GetCeneratedChestItems(RandomManager& random);

    /// The cells a point carves, relative to the point moved by `offset`.
    struct Brush {
        Vector3i offset;
        int size;
        std::vector<Vector3i> cells;  // the true entries, in mask order
    };
    /// The built brush of a type and radius (rifts 1 to 3, regular 3 to 5); another pair is logged
    /// and throws.
    const Brush& GetBrush(BrushType type, int radius) const;

  private:
    static Brush RegularBrush(int radius);
    static Brush RiftBrush(int radius);
    Worm CreateWorm(Vector2i origin, Vector3i start, bool rift) const;
    void DrawPoint(PopulationChunk& chunk, const Point& point);
    void PlaceMushrooms(PopulationChunk& chunk, const Worm& worm);
    static void PlaceSpawner(PopulationChunk& chunk, const Point& point, Vector3i offset);
    static void PlaceChest(PopulationChunk& chunk, const Point& point, Vector3i offset);

    BiomeGeneratorManager& _manager;
    std::array<Brush, 3> _brushes, _rifts;
    mutable std::mutex _lock;
    std::vector<Worm> _worms;
    std::unordered_map<Vector2i, int> _byOrigin;              // -1: the column has no worm
    std::unordered_map<Vector2i, std::vector<int>> _byChunk;  // worms through a chunk, in cache order
};

}  // namespace vm::gen
