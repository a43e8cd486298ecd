#pragma once

#include "blocks/BlockData.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"

#include <functional>
#include <vector>

namespace vm::gen {
class Biome;
}  // namespace vm::gen

namespace vm {

struct AABBRaycastResult;
class Chunk;
struct ChunkWindow;
struct GeneratedMaps;

/// The loaded world as the game's rules see it: its columns, its cells by world position, the
/// announcing of changed cells and the rules of where bodies stand and who may build. `World` is the one
/// implementation. Reads may come from any thread; the announcing raises its events on the main thread.
class IWorld {
  public:
    virtual ~IWorld() = default;

    /// Starts the world's own work: the first loading screen, the cells washed away by water and, in
    /// single player and on a host, the world's tick. The registry calls it once, right after making it.
    virtual void Init() = 0;
    /// The population job of a biome pair, one object per pair for the world's life.
    virtual const gen::Biome* GetBiome(int biomeId, int subBiomeId) const = 0;
    /// The live chunk of the column holding the position, in blocks; null when it is not loaded.
    virtual Chunk* GetChunk(const Vector2i& worldPos) const = 0;
    virtual Chunk* GetChunk(int x, int z) const = 0;
    /// A copy of the live chunks.
    virtual std::vector<Chunk*> GetAllChunks() const = 0;
    /// Creates a column from generated maps; nothing when it is loaded already.
    virtual void CreateChunk(const ChunkWindow& window, const Chunk2i& pos, const GeneratedMaps& maps) = 0;
    /// Creates a column by loading it; false when it could not, or when it is loaded already.
    virtual bool CreateChunk(const ChunkWindow& window, const Chunk2i& pos,
                             const std::function<bool(Chunk&)>& load) = 0;
    /// Removes and disposes one column.
    virtual void DestroyChunk(const Vector2i& worldPos) = 0;
    /// Removes and disposes every column; the chunks rendered from then on count towards a new build.
    virtual void DestroyAllChunk() = 0;
    /// The whole save: falling blocks land, the flows rest, then the players, the header and every
    /// changed column are written; `onComplete`, when given, runs on the main thread once they are.
    virtual void SaveWorld(std::function<void()> onComplete, bool showLoadingScreen) = 0;
    /// The cell of a ray hit, or with `adjacent` the cell in front of the face it hit.
    virtual Vector3i GetWorldBlockPos(const AABBRaycastResult& hit, bool adjacent) const = 0;
    virtual Vector3i GetBlockPos(const AABBRaycastResult& hit) const = 0;
    /// The block id of the hit cell; air for a hit without a face.
    virtual ItemId GetBlockId(const AABBRaycastResult& hit) const = 0;
    /// The cell the hit recorded among a body's surrounding blocks.
    virtual BlockData GetBlock(const AABBRaycastResult& hit) const = 0;
    /// The cell at a world position; the solid void cell outside y 0..127 or in a column not loaded.
    virtual BlockData GetBlock(const Vector3i& worldPos) const = 0;
    // Each queues its event's raise on the main thread.
    virtual void RiseOnSignBuilt(Chunk& chunk, const Vector3i& inChunkPos) = 0;
    virtual void RiseOnBlockChanged(Chunk& chunk, std::vector<Vector3i> positions,
                                    std::vector<BlockData> oldCells, std::vector<BlockData> newCells) = 0;
    virtual void RiseOnLiquidBlockChanged(Chunk& chunk, std::vector<Vector3i> positions,
                                          std::vector<BlockData> oldCells,
                                          std::vector<BlockData> newCells) = 0;
    /// Whether a body may stand in the cell: true in a column not loaded.
    virtual bool IsPositionCorrect(const Vector3i& pos) const = 0;
    /// Moves a position up out of solid cells: true when it was free already.
    virtual bool CorrectPosition(const Vector3i& pos, Vector3i& correctedPos) const = 0;
    /// True once enough chunks rendered since the world was started or emptied.
    virtual bool WorldBuilded() const = 0;
    /// Whether the cell may be changed: false inside the protected spawn area of a multiplayer world.
    virtual bool CanChangeBlock(const Vector3i& worldPos) const = 0;
    /// Whether some player's body (its feet or head cell) stands in the cell of a multiplayer game, so
    /// that nothing may be built there; always false in single player.
    virtual bool IsDummyPlayerPosition(const Vector3i& worldPos) const = 0;

    // Subscriptions to the world's events, which reach their handlers on the main thread. A handler
    // added twice is called twice; removing disconnects the one subscription given.
    using ChunkHandler = std::function<void(Chunk&)>;
    using SignHandler = std::function<void(Chunk&, Vector3i)>;
    using CellsHandler = std::function<void(Chunk&, const std::vector<Vector3i>&,
                                            const std::vector<BlockData>&, const std::vector<BlockData>&)>;
    [[nodiscard]] virtual engine::Connection AddOnChunkRenderer(ChunkHandler handler) = 0;
    virtual void RemoveOnChunkRenderer(engine::Connection& connection) = 0;
    [[nodiscard]] virtual engine::Connection AddStartWorldBuilded(std::function<void()> handler) = 0;
    virtual void RemoveStartWorldBuilded(engine::Connection& connection) = 0;
    [[nodiscard]] virtual engine::Connection AddBuildSign(SignHandler handler) = 0;
    virtual void RemoveBuildSign(engine::Connection& connection) = 0;
    [[nodiscard]] virtual engine::Connection AddBlockChanged(CellsHandler handler) = 0;
    virtual void RemoveBlockChanged(engine::Connection& connection) = 0;
    [[nodiscard]] virtual engine::Connection AddLiquidBlockChanged(CellsHandler handler) = 0;
    virtual void RemoveLiquidBlockChanged(engine::Connection& connection) = 0;
};

}  // namespace vm
