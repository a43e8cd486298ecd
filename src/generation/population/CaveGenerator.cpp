/*
 * Carves caves by digging along worms, paths of points that noise lays out from a start position
 * in a column. For each chunk the worms starting in it and in the columns around it are built once
 * and cached; then the points lying in the chunk are cut out with prebuilt brushes, and a spawner,
 * a chest and mushrooms are set where the points call for them. The worm list and its two lookup
 * maps are shared between chunks under one lock, while the cutting works on copies outside it.
 */
#include "generation/population/CaveGenerator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "blocks/BlockDatas.h"
#include "core/RandomManager.h"
#include "core/math/MathHelper.h"
#include "engine/base/Log.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/PopulationChunk.h"

namespace vm::gen {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTau = 6.2831855f;

// Cells that carving, lava and cave furniture never replace: bedrock, spawners and chests.
bool IsProtected(ItemId id) {
    return id == ItemId::Bedrock || id == ItemId::Monster_Spawner || id == ItemId::Chest;
}

using Direction3 = CaveGenerator::Direction3;

// The direction of a leg from three angles. A vanishing or non-finite divisor ends the worm.
Direction3 LegDirection(float a, float b, float c) {
    const float vx = std::cos(a) + std::cos(b);
    const float vy = std::sin(b) + std::sin(c);
    const float vz = std::sin(a) + std::cos(c);
    // The divisor is the largest signed component, so when it is positive the largest result is
    // exactly 1. Three angles of 0 give the sums (2, 0, 1), a divisor of 2 and the direction (1,
    // 0, 0.5).
    const float m = std::fmax(std::fmax(vx, vy), vz);
    Direction3 d{vx / m, vy / m, vz / m, false};
    // A divisor near 0 makes the quotients infinite, NaN or huge. The limit of 64 keeps what is
    // left small enough to be multiplied and rounded to whole steps.
    d.valid = std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && std::fabs(d.x) < 64 &&
              std::fabs(d.y) < 64 && std::fabs(d.z) < 64;
    return d;
}

// A rift stays level: its legs have no height.
Direction3 LevelDirection(float a, float b, float c) {
    const float vx = std::cos(a) + std::cos(b);
    const float vz = std::sin(a) + std::cos(c);
    // The 0 stands where the height would be. When both sums are negative the divisor is 0, the
    // quotients are not finite and the direction is invalid.
    const float m = std::fmax(std::fmax(vx, 0.0f), vz);
    Direction3 d{vx / m, 0.0f, vz / m, false};
    d.valid = std::isfinite(d.x) && std::isfinite(d.z) && std::fabs(d.x) < 64 && std::fabs(d.z) < 64;
    return d;
}

// Each axis is rounded on its own, so (1, 0.3, 0.6) becomes the step (1, 0, 1).
Vector3i RoundStep(float x, float y, float z) {
    return {MathHelper::RoundToInt(x), MathHelper::RoundToInt(y), MathHelper::RoundToInt(z)};
}

// Adds with wrap-around: signed overflow is undefined in C++, so the sum is taken unsigned, and
// 2147483647 + 1 gives -2147483648.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Maps the regular radii 3, 4 and 5 to the indices 0, 1 and 2 of the furniture tables; another
// radius throws before it can index outside them.
size_t RadiusIndex(int radius) {
    if (radius < 3 || radius > 5) throw std::out_of_range("radius");
    return static_cast<size_t>(radius - 3);
}

}  // namespace

