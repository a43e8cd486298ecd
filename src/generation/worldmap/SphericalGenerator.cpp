/*
 * Builds a 256 by 256 world map from a seed: noise is sampled into height, heat and moisture
 * fields, which are classified into tiles, cut by rivers, gathered into land and water groups and
 * searched for a village site. Control runs from Initialize, which makes the noise modules and the
 * random sequence, through the numbered steps of RunFrameStep in ascending order. The steps pass
 * data on only through members such as HeightData, _tiles, Rivers and RiverGroups, so one run
 * early finds its input missing or stale. Rivers and groups hold plain pointers into the current
 * tile grid and are valid only as long as that grid is. The river code draws from one shared
 * random sequence, so adding, removing or moving a draw changes everything drawn after it.
 */
#include "generation/worldmap/SphericalGenerator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/base/Log.h"
#include "generation/villages/VillageGenerator.h"

#include "generation/noise/Combiners.h"
#include "generation/noise/Fractal.h"
#include "generation/noise/SimpleModules.h"

namespace vm::gen {

// The noise library's names used here, one by one: a directive would also bring its interpolation
// enumeration, which the noise layers of this namespace name the same.
using Quarnwick::Velmoral::BasisType;
using Quarnwick::Velmoral::CombinerType;
using Quarnwick::Velmoral::FractalType;
using Quarnwick::Velmoral::ImplicitAutoCorrect;
using Quarnwick::Velmoral::ImplicitClamp;
using Quarnwick::Velmoral::ImplicitCombiner;
using Quarnwick::Velmoral::ImplicitFractal;
using Quarnwick::Velmoral::ImplicitGradient;
using Quarnwick::Velmoral::ImplicitModuleBase;
using Quarnwick::Velmoral::ImplicitVMark;
using Quarnwick::Velmoral::ModulePtr;

namespace {

// Marks a neighbour the river may not enter. It is 2^31, exactly representable as a float, so the
// path search can test for it with ==.
constexpr float kFar = 2147483648.0f;
// The starting value of the neighbour minimums below; getting it back unchanged means that no
// neighbour qualified.
constexpr float kFloatMax = 3.4028235e38f;

// Upper bounds are exclusive and tested in ascending order, so a height equal to a threshold falls
// into the next class up. River is never returned here: it cannot be derived from height alone.
HeightType ClassifyHeight(float h) {
    using G = SphericalGenerator;
    if (h < G::DeepWater) return HeightType::DeepWater;
    if (h < G::ShallowWater) return HeightType::ShallowWater;
    if (h < G::Sand) return HeightType::Sand;
    if (h < G::Grass) return HeightType::Grass;
    if (h < G::Forest) return HeightType::Forest;
    if (h < G::Rock) return HeightType::Rock;
    return HeightType::Snow;
}

// Used on loading and again whenever moisture is added, so that the type keeps matching the value.
MoistureType ClassifyMoisture(float m) {
    using G = SphericalGenerator;
    if (m < G::DryerValue) return MoistureType::Dryest;
    if (m < G::DryValue) return MoistureType::Dryer;
    if (m < G::WetValue) return MoistureType::Dry;
    if (m < G::WetterValue) return MoistureType::Wet;
    if (m < G::WettestValue) return MoistureType::Wetter;
    return MoistureType::Wettest;
}

HeatType ClassifyHeat(float t) {
    using G = SphericalGenerator;
    if (t < G::ColdestValue) return HeatType::Coldest;
    if (t < G::ColderValue) return HeatType::Colder;
    if (t < G::ColdValue) return HeatType::Cold;
    if (t < G::WarmValue) return HeatType::Warm;
    if (t < G::WarmerValue) return HeatType::Warmer;
    return HeatType::Warmest;
}

// The callers all pass the world seed, so the layers differ by basis, octaves and frequency alone,
// plus the offset set on two of the masks. The concrete type is returned so that a caller can
// still set that offset.
std::shared_ptr<ImplicitFractal> MultiFractal(BasisType basis, int octaves, double frequency, int32_t seed) {
    auto f = std::make_shared<ImplicitFractal>(FractalType::Multi, basis,
                                               Quarnwick::Velmoral::InterpolationType::Quintic);
    f->SetOctaves(octaves);
    f->Frequency = frequency;
    f->SetSeed(seed);
    return f;
}

}  // namespace

// Leaves the noise modules and the random sequence unset, so Initialize has to come before any
// step. nTiles gets its full size here because CopyTilesToNative writes by index and never grows
// it.
SphericalGenerator::SphericalGenerator(int32_t seed, DebugInfo debug, std::optional<int32_t> calibrationSeed)
    : TerrainOctaves(debug.DebugMode ? 6 : 16),
      _seed(seed),
      _debugInfo(debug),
      _calibrationSeed(calibrationSeed),
      _tiles(std::make_shared<TileGrid>()),
      _terrainSource(PaintTerrainImage),
      nTiles(static_cast<size_t>(Width) * Height) {}

void SphericalGenerator::Generate() {
    Initialize();
    for (int i = 0; i < kFrameSteps; ++i) RunFrameStep(i);
}

// Runs one step and answers with the label of the step that follows: step 0 builds the heights and
// returns the temperature label, since heat is what step 1 builds. Any index outside 0 to 5
// throws.
SphericalGenerator::FrameStep SphericalGenerator::RunFrameStep(int index) {
    FrameStep done;
    switch (index) {
        case 0:
            GetHeightData();
            done = {4, "LoadingTemperatureMap"};
            break;
        case 1:
            BuildHeatField();
            done = {4, "LoadingMoistureMap"};
            break;
        case 2:
            BuildMoistureField();
            done = {4, "LoadingGenerateRivers"};
            break;
        case 3:
            // The grid is replaced here, so rivers must be traced after it; pointers taken from
            // the earlier grid would no longer belong to the map.
            LoadTiles();
            TraceAndDigRivers();
            done = {6, "LoadingAdjustSurface"};
            break;
        case 4:
            AdjustMoistureMap();
            done = {6, "LoadingGenerate"};
            break;
        case 5:
            // Skipped in debug mode without rivers, under the same condition that
            // TraceAndDigRivers uses, so heights are settled only when there was something to dig.
            if (!_debugInfo.DebugMode || _debugInfo.GenerateRivers) UpdateHeightAfterRiver();
            UpdateBitmasks();
            FloodFill();
            if (!_debugInfo.DebugMode) BuildVillage(0);
            done = {6, "LoadingBuild"};
            break;
        default:
            throw std::out_of_range("map generation has six steps");
    }
    // Debug runs report an empty step, whatever the switch has filled in.
    if (_debugInfo.DebugMode) done = {};
    return done;
}

// The same seed value goes to each correction instead of one running generator, so the order in
// which the modules are built does not affect them. Without a calibration seed the optional is
// passed on empty.
ModulePtr SphericalGenerator::Corrected(ModulePtr source, double low, double high) {
    // Each calibration draws its own sequence so that a fixed calibration seed fixes the whole map.
    std::optional<int32_t> seed;
    if (_calibrationSeed) seed = *_calibrationSeed;
    return std::make_shared<ImplicitAutoCorrect>(source, low, high, seed);
}

// The correction is applied to the product, not to each source, so the range -1 to 1 holds for the
// combined noise. Each call builds a fresh chain: one may go into the height mix while another
// becomes HeatMap.
ModulePtr SphericalGenerator::GetHeatNoise() {
    auto gradient = std::make_shared<ImplicitGradient>(1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    auto fractal = MultiFractal(BasisType::Simplex, HeatOctaves, HeatFrequency, _seed);
    auto product = std::make_shared<ImplicitCombiner>(CombinerType::Multiply);
    product->AddSource(gradient);
    product->AddSource(fractal);
    return Corrected(product, -1, 1);
}

ModulePtr SphericalGenerator::GetMoistureNoise() {
    return Corrected(MultiFractal(BasisType::Simplex, MoistureOctaves, MoistureFrequency, _seed), -1, 1);
}

void SphericalGenerator::Initialize() {
    // Starting the sequence again from the seed makes the river draws begin at the same point
    // after every Initialize.
    _random = std::make_unique<SeededRandom>(_seed);
    auto terrain = MultiFractal(BasisType::Simplex, TerrainOctaves, TerrainFrequency, _seed);
    auto mask1 = MultiFractal(BasisType::White, 16, 1.0, _seed);
    mask1->Offset = 0;
    auto mask2 = MultiFractal(BasisType::White, 16, 2.0, _seed);
    mask2->Offset = 0.25;
    auto mask3 = MultiFractal(BasisType::Simplex, 1, 10.0, _seed);
    // Taking the minimum means a point is high only where all three masks are high.
    auto mask = std::make_shared<ImplicitCombiner>(CombinerType::Min);
    mask->AddSource(mask1);
    mask->AddSource(mask2);
    mask->AddSource(mask3);
    auto correctedTerrain = Corrected(terrain, 0, 1);
    // The corrected mask is held between 0.75 and 1: a value of 0.5 becomes 0.75, while 0.9 stays
    // as it is.
    auto clampedMask = std::make_shared<ImplicitClamp>(Corrected(mask, 0, 1), 0.75, 1.0);
    // Debug mode uses the plain terrain unless white noise is asked for; otherwise mask, heat and
    // moisture all take part in the height.
    if (_debugInfo.DebugMode && !_debugInfo.UseWhiteNoise)
        HeightMap = correctedTerrain;
    else
        HeightMap = std::make_shared<ImplicitVMark>(correctedTerrain, clampedMask, GetHeatNoise(),
                                                    GetMoistureNoise());
    HeatMap = GetHeatNoise();
    MoistureMap = GetMoistureNoise();
}

// Samples the noise on two circles in four dimensions, one per map axis, so that the last column
// and row run on into the first without a seam. 0.00390625 is 1/256, so 256 steps make one full
// turn.
MapData SphericalGenerator::GetData(ImplicitModuleBase& module) {
    MapData into(Width, Height);
    constexpr float kPi = 3.1415927f;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            const float a = (i * 0.00390625f * 2) * kPi;
            const float b = (j * 0.00390625f * 2) * kPi;
            // The radius is 2 / 2π, about 0.318. With i = 64 the angle is a quarter turn, giving
            // p0 = 0 and p2 = 0.318; i alone drives p0 and p2, and j alone drives p1 and p3.
            const float p0 = 2 * std::cos(a) / 6.2831855f + 0;
            const float p1 = 2 * std::cos(b) / 6.2831855f + 0;
            const float p2 = 2 * std::sin(a) / 6.2831855f + 0;
            const float p3 = 2 * std::sin(b) / 6.2831855f + 0;
            into.SetData(i, j, static_cast<float>(module.Get(p0, p1, p2, p3)));
        }
    }
    return into;
}

