/*
 * Records block changes by tree side and prints the sides as template literals, while also acting
 * as a generator of flat land. Changes arrive through the subscription made in OnStart, go into
 * the map that Dict selects, and are boxed into a TreeBlocks when GenerateBlocks asks for the
 * text. Separately, BuildWorld queues columns that OnFrame passes to the maker one at a time. Only
 * the column queue is guarded by _buildLock; the side maps and Dict are used without a lock and
 * belong to one thread.
 */
#include "devtools/trees/TreeSceneGenerator.h"

#include "core/math/MathHelper.h"
#include "devtools/trees/TreeBlocks.h"
#include "engine/base/Log.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "players/IPlayer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/streaming/GeneratorBase.h"
#include "world/streaming/IStreamingPlayer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <stdexcept>
#include <string>

namespace vm::devtools {

namespace {

/// The window the scene's columns are made in: that of the player registered as "0", or the one
/// around the origin while there is none.
ChunkWindow WindowOfPlayerZero() {
    // The shared pointer is held in a local so that the player outlives the use of the raw pointer
    // cast from it. No player, a player of another type and a player without a current view all
    // lead to the fallback window.
    const std::shared_ptr<IPlayer> player = NetworkServiceLocator::I().PlayerManager().GetPlayer("0");
    if (const auto* streamed = dynamic_cast<const IStreamingPlayer*>(player.get())) {
        if (const std::optional<StreamingView> view = streamed->CurrentView()) return view->Window();
    }
    return {{0, 0}, 16 * 8, ""};
}

}  // namespace

TreeSceneGenerator::TreeSceneGenerator(World& world, ChunkMaker maker)
    : _world(world), _maker(std::move(maker)) {
    // The member is tested because the parameter has already been moved from. The default maker
    // looks the window up anew for each column, so it follows the player between frames, and it
    // captures the world by reference, so the world must outlive this component.
    if (!_maker) {
        _maker = [&world](const ChunkData& data) {
            GeneratedMaps maps;
            maps.HeightMap = data.HeightMap;
            maps.HeightMapReverse = data.HeightMapReverse;
            maps.Temperature = data.Temperature;
            maps.Humidity = data.Humidity;
            world.CreateChunk(WindowOfPlayerZero(),
                              Chunk2i(data.WorldPos.x, data.WorldPos.z, DimensionType::Upper), maps);
        };
    }
}

void TreeSceneGenerator::OnStart() {
    // The handler captures this, so the subscription must not outlast the component; its
    // connection is kept in _changes. Block changes made before OnStart are not recorded.
    _changes = _world.AddBlockChanged([this](Chunk& chunk, const std::vector<Vector3i>& positions,
                                             const std::vector<BlockData>& oldCells,
                                             const std::vector<BlockData>& newCells) {
        OnBlockChanged(chunk, positions, oldCells, newCells);
    });
}

void TreeSceneGenerator::OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& positions,
                                        const std::vector<BlockData>& oldCells,
                                        const std::vector<BlockData>& newCells) {
    (void)oldCells, (void)newCells;
    for (const Vector3i& p : positions) OnSingleBlockChanged(chunk, p);
}

void TreeSceneGenerator::OnSingleBlockChanged(Chunk& chunk, Vector3i worldPos) {
    // The kind is read back from the chunk: what stands there now.
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(worldPos);
    const ItemId k = chunk.GetBlock(local.x, local.y, local.z).GetItemId();
    // The side is chosen at the moment of the change. A block placed under Footer and removed
    // while Body is selected stays recorded in the footer, so Dict has to be set before removing
    // blocks as well as before placing them.
    auto& dict = GetDict(Dict);
    auto it = dict.find(worldPos);
    if (it != dict.end()) {
        if (k != ItemId::Air)
            it->second = k;
        else
            dict.erase(it);
    } else if (k != ItemId::Air) {
        // Air is never stored, so a map holds just the standing blocks, and an empty map means
        // that the side has none.
        dict.emplace(worldPos, k);
    }
}

