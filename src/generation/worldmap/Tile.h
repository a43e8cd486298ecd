#pragma once
#include <cstdint>
#include <vector>

namespace vm::gen {

/// Height class of a world map tile; 0 is a tile nothing has classified yet.
enum class HeightType : int32_t {
    Unset = 0,
    DeepWater = 1,
    ShallowWater = 2,
    Shore = 3,
    Sand = 4,
    Grass = 5,
    Forest = 6,
    Rock = 7,
    Snow = 8,
    River = 9
};
enum class HeatType : int32_t { Coldest = 0, Colder = 1, Cold = 2, Warm = 3, Warmer = 4, Warmest = 5 };
enum class MoistureType : int32_t { Dryest = 0, Dryer = 1, Dry = 2, Wet = 3, Wetter = 4, Wettest = 5 };
enum class SDirection : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct River;

/// One tile of the 256 x 256 world map: the coarse landscape of 8 x 8 block columns.
/// Written by the one thread that loads or generates the map, read by population afterwards.
struct Tile {
    HeightType heightType = HeightType::Unset;
    HeatType heatType = HeatType::Coldest;
    MoistureType moistureType = MoistureType::Dryest;
    int32_t biomeType = 0;
    float heightValue = 0;
    float heatValue = 0;
    float moistureValue = 0;
    float waterHeightValue = 0;
    int32_t x = 0, y = 0;
    int32_t bitmask = 0;
    int32_t biomeBitmask = 0;
    bool collidable = false;
    bool floodFilled = false;
    bool heightUpdated = false;
    int32_t villagePositionX = -1, villagePositionZ = -1;
    int32_t villagePatternIndex = -1;
    int32_t villageId = -1;
    int32_t riverSize = 0;
    /// Rivers whose path crosses this land tile (map generation only).
    std::vector<River*> rivers;

    bool IsWater() const {
        return heightType == HeightType::DeepWater || heightType == HeightType::ShallowWater ||
               heightType == HeightType::River;
    }
    bool HasRiver(const River* river) const;
    void SetRiverPath(River* river);
    void SetRiverTile(River* river);
};

struct River {
    explicit River(int32_t id) : id(id) {}
    int32_t length = 0;
    std::vector<Tile*> tiles;
    int32_t id;
    int32_t intersections = 0;
    float turnCount = 0;
    SDirection currentDirection = SDirection::Left;

    void AddTile(Tile* tile) {
        tile->SetRiverPath(this);
        tiles.push_back(tile);
    }
};

/// A 256 x 256 float field with running extremes, used while a map is computed.
class MapData {
  public:
    MapData();
    float Get(int x, int y) const { return _data[x * 256 + y]; }
    void Set(int x, int y, float value);
    void Increase(int x, int y, float amount);
    void Normalize();
    float Min = 3.4028235e38f;
    float Max = -3.4028235e38f;

  private:
    void Widen(float v) {
        if (v < Min) Min = v;
        if (v > Max) Max = v;
    }
    std::vector<float> _data;
};

constexpr int kMapSize = 256;

/// The world map grid, tile [x, y] at index x * 256 + y; wraps on both axes.
class TileGrid {
  public:
    TileGrid();
    Tile& At(int x, int y) { return _tiles[static_cast<size_t>(x) * 256 + y]; }
    const Tile& At(int x, int y) const { return _tiles[static_cast<size_t>(x) * 256 + y]; }
    Tile& Wrapped(int x, int y) { return At(x & 255, y & 255); }
    Tile& Left(const Tile& t) { return Wrapped(t.x - 1, t.y); }
    Tile& Right(const Tile& t) { return Wrapped(t.x + 1, t.y); }
    Tile& Top(const Tile& t) { return Wrapped(t.x, t.y - 1); }
    Tile& Bottom(const Tile& t) { return Wrapped(t.x, t.y + 1); }
    void UpdateBitmasks();
    SDirection LowestNeighbor(const Tile& t);

  private:
    std::vector<Tile> _tiles;
};

}  // namespace vm::gen
