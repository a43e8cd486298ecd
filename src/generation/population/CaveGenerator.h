#pragma once
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"
#include "gameplay/items/Item.h"
#include "world/BlockHelper.h"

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
    /// The kind and radius of the brush a point carves with.
    struct BrushInfo {
        CaveGenerator::BrushType BrushType = CaveGenerator::BrushType::Regular;
        int32_t Radius = 0;
    };
    /// One point of a worm: where it lies (its world cell, the column holding it and its place there),
    /// its brush and the furniture it carries.
    struct PointInfo {
        WorldPositionInfo PositionInfo;
        CaveGenerator::BrushInfo BrushInfo;
        bool IsSpawner = false;
        bool IsMushroom = false;
        bool IsChest = false;
    };
    struct Worm {
        Vector2i Chunk;  // the origin column (block units), its key in the cache
        Vector3i Start;
        int32_t Length = 0;
        std::vector<Vector2i> Chunks;  // every column holding one of its points, in order of first appearance
        std::vector<PointInfo> Points;
    };

    /// A leg's step along each axis from its three angles, scaled so that the largest is 1; not valid
    /// (and the worm ends there) when that scale vanishes or a step is not finite or beyond 64.
    struct Direction3 {
        float x, y, z;
        bool valid;
    };
    static Direction3 GetLegDirection(float a, float b, float c, bool rift);

    /// The caves of a chunk being populated: its neighbourhood's worms made, then carved into it.
    void GenerateCave(PopulationChunk& chunk);
    /// Makes sure every column within three chunks has its worm, if it has one.
    void FillWorms(const PopulationChunk& chunk);
    /// Carves every cached worm point that lies in the chunk, then the worms' mushrooms.
    void DigCaves(PopulationChunk& chunk);
    /// Below this cave chance a column starts a worm.
    float GetCaveChanceInChunk(const PopulationChunk& chunk) const;

    /// The worm of an origin column (block units) with a start offset and absolute start height.
    Worm CreateWorm(Vector2i chunkWorldPos, Vector3i startPosition) const;
    Worm CreateRegularWorm(Vector2i chunkWorldPos, Vector3i startPosition) const;
    /// A level worm of tall, narrow boxes (a rift); no chunk asks for one yet.
    Worm CreateRiftWorm(Vector2i chunkWorldPos, Vector3i startPosition) const;
    /// Appends a point at `position` (x and z relative to the origin column) to the worm, and its
    /// column to the worm's columns.
    static void CreateWormPoint(Worm& worm, Vector2i chunkWorldPos, BrushType brushType, int radius,
                                Vector3i position, bool spawner, bool mushroom, bool chest);
    size_t CachedWorms() const;

    // A cave's furniture: the cells of a brush of radius 3, 4 or 5 (relative to its mask) where a
    // worm's spawner, chest and two mushrooms stand on the cave floor. Another radius throws.
    static Vector3i GetSpawnerCoords(int radius);
    static Vector3i GetChestCoords(int radius);
    static std::array<Vector3i, 2> GetMushroomCoords(int radius);
    /// No block is a cave mushroom by its id alone.
    static bool IsMushroom(ItemId itemId);
    /// The creature of a new cave spawner: a skeleton, spider or zombie.
    static EntityId GetMobToSpawn(RandomManager& random);
    /// The chest cell lowered onto the first collider within five cells below (chunk-local).
    static Vector3i GetCorrectedPos(const PopulationChunk& chunk, Vector3i local);
    /// A chest faces its first air side, in the order x + 1, x - 1, z - 1, z + 1; else South.
    static Direction GetChestDirection(const PopulationChunk& chunk, Vector3i local);
    /// Ten draws from the loot table, each kept one time in three, and diamonds when any was kept.
    static std::vector<ItemPtr> GetCeneratedChestItems(RandomManager& random);

    /// The cells a point carves, relative to the point moved by `Offset`.
    struct Brush {
        Vector3i Offset;
        int size;
        std::vector<Vector3i> Points;  // the true entries of the mask, in mask order
    };
    static Brush FillBrush(BrushType brushType, int radius);
    static Brush FillRegularBrush(int radius);
    static Brush FillRiftBrush(int radius);
    /// The built brush of a type and radius (rifts 1 to 3, regular 3 to 5); another pair is logged
    /// and throws.
    const Brush& GetBrush(BrushInfo brushInfo) const;
    const Brush& GetBrush(BrushType type, int radius) const { return GetBrush(BrushInfo{type, radius}); }

    /// Carves one point, at `position` in the chunk, with `brush`, then places its spawner and chest.
    void DrawWorm(PopulationChunk& chunk, const Brush& brush, int radius, Vector3i position, bool spawner,
                  Vector3i wpos, bool chest, const Worm& worm);

    /// A worm in the log, for finding one by eye.
    static void PrintWorm(const Worm& worm);
    static void PrintWorm(const Worm& worm, Vector3i startPos, Vector2i chunkWorldPos);
    /// "[x, y, z, radius]" of a point's world cell and brush radius.
    static std::string PointToString(const PointInfo& point);

  private:
    Worm BuildWorm(Vector2i origin, Vector3i start, bool rift) const;
    void PlaceMushrooms(PopulationChunk& chunk, const Worm& worm);
    static void PlaceSpawner(PopulationChunk& chunk, int radius, Vector3i base);
    static void PlaceChest(PopulationChunk& chunk, int radius, Vector3i base);

    // The furniture cells of the regular brushes of radius 3, 4 and 5.
    static constexpr Vector3i _spawnerCoords3{2, 2, 1};
    static constexpr Vector3i _spawnerCoords4{4, 2, 3};
    static constexpr Vector3i _spawnerCoords5{2, 3, 3};
    static constexpr Vector3i _chestCoords3{3, 2, 5};
    static constexpr Vector3i _chestCoords4{4, 2, 5};
    static constexpr Vector3i _chestCoords5{2, 3, 7};
    static constexpr std::array<Vector3i, 2> _mushroomCoords3{{{3, 2, 1}, {2, 2, 5}}};
    static constexpr std::array<Vector3i, 2> _mushroomCoords4{{{2, 3, 1}, {2, 3, 7}}};
    static constexpr std::array<Vector3i, 2> _mushroomCoords5{{{2, 4, 1}, {2, 4, 9}}};
    /// What a cave chest may hold; the cake and the gold ingots are listed twice and drawn twice as often.
    static const std::array<ItemId, 54> _chestLoot;

    BiomeGeneratorManager& _manager;
    Brush _brushRegular3, _brushRegular4, _brushRegular5;
    Brush _brushRift1, _brushRift2, _brushRift3;
    mutable std::mutex _lock;
    std::vector<Worm> _worms;
    std::unordered_map<Vector2i, int> _byOrigin;              // -1: the column has no worm
    std::unordered_map<Vector2i, std::vector<int>> _byChunk;  // worms through a chunk, in cache order
};

}  // namespace vm::gen
