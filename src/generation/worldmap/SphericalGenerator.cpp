#include "generation/worldmap/SphericalGenerator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "generation/noise/Combiners.h"
#include "generation/noise/Fractal.h"
#include "generation/noise/SimpleModules.h"
#include "generation/worldmap/VillagePatterns.h"

namespace vm::gen {

using namespace noise;

namespace {

constexpr float kFar = 2147483648.0f;
constexpr float kFloatMax = 3.4028235e38f;

HeightType ClassifyHeight(float h) {
    if (h < 0.1f) return HeightType::DeepWater;
    if (h < 0.2f) return HeightType::ShallowWater;
    if (h < 0.3f) return HeightType::Sand;
    if (h < 0.55f) return HeightType::Grass;
    if (h < 0.8f) return HeightType::Forest;
    if (h < 0.9f) return HeightType::Rock;
    return HeightType::Snow;
}

MoistureType ClassifyMoisture(float m) {
    if (m < 0.27f) return MoistureType::Dryest;
    if (m < 0.4f) return MoistureType::Dryer;
    if (m < 0.6f) return MoistureType::Dry;
    if (m < 0.8f) return MoistureType::Wet;
    if (m < 0.9f) return MoistureType::Wetter;
    return MoistureType::Wettest;
}

HeatType ClassifyHeat(float t) {
    if (t < 0.05f) return HeatType::Coldest;
    if (t < 0.18f) return HeatType::Colder;
    if (t < 0.4f) return HeatType::Cold;
    if (t < 0.6f) return HeatType::Warm;
    if (t < 0.8f) return HeatType::Warmer;
    return HeatType::Warmest;
}

std::shared_ptr<ImplicitFractal> MultiFractal(BasisType basis, int octaves, double frequency, int32_t seed) {
    auto f = std::make_shared<ImplicitFractal>(FractalType::Multi, basis, InterpolationType::Quintic);
    f->SetOctaves(octaves);
    f->Frequency = frequency;
    f->SetSeed(seed);
    return f;
}

}  // namespace

SphericalGenerator::SphericalGenerator(int32_t seed, MapDebugInfo debug,
                                       std::optional<int32_t> calibrationSeed)
    : _seed(seed),
      _terrainOctaves(debug.debugMode ? 6 : 16),
      _debug(debug),
      _calibrationSeed(calibrationSeed),
      _tiles(std::make_unique<TileGrid>()),
      _terrainSource(PaintTerrainImage) {}

void SphericalGenerator::Generate() {
    Initialize();
    for (int i = 0; i < kFrameSteps; ++i) RunFrameStep(i);
}

SphericalGenerator::FrameStep SphericalGenerator::RunFrameStep(int index) {
    FrameStep done;
    switch (index) {
        case 0:
            BuildHeightField();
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
            LoadTiles();
            TraceAndDigRivers();
            done = {6, "LoadingAdjustSurface"};
            break;
        case 4:
            AdjustMoistureMap();
            done = {6, "LoadingGenerate"};
            break;
        case 5:
            if (!_debug.debugMode || _debug.generateRivers) UpdateHeightAfterRiver();
            _tiles->UpdateBitmasks();
            FloodFill();
            if (!_debug.debugMode) BuildVillage(0);
            done = {6, "LoadingBuild"};
            break;
        default:
            throw std::out_of_range("map generation has six steps");
    }
    if (_debug.debugMode) done = {};
    return done;
}

ModulePtr SphericalGenerator::Corrected(ModulePtr source, double low, double high) {
    // Each calibration draws its own sequence so that a fixed calibration seed fixes the whole map.
    std::optional<int32_t> seed;
    if (_calibrationSeed) seed = *_calibrationSeed;
    return std::make_shared<ImplicitAutoCorrect>(source, low, high, seed);
}

ModulePtr SphericalGenerator::MakeHeatNoise() {
    auto gradient = std::make_shared<ImplicitGradient>(1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    auto fractal = MultiFractal(BasisType::Simplex, 4, 3.0, _seed);
    auto product = std::make_shared<ImplicitCombiner>(CombinerType::Multiply);
    product->AddSource(gradient);
    product->AddSource(fractal);
    return Corrected(product, -1, 1);
}

ModulePtr SphericalGenerator::MakeMoistureNoise() {
    return Corrected(MultiFractal(BasisType::Simplex, 4, 3.0, _seed), -1, 1);
}

void SphericalGenerator::Initialize() {
    _random = std::make_unique<SeededRandom>(_seed);
    auto terrain = MultiFractal(BasisType::Simplex, _terrainOctaves, 1.75, _seed);
    auto mask1 = MultiFractal(BasisType::White, 16, 1.0, _seed);
    mask1->Offset = 0;
    auto mask2 = MultiFractal(BasisType::White, 16, 2.0, _seed);
    mask2->Offset = 0.25;
    auto mask3 = MultiFractal(BasisType::Simplex, 1, 10.0, _seed);
    auto mask = std::make_shared<ImplicitCombiner>(CombinerType::Min);
    mask->AddSource(mask1);
    mask->AddSource(mask2);
    mask->AddSource(mask3);
    auto correctedTerrain = Corrected(terrain, 0, 1);
    auto clampedMask = std::make_shared<ImplicitClamp>(Corrected(mask, 0, 1), 0.75, 1.0);
    if (_debug.debugMode && !_debug.useWhiteNoise)
        _heightMap = correctedTerrain;
    else
        _heightMap = std::make_shared<ImplicitVMark>(correctedTerrain, clampedMask, MakeHeatNoise(),
                                                     MakeMoistureNoise());
    _heatMap = MakeHeatNoise();
    _moistureMap = MakeMoistureNoise();
}

void SphericalGenerator::SampleTorus(ImplicitModuleBase& module, MapData& into) {
    into = MapData();
    constexpr float kPi = 3.1415927f;
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            const float a = (i * 0.00390625f * 2) * kPi;
            const float b = (j * 0.00390625f * 2) * kPi;
            const float p0 = 2 * std::cos(a) / 6.2831855f + 0;
            const float p1 = 2 * std::cos(b) / 6.2831855f + 0;
            const float p2 = 2 * std::sin(a) / 6.2831855f + 0;
            const float p3 = 2 * std::sin(b) / 6.2831855f + 0;
            into.Set(i, j, static_cast<float>(module.Get(p0, p1, p2, p3)));
        }
    }
}