// Drawn from by index, so an id that stands twice, as Gold_Ingot and Cake_Block do, comes up twice
// as often. The draw in GetCeneratedChestItems repeats the length 54 and has to change with it.
const std::array<ItemId, 54> CaveGenerator::_chestLoot = {ItemId::TNT,
                                                          ItemId::Torch,
                                                          ItemId::Bow,
                                                          ItemId::Flint_and_Steel,
                                                          ItemId::Shears,
                                                          ItemId::Gold_Ingot,
                                                          ItemId::Arrow,
                                                          ItemId::Bone,
                                                          ItemId::Cake_Block,
                                                          ItemId::Cake_Block,
                                                          ItemId::Bucket,
                                                          ItemId::Lava_Bucket,
                                                          ItemId::Iron_Ingot,
                                                          ItemId::Clay,
                                                          ItemId::String,
                                                          ItemId::Cookie,
                                                          ItemId::Egg,
                                                          ItemId::Gold_Ingot,
                                                          ItemId::Leather,
                                                          ItemId::Diamond_Helmet,
                                                          ItemId::Diamond_Chestplate,
                                                          ItemId::Diamond_Leggings,
                                                          ItemId::Diamond_Boots,
                                                          ItemId::Iron_Boots,
                                                          ItemId::Iron_Chestplate,
                                                          ItemId::Iron_Helmet,
                                                          ItemId::Iron_Leggings,
                                                          ItemId::Iron_Pickaxe,
                                                          ItemId::Iron_Shovel,
                                                          ItemId::Iron_Sword,
                                                          ItemId::Iron_Hoe,
                                                          ItemId::Iron_Axe,
                                                          ItemId::Diamond_Hoe,
                                                          ItemId::Diamond_Shovel,
                                                          ItemId::Diamon_Pickaxe,
                                                          ItemId::Diamon_Axe,
                                                          ItemId::Diamond_Sword,
                                                          ItemId::Leather_Boots,
                                                          ItemId::Leather_Cap,
                                                          ItemId::Leather_Pants,
                                                          ItemId::Leather_Tunic,
                                                          ItemId::Bread,
                                                          ItemId::Seeds,
                                                          ItemId::Gunpowder,
                                                          ItemId::Bed,
                                                          ItemId::Lapis_Lazuli_Block,
                                                          ItemId::Pumpkin_Pie,
                                                          ItemId::Rabbit_Stew,
                                                          ItemId::Pumpkin_Seeds,
                                                          ItemId::Melon_Seeds,
                                                          ItemId::Carrot_Item,
                                                          ItemId::Potato_Item,
                                                          ItemId::Beetroot_Seeds,
                                                          ItemId::Mushroom_Stew};

CaveGenerator::Direction3 CaveGenerator::GetLegDirection(float a, float b, float c, bool rift) {
    return rift ? LevelDirection(a, b, c) : LegDirection(a, b, c);
}

// Builds the six brushes once, as they depend on nothing but kind and radius. The manager is kept
// by reference and has to outlive the generator.
CaveGenerator::CaveGenerator(BiomeGeneratorManager& manager)
    : _manager(manager),
      _brushRegular3(FillBrush(BrushType::Regular, 3)),
      _brushRegular4(FillBrush(BrushType::Regular, 4)),
      _brushRegular5(FillBrush(BrushType::Regular, 5)),
      _brushRift1(FillBrush(BrushType::Rift, 1)),
      _brushRift2(FillBrush(BrushType::Rift, 2)),
      _brushRift3(FillBrush(BrushType::Rift, 3)) {}

CaveGenerator::Brush CaveGenerator::FillBrush(BrushType brushType, int radius) {
    return brushType == BrushType::Rift ? FillRiftBrush(radius) : FillRegularBrush(radius);
}

// A full box, 2r + 1 wide and 7r + 2 high, reaching from 7r below the point to 1 above it. For r =
// 1 that is 3 x 9 x 3 = 81 cells, from 7 below to 1 above.
CaveGenerator::Brush CaveGenerator::FillRiftBrush(int r) {
    Brush b{{-r, -7 * r, -r}, 2 * r + 1, {}};
    for (int x = 0; x < 2 * r + 1; ++x)
        for (int y = 0; y < 7 * r + 2; ++y)
            for (int z = 0; z < 2 * r + 1; ++z) b.Points.push_back({x, y, z});
    return b;
}

// The lower half of a flattened ball: cells above the point are skipped, and depth weighs more
// than width. Cells are stored counted from the box's corner, so Offset has to be added to bring
// them back around the point.
CaveGenerator::Brush CaveGenerator::FillRegularBrush(int r) {
    Brush b{{-r, -r, -r}, 2 * r + 1, {}};
    for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy)
            for (int dz = -r; dz <= r; ++dz) {
                if (dy > 0) continue;
                // For r = 3 the limit is 9: three cells sideways cost 7.29 and fit, one cell down
                // costs 3.61 and fits, two cells down cost 14.44 and do not. The brush is
                // therefore two layers deep.
                const float v = (static_cast<float>(dx * dx) * 0.81f + dy * (dy * 3.61f)) +
                                static_cast<float>(dz * dz) * 0.81f;
                if (v <= static_cast<float>(r * r)) b.Points.push_back({dx + r, dy + r, dz + r});
            }
    return b;
}

