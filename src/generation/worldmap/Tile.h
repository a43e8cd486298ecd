#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Vector2i.h"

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
class TileGrid;
class SphericalGenerator;

/// One tile of the 256 x 256 world map: the coarse landscape of 8 x 8 block columns.
/// Written by the one thread that loads or generates the map, read by population afterwards.
struct Tile {
    gen::HeightType HeightType = HeightType::Unset;
    gen::HeatType HeatType = HeatType::Coldest;
    gen::MoistureType MoistureType = MoistureType::Dryest;
    int32_t BiomeType = 0;
    float HeightValue = 0;
    float HeatValue = 0;
    float MoistureValue = 0;
    float WaterHeightValue = 0;
    /// The tile's own grid position; `Y` runs along the world's z axis.
    int32_t X = 0, Y = 0;
    int32_t Bitmask = 0;
    int32_t BiomeBitmask = 0;
    /// Neighbour links, null until `SphericalGenerator::UpdateNeighbors`; only a generated map is linked.
    Tile* Left = nullptr;
    Tile* Right = nullptr;
    Tile* Top = nullptr;
    Tile* Bottom = nullptr;
    bool Collidable = false;
    bool FloodFilled = false;
    bool HeightUpdated = false;
    /// The village pattern cell the tile lies in; (-1, -1) without a village.
    Vector2i PositionInVillage{-1, -1};
    int32_t VillagePatternIndex = -1;
    int32_t VillageId = -1;
    int32_t RiverSize = 0;
    /// Rivers whose path crosses this land tile (map generation only).
    std::vector<River*> Rivers;

    bool IsWater() const {
        return HeightType == HeightType::DeepWater || HeightType == HeightType::ShallowWater ||
               HeightType == HeightType::River;
    }
    bool HasRiver(const River* river) const;
    void SetRiverPath(River* river);
    void SetRiverTile(River* river);
    /// How many of the linked neighbours list the river (null links skipped).
    int GetRiverNeighborCount(const River* river) const;
    /// The direction of the lowest linked neighbour, a missing link counting as 2^31; any tie ends
    /// in `Bottom`. The generator is not consulted.
    SDirection GetLowestNeighbor(const SphericalGenerator* generator = nullptr) const;
    /// Which linked neighbours share the tile's height class: 1 top, 2 right, 4 bottom, 8 left;
    /// 0 for a tile that is not land.
    void UpdateBitmask();
    /// Makes the tile a river tile of the given width class and digs the tiles around it
    /// (through the grid's wrapped neighbours): none for 0, up to a 5 x 5 square less its corners for 4.
    void DigRiver(River* river, int size, TileGrid& grid);
};

/// A 4-connected group of land or of water tiles, across the map's wrapped edges.
enum class TileGroupType : int32_t { Water = 0, Land = 1 };
struct TileGroup {
    TileGroupType Type = TileGroupType::Water;
    std::vector<Tile*> Tiles;
};

struct River {
    explicit River(int32_t id) : Id(id) {}
    /// Path tiles, set when the river is dug.
    int32_t Length = 0;
    /// The path from the source to the last tile before water.
    std::vector<Tile*> Tiles;
    int32_t Id;
    int32_t Intersections = 0;
    float TurnCount = 0;
    SDirection CurrentDirection = SDirection::Left;

    void AddTile(Tile* tile) {
        tile->SetRiverPath(this);
        Tiles.push_back(tile);
    }
};

/// Rivers that share tiles; may hold one river twice.
struct RiverGroup {
    std::vector<River*> Rivers;
};

/// A 256 x 256 float field with running extremes, used while a map is computed.
class MapData {
  public:
    MapData();
    /// A zeroed grid; the map is always 256 x 256.
    MapData(int width, int height);
    float GetData(int x, int y) const { return _data[x * 256 + y]; }
    void SetData(int x, int y, float value);
    void IncreaseData(int x, int y, float amount);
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
    // Tiles link to each other by address: a grid may be moved (its tiles stay where they are), never
    // copied.
    TileGrid(const TileGrid&) = delete;
    TileGrid& operator=(const TileGrid&) = delete;
    TileGrid(TileGrid&&) = default;
    TileGrid& operator=(TileGrid&&) = default;
    Tile& At(int x, int y) { return _tiles[static_cast<size_t>(x) * 256 + y]; }
    const Tile& At(int x, int y) const { return _tiles[static_cast<size_t>(x) * 256 + y]; }
    Tile& Wrapped(int x, int y) { return At(x & 255, y & 255); }
    Tile& GetLeft(const Tile& t) { return Wrapped(t.X - 1, t.Y); }
    Tile& GetRight(const Tile& t) { return Wrapped(t.X + 1, t.Y); }
    Tile& GetTop(const Tile& t) { return Wrapped(t.X, t.Y - 1); }
    Tile& GetBottom(const Tile& t) { return Wrapped(t.X, t.Y + 1); }
    /// Links every tile to its four wrapped neighbours, x outer, y inner.
    void UpdateNeighbors();
    /// `Tile::UpdateBitmask` for every tile, x outer, y inner.
    void UpdateBitmasks();

  private:
    std::vector<Tile> _tiles;
};

}  // namespace vm::gen