// Red raises the height by up to 0.4, blue lowers it by up to 0.4, and green fades out the noise.
// A black pixel leaves the noise untouched; a pixel of (255, 255, 0) replaces it with exactly 0.4.
void SphericalGenerator::SetCorrection(MapData& map, const RgbImage& data, int x, int y) {
    const uint8_t* px = data.Pixel(x, y);
    const float r = px[0] / 255.0f, g = px[1] / 255.0f, b = px[2] / 255.0f;
    map.SetData(x, y, (r * 0.4f - b * 0.4f) + map.GetData(x, y) * (1 - g));
}

void SphericalGenerator::GetHeightData() {
    if (_debugInfo.DebugMode && !_debugInfo.UseTerrainMap) {
        HeightData = GetData(*HeightMap);
        return;
    }
    // A debug run may name the terrain type; None falls back to the one derived from the seed,
    // which is also what a normal run uses.
    TerrainType type = _debugInfo.DebugMode ? _debugInfo.TerrainMapType : TerrainType::None;
    if (type == TerrainType::None) type = GetTerrainMapType(_seed);
    const RgbImage picture = _terrainSource(GetTerrainMapPath(type, _seed));
    HeightData = GetData(*HeightMap);
    // Normalised before the picture is applied, so that its fixed shifts of up to 0.4 act on a
    // known scale, and once more afterwards because those shifts move the extremes.
    HeightData.Normalize();
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) SetCorrection(HeightData, picture, x, y);
    HeightData.Normalize();
}

