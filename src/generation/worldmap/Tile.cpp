/*
 * Builds and links the world map grid, scales the float fields used with it and carves rivers into
 * its tiles. A new grid gives each tile its position; `UpdateNeighbors` turns the positions into
 * links, which the bitmasks and the neighbour queries then follow. Bitmasks compare height
 * classes, so they show the classes as they stood at the last update and do not follow later
 * digging.
 */
#include "generation/worldmap/Tile.h"

#include <algorithm>
#include <cstdlib>

namespace vm::gen {

bool Tile::HasRiver(const River* river) const {
    return std::find(Rivers.begin(), Rivers.end(), river) != Rivers.end();
}

void Tile::SetRiverPath(River* river) {
    if (Collidable && !HasRiver(river)) Rivers.push_back(river);
}

void Tile::SetRiverTile(River* river) {
    // The river is listed first, while the tile still counts as land: `SetRiverPath` ignores a
    // tile that is not `Collidable`. A tile already dug for one river therefore does not list a
    // second one.
    SetRiverPath(river);
    HeightType = HeightType::River;
    Collidable = false;
}

MapData::MapData() : _data(256 * 256, 0.0f) {}

MapData::MapData(int width, int height) : _data(static_cast<size_t>(width) * height, 0.0f) {}

void MapData::SetData(int x, int y, float value) {
    _data[x * 256 + y] = value;
    Widen(value);
}

void MapData::IncreaseData(int x, int y, float amount) {
    float& v = _data[x * 256 + y];
    v += amount;
    Widen(v);
}

void MapData::Normalize() {
    // The old extremes are copied before the reset, because `Widen` rebuilds them from the scaled
    // values in the same pass. With extremes -2 and 6, a value of 0 becomes (0 + 2) / 8 = 0.25.
    const float m = Min, range = Max - Min;
    Min = 3.4028235e38f;
    Max = -3.4028235e38f;
    for (float& v : _data) {
        v = (v - m) / range;
        Widen(v);
    }
}

TileGrid::TileGrid() : _tiles(256 * 256) {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            At(x, y).X = x;
            At(x, y).Y = y;
        }
}

void TileGrid::UpdateNeighbors() {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = At(x, y);
            t.Top = &GetTop(t);
            t.Bottom = &GetBottom(t);
            t.Left = &GetLeft(t);
            t.Right = &GetRight(t);
        }
}

void TileGrid::UpdateBitmasks() {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) At(x, y).UpdateBitmask();
}

void Tile::UpdateBitmask() {
    if (!Collidable) {
        Bitmask = 0;
        return;
    }
    // Land of the same class above and to the left gives 1 + 8 = 9.
    int mask = 0;
    if (Top && Top->HeightType == HeightType) mask += 1;
    if (Right && Right->HeightType == HeightType) mask += 2;
    if (Bottom && Bottom->HeightType == HeightType) mask += 4;
    if (Left && Left->HeightType == HeightType) mask += 8;
    Bitmask = mask;
}

SDirection Tile::GetLowestNeighbor(const SphericalGenerator*) const {
    constexpr float kMissing = 2147483648.0f;
    const float l = Left ? Left->HeightValue : kMissing, r = Right ? Right->HeightValue : kMissing,
                top = Top ? Top->HeightValue : kMissing, b = Bottom ? Bottom->HeightValue : kMissing;
    if (l < b && l < r && l < top) return SDirection::Left;
    if (r < b && r < l && r < top) return SDirection::Right;
    if (top < l && top < r && top < b) return SDirection::Top;
    return SDirection::Bottom;
}

int Tile::GetRiverNeighborCount(const River* river) const {
    int count = 0;
    for (const Tile* n : {Left, Right, Top, Bottom})
        if (n && !n->Rivers.empty() && n->HasRiver(river)) ++count;
    return count;
}

void Tile::DigRiver(River* river, int size, TileGrid& grid) {
    SetRiverTile(river);
    RiverSize = size;
    auto dig = [&](int dx, int dy) {
        if (dx == 0 && dy == 0) return;
        grid.Wrapped(X + dx, Y + dy).SetRiverTile(river);
    };
    // Counting the tile itself, class 1 makes a 2 x 2 block, class 2 a 3 x 3 block, class 3 a 4 x
    // 4 block less three corners (13 tiles) and class 4 covers 21 tiles. `RiverSize` is set on the
    // centre tile alone.
    switch (size) {
        case 1:
            dig(0, 1), dig(1, 1), dig(1, 0);
            break;
        case 2:
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) dig(dx, dy);
            break;
        case 3:
            for (int dx = -1; dx <= 2; ++dx)
                for (int dy = -1; dy <= 2; ++dy)
                    if (!((dx == -1 && dy == 2) || (dx == 2 && dy == -1) || (dx == 2 && dy == 2)))
                        dig(dx, dy);
            break;
        case 4:
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (std::abs(dx) != 2 || std::abs(dy) != 2) dig(dx, dy);
            break;
        default:
            break;
    }
}

}  // namespace vm::gen