void SphericalGenerator::BuildHeightField() {
    if (_debug.debugMode && !_debug.useTerrainMap) {
        SampleTorus(*_heightMap, heightData);
        return;
    }
    TerrainType type = _debug.debugMode ? _debug.terrainMapType : TerrainType::None;
    if (type == TerrainType::None) type = TerrainTypeForSeed(_seed);
    const RgbImage picture = _terrainSource(TerrainImageName(type, _seed));
    SampleTorus(*_heightMap, heightData);
    heightData.Normalize();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const uint8_t* px = picture.Pixel(x, y);
            const float r = px[0] / 255.0f, g = px[1] / 255.0f, b = px[2] / 255.0f;
            heightData.Set(x, y, (r * 0.4f - b * 0.4f) + heightData.Get(x, y) * (1 - g));
        }
    }
    heightData.Normalize();
}

void SphericalGenerator::BuildHeatField() {
    if (!_debug.debugMode || _debug.generateHeatMap)
        SampleTorus(*_heatMap, heatData);
    else
        heatData = MapData();
}

void SphericalGenerator::BuildMoistureField() {
    if (!_debug.debugMode || _debug.generateMoistureMap)
        SampleTorus(*_moistureMap, moistureData);
    else
        moistureData = MapData();
}

void SphericalGenerator::LoadTiles() {
    _tiles = std::make_unique<TileGrid>();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            Tile& t = _tiles->At(x, y);
            const float h = (heightData.Get(x, y) - heightData.Min) / (heightData.Max - heightData.Min);
            t.heightValue = h;
            t.heightType = ClassifyHeight(h);
            t.collidable =
                !(t.heightType == HeightType::DeepWater || t.heightType == HeightType::ShallowWater);
            if (t.heightType == HeightType::DeepWater) moistureData.Increase(x, y, h * 8);
            if (t.heightType == HeightType::ShallowWater) moistureData.Increase(x, y, h * 3);
            if (t.heightType == HeightType::Sand) moistureData.Increase(x, y, h * 0.2f);
            const float m =
                (moistureData.Get(x, y) - moistureData.Min) / (moistureData.Max - moistureData.Min);
            t.moistureValue = m;
            t.moistureType = ClassifyMoisture(m);
            float heat = h * 0.01f;
            if (t.heightType == HeightType::Rock) heat = h * -0.25f;
            if (t.heightType == HeightType::Forest) heat = h * -0.1f;
            if (t.heightType == HeightType::Snow) heat = h * -0.4f;
            heatData.Increase(x, y, heat);
            const float tv = (heatData.Get(x, y) - heatData.Min) / (heatData.Max - heatData.Min);
            t.heatValue = tv;
            t.heatType = ClassifyHeat(tv);
        }
    }
}