// With heat switched off a blank map of full size is made, because LoadTiles still reads and adds
// to every cell.
void SphericalGenerator::BuildHeatField() {
    if (!_debugInfo.DebugMode || _debugInfo.GenerateHeatMap)
        HeatData = GetData(*HeatMap);
    else
        HeatData = MapData(Width, Height);
}

void SphericalGenerator::BuildMoistureField() {
    if (!_debugInfo.DebugMode || _debugInfo.GenerateMoistureMap)
        MoistureData = GetData(*MoistureMap);
    else
        MoistureData = MapData(Width, Height);
}

// Fills the tiles from the three fields. The order within a tile matters: height decides the type,
// the type adjusts moisture and heat, and only then are those two scaled and classified.
void SphericalGenerator::LoadTiles() {
    _tiles = std::make_shared<TileGrid>();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            Tile& t = _tiles->At(x, y);
            const float h = (HeightData.GetData(x, y) - HeightData.Min) / (HeightData.Max - HeightData.Min);
            t.HeightValue = h;
            t.HeightType = ClassifyHeight(h);
            // Collidable stands for land from here on: the river search, the height settling and
            // the flood fill all test it rather than the type.
            t.Collidable =
                !(t.HeightType == HeightType::DeepWater || t.HeightType == HeightType::ShallowWater);
            // Water and sand raise the raw moisture before it is scaled: a shallow tile with h =
            // 0.3 adds 0.9, a sand tile with h = 0.5 adds 0.1.
            if (t.HeightType == HeightType::DeepWater) MoistureData.IncreaseData(x, y, h * 8);
            if (t.HeightType == HeightType::ShallowWater) MoistureData.IncreaseData(x, y, h * 3);
            if (t.HeightType == HeightType::Sand) MoistureData.IncreaseData(x, y, h * 0.2f);
            const float m =
                (MoistureData.GetData(x, y) - MoistureData.Min) / (MoistureData.Max - MoistureData.Min);
            t.MoistureValue = m;
            t.MoistureType = ClassifyMoisture(m);
            // High ground is cooled in proportion to its height, so a rock tile at h = 0.8 loses
            // 0.2. Other types gain one hundredth of their height.
            float heat = h * 0.01f;
            if (t.HeightType == HeightType::Rock) heat = h * -0.25f;
            if (t.HeightType == HeightType::Forest) heat = h * -0.1f;
            if (t.HeightType == HeightType::Snow) heat = h * -0.4f;
            HeatData.IncreaseData(x, y, heat);
            const float tv = (HeatData.GetData(x, y) - HeatData.Min) / (HeatData.Max - HeatData.Min);
            t.HeatValue = tv;
            t.HeatType = ClassifyHeat(tv);
            CopyTilesToNative(t, x, y);
        }
    }
    // Runs after both loops, when every tile has its final type for this stage.
    UpdateNeighbors();
}

