/*
 * Answers placement questions about a column: dry spots, water depth, random water nearby, and
 * which biome a restored chunk belongs to. The random searches draw offsets around a start, drop
 * those outside the distance ring and stop after 11 attempts. Water depth is built on the stored
 * column height, with the first cell above it taken as the bottom of the water. Restoring a biome
 * goes through the bounds-checked lookup of the world at the end.
 */
#include <algorithm>

#include "core/RandomManager.h"
#include "generation/WorldGeneration.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "physics/bounds/Boundaries.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm {

namespace {

constexpr uint8_t kWater = static_cast<uint8_t>(ItemId::Flowing_Water);

float Length(int dx, int dz) {
    return Vector2i(dx, dz).magnitude();
}

}  // namespace

// Water is judged here by the terrain noise, not by the stored blocks; without a generator, each
// position inside the column passes.
bool Chunk::Check(const Vector2i& pos) const {
    if (pos == Vector2i::Undefined) return false;
    const Vector2i o = Origin();
    if (pos.x < o.x || pos.x > o.x + 15 || pos.z < o.z || pos.z > o.z + 15) return false;
    gen::WorldGeneration* generation = _world.Generation();
    return generation == nullptr || !generation->Noise().Terrain().IsWater(pos);
}

// On failure `newPos` holds the last offset tried, not `pos`, so callers must test the result
// before using it. A position outside this column is accepted as soon as a neighbour chunk is
// found for it, with no water test.
bool Chunk::GetNearRandomPosition(const Vector2i& pos, float maxDist, float minDist, Vector2i& newPos,
                                  RandomManager& random) const {
    newPos = pos;
    const int m = static_cast<int>(maxDist);
    for (int attempt = 0; attempt < 11; ++attempt) {
        const int dx = random.Next(-m, m + 1);
        const int dz = random.Next(-m, m + 1);
        newPos = {pos.x + dx, pos.z + dz};
        const float distance = Length(dx, dz);
        if (distance < minDist || distance > maxDist) continue;
        if (Check(newPos) || GetNeighbourChunk(newPos) != nullptr) return true;
    }
    return false;
}

bool Chunk::FindPositionWithoutWater(Vector3i& pos, RandomManager& random) const {
    const Vector2i o = Origin();
    Vector2i p;
    if (!GetNearRandomPosition({o.x + 8, o.z + 8}, 8, 2, p, random)) return false;
    // An offset of 8 from the centre lands on o + 16, one block past the column; clamping brings
    // it back to o + 15, so the local indices below stay within 0 to 15.
    p = {std::clamp(p.x, o.x, o.x + 15), std::clamp(p.z, o.z, o.z + 15)};
    pos = {p.x, GetHeight(p.x - o.x, p.z - o.z) + 1, p.z};
    // `pos` has been written by now even when the cell turns out to be water and the result is
    // false.
    return GetKindId(p.x - o.x, pos.y, p.z - o.z) != kWater;
}

int Chunk::GetBotWaterY(const Vector2i& pos) const {
    const Vector2i o = Origin();
    return GetHeight((pos.x - o.x) & 15, (pos.z - o.z) & 15) + 1;
}

int Chunk::GetTopWaterY(const Vector2i& pos) const {
    const Vector2i o = Origin();
    const int x = (pos.x - o.x) & 15;
    const int z = (pos.z - o.z) & 15;
    // The scan starts one above the bottom cell. With height 60 and water at 61 to 63 it runs from
    // 62, stops at 64 and returns 63; with no water from 62 up it returns 61, the bottom itself.
    int y = GetBotWaterY(pos) + 1;
    while (GetKindId(x, y, z) == kWater) ++y;  // above the column reads as void, which ends the run
    return y - 1;
}

bool Chunk::GetRandomWaterNearPosition(const Vector3i& pos, float maxDist, float minDist, Vector3i& newPos,
                                       RandomManager& random) const {
    newPos = pos;
    const Vector2i o = Origin();
    const int m = static_cast<int>(maxDist);
    for (int attempt = 0; attempt < 11; ++attempt) {
        const int dx = random.Next(-m, m + 1);
        const int dz = random.Next(-m, m + 1);
        const Vector2i q{pos.x + dx, pos.z + dz};
        const Chunk* c = GetNeighbourChunk(q);
        // A missing chunk ends the whole search, rather than costing one attempt.
        if (c == nullptr) return false;
        if (16 * (q.x - o.x) + (q.z - o.z) > 255) return false;
        const int bottom = c->GetBotWaterY(q);
        const int top = c->GetTopWaterY(q);
        // Keeps the draw from going below the water's bottom: with pos.y 62 and bottom 61, 59 is
        // too low, so the lowest offset is -1 instead of -3.
        const int down = pos.y - 3 < bottom ? bottom - pos.y : -3;
        const int up = top < pos.y ? 0 : (top - pos.y < bottom ? top - pos.y : 3);
        if (up + 1 < down) return false;
        const int dy = random.Next(down, up + 1);
        newPos = {q.x, pos.y + dy, q.z};
        const Vector2i co = c->Origin();
        const bool inside = newPos.x - co.x >= 0 && newPos.x - co.x <= 15 && newPos.y >= 0 &&
                            newPos.y <= 127 && newPos.z - co.z >= 0 && newPos.z - co.z <= 15;
        if (Length(dx, dz) >= minDist && !(pos == Vector3i::Undefined) && inside &&
            ChunkCell::KindId(_world.GetBlock(newPos).ToWord()) == kWater) {
            return true;
        }
    }
    return false;
}

Recti Chunk::GetBoundaries() const {
    const Vector2i o = Origin();
    return {o.x, o.z, SIZE_X, SIZE_Z};
}

std::vector<RectBoundaries> Chunk::GetSameBiomeNeigborsRectBoundaries() const {
    std::vector<RectBoundaries> result{RectBoundaries(GetBoundaries())};
    const gen::Biome* biome = Biome();
    for (const Chunk* neighbour : GetNeighbors())
        if (neighbour->Biome() == biome) result.emplace_back(neighbour->GetBoundaries());
    return result;
}

// A majority vote over the 256 stored column biomes. The strict comparison keeps the earlier
// candidate on a tie: at 128 columns each, the biome of column (0, 0) stays.
void Chunk::ChooseRestoredBiome() {
    std::array<int, 256> counts{};
    for (int i = 0; i < COLUMNS_COUNT; ++i) ++counts[GetBiome(i >> 4, i & 15)];
    int best = GetBiome(0, 0);
    for (int i = 1; i < COLUMNS_COUNT; ++i) {
        const uint8_t id = GetBiome(i >> 4, i & 15);
        if (counts[id] > counts[best]) best = id;
    }
    SetBiome(_world.GetBiome(best, static_cast<int>(gen::SubBiomeId::Default)));
    SetIsBiomeInited(true);
}

const gen::Biome* World::GetBiome(int biomeId, int subBiomeId) const {
    gen::WorldGeneration* generation = Generation();
    // A damaged store may hold any byte as a biome id.
    if (generation == nullptr || biomeId < 0 || biomeId >= gen::kBiomeIdCount || subBiomeId < 0 ||
        subBiomeId >= gen::kSubBiomeIdCount)
        return nullptr;
    // The casts are valid only after the range checks above, which turn an out-of-range id into
    // null.
    return &generation->Biomes().GetBiome(static_cast<gen::BiomeId>(biomeId),
                                          static_cast<gen::SubBiomeId>(subBiomeId));
}

}  // namespace vm