// Knows only the radii the constructor built, 1 to 3 for rifts and 3 to 5 for regular worms, the
// same limits BuildWorm asks its radii within. Another pair is logged and throws. The reference
// stays good as long as the generator lives.
const CaveGenerator::Brush& CaveGenerator::GetBrush(BrushInfo brushInfo) const {
    const int radius = brushInfo.Radius;
    if (brushInfo.BrushType == BrushType::Rift) {
        if (radius == 3) return _brushRift3;
        if (radius == 2) return _brushRift2;
        if (radius == 1) return _brushRift1;
    } else if (brushInfo.BrushType == BrushType::Regular) {
        if (radius == 5) return _brushRegular5;
        if (radius == 4) return _brushRegular4;
        if (radius == 3) return _brushRegular3;
    }
    engine::LogInfo("{}, {}", brushInfo.BrushType == BrushType::Rift ? "Rift" : "Regular", radius);
    throw std::out_of_range("brushInfo");
}

// Counts the cached worms, among them those that ended before their first point, but not the
// columns found to have none. The lock is needed because another chunk may be adding worms.
size_t CaveGenerator::CachedWorms() const {
    std::lock_guard lock(_lock);
    return _worms.size();
}

// The order matters: digging only looks worms up, so those that may cross this chunk have to be
// cached first.
void CaveGenerator::GenerateCave(PopulationChunk& chunk) {
    FillWorms(chunk);
    DigCaves(chunk);
}

float CaveGenerator::GetCaveChanceInChunk(const PopulationChunk&) const {
    return 0.15f;
}

void CaveGenerator::FillWorms(const PopulationChunk& chunk) {
    const NoiseGenManager& noise = _manager.Noise();
    const Vector2i pos = chunk.WorldPos().Pos;
    // Held for the whole scan, so two chunks filled at the same time cannot both find a column
    // missing and cache its worm twice.
    std::lock_guard lock(_lock);
    // Looks at 7 x 7 = 49 starting columns, up to 48 blocks away on each axis, because a worm that
    // starts in a neighbouring column can run into this one.
    for (int dx = -3; dx <= 3; ++dx) {
        for (int dz = -3; dz <= 3; ++dz) {
            const Vector2i q{Add(pos.x, 16 * dx), Add(pos.z, 16 * dz)};
            if (_byOrigin.contains(q)) continue;
            int index = -1;
            try {
                // A column gets a worm when its noise lies below the chance: with 0.15, a value of
                // 0.10 starts one and 0.20 does not.
                if (noise.Cave().GetCaveChance(q.x, q.z) < GetCaveChanceInChunk(chunk)) {
                    const int h = noise.Terrain().GetHeight(q.x, q.z);
                    // `s` is the start counted from the column's corner and `w` the same place in
                    // the world; the terrain questions take `w`, the worm takes `s`.
                    const Vector2i s = noise.Cave().GetCaveStartPosition(q.x, h, q.z, 4, 11, 4, 11);
                    const Vector2i w{Add(q.x, s.x), Add(q.z, s.z)};
                    if (!noise.Terrain().IsWater(w) && !noise.Terrain().IsVillage(w)) {
                        // The ground is measured again at the start itself, as it may lie higher
                        // or lower than at the corner. Ground at 60 and a depth of 20 start the
                        // worm at 40.
                        const int h2 = noise.Terrain().GetHeight(w.x, w.z);
                        const int depth = noise.Cave().GetCaveStartDepth(w.x, h2, w.z);
                        Worm worm = CreateRegularWorm(q, {s.x, h2 - depth, s.z});
                        // The maps keep indices and not pointers, because a growing vector moves
                        // its worms.
                        _worms.push_back(std::move(worm));
                        index = static_cast<int>(_worms.size()) - 1;
                        for (const Vector2i& c : _worms.back().Chunks) _byChunk[c].push_back(index);
                    }
                }
            } catch (const std::exception& error) {
                // One column's worm failing leaves that column without a cave; the others still get theirs.
                engine::LogError("{}", error.what());
                // Skips the emplace below, so the column stays undecided and a later chunk nearby
                // tries it again.
                continue;
            }
            // A column without a worm stays without one, so the answer is kept too.
            _byOrigin.emplace(q, index);
        }
    }
}