void SphericalGenerator::TraceAndDigRivers() {
    if (_debugInfo.DebugMode && !_debugInfo.GenerateRivers) return;
    GenerateRivers();
    BuildRiverGroups();
    DigRiverGroups();
}

// Traces rivers from random land tiles until RiverCount are accepted or the attempts run out.
// Draws that hit water or an existing river are not counted as attempts; land too low for a source
// is.
void SphericalGenerator::GenerateRivers() {
    Rivers.clear();
    int remaining = RiverCount;
    int attempts = 0;
    // Bounds the uncounted draws too, so a map without land cannot hold the loop forever.
    for (int64_t draws = 0; draws < 50'000'000; ++draws) {
        const int32_t x = _random->Next(0, 256);
        const int32_t y = _random->Next(0, 256);
        Tile* tile = &_tiles->At(x, y);
        if (!tile->Collidable || !tile->Rivers.empty()) continue;
        if (tile->HeightValue > MinRiverHeight) {
            // `remaining` doubles as the river's id. It goes down only on acceptance, so accepted
            // rivers have distinct ids while a rejected candidate shares its id with the next one.
            // _candidates owns them all, which keeps the raw pointers in Rivers and the tiles
            // valid.
            _candidates.push_back(std::make_unique<River>(remaining));
            River* river = _candidates.back().get();
            river->CurrentDirection = tile->GetLowestNeighbor(this);
            FindPathToWater(tile, river->CurrentDirection, river);
            const bool rejected = river->TurnCount < MinRiverTurns ||
                                  river->Tiles.size() < static_cast<size_t>(MinRiverLength) ||
                                  river->Intersections > MaxRiverIntersections;
            if (rejected) {
                // A rejected river is taken off its tiles again; otherwise they would count as
                // intersections for later rivers and be refused as sources.
                for (Tile* t : river->Tiles) std::erase(t->Rivers, river);
            } else {
                Rivers.push_back(river);
                tile->Rivers.push_back(river);
                --remaining;
            }
        }
        if (remaining < 1) break;
        if (++attempts > MaxRiverAttempts - 1) break;
    }
    // Records the traced paths before digging widens them, indexed x * 256 + y, for IsMainRiver to
    // look up later.
    _onAcceptedPath.assign(256 * 256, 0);
    for (River* r : Rivers)
        for (Tile* t : r->Tiles) _onAcceptedPath[t->X * 256 + t->Y] = 1;
}

// Follows the lowest neighbour step by step until it meets water or cannot go on. `direction`
// keeps its starting value throughout, while CurrentDirection follows the latest step and is what
// turns are counted against.
void SphericalGenerator::FindPathToWater(Tile* tile, SDirection direction, River* river) {
    for (;;) {
        if (tile->HasRiver(river)) return;
        if (!tile->Rivers.empty()) ++river->Intersections;
        river->AddTile(tile);
        Tile* n[4] = {&_tiles->GetLeft(*tile), &_tiles->GetRight(*tile), &_tiles->GetTop(*tile),
                      &_tiles->GetBottom(*tile)};
        float v[4];
        for (int i = 0; i < 4; ++i) {
            const bool onPath =
                std::find(river->Tiles.begin(), river->Tiles.end(), n[i]) != river->Tiles.end();
            // A neighbour already on the path, or with a count above 1 for this river, is put out
            // of reach so that the river does not fold back onto itself.
            v[i] = n[i]->GetRiverNeighborCount(river) <= 1 && !onPath ? n[i]->HeightValue : kFar;
            // Comes after the exclusion above so that it can override it: open water with no river
            // gets 0, which draws the path straight to it.
            if (n[i]->Rivers.empty() && !n[i]->Collidable) v[i] = 0;
        }
        // These are references into v, so blocking a side here also changes what the minimum and
        // the choice below see.
        float& left = v[0];
        float& right = v[1];
        float& top = v[2];
        float& bottom = v[3];
        // When the two sides along the starting direction differ by less than 0.1, the backward
        // one is blocked. Heading left with left at 0.52 and right at 0.47, the river goes on
        // treating left as open although right is lower.
        if (direction == SDirection::Left && std::fabs(right - left) < 0.1f) right = kFar;
        if (direction == SDirection::Right && std::fabs(right - left) < 0.1f) left = kFar;
        if (direction == SDirection::Top && std::fabs(top - bottom) < 0.1f) bottom = kFar;
        if (direction == SDirection::Bottom && std::fabs(top - bottom) < 0.1f) top = kFar;
        const float min = std::min(std::min(std::min(left, right), top), bottom);
        // Stops when every side is blocked or the lowest is more than 0.02 above the tile. From
        // 0.50 the river may climb to 0.51 but not to 0.53.
        if (min == kFar || tile->HeightValue - min < -0.02f) return;
        // Ties go to left, right, bottom, top in that order.
        static constexpr int kOrder[4] = {0, 1, 3, 2};
        static constexpr SDirection kDirs[4] = {SDirection::Left, SDirection::Right, SDirection::Top,
                                                SDirection::Bottom};
        int chosen = 0;
        for (int k : kOrder)
            if (v[k] == min) {
                chosen = k;
                break;
            }
        Tile* next = n[chosen];
        // The water tile that ends a river is not added to it, and the step onto it counts as no
        // turn.
        if (!next->Collidable) return;
        if (kDirs[chosen] != river->CurrentDirection) {
            river->TurnCount += 1;
            river->CurrentDirection = kDirs[chosen];
        }
        tile = next;
    }
}