std::unordered_map<Vector3i, ItemId>& TreeSceneGenerator::GetDict(TreeSide side) {
    switch (side) {
        case TreeSide::Footer:
            return _footerBlocks;
        case TreeSide::Body:
            return _bodyBlocks;
        case TreeSide::Header:
            return _headerBlocks;
    }
    // Reached only by a value cast from outside the enumeration, since the three named sides
    // return above.
    throw std::out_of_range("side");
}

std::string TreeSceneGenerator::GetBlocks(TreeSide side) {
    const auto& dict = GetDict(side);
    // Leaving early also protects the bounds below: with no positions they would keep their
    // extreme start values, and the extents computed from them would overflow.
    if (dict.empty()) return "";
    Vector3i lo{INT_MAX, INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN, INT_MIN};
    for (const auto& [p, kind] : dict) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The box is inclusive, hence the + 1. Blocks at (10, 50, 10) and (12, 51, 10) give a 3 x 2 x
    // 1 template with the blocks at (0, 0, 0) and (2, 1, 0). The place in the world drops out, and
    // cells without a record stay air.
    TreeBlocks blocks(hi.x - lo.x + 1, hi.y - lo.y + 1, hi.z - lo.z + 1);
    for (const auto& [p, kind] : dict) blocks.At(p.x - lo.x, p.y - lo.y, p.z - lo.z) = kind;
    return TreeOps::MatrixText(blocks);
}

void TreeSceneGenerator::GenerateBlocks() {
    // An empty side still logs its empty text, so the output is three entries in a fixed order.
    for (TreeSide side : {TreeSide::Footer, TreeSide::Body, TreeSide::Header})
        engine::LogInfo("{}", GetBlocks(side));
}

GeneratedMaps::Map TreeSceneGenerator::GetHeightMap(int x, int z) {
    (void)x, (void)z;
    GeneratedMaps::Map map;
    for (auto& row : map) row.fill(50);
    return map;
}

GeneratedMaps::Map TreeSceneGenerator::GetTemperatureHumidityMap(int x, int z,
                                                                 const std::function<int(int, int)>& source) {
    (void)x, (void)z, (void)source;
    GeneratedMaps::Map map;
    for (auto& row : map) row.fill(20);
    return map;
}

std::array<std::array<std::array<int, 2>, 16>, 16> TreeSceneGenerator::GetCaveMap(
    int x, int z, const GeneratedMaps::Map& heights) {
    (void)x, (void)z, (void)heights;
    std::array<std::array<std::array<int, 2>, 16>, 16> map{};
    for (auto& row : map)
        for (auto& column : row) column = {100, 20};
    return map;
}

gen::BiomeId TreeSceneGenerator::GetBiomeIdFromMap(int temperature, int rainfall) {
    (void)temperature, (void)rainfall;
    return gen::BiomeId::Default;
}

namespace {
// The noreturn mark lets the int functions below end in this call without a return statement.
[[noreturn]] void NotImplemented(const char* what) {
    throw std::logic_error(std::string("TreeSceneGenerator::") + what + " is not implemented");
}
}  // namespace

// The scene's land is given whole, map by map; single points of it are never asked for.
int TreeSceneGenerator::GetHeight(int x, int z, int temperature, int humidity) {
    (void)x, (void)z, (void)temperature, (void)humidity;
    NotImplemented("GetHeight");
}

int TreeSceneGenerator::GetWaterHeight(int x, int z) {
    (void)x, (void)z;
    NotImplemented("GetWaterHeight");
}

int TreeSceneGenerator::GetTemperature(int x, int z) {
    (void)x, (void)z;
    NotImplemented("GetTemperature");
}

int TreeSceneGenerator::GetHumidity(int x, int z) {
    (void)x, (void)z;
    NotImplemented("GetHumidity");
}

void TreeSceneGenerator::RebuildWorld(const StreamingView& player, bool increase) {
    // The scene's flat square is built once around the origin; it has no window to widen or narrow.
    (void)player, (void)increase;
    NotImplemented("RebuildWorld");
}