CaveGenerator::Worm CaveGenerator::CreateWorm(Vector2i chunkWorldPos, Vector3i startPosition) const {
    return CreateRegularWorm(chunkWorldPos, startPosition);
}

CaveGenerator::Worm CaveGenerator::CreateRegularWorm(Vector2i c, Vector3i s) const {
    return BuildWorm(c, s, false);
}

CaveGenerator::Worm CaveGenerator::CreateRiftWorm(Vector2i c, Vector3i s) const {
    return BuildWorm(c, s, true);
}

// Adds one point and files it under the column it falls in. World x -5 belongs to the column at
// -16 and has the in-column x 11; a division that truncates towards zero would have put it in
// column 0 with a negative position.
void CaveGenerator::CreateWormPoint(Worm& worm, Vector2i chunkWorldPos, BrushType brushType, int radius,
                                    Vector3i position, bool spawner, bool mushroom, bool chest) {
    const Vector3i w{Add(chunkWorldPos.x, position.x), position.y, Add(chunkWorldPos.z, position.z)};
    // The column by whole division, exact however far out the worm runs.
    const Vector2i column{static_cast<int32_t>(MathHelper::FloorDiv(w.x, 16) * 16),
                          static_cast<int32_t>(MathHelper::FloorDiv(w.z, 16) * 16)};
    const WorldPositionInfo info{w, column, {w.x - column.x, w.y, w.z - column.z}};
    const PointInfo point{info, {brushType, radius}, spawner, mushroom, chest};
    // Keeps Chunks free of duplicates. FillWorms lists the worm once for each entry, so a repeated
    // column would dig the same worm twice.
    if (std::find(worm.Chunks.begin(), worm.Chunks.end(), point.PositionInfo.ChunkPos) == worm.Chunks.end())
        worm.Chunks.push_back(point.PositionInfo.ChunkPos);
    worm.Points.push_back(point);
}