// Collects rivers that share a tile. Groups are never merged: the first one holding any of the
// tile's rivers takes them all, so a river can belong to more than one group. A river in no group
// is neither dug nor settled in height.
void SphericalGenerator::BuildRiverGroups() {
    RiverGroups.clear();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            Tile& t = _tiles->At(x, y);
            // Counts list entries, not distinct rivers.
            if (t.Rivers.size() <= 1) continue;
            bool placed = false;
            for (River* r : t.Rivers) {
                for (RiverGroup& group : RiverGroups) {
                    auto& members = group.Rivers;
                    const bool holds =
                        std::any_of(members.begin(), members.end(), [&](River* g) { return g->Id == r->Id; });
                    if (!holds) continue;
                    for (River* add : t.Rivers)
                        if (std::find(members.begin(), members.end(), add) == members.end())
                            members.push_back(add);
                    placed = true;
                    break;
                }
                if (placed) break;
            }
            if (!placed) RiverGroups.push_back({t.Rivers});
        }
    }
}

// The longest river of a group is dug first, because the others read the size it left on the tile
// where they meet. Among equal lengths the earliest member stays the main one.
void SphericalGenerator::DigRiverGroups() {
    for (RiverGroup& group : RiverGroups) {
        River* main = group.Rivers[0];
        for (River* r : group.Rivers)
            if (r->Tiles.size() > main->Tiles.size()) main = r;
        DigRiver(main);
        for (River* r : group.Rivers)
            if (r != main) DigRiver(r, main);
    }
}

namespace {
// Running limits counted from the mouth: tiles before c1 get size 4, before c2 size 3, before c3
// size 2, before c4 size 1, and the rest 0.
struct Widths {
    int c1, c2, c3, c4;
};

// All four lengths are drawn whatever the size, so each river uses the same number of draws. With
// n = 96, size = 2, d = 10 and e = 20, the limits are 0, 0, 10, 30: ten tiles of size 2, then
// twenty of size 1.
Widths RiverWidths(SeededRandom& random, int size, int n) {
    const int b = random.Next(n / 48, n / 16);
    const int c = random.Next(n / 24, n / 8);
    const int d = random.Next(n / 12, n / 4);
    const int e = random.Next(n / 6, n / 2);
    Widths w{};
    w.c1 = size == 4 ? b : 0;
    w.c2 = size >= 3 ? w.c1 + c : 0;
    w.c3 = size >= 2 ? w.c2 + d : 0;
    w.c4 = w.c3 + e;
    // Shortens the widest stretch first and shifts the later limits with it, so they stay in
    // ascending order. For n = 10, limits 2, 4, 7, 12 become 1, 3, 6, 11 and then 0, 2, 5, 10.
    for (int excess = w.c4 - n; excess > 0; --excess) {
        if (w.c1 > 0) {
            --w.c1, --w.c2, --w.c3, --w.c4;
        } else if (w.c2 > 0) {
            --w.c2, --w.c3, --w.c4;
        } else if (w.c3 > 0) {
            --w.c3, --w.c4;
        } else if (w.c4 > 0) {
            --w.c4;
        }
    }
    return w;
}
}  // namespace

void SphericalGenerator::DigRiver(River* river) {
    const int size = _random->Next(1, 5);
    const int n = static_cast<int>(river->Tiles.size());
    river->Length = n;
    const Widths w = RiverWidths(*_random, size, n);
    for (int k = 0; k < n; ++k) {
        // Tiles are stored from source to mouth, so this walks upstream and the widest part lies
        // at the mouth.
        Tile* t = river->Tiles[n - 1 - k];
        t->DigRiver(river, k < w.c1 ? 4 : k < w.c2 ? 3 : k < w.c3 ? 2 : k < w.c4 ? 1 : 0, *_tiles);
    }
}

