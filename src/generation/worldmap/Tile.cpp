#include "generation/worldmap/Tile.h"

#include <algorithm>

namespace vm::gen {

bool Tile::HasRiver(const River* river) const {
    return std::find(rivers.begin(), rivers.end(), river) != rivers.end();
}

void Tile::SetRiverPath(River* river) {
    if (collidable && !HasRiver(river)) rivers.push_back(river);
}

void Tile::SetRiverTile(River* river) {
    SetRiverPath(river);
    heightType = HeightType::River;
    collidable = false;
}

MapData::MapData() : _data(256 * 256, 0.0f) {}

void MapData::Set(int x, int y, float value) {
    _data[x * 256 + y] = value;
    Widen(value);
}

void MapData::Increase(int x, int y, float amount) {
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
            if (!t.collidable) {
                t.bitmask = 0;
                continue;
            }
            int mask = 0;
            if (Top(t).heightType == t.heightType) mask += 1;
            if (Right(t).heightType == t.heightType) mask += 2;
            if (Bottom(t).heightType == t.heightType) mask += 4;
            if (Left(t).heightType == t.heightType) mask += 8;
            t.bitmask = mask;
        }
}

SDirection TileGrid::LowestNeighbor(const Tile& t) {
    const float l = Left(t).heightValue, r = Right(t).heightValue, top = Top(t).heightValue,
                b = Bottom(t).heightValue;
    if (l < b && l < r && l < top) return SDirection::Left;
    if (r < b && r < l && r < top) return SDirection::Right;
    if (top < l && top < r && top < b) return SDirection::Top;
    return SDirection::Bottom;
}

}  // namespace vm::gen