// Lays the worm out turn by turn. A turn makes one or more equal moves, each leaving a point, then
// picks a new radius; after legLength turns a new direction is drawn. `p` is counted from the
// starting column's corner, while nx and nz are world coordinates for the noise. The path ends at
// its lifetime, at water or at an invalid direction, and keeps the points made so far.
CaveGenerator::Worm CaveGenerator::BuildWorm(Vector2i c, Vector3i s, bool rift) const {
    const NoiseCaveGen& cave = _manager.Noise().Cave();
    const NoiseTerrainGen& terrain = _manager.Noise().Terrain();
    Worm worm;
    worm.Chunk = c;
    int32_t nx = Add(c.x, s.x), nz = Add(c.z, s.z);
    float a = cave.GetWormDirection(nx, 0, nz, 0.0f, kTau);
    // For the first leg these two angles are asked from the half turn where sines are not
    // positive, so the height sum is not positive before scaling. Later legs ask the full turn.
    float b = cave.GetWormDirection(nx, s.y, 0, kPi, kTau);
    float cc = cave.GetWormDirection(0, s.y, nz, kPi, kTau);
    Direction3 dir = rift ? LevelDirection(a, b, cc) : LegDirection(a, b, cc);
    // The worm goes back without points; it is still cached, and so its column is not tried again.
    if (!dir.valid) return worm;
    int legLength = cave.GetCaveDirLength(nx, s.y, nz);
    Vector3i step = RoundStep(dir.x, dir.y, dir.z);
    const int y0 = rift ? s.y : (dir.y < 0 ? s.y - 1 : s.y);
    if (!rift && y0 <= 9) step.y = 0;
    worm.Start = {Add(c.x, s.x), y0, Add(c.z, s.z)};
    // Has to stay within the radii GetBrush knows, or digging throws.
    const int minRadius = rift ? 1 : 3, maxRadius = rift ? 3 : 5;
    int radius = cave.GetWormRadius(nx, s.y, nz, minRadius, maxRadius);
    const int lifetime = cave.GetWormLifetime(nx, s.y, nz, 20, 47);
    worm.Length = lifetime;
    if (lifetime < 1) return worm;
    Vector3i p{s.x, s.y + 1, s.z};
    int ny = s.y;
    int made = 0, j = 1;
    // These allow at most one spawner and one chest for a whole worm.
    bool spawnerTaken = false, chestTaken = false;
    for (;;) {
        // nx, ny and nz stay fixed during the moves of a turn, so its points see the same noise
        // values.
        const int moves = cave.GetWormMoveAmount(nx, ny, nz, 1, 2);
        for (int m = 0; m < moves; ++m) {
            // Asked before the point is made, so no point is centred in a water column.
            if (terrain.IsWater({Add(c.x, p.x), Add(c.z, p.z)})) return worm;
            const float spawnerChance = cave.GetSpawnerChance(nx, ny, nz);
            // Wants a level or rising step at height 39 or below. `ny` is the height at the start
            // of the turn, not that of the point being made.
            const bool spawner = !spawnerTaken && ny <= 39 && step.y >= 0 && spawnerChance < 0.7f;
            spawnerTaken = spawnerTaken || spawner;
            const float chestChance = cave.GetChestChance(nx, ny, nz);
            const bool chest = !chestTaken && ny <= 49 && step.y >= 0 && chestChance < 0.8f;
            chestTaken = chestTaken || chest;
            // Shares the spawner's noise value but wants a level or falling step. At height 30
            // with a level step and a value of 0.4, one point can carry both a spawner and
            // mushrooms.
            const bool mushroom = step.y <= 0 && spawnerChance < 0.5f;
            // Rift points carry no furniture, whatever was decided above.
            if (rift) {
                CreateWormPoint(worm, c, BrushType::Rift, radius, p, false, false, false);
            } else {
                CreateWormPoint(worm, c, BrushType::Regular, radius, p, spawner, mushroom, chest);
            }
            p = {Add(p.x, step.x), Add(p.y, step.y), Add(p.z, step.z)};
            // At height 9 or below a regular worm stops changing height. The same test follows
            // each later choice of step, so from there it runs level to its end: height 10 with a
            // step of -1 gives 9, and it stays 9.
            if (!rift && p.y <= 9) step.y = 0;
            ++made;
        }
        nx = Add(c.x, p.x);
        nz = Add(c.z, p.z);
        radius = cave.GetWormRadius(nx, p.y, nz, minRadius, maxRadius);
        ++j;
        // `j` counts the turns of the leg from 1, so a legLength of 3 draws the next direction
        // after the third turn.
        if (j > legLength) {
            a = cave.GetWormDirection(nx, 0, nz, 0.0f, kTau);
            b = cave.GetWormDirection(nx, p.y, 0, 0.0f, kTau);
            cc = cave.GetWormDirection(0, p.y, nz, 0.0f, kTau);
            dir = rift ? LevelDirection(a, b, cc) : LegDirection(a, b, cc);
            if (!dir.valid) return worm;
            legLength = cave.GetCaveDirLength(nx, p.y, nz);
            step = RoundStep(dir.x, dir.y, dir.z);
            if (!rift && p.y <= 9) step.y = 0;
            j = 1;
        } else {
            const Vector3i next = RoundStep(j * dir.x, j * dir.y, j * dir.z);
            step = {next.x - step.x, next.y - step.y, next.z - step.z};
            if (!rift && p.y <= 9) step.y = 0;
        }
        // Checked once per turn, so the last turn may overshoot: with a lifetime of 20 and 19
        // points made, a turn of two moves ends at 21.
        if (made >= lifetime) return worm;
        // Updated last, so the furniture chances of the next turn are taken at the height where
        // this turn ended.
        ny = p.y;
    }
}

// Cuts the parts of the cached worms that lie in this chunk. The chunk's own column has to be
// filled first, as a column without an entry is taken to have no cave.
void CaveGenerator::DigCaves(PopulationChunk& chunk) {
    const Vector2i pos = chunk.WorldPos().Pos;
    std::vector<Worm> copies;
    {
        // Copies are taken because other chunks may append to the list and move its worms; the
        // lock is then free during the slow cutting.
        std::lock_guard lock(_lock);
        auto it = _byChunk.find(pos);
        if (it == _byChunk.end()) return;
        for (int i : it->second) copies.push_back(_worms[i]);
    }
    for (const Worm& worm : copies) {
        for (const PointInfo& point : worm.Points) {
            // The worm is listed under its other columns too, and their chunks cut the points that
            // lie there.
            if (point.PositionInfo.ChunkPos != pos) continue;
            DrawWorm(chunk, GetBrush(point.BrushInfo), point.BrushInfo.Radius, point.PositionInfo.InChunkPos,
                     point.IsSpawner, point.PositionInfo.WorldPos, point.IsChest, worm);
        }
        // Comes after all the worm's points, or a later brush would cut the mushrooms away again.
        PlaceMushrooms(chunk, worm);
    }
}