void SphericalGenerator::TraceAndDigRivers() {
    if (_debug.debugMode && !_debug.generateRivers) return;
    GenerateRivers();
    BuildRiverGroups();
    DigRiverGroups();
}

void SphericalGenerator::GenerateRivers() {
    _rivers.clear();
    int remaining = 40;
    int attempts = 0;
    // Bounds the uncounted draws too, so a map without land cannot hold the loop forever.
    for (int64_t draws = 0; draws < 50'000'000; ++draws) {
        const int32_t x = _random->Next(0, 256);
        const int32_t y = _random->Next(0, 256);
        Tile* tile = &_tiles->At(x, y);
        if (!tile->collidable || !tile->rivers.empty()) continue;
        if (tile->heightValue > 0.6f) {
            _candidates.push_back(std::make_unique<River>(remaining));
            River* river = _candidates.back().get();
            river->currentDirection = _tiles->LowestNeighbor(*tile);
            FindPathToWater(tile, river->currentDirection, river);
            const bool rejected =
                river->turnCount < 18 || river->tiles.size() < 20 || river->intersections > 2;
            if (rejected) {
                for (Tile* t : river->tiles) std::erase(t->rivers, river);
            } else {
                _rivers.push_back(river);
                tile->rivers.push_back(river);
                --remaining;
            }
        }
        if (remaining < 1) break;
        if (++attempts > 4999) break;
    }
    _onAcceptedPath.assign(256 * 256, 0);
    for (River* r : _rivers)
        for (Tile* t : r->tiles) _onAcceptedPath[t->x * 256 + t->y] = 1;
}

void SphericalGenerator::FindPathToWater(Tile* tile, SDirection direction, River* river) {
    auto neighbourCount = [&](const Tile& t) {
        int count = 0;
        for (Tile* n : {&_tiles->Left(t), &_tiles->Right(t), &_tiles->Top(t), &_tiles->Bottom(t)})
            if (n->HasRiver(river)) ++count;
        return count;
    };
    for (;;) {
        if (tile->HasRiver(river)) return;
        if (!tile->rivers.empty()) ++river->intersections;
        river->AddTile(tile);
        Tile* n[4] = {&_tiles->Left(*tile), &_tiles->Right(*tile), &_tiles->Top(*tile),
                      &_tiles->Bottom(*tile)};
        float v[4];
        for (int i = 0; i < 4; ++i) {
            const bool onPath =
                std::find(river->tiles.begin(), river->tiles.end(), n[i]) != river->tiles.end();
            v[i] = neighbourCount(*n[i]) <= 1 && !onPath ? n[i]->heightValue : kFar;
            if (n[i]->rivers.empty() && !n[i]->collidable) v[i] = 0;
        }
        float& left = v[0];
        float& right = v[1];
        float& top = v[2];
        float& bottom = v[3];
        if (direction == SDirection::Left && std::fabs(right - left) < 0.1f) right = kFar;
        if (direction == SDirection::Right && std::fabs(right - left) < 0.1f) left = kFar;
        if (direction == SDirection::Top && std::fabs(top - bottom) < 0.1f) bottom = kFar;
        if (direction == SDirection::Bottom && std::fabs(top - bottom) < 0.1f) top = kFar;
        const float min = std::min(std::min(std::min(left, right), top), bottom);
        if (min == kFar || tile->heightValue - min < -0.02f) return;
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
        if (!next->collidable) return;
        if (kDirs[chosen] != river->currentDirection) {
            river->turnCount += 1;
            river->currentDirection = kDirs[chosen];
        }
        tile = next;
    }
}