// Digs a tributary so that its size matches the parent's where they meet.
void SphericalGenerator::DigRiver(River* river, River* parent) {
    const int n = static_cast<int>(river->Tiles.size());
    int confluence = -1;
    // The loop runs on after a match, so the shared tile furthest downstream wins; -1 means the
    // paths never touch, and s is then 0.
    for (int i = 0; i < n; ++i)
        if (std::find(parent->Tiles.begin(), parent->Tiles.end(), river->Tiles[i]) != parent->Tiles.end())
            confluence = i;
    const int s = confluence >= 0 ? river->Tiles[confluence]->RiverSize : 0;
    const int size = _random->Next(s, 5);
    river->Length = n;
    Widths w = RiverWidths(*_random, size, n);
    // The number of tiles from the mouth up to and including the confluence. With n = 40 and
    // confluence = 30, t is 10, and for s = 2 those ten tiles get size 2 before the river narrows
    // to 1. Limits need not ascend here, since the first matching one decides.
    const int t = n - confluence;
    switch (s) {
        case 1:
            w = {0, 0, 0, t};
            break;
        case 2:
            w = {0, 0, t, w.c4};
            break;
        case 3:
            w = {0, t, w.c3, w.c4};
            break;
        case 4:
            w = {t, w.c2, w.c3, w.c4};
            break;
        default:
            w = {0, 0, 0, 0};
    }
    for (int k = 0; k < n; ++k) {
        Tile* tile = river->Tiles[n - 1 - k];
        tile->DigRiver(river, k < w.c1 ? 4 : k < w.c2 ? 3 : k < w.c3 ? 2 : k < w.c4 ? 1 : 0, *_tiles);
    }
}

// Caps moisture at 1 and updates the type with it, so value and type never disagree after a
// change.
void SphericalGenerator::AddMoisture(Tile& tile, float amount) {
    tile.MoistureValue += amount;
    if (tile.MoistureValue > 1) {
        tile.MoistureValue = 1;
        tile.MoistureType = MoistureType::Wettest;
    } else {
        tile.MoistureType = ClassifyMoisture(tile.MoistureValue);
    }
}

void SphericalGenerator::AdjustMoistureMap() {
    // The 60 must stay an integer: it selects the overload that takes a radius, whereas 60.0f
    // would add that amount to the tile itself. Digging has to be done first, because only tiles
    // of type River spread moisture.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            if (_tiles->At(x, y).HeightType == HeightType::River) AddMoisture(_tiles->At(x, y), 60);
}

// Each touched tile gains 0.025 divided by its distance, so one 5 tiles away gains 0.005. Gains
// from several river tiles add up. Because r starts at 1, no tile is at distance zero for radii
// below 256.
void SphericalGenerator::AddMoisture(Tile& tile, int radius) {
    const int x = tile.X, y = tile.Y;
    auto add = [&](int tx, int ty) {
        const float dx = static_cast<float>(x - tx), dy = static_cast<float>(y - ty);
        AddMoisture(_tiles->At(tx, ty), 0.025f / std::sqrt(dx * dx + dy * dy));
    };
    for (int r = radius; r >= 1; --r) {
        const int x1 = (x - r) & 255, x2 = (x + r) & 255;
        add(x1, y);
        for (int i = 0; i < r; ++i) {
            add(x1, (y + i + 1) & 255);
            add(x1, (y - i - 1) & 255);
            add(x2, (y + i + 1) & 255);
            add(x2, (y - i - 1) & 255);
        }
    }
}

// True for a tile on the traced path of any accepted river, not just a group's longest one; tiles
// that were only dug to widen a river do not count.
bool SphericalGenerator::IsMainRiver(const Tile& tile) const {
    return _onAcceptedPath[tile.X * 256 + tile.Y] != 0;
}

float SphericalGenerator::GetMinNeightbourGroundHeight(const Tile& tile) {
    float m = kFloatMax;
    for (Tile* n :
         {&_tiles->GetTop(tile), &_tiles->GetBottom(tile), &_tiles->GetLeft(tile), &_tiles->GetRight(tile)})
        if (n->Collidable) m = std::min(m, n->HeightValue);
    return m;
}

// Unlike the land-only minimum, this takes in every neighbour off the traced paths, water and dug
// tiles included.
float SphericalGenerator::GetMinNeightbourGroundHeightFromNotMainRiver(const Tile& tile) {
    float m = kFloatMax;
    for (Tile* n :
         {&_tiles->GetTop(tile), &_tiles->GetBottom(tile), &_tiles->GetLeft(tile), &_tiles->GetRight(tile)})
        if (!IsMainRiver(*n)) m = std::min(m, n->HeightValue);
    return m;
}

// Answers 1000 when no neighbouring water has settled yet; the caller recognises this by testing
// for more than 100.
float SphericalGenerator::GetMinNeightbourUpdatedRiverHeight(const Tile& tile) {
    float m = 1000;
    for (Tile* n :
         {&_tiles->GetTop(tile), &_tiles->GetBottom(tile), &_tiles->GetLeft(tile), &_tiles->GetRight(tile)})
        if (!n->Collidable && n->HeightUpdated) m = std::min(m, n->WaterHeightValue);
    return m;
}