// Cuts one point's brush, leaving out cells that fall outside the chunk, then sets the furniture.
// Cutting comes first because the chest looks for its floor and its open side in the cells as they
// are after it.
void CaveGenerator::DrawWorm(PopulationChunk& chunk, const Brush& brush, int radius, Vector3i position,
                             bool spawner, Vector3i, bool chest, const Worm&) {
    const bool nether = chunk.Dimension() == DimensionType::Nether;
    for (const Vector3i& e : brush.Points) {
        const int x = position.x + brush.Offset.x + e.x, y = position.y + brush.Offset.y + e.y,
                  z = position.z + brush.Offset.z + e.z;
        if (!InChunk(x, y, z)) continue;
        // In the lower world, cells from this height upward stay as they are, which keeps caves
        // out of the ceiling.
        if (nether && y >= chunk.GetHeight(x, z, true)) continue;
        if (IsProtected(chunk.GetBlockId(x, y, z))) continue;
        chunk.SetBlock(x, y, z, BlockDatas::AirBlock);
    }
    // The brush box's lowest corner, from which the furniture cells are counted: radius 3 at (8,
    // 30, 8) gives (5, 27, 5).
    const Vector3i base{position.x + brush.Offset.x, position.y + brush.Offset.y,
                        position.z + brush.Offset.z};
    if (spawner) PlaceSpawner(chunk, radius, base);
    if (chest) PlaceChest(chunk, radius, base);
}

// The cell is counted from the brush box's corner and depends on the radius, as for chests and
// mushrooms below. A radius outside 3 to 5 throws; the narrower rifts do not come here, since
// their points carry no furniture.
Vector3i CaveGenerator::GetSpawnerCoords(int radius) {
    static constexpr Vector3i kCells[3] = {_spawnerCoords3, _spawnerCoords4, _spawnerCoords5};
    return kCells[RadiusIndex(radius)];
}

Vector3i CaveGenerator::GetChestCoords(int radius) {
    static constexpr Vector3i kCells[3] = {_chestCoords3, _chestCoords4, _chestCoords5};
    return kCells[RadiusIndex(radius)];
}

std::array<Vector3i, 2> CaveGenerator::GetMushroomCoords(int radius) {
    static constexpr std::array<Vector3i, 2> kCells[3] = {_mushroomCoords3, _mushroomCoords4,
                                                          _mushroomCoords5};
    return kCells[RadiusIndex(radius)];
}

bool CaveGenerator::IsMushroom(ItemId) {
    return false;
}

EntityId CaveGenerator::GetMobToSpawn(RandomManager& random) {
    // The night's aggressive creatures less the creeper, which would blow the spawner up.
    std::vector<EntityId> mobs = SpawnManagerBase::GetAgressiveNightMobs();
    // Works on a copy, so the spawn manager's own list keeps its creepers.
    mobs.erase(std::remove(mobs.begin(), mobs.end(), EntityId::Creeper), mobs.end());
    // Chooses among the first three that remain, so at least three have to be left after the
    // removal.
    return mobs[static_cast<size_t>(random.Next(0, 3))];
}

// Lowers a position onto the first solid cell among the five below it. From height 30 with the
// first solid cell at 27 the answer is 28; with none in reach the position comes back unchanged.
Vector3i CaveGenerator::GetCorrectedPos(const PopulationChunk& chunk, Vector3i local) {
    for (int i = 0; i < 5; ++i)
        if (chunk.IsCollider(chunk.GetBlock(local.x, local.y - i - 1, local.z)))
            return {local.x, local.y - i, local.z};
    return local;
}

