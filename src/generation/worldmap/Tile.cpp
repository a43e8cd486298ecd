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
    SetRiverPath(river);
    HeightType = HeightType::River;
    Collidable = false;
}

MapData::MapData() : _data(256 * 256, 0.0f) {}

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
            At(x, y).x = x;
            At(x, y).y = y;
        }
}

void TileGrid::UpdateBitmasks() {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = At(x, y);
            if (!t.Collidable) {
                t.Bitmask = 0;
                continue;
            }
            int mask = 0;
            if (GetTop(t).HeightType == t.HeightType) mask += 1;
            if (GetRight(t).HeightType == t.HeightType) mask += 2;
            if (GetBottom(t).HeightType == t.HeightType) mask += 4;
            if (GetLeft(t).HeightType == t.HeightType) mask += 8;
            t.Bitmask = mask;
        }
}

SDirection TileGrid::GetLowestNeighbor(const Tile& t) {
    const float l = GetLeft(t).HeightValue, r = GetRight(t).HeightValue, top = GetTop(t).HeightValue,
                b = GetBottom(t).HeightValue;
    if (l < b && l < r && l < top) return SDirection::Left;
    if (r < b && r < l && r < top) return SDirection::Right;
    if (top < l && top < r && top < b) return SDirection::Top;
    return SDirection::Bottom;
}

int TileGrid::GetRiverNeighborCount(const Tile& t, const River* river) {
    int count = 0;
    for (const Tile* n : {&GetLeft(t), &GetRight(t), &GetTop(t), &GetBottom(t)})
        if (n->HasRiver(river)) ++count;
    return count;
}

void Tile::DigRiver(River* river, int size, TileGrid& grid) {
    SetRiverTile(river);
    RiverSize = size;
    auto dig = [&](int dx, int dy) {
        if (dx == 0 && dy == 0) return;
        grid.Wrapped(x + dx, y + dy).SetRiverTile(river);
    };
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