GeneratedMaps TreeSceneGenerator::ColumnMaps(int x, int z) {
    // CreateChunkData fills its column from the same map functions, so a change to the land
    // belongs in those functions if both paths are to stay alike.
    GeneratedMaps maps;
    maps.HeightMap = GetHeightMap(x, z);
    maps.HeightMapReverse = GetHeightMap(x, z);
    maps.Temperature = GetTemperatureHumidityMap(x, z);
    maps.Humidity = GetTemperatureHumidityMap(x, z);
    return maps;
}

namespace {
std::atomic<TreeSceneGenerator::NativeNoise> g_nativeNoise{nullptr};
}  // namespace

void TreeSceneGenerator::SetNativeNoise(NativeNoise noise) {
    g_nativeNoise.store(noise);
}

float TreeSceneGenerator::NoiseGenerator(float x, float y, float z) {
    // The pointer is loaded once, so the null test and the call see the same function even if
    // another thread stores a new one in between.
    const NativeNoise noise = g_nativeNoise.load();
    if (noise == nullptr) throw std::runtime_error("TreeSceneGenerator: no native noise was handed in");
    return noise(x, y, z);
}

int TreeSceneGenerator::GetNoise(int x, int y, int z, float scale, float offset, int min, int max) {
    // The scale acts on the coordinates before sampling, the offset on the sampled value. A large
    // offset can therefore leave -1 .. 1 and be held at an end of the range.
    const float noise = NoiseGenerator(static_cast<float>(x) * scale, static_cast<float>(y) * scale,
                                       static_cast<float>(z) * scale);
    return ConvertNoiseToVal(noise + offset, min, max);
}

int TreeSceneGenerator::ConvertNoiseToVal(float noise, int min, int max) {
    // For 0 to 10 a noise of 0.4 gives 5 + 5 * 0.4 = 7, and 1.4 gives 12, which is held at 10. The
    // sum and the difference are taken as ints before the conversion, so both must fit in an int.
    const int value = MathHelper::RoundToInt(static_cast<float>(min + max) * 0.5f +
                                             static_cast<float>(max - min) * 0.5f * noise);
    // Below min first, as a reversed range gives min.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

void TreeSceneGenerator::BuildWorld(const StreamingView& player) {
    // A side size of 1 queues nine columns at -16, 0 and 16 on both axes, starting from the lowest
    // corner. Another call appends the same columns again, as the queue does not look for
    // duplicates.
    const int s = player.SideSize();
    for (int i = -s; i <= s; ++i)
        for (int j = -s; j <= s; ++j) CreateChunkData(16 * i, 16 * j);
}

void TreeSceneGenerator::CreateChunkData(int x, int z) {
    ChunkData data{{x, z},
                   GetHeightMap(x, z),
                   GetHeightMap(x, z),
                   GetTemperatureHumidityMap(x, z),
                   GetTemperatureHumidityMap(x, z)};
    // The maps are filled before the lock is taken, so other threads wait only for the append.
    std::lock_guard lock(_buildLock);
    _buildDatas.push_back(std::move(data));
}

size_t TreeSceneGenerator::Queued() const {
    std::lock_guard lock(_buildLock);
    return _buildDatas.size();
}

void TreeSceneGenerator::OnFrame() {
    {
        // The queue's lock is held while the column is handed over: the queue first, the world's
        // columns second.
        std::lock_guard lock(_buildLock);
        if (!_buildDatas.empty()) {
            // The column leaves the queue before the maker runs, so a maker that throws does not
            // meet it again next frame. The maker must not call CreateChunkData or Queued on the
            // same thread, because the mutex held here is not recursive.
            const ChunkData data = std::move(_buildDatas.front());
            _buildDatas.pop_front();
            _maker(data);
        }
    }
    if (!_deleteDatas.empty()) {
        const Vector2i pos = _deleteDatas.front();
        _deleteDatas.pop_front();
        _world.DestroyChunk(pos);
    }
}

}  // namespace vm::devtools