// Gives river tiles a water level in two phases: first along the traced paths, then outwards into
// the dug width. Needs the groups and the digging to be complete.
void SphericalGenerator::UpdateHeightAfterRiver() {
    // The bed always lies 0.04 below the water surface.
    auto settle = [](Tile& t, float water) {
        t.WaterHeightValue = water;
        t.HeightValue = water - 0.04f;
    };
    for (RiverGroup& group : RiverGroups) {
        for (River* river : group.Rivers) {
            for (size_t i = 0; i < river->Tiles.size(); ++i) {
                Tile* t = river->Tiles[i];
                // A tile shared by several rivers keeps the level that the first of them gave it.
                if (t->HeightUpdated) continue;
                float w;
                if (i == 0) {
                    w = GetMinNeightbourGroundHeight(*t);
                    // A source with no land beside it keeps its own height rather than a sentinel.
                    if (w == kFloatMax) w = t->HeightValue;
                } else {
                    // Taking the minimum with the previous tile keeps the water from rising
                    // downstream. With 0.40 before it and a lowest off-path neighbour of 0.45, the
                    // tile stays at 0.40; with 0.37 beside it, it drops to 0.37 and its bed to
                    // 0.33.
                    const float previous = river->Tiles[i - 1]->WaterHeightValue;
                    const bool enclosed =
                        IsMainRiver(_tiles->GetTop(*t)) && IsMainRiver(_tiles->GetBottom(*t)) &&
                        IsMainRiver(_tiles->GetLeft(*t)) && IsMainRiver(_tiles->GetRight(*t));
                    w = enclosed ? previous
                                 : std::min(GetMinNeightbourGroundHeightFromNotMainRiver(*t), previous);
                }
                settle(*t, w);
                t->HeightUpdated = true;
            }
        }
    }
    // The water spreads one ring of tiles per pass from the paths into the dug width; a pass reads
    // only what the passes before it settled.
    for (;;) {
        std::vector<Tile*> changed;
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 256; ++y) {
                Tile& t = _tiles->At(x, y);
                if (t.HeightType != HeightType::River || t.HeightUpdated) continue;
                const float a = GetMinNeightbourUpdatedRiverHeight(t);
                if (a > 100) continue;
                // The land minimum may be the sentinel when no land adjoins, but `a` is a real
                // level here, so the result is too.
                settle(t, std::min(GetMinNeightbourGroundHeight(t), a));
                changed.push_back(&t);
            }
        }
        // Each pass that goes on settles at least one tile, so the loop ends; river tiles with no
        // link to a settled one are left as they are.
        if (changed.empty()) break;
        for (Tile* t : changed) t->HeightUpdated = true;
    }
}

// Uses an explicit stack because one region can span tens of thousands of tiles, too deep for
// recursion. FloodFilled is not reset here, so a second run on the same grid would find no groups.
void SphericalGenerator::FloodFill() {
    Lands.clear();
    Waters.clear();
    std::vector<Tile*> stack;
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            Tile& start = _tiles->At(x, y);
            if (start.FloodFilled) continue;
            TileGroup group;
            group.Type = start.Collidable ? TileGroupType::Land : TileGroupType::Water;
            stack.push_back(&start);
            while (!stack.empty()) {
                Tile* t = stack.back();
                stack.pop_back();
                FloodFill(t, group, stack);
            }
            if (group.Tiles.empty()) continue;
            (group.Type == TileGroupType::Land ? Lands : Waters).push_back(std::move(group));
        }
    }
}

void SphericalGenerator::FloodFill(Tile* tile, TileGroup& group, std::vector<Tile*>& stack) {
    // Checked again on popping, since several neighbours may have pushed the same tile before it
    // was filled.
    if (tile == nullptr || tile->FloodFilled) return;
    if (tile->Collidable != (group.Type == TileGroupType::Land)) return;
    group.Tiles.push_back(tile);
    tile->FloodFilled = true;
    for (Tile* n : {&_tiles->GetTop(*tile), &_tiles->GetBottom(*tile), &_tiles->GetLeft(*tile),
                    &_tiles->GetRight(*tile)})
        if (!n->FloodFilled && n->Collidable == tile->Collidable) stack.push_back(n);
}

// Two heights count as level within 0.01. Passing equal heights tests the type alone, as
// GetProcessedArray does.
bool SphericalGenerator::IsTileHeightTypeSuitable(HeightType type, float targetHeight, float height) {
    if (type == HeightType::DeepWater || type == HeightType::ShallowWater || type == HeightType::River)
        return false;
    return std::fabs(targetHeight - height) <= 0.01f;
}

// For each free land tile, measures how far level ground runs from it along x and along y, up to
// the village limit or the map edge. Only these two edges are measured; IsTilesSuitable checks the
// inside.
SphericalGenerator::ProcessedArray SphericalGenerator::GetProcessedArray() const {
    ProcessedArray area(256 * 256, Vector2i(0, 0));
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const Tile& t = _tiles->At(x, y);
            if (t.VillagePatternIndex != -1 || !IsTileHeightTypeSuitable(t.HeightType, 0, 0)) continue;
            // Compares with the corner tile, not the previous one, so a gentle slope cannot add
            // up: 0.500, 0.505, 0.508, 0.512 gives a run of 3.
            auto fits = [&](const Tile& other) {
                return IsTileHeightTypeSuitable(other.HeightType, t.HeightValue, other.HeightValue);
            };
            int i = 0;
            while (i < _maxVillageSize.x && x + i <= 255 && fits(_tiles->At(x + i, y))) ++i;
            int j = 0;
            while (j < _maxVillageSize.z && y + j <= 255 && fits(_tiles->At(x, y + j))) ++j;
            area[x * 256 + y] = {i, j};
        }
    }
    return area;
}