void SphericalGenerator::BuildRiverGroups() {
    _riverGroups.clear();
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            Tile& t = _tiles->At(x, y);
            if (t.rivers.size() <= 1) continue;
            bool placed = false;
            for (River* r : t.rivers) {
                for (auto& group : _riverGroups) {
                    const bool holds =
                        std::any_of(group.begin(), group.end(), [&](River* g) { return g->id == r->id; });
                    if (!holds) continue;
                    for (River* add : t.rivers)
                        if (std::find(group.begin(), group.end(), add) == group.end()) group.push_back(add);
                    placed = true;
                    break;
                }
                if (placed) break;
            }
            if (!placed) _riverGroups.push_back(t.rivers);
        }
    }
}

void SphericalGenerator::DigRiverGroups() {
    for (auto& group : _riverGroups) {
        River* main = group[0];
        for (River* r : group)
            if (r->tiles.size() > main->tiles.size()) main = r;
        DigRiver(main);
        for (River* r : group)
            if (r != main) DigRiver(r, main);
    }
}

namespace {
struct Widths {
    int c1, c2, c3, c4;
};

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
    const int n = static_cast<int>(river->tiles.size());
    river->length = n;
    const Widths w = RiverWidths(*_random, size, n);
    for (int k = 0; k < n; ++k) {
        Tile* t = river->tiles[n - 1 - k];
        DigTile(t, river, k < w.c1 ? 4 : k < w.c2 ? 3 : k < w.c3 ? 2 : k < w.c4 ? 1 : 0);
    }
}

void SphericalGenerator::DigRiver(River* river, River* parent) {
    const int n = static_cast<int>(river->tiles.size());
    int confluence = -1;
    for (int i = 0; i < n; ++i)
        if (std::find(parent->tiles.begin(), parent->tiles.end(), river->tiles[i]) != parent->tiles.end())
            confluence = i;
    const int s = confluence >= 0 ? river->tiles[confluence]->riverSize : 0;
    const int size = _random->Next(s, 5);
    river->length = n;
    Widths w = RiverWidths(*_random, size, n);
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
        Tile* tile = river->tiles[n - 1 - k];
        DigTile(tile, river, k < w.c1 ? 4 : k < w.c2 ? 3 : k < w.c3 ? 2 : k < w.c4 ? 1 : 0);
    }
}

void SphericalGenerator::DigTile(Tile* tile, River* river, int width) {
    tile->SetRiverTile(river);
    tile->riverSize = width;
    auto dig = [&](int dx, int dy) {
        if (dx == 0 && dy == 0) return;
        _tiles->Wrapped(tile->x + dx, tile->y + dy).SetRiverTile(river);
    };
    switch (width) {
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

void SphericalGenerator::AddMoisture(Tile& tile, float amount) {
    tile.moistureValue += amount;
    if (tile.moistureValue > 1) {
        tile.moistureValue = 1;
        tile.moistureType = MoistureType::Wettest;
    } else {
        tile.moistureType = ClassifyMoisture(tile.moistureValue);
    }
}

void SphericalGenerator::AdjustMoistureMap() {
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            if (_tiles->At(x, y).heightType != HeightType::River) continue;
            auto add = [&](int tx, int ty) {
                const float dx = static_cast<float>(x - tx), dy = static_cast<float>(y - ty);
                AddMoisture(_tiles->At(tx, ty), 0.025f / std::sqrt(dx * dx + dy * dy));
            };
            for (int r = 60; r >= 1; --r) {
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
    }
}

void SphericalGenerator::UpdateHeightAfterRiver() {
    auto onPath = [&](const Tile& t) { return _onAcceptedPath[t.x * 256 + t.y] != 0; };
    auto neighbours = [&](const Tile& t) {
        return std::array<Tile*, 4>{&_tiles->Top(t), &_tiles->Bottom(t), &_tiles->Left(t), &_tiles->Right(t)};
    };
    auto minGround = [&](const Tile& t) {
        float m = kFloatMax;
        for (Tile* n : neighbours(t))
            if (n->collidable) m = std::min(m, n->heightValue);
        return m;
    };
    for (auto& group : _riverGroups) {
        for (River* river : group) {
            for (size_t i = 0; i < river->tiles.size(); ++i) {
                Tile* t = river->tiles[i];
                if (t->heightUpdated) continue;
                float w;
                if (i == 0) {
                    w = minGround(*t);
                    // A source with no land beside it keeps its own height rather than a sentinel.
                    if (w == kFloatMax) w = t->heightValue;
                } else {
                    const float previous = river->tiles[i - 1]->waterHeightValue;
                    const auto ns = neighbours(*t);
                    if (std::all_of(ns.begin(), ns.end(), [&](Tile* n) { return onPath(*n); })) {
                        w = previous;
                    } else {
                        w = kFloatMax;
                        for (Tile* n : ns)
                            if (!onPath(*n)) w = std::min(w, n->heightValue);
                        if (w > previous) w = previous;
                    }
                }
                t->waterHeightValue = w;
                t->heightValue = w - 0.04f;
                t->heightUpdated = true;
            }
        }
    }
    for (;;) {
        std::vector<Tile*> changed;
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 256; ++y) {
                Tile& t = _tiles->At(x, y);
                if (t.heightType != HeightType::River || t.heightUpdated) continue;
                float a = 1000;
                for (Tile* n : neighbours(t))
                    if (!n->collidable && n->heightUpdated) a = std::min(a, n->waterHeightValue);
                if (a > 100) continue;
                const float w = std::min(minGround(t), a);
                t.waterHeightValue = w;
                t.heightValue = w - 0.04f;
                changed.push_back(&t);
            }
        }
        if (changed.empty()) break;
        for (Tile* t : changed) t->heightUpdated = true;
    }
}