// Faces the first side with air, tried in the table's order; a chest shut in on all four sides
// faces south.
Direction CaveGenerator::GetChestDirection(const PopulationChunk& chunk, Vector3i local) {
    static constexpr struct {
        int dx, dz;
        Direction toward;
    } kSides[4] = {{1, 0, Direction::East},
                   {-1, 0, Direction::West},
                   {0, -1, Direction::South},
                   {0, 1, Direction::North}};
    for (const auto& side : kSides) {
        int x = local.x + side.dx, z = local.z + side.dz;
        const PopulationChunk* holder = &chunk;
        if (x < 0 || x > 15 || z < 0 || z > 15) {
            holder = chunk.Neighbour(x < 0 ? -1 : x > 15 ? 1 : 0, z < 0 ? -1 : z > 15 ? 1 : 0);
            if (!holder) continue;  // a side whose column is not there does not count
            // Wraps the coordinate into the neighbour: -1 becomes 15 and 16 becomes 0.
            x = (x + 16) % 16;
            z = (z + 16) % 16;
        }
        if (holder->GetBlockId(x, local.y, z) == ItemId::Air) return side.toward;
    }
    return Direction::South;
}

// Makes ten draws from the loot table and keeps about one in three, so a chest holds three or four
// kinds on average, plus diamonds.
std::vector<ItemPtr> CaveGenerator::GetCeneratedChestItems(RandomManager& random) {
    std::vector<ItemPtr> items;
    for (int i = 0; i < 10; ++i) {
        // Drawn before the test below, so a rejected round uses up two random numbers as well;
        // swapping the two lines would change what a given random sequence yields.
        const ItemId id = _chestLoot[random.Next(0, 54)];
        if (random.Next(0, 3) != 0) continue;
        ItemPtr item = ItemSet::GetItemClone(id, 0);
        if (!item) continue;
        // Stacks get a quarter to half of their limit: for a limit of 64, at least 16 and less
        // than 32.
        if (item->MaxStackCount() > 1)
            item->SetStackCount(random.Next(item->MaxStackCount() / 4, item->MaxStackCount() / 2));
        items.push_back(std::move(item));
    }
    // Diamonds only join other loot; when all ten rounds yield nothing the chest stays empty.
    if (!items.empty()) {
        if (ItemPtr diamonds = ItemSet::GetItemClone(ItemId::Diamond, 0)) {
            diamonds->SetStackCount(random.Next(10, diamonds->MaxStackCount()));
            items.push_back(std::move(diamonds));
        }
    }
    return items;
}

void CaveGenerator::PlaceSpawner(PopulationChunk& chunk, int radius, Vector3i base) {
    const Vector3i e = GetSpawnerCoords(radius);
    const Vector3i c{base.x + e.x, base.y + e.y, base.z + e.z};
    // A spawner whose cell fails one of these tests is dropped, not moved elsewhere.
    if (!InChunk(c.x, c.y, c.z)) return;
    if (chunk.Dimension() == DimensionType::Nether && c.y >= chunk.GetHeight(c.x, c.z, true)) return;
    if (IsProtected(chunk.GetBlockId(c.x, c.y, c.z))) return;
    RandomManager* random = chunk.Random();
    // Without a random source the spawner is still placed, with NotSet as its creature.
    const EntityId kind = random ? GetMobToSpawn(*random) : EntityId::NotSet;
    // The creature's number rides in the cell too, as it does in every spawner cell: a spawner
    // registered from its cell alone reads it there.
    BlockData cell = BlockDatas::SpawnerBlock;
    cell.SetAdditionalData(static_cast<uint8_t>(kind));
    chunk.SetBlock(c.x, c.y, c.z, cell);
    // A column already given back registers nothing: its entities would outlive it.
    TileEntityManager* tiles = chunk.IsGivenBack() ? nullptr : chunk.TileEntities();
    if (tiles) {
        const Vector2i pos = chunk.WorldPos().Pos;
        // Cells are written with in-chunk coordinates, but entities are registered under world
        // coordinates.
        const Vector3i p{pos.x + c.x, c.y, pos.z + c.z};
        auto spawner = std::make_shared<MobSpawnerTile>(p, kind);
        tiles->GetMobSpawnerManager().RegisterEntity(spawner, p);
    }
}