bool SphericalGenerator::IsTilesSuitable(float targetHeight, Vector2i start, Vector2i end) const {
    // The first row was measured by the width count already.
    for (int x = start.x; x < end.x; ++x)
        for (int y = start.z + 1; y < end.z; ++y) {
            const Tile& t = _tiles->Wrapped(x, y);
            if (!IsTileHeightTypeSuitable(t.HeightType, targetHeight, t.HeightValue) || t.VillageId != -1)
                return false;
        }
    return true;
}

// `end` is exclusive, and tiles outside the grid are skipped.
void SphericalGenerator::SetVillageToTile(Vector2i start, Vector2i end, int32_t villageIndex,
                                          int32_t villageId) {
    for (int i = 0; start.x + i < end.x; ++i)
        for (int j = 0; start.z + j < end.z; ++j) {
            const int x = start.x + i, y = start.z + j;
            if (x < 0 || x > 255 || y < 0 || y > 255) continue;
            Tile& t = _tiles->At(x, y);
            t.VillagePatternIndex = villageIndex;
            // Two tiles make one layout cell on each axis: offsets 0 and 1 give cell 0, 2 and 3
            // give cell 1.
            t.PositionInVillage.x = i / 2;
            t.PositionInVillage.z = j / 2;
            t.VillageId = villageId;
        }
}

// Picks the site from the measured areas and marks its tiles. An area must beat the best so far to
// replace it, so the first of equal size stays.
void SphericalGenerator::BuildVillage(int32_t id) {
    const ProcessedArray area = GetProcessedArray();
    Vector2i best(2, 2);
    std::optional<Vector2i> position;
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const Vector2i a = area[x * 256 + y];
            // The size comparisons come first because the tile check behind them walks the whole
            // area.
            if (a <= Vector2i(0, 0) || a > _maxVillageSize || !(a > best)) continue;
            if (IsTilesSuitable(_tiles->At(x, y).HeightValue, {x, y}, {x + a.x, y + a.z})) {
                best = a;
                position = Vector2i(x, y);
            }
        }
    }
    // With no level area there is no village at all, rather than one dropped at the origin.
    if (!position) return;
    // Areas are measured in tiles but layouts in cells, hence the halving; an odd 9 gives 4 cells.
    // In the result, y is the layout number, not a height.
    const Vector3i pattern = VillageGenerator::GetPatternData(Vector2i(best.x / 2, best.z / 2));
    // The site stays inside the grid: it is moved back from the last row and column when needed.
    const Vector2i start(std::min(position->x, 256 - pattern.x * 2),
                         std::min(position->z, 256 - pattern.z * 2));
    SetVillageToTile(start, start + Vector2i(pattern.x, pattern.z) * 2, pattern.y, id);
    // A tile is 8 blocks wide, as two of them make up one 16-block chunk, so the start is logged
    // in blocks.
    engine::LogWarning(
        "<color=purple>VILLAGE</color> STARTS AT[{},{}];\nPATTERN SIZE [{},{},{}]; FOUND AREA: [{},{}]",
        start.x * 8, start.z * 8, pattern.x, pattern.y, pattern.z, best.x, best.z);
}

// Makes a uniform map without any noise, so it does not depend on Initialize. The types are set
// directly, not derived from the 0.01 values.
void SphericalGenerator::LoadTilesFlat() {
    _tiles = std::make_shared<TileGrid>();
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            Tile& t = _tiles->At(x, y);
            t.HeightValue = 0.01f;
            t.HeightType = HeightType::Grass;
            t.Collidable = true;
            t.MoistureValue = 0.01f;
            t.MoistureType = MoistureType::Dry;
            t.HeatValue = 0.01f;
            t.HeatType = HeatType::Warm;
            CopyTilesToNative(t, x, y);
        }
}

// Copies by value, so a tile changed later has to be copied again to show up in nTiles. The index
// x * 256 + y is the same one the path and area arrays use.
void SphericalGenerator::CopyTilesToNative(const Tile& tile, int x, int y) {
    nTile& n = nTiles[static_cast<size_t>(x) * 256 + y];
    n.HeightType = static_cast<int32_t>(tile.HeightType);
    n.HeightValue = tile.HeightValue;
    n.WaterHeightValue = tile.WaterHeightValue;
    n.HeatValue = tile.HeatValue;
    n.MoistureValue = tile.MoistureValue;
    n.VillagePatternIndex = tile.VillagePatternIndex;
}

}  // namespace vm::gen
