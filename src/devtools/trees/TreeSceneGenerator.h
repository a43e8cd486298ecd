#pragma once

#include "core/ItemId.h"
#include "core/math/Chunk2i.h"
#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "generation/population/BiomeIds.h"
#include "world/World.h"
#include "world/streaming/IGenerator.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vm {
class Chunk;
struct StreamingView;
}  // namespace vm

namespace vm::devtools {

/// The part of a tree that placed blocks belong to.
enum class TreeSide { Footer = 0, Body = 1, Header = 2 };

/// The scene in which trees are composed by hand: every block change of the world is recorded into the
/// side chosen beforehand (footer, body or header), and "GenerateBlocks" logs each side as the
/// array-literal text of block kinds that the tree features take. Its flat land is 50 high
/// (`ColumnMaps`); it can also queue the columns around the origin itself and hand one to the world a
/// frame, as a column streamer of its own. Main thread, but the column queue may be filled from any
/// thread.
class TreeSceneGenerator final : public engine::Component, public IGenerator {
  public:
    /// A column waiting to be made.
    struct ChunkData {
        Vector2i WorldPos;
        GeneratedMaps::Map HeightMap, HeightMapReverse, Temperature, Humidity;
    };
    /// Makes a queued column; by default the world makes it at once, in the window of the player
    /// registered as "0" (the origin's, when there is none).
    using ChunkMaker = std::function<void(const ChunkData&)>;

    explicit TreeSceneGenerator(World& world, ChunkMaker maker = {});
    TreeSceneGenerator(const TreeSceneGenerator&) = delete;

    TreeSide Dict = TreeSide::Footer;

    void OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& positions,
                        const std::vector<BlockData>& oldCells, const std::vector<BlockData>& newCells);
    void OnSingleBlockChanged(Chunk& chunk, Vector3i worldPos);
    /// std::out_of_range("side") for a value outside the sides.
    std::unordered_map<Vector3i, ItemId>& GetDict(TreeSide side);
    /// The side's text; empty when it holds nothing.
    std::string GetBlocks(TreeSide side);
    /// The "GenerateBlocks" button: logs the footer, the body and the header.
    void GenerateBlocks();

    // The scene's column streamer. Only `BuildWorld` makes anything; the rest answer as a streamer must
    // and leave this flat world as it is.
    void Init() override {}
    void AddChunkToQueue(const StreamingView& player, const Chunk2i& pos,
                         std::vector<std::uint8_t> bytes) override {
        (void)player, (void)pos, (void)bytes;
    }
    /// Queues the columns of a square of (2 s + 1)^2 around the origin, s the player's side size.
    void BuildWorld(const StreamingView& player) override;
    /// std::logic_error: the flat square has no window to rebuild.
    void RebuildWorld(const StreamingView& player, bool increase) override;
    void BuildZ(const StreamingView& player, int x, int z) override { (void)player, (void)x, (void)z; }
    void DestroyZ(const StreamingView& player, int x, int z, Direction dir) override {
        (void)player, (void)x, (void)z, (void)dir;
    }
    void BuildX(const StreamingView& player, int z, int x) override { (void)player, (void)z, (void)x; }
    void BuildOval(const StreamingView& player, const Vector3i& center) override {
        (void)player, (void)center;
    }
    void DestroyX(const StreamingView& player, int z, int x, Direction dir) override {
        (void)player, (void)z, (void)x, (void)dir;
    }
    void Destroy(const StreamingView& player, const Vector2i& pos) override { (void)player, (void)pos; }

    void CreateChunkData(int x, int z);
    size_t Queued() const;

    static GeneratedMaps::Map GetHeightMap(int x, int z);
    /// Every column 20; the source of values is not asked.
    static GeneratedMaps::Map GetTemperatureHumidityMap(int x, int z,
                                                        const std::function<int(int, int)>& source = {});
    /// Per column: 100 at [i][j][0] and 20 at [i][j][1], whatever the height map.
    static std::array<std::array<std::array<int, 2>, 16>, 16> GetCaveMap(int x, int z,
                                                                         const GeneratedMaps::Map& heights);
    static gen::BiomeId GetBiomeIdFromMap(int temperature, int rainfall);
    // Single points of the land: std::logic_error, as the scene only ever hands whole maps over.
    static int GetHeight(int x, int z, int temperature, int humidity);
    static int GetWaterHeight(int x, int z);
    static int GetTemperature(int x, int z);
    static int GetHumidity(int x, int z);
    /// The maps of the scene's column at (x, z): the land 50 high, temperature and humidity 20. The
    /// scene hands them to the world's own streamer, which then makes this flat world.
    static GeneratedMaps ColumnMaps(int x, int z);

    /// The native 3-D simplex noise of the runtime tester's probe, handed in by the scene that loads
    /// it; kept for the program's life. Any thread.
    using NativeNoise = float (*)(float x, float y, float z);
    static void SetNativeNoise(NativeNoise noise);
    /// The native noise at a point, in -1 .. 1; std::runtime_error when none was handed in, or when
    /// the probe cannot load its library.
    static float NoiseGenerator(float x, float y, float z);
    /// The native noise at (x, y, z) times `scale`, moved by `offset`, onto [min, max].
    static int GetNoise(int x, int y, int z, float scale, float offset, int min, int max);
    /// -1 .. 1 onto min .. max: the middle plus half the span times the noise, rounded (halves to the
    /// even neighbour), then held between min and max.
    static int ConvertNoiseToVal(float noise, int min, int max);

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    World& _world;
    ChunkMaker _maker;
    std::unordered_map<Vector3i, ItemId> _footerBlocks, _bodyBlocks, _headerBlocks;
    mutable std::mutex _buildLock;
    std::deque<ChunkData> _buildDatas;
    std::deque<Vector2i> _deleteDatas;
    engine::Connection _changes;
};

}  // namespace vm::devtools