// Puts a chest on the floor below its brush cell and registers its entity with loot. Bedrock,
// spawners and other chests are not replaced.
void CaveGenerator::PlaceChest(PopulationChunk& chunk, int radius, Vector3i base) {
    const Vector3i e = GetChestCoords(radius);
    const Vector3i cp = GetCorrectedPos(chunk, {base.x + e.x, base.y + e.y, base.z + e.z});
    if (!InChunk(cp.x, cp.y, cp.z) || IsProtected(chunk.GetBlockId(cp.x, cp.y, cp.z))) return;
    // One answer serves both the cell and the entity, so the two agree on the direction.
    const Direction face = GetChestDirection(chunk, cp);
    chunk.SetBlock(cp.x, cp.y, cp.z, BlockData(ItemId::Chest, 0, face));
    TileEntityManager* tiles = chunk.IsGivenBack() ? nullptr : chunk.TileEntities();
    // The cell stays in the chunk even when no entity is registered for it.
    if (!tiles) return;
    const Vector2i pos = chunk.WorldPos().Pos;
    const Vector3i p{pos.x + cp.x, cp.y, pos.z + cp.z};
    ChestManager& chests = tiles->GetChestManager();
    auto chest = std::make_shared<Chest>(false, p, nullptr);
    chest->SetFaceDirection(face);
    chest->SetLocalPlayer(chests.LocalPlayer());
    if (RandomManager* random = chunk.Random()) chest->FillUpChest(GetCeneratedChestItems(*random));
    // Registered last, so the manager receives a chest whose facing and contents are already set.
    chests.RegisterEntity(chest, p);
}

// Sets mushrooms at one spot per worm, its lowest mushroom point; among equally low points the
// first wins, as the comparison is strict. The whole path is searched, not just this chunk's part,
// so that every chunk settles on the same point.
void CaveGenerator::PlaceMushrooms(PopulationChunk& chunk, const Worm& worm) {
    const PointInfo* lowest = nullptr;
    for (const PointInfo& p : worm.Points)
        if (p.IsMushroom && (!lowest || p.PositionInfo.WorldPos.y < lowest->PositionInfo.WorldPos.y))
            lowest = &p;
    const Vector2i pos = chunk.WorldPos().Pos;
    // Only the chunk that holds the lowest point plants; the others the worm crosses stop here.
    if (!lowest || lowest->PositionInfo.ChunkPos != pos) return;
    const int r = lowest->BrushInfo.Radius;
    // The same corner DrawWorm counts from, as a regular brush's offset is -r on each axis.
    const Vector3i base = lowest->PositionInfo.InChunkPos - Vector3i(r, r, r);
    const bool nether = chunk.Dimension() == DimensionType::Nether;
    for (const Vector3i& e : GetMushroomCoords(r)) {
        const int x = base.x + e.x, y = base.y + e.y, z = base.z + e.z;
        if (!InChunk(x, y, z)) continue;
        if (nether && y >= chunk.GetHeight(x, z, true)) continue;
        if (IsProtected(chunk.GetBlockId(x, y, z))) continue;
        // Read after cutting, so a cell whose ground has been dug away gets no mushroom.
        const ItemId below = chunk.GetBlockId(x, y - 1, z);
        if (below != ItemId::Grass_Block && below != ItemId::Dirt && below != ItemId::Stone) continue;
        // The parity of the coordinates picks the kind without a random source: (5, 20, 8) sums to
        // 33, which is odd and gives brown.
        chunk.SetBlock(x, y, z,
                       BlockData((x + y + z) % 2 != 0 ? ItemId::Brown_Mushroom : ItemId::Red_Mushroom, 0));
    }
}

std::string CaveGenerator::PointToString(const PointInfo& point) {
    return fmt::format("[{}, {}]", point.PositionInfo.WorldPos.ToString(), point.BrushInfo.Radius);
}

void CaveGenerator::PrintWorm(const Worm& worm) {
    PrintWorm(worm, worm.Start, worm.Chunk);
}

// Writes the whole worm as one log entry, points separated by semicolons; a worm without points
// ends after the colon. The start and column come from the caller and are not checked against the
// worm.
void CaveGenerator::PrintWorm(const Worm& worm, Vector3i startPos, Vector2i chunkWorldPos) {
    std::string points;
    for (const PointInfo& point : worm.Points) {
        if (!points.empty()) points += "; ";
        points += PointToString(point);
    }
    engine::LogInfo("Worm {}, {} start {}, {}, {} length {}: {}", chunkWorldPos.x, chunkWorldPos.z,
                    startPos.x, startPos.y, startPos.z, worm.Length, points);
}

}  // namespace vm::gen