void SphericalGenerator::FloodFill() {
    _landGroups = _waterGroups = 0;
    std::vector<Tile*> stack;
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            Tile& start = _tiles->At(x, y);
            if (start.floodFilled) continue;
            const bool land = start.collidable;
            stack.push_back(&start);
            while (!stack.empty()) {
                Tile* t = stack.back();
                stack.pop_back();
                if (t->floodFilled || t->collidable != land) continue;
                t->floodFilled = true;
                for (Tile* n : {&_tiles->Top(*t), &_tiles->Bottom(*t), &_tiles->Left(*t), &_tiles->Right(*t)})
                    if (!n->floodFilled && n->collidable == t->collidable) stack.push_back(n);
            }
            ++(land ? _landGroups : _waterGroups);
        }
    }
}

void SphericalGenerator::BuildVillage(int32_t id) {
    auto suitable = [](const Tile& t, float target) {
        if (t.heightType == HeightType::DeepWater || t.heightType == HeightType::ShallowWater ||
            t.heightType == HeightType::River)
            return false;
        return std::fabs(target - t.heightValue) <= 0.01f;
    };
    std::vector<std::array<int, 2>> area(256 * 256, {0, 0});
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const Tile& t = _tiles->At(x, y);
            if (t.villagePatternIndex != -1 || !suitable(t, t.heightValue)) continue;
            int i = 0;
            while (i < 10 && x + i <= 255 && suitable(_tiles->At(x + i, y), t.heightValue)) ++i;
            int j = 0;
            while (j < 10 && y + j <= 255 && suitable(_tiles->At(x, y + j), t.heightValue)) ++j;
            area[x * 256 + y] = {i, j};
        }
    }
    std::array<int, 2> best = {2, 2};
    int bestX = -1, bestY = -1;
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            const auto a = area[x * 256 + y];
            if (!(a[0] > best[0] && a[1] > best[1])) continue;
            const float target = _tiles->At(x, y).heightValue;
            bool ok = true;
            for (int tx = x; tx < x + a[0] && ok; ++tx)
                for (int ty = y + 1; ty < y + a[1] && ok; ++ty) {
                    const Tile& t = _tiles->At(tx, ty);
                    ok = suitable(t, target) && t.villageId == -1;
                }
            if (ok) {
                best = a;
                bestX = x;
                bestY = y;
            }
        }
    }
    // With no level area there is no village at all, rather than one dropped at the origin.
    if (bestX < 0) return;
    const VillagePatternChoice pattern = ChooseVillagePattern(best[0] / 2, best[1] / 2);
    // The site stays inside the grid: it is moved back from the last row and column when needed.
    const int startX = std::min(bestX, 256 - pattern.sizeX * 2);
    const int startY = std::min(bestY, 256 - pattern.sizeZ * 2);
    for (int i = 0; i < pattern.sizeX * 2; ++i)
        for (int j = 0; j < pattern.sizeZ * 2; ++j) {
            Tile& t = _tiles->At(startX + i, startY + j);
            t.villagePatternIndex = pattern.index;
            t.villagePositionX = i / 2;
            t.villagePositionZ = j / 2;
            t.villageId = id;
        }
}

}  // namespace vm::gen
