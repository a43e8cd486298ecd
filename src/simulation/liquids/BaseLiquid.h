#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "world/IWorldSimulation.h"

namespace vm {

struct Borders;
class Chunk;
class EventManager;
class StageEvents;
class World;

enum class LiquidType : uint8_t { None = 0, Water = 1, Lava = 2 };

/// How lava and water met, which decides the rock they make.
enum class InteractionType : uint8_t {
    LavaAndWaterVerticaly = 0,
    LavaAndWaterHorizontaly = 1,
    LavaSourceAndWater = 2
};

/// The directions a liquid flows through a cell, kept in the cell's additional-data byte.
struct LiquidDirection {
    static constexpr uint8_t None = 0;
    static constexpr uint8_t South = 1;
    static constexpr uint8_t East = 2;
    static constexpr uint8_t North = 4;
    static constexpr uint8_t West = 8;
    static constexpr uint8_t SE = South | East;
    static constexpr uint8_t NE = North | East;
    static constexpr uint8_t NW = North | West;
    static constexpr uint8_t SW = South | West;
};

/// What differs between the liquids: identity, pace, reach and the rules only water has.
struct LiquidTraits {
    LiquidType Type;
    ItemId Id;
    ItemId OtherId;
    int TickCount;      // a pass on ticks that are multiples of this
    int MaxDepth;       // levels 0 .. MaxDepth - 1
    int HeightScale;    // height code = 15 - scale * level
    int SearchRadius;   // columns around a spreading cell that the way down is looked for in
    bool MakesSources;  // a cell between two sources becomes a source
};

inline constexpr LiquidTraits kWaterTraits{
    LiquidType::Water, ItemId::Flowing_Water, ItemId::Flowing_Lava, 10, 8, 2, 5, true};
inline constexpr LiquidTraits kLavaTraits{
    LiquidType::Lava, ItemId::Flowing_Lava, ItemId::Flowing_Water, 30, 4, 4, 3, false};

/// One liquid's cellular flow: the queue of cells still moving, the pass that advances them every
/// `TickCount` ticks, and the cells a pass changed, written per chunk in one batch with one
/// `LiquidBlockChanged` event. Block changes next to the liquid wake it.
///
/// Owned by the world registry, one per liquid, only in single player and on a host; it must go before the
/// world. Every entry point takes the controller's lock, so the tick on the main thread and a run to rest on
/// a worker never interleave. Queue entries and recorded changes name their cell by its chunk and the
/// position in it; an entry is used only while that chunk still holds the entry's column, so an entry whose
/// column is not loaded waits in the queue and resumes, with the new chunk, once the column is drawn again.
class BaseLiquid : public ILiquidFlow {
  public:
    /// A snapshot of one neighbour cell as this liquid sees it.
    struct BlockInfo {
        ItemId BlockId = ItemId::Air;
        bool IsCollider = false;
        bool IsLava = false;
        bool IsWater = false;
        int Depth = 0;
    };

    /// One queued liquid cell.
    struct Liquid {
        vm::Chunk* Chunk = nullptr;
        Vector3i ChunkPos;  // x and z 0 to 15, y 0 to 127
        int Depth = 0;
        bool IsGeneratedBySource = false;
        BlockInfo Left, Right, Forward, Backward, Top, Bottom;
        uint8_t Direction = LiquidDirection::None;
        /// Takes part in passes; false while its column is unloaded.
        bool ProcessFlowing = true;
        /// The origin of the column the entry was made in, to find it again when that column leaves or
        /// comes back.
        Vector2i StartChunkPos;
        bool Removed = false;

        Vector3i WorldPos() const {
            return {StartChunkPos.x + ChunkPos.x, ChunkPos.y, StartChunkPos.z + ChunkPos.z};
        }
    };

    /// A cell resolved across chunk borders: its chunk and the position in it, or no chunk and the
    /// world position when that column is not loaded.
    struct BlockDataPosition {
        vm::Chunk* Chunk = nullptr;
        Vector3i ChunkPos;
    };

    /// `events` and `stage` may be null (tests drive the controller by hand).
    BaseLiquid(const LiquidTraits& traits, World& world, EventManager* events, StageEvents* stage);
    virtual ~BaseLiquid();
    BaseLiquid(const BaseLiquid&) = delete;
    BaseLiquid& operator=(const BaseLiquid&) = delete;

    const LiquidTraits& Traits() const { return _traits; }
    /// Which liquid this controller moves; each liquid answers its own.
    virtual LiquidType CurrentLiquid() const { return LiquidType::None; }
    /// A pass runs on ticks that are multiples of this; each liquid answers its own.
    virtual int TickCount() const { return 0; }
    int MaxDepth() const { return _traits.MaxDepth; }
    /// The id of this liquid's cells.
    bool IsCorrectLiquid(ItemId id) const { return id == _traits.Id; }
    /// The id of the other liquid's cells.
    bool IsAnotherLiquidSource(ItemId id) const { return id == _traits.OtherId; }
    /// Both direction sets joined, opposite directions cancelling.
    static uint8_t CalcDirection(uint8_t dir1, uint8_t dir2);

    /// A column's meshes are built: its waiting entries flow again.
    void OnChunkRendered(Chunk& chunk);
    /// A column leaves: its entries wait in the queue until it is back. Called on the chunk worker.
    void OnChunkDisposed(Chunk& chunk);
    /// Every tick: on multiples of `TickCount` one pass and the batch of what changed.
    void FlowProcessing(int64_t tick);
    /// A change of cells in one chunk, from the world's block-changed event: wakes the liquid around them.
    void CheckFlow(Chunk& chunk, const std::vector<Vector3i>& worldPos,
                   const std::vector<BlockData>& oldBlocks, const std::vector<BlockData>& newBlocks);
    /// Runs passes until nothing moves, at most 256, so that a saved world holds its liquid at rest.
    void UpdateBeforeExit() override;

    /// Plays the hiss of lava and water turning to rock; called on the main thread. None is silent.
    void SetExtinguishSound(std::function<void()> play) { _extinguishSound = std::move(play); }
    /// Drops one plain item of a kind and variant at a cell (what flowing water washes off); called on
    /// the main thread. None drops nothing.
    using ItemDrop = std::function<void(const Vector3i&, ItemId, std::uint8_t)>;
    void SetItemDrop(ItemDrop drop) { _itemDrop = std::move(drop); }

    /// The cell of this liquid at a level, flowing in `direction`.
    BlockData LiquidBlock(int level, uint8_t direction) const;
    size_t QueuedCount() const;

    /// A cell as this liquid sees it at a position relative to `chunk` (one step outside reaches the
    /// neighbour column); a column not loaded reads as air of the thinnest level. Each liquid answers
    /// through `ReadNeighbourBlockInfo`; a controller of no liquid sees nothing.
    virtual BlockInfo GetNeighbourBlockInfo(Chunk& chunk, int x, int y, int z) const;
    /// Resolves a position relative to `chunk` into its chunk and the position in it.
    BlockDataPosition GetNeighbourBlockDataPosition(Chunk& chunk, int x, int y, int z) const;
    /// A diagnostic line of one entry to the information log.
    void PrintLiquid(const Liquid& l) const;

  protected:
    /// The controller's collider test for snapshots.
    virtual bool IsInfoCollider(const BlockData& cell) const;
    /// Records a cell this liquid is about to write: reads the old cell, records the change, tries the
    /// reaction with the other liquid and announces a non-solid block the liquid takes. Water adds its
    /// side effects. The caller writes the cell afterwards. `chunkPos` lies inside `chunk`.
    virtual void SetChunkForUpdate(Chunk& chunk, const Vector3i& chunkPos, const BlockData& newBlock);
    /// The cross-border lookup through this controller's cell snapshots.
    BlockInfo ReadNeighbourBlockInfo(Chunk& chunk, int x, int y, int z) const;

    /// Lava and water meeting at or next to a cell this liquid just took turn to rock.
    void TryInteraction(const Vector3i& worldPos, const BlockData& newBlock, const BlockData& oldBlock);
    /// Reacts in `wp` when the other liquid lies beside it.
    void SpreadHorizontaly(const Vector3i& wp, ItemId idToFind, int whoFindDepth);
    void ProcessInteraction(const Vector3i& wp, InteractionType type);
    /// Records a change for the next batch, keeping the first old cell of the cell.
    void SetChunkForUpdate(Chunk& chunk, const Vector3i& chunkPos, const BlockData& oldBlock,
                           const BlockData& newBlock);
    World& GetWorld() const { return _world; }
    EventManager* Events() const { return _events; }
    /// Drops one item at `worldPos` on the main thread.
    void DropOne(const Vector3i& worldPos, ItemId id, std::uint8_t decorId);

  private:
    class Queue;

    bool IsThisLiquid(const BlockData& cell) const { return IsCorrectLiquid(cell.GetItemId()); }
    bool IsEngineCollider(const BlockData& cell) const;
    BlockInfo InfoOf(const BlockData& cell) const;
    /// Due in this pass: flowing, and its chunk still holds its column.
    bool IsProcessed(const Liquid& l) const;
    /// The entry's chunk while it still holds the entry's column, else none.
    Chunk* LiveChunk(const Liquid& l) const;
    /// The snapshot of a cell of a loaded chunk.
    BlockInfo BlockInfoExtractorPredicate(Chunk& chunk, int x, int y, int z) const;
    /// The snapshot of a cell whose column is not loaded (`worldX`, `worldZ` of the cell).
    BlockInfo BlockInfoDefaultExtractorPredicate(Chunk& chunk, int worldX, int y, int worldZ) const;
    static BlockDataPosition BlockDataPositionExtractorPredicate(Chunk& chunk, int x, int y, int z);
    static BlockDataPosition BlockDataPositionDefaultExtractorPredicate(Chunk& chunk, int worldX, int y,
                                                                        int worldZ);
    /// The snapshot at a world position, through the column that holds it.
    BlockInfo GetNeighbourBlockInfo(const Vector3i& worldPos) const;
    /// Left, Right, Forward, Backward.
    static std::array<const BlockInfo*, 4> GetHorizontalNeighbours(const Liquid& liquid);
    /// Not this liquid, or this liquid flowing (level above 0).
    bool NonSourceBlock(const BlockData& block) const;
    bool NonSourceBlock(const BlockInfo& info) const;
    static std::string N(const BlockInfo& i);
    void RefreshSnapshots(Liquid& liquid, bool all) const;

    void FlowProcessingInternal();
    void ApplyBatch();

    bool CanSpread(const BlockInfo& neighbor) const;
    bool CanSpreadHorizontal(const Liquid& liquid) const;
    bool IsFlowToBlock(const BlockInfo& info, int newDepth) const;
    bool IsNeighborSuitable(const Vector3i& neighborPos, const Vector3i& currentPos) const;
    bool BecomesSource(const Liquid& liquid) const;
    /// The square of columns round (x, z) that the way down is looked for in.
    Borders GetBorders(int x, int z) const;
    bool AddCollectionItem(Queue& list, const Vector3i& worldPos, int depth, bool isGeneratedBySource,
                           uint8_t direction, uint8_t& finalDirection, int& newDepth);
    /// The cell at `offset` from a cell, through the column that holds that cell.
    BlockDataPosition NeighbourOf(const Vector3i& worldPos, const Vector3i& offset) const;
    void AddNewLiquid(Queue& list, const BlockDataPosition& data, int depth, bool isGeneratedBySource,
                      uint8_t direction);
    void AddNeighbour(Queue& list, const Vector3i& worldPos, uint8_t direction);
    void AddNeighbourLiquids(Queue& list, const Vector3i& worldPos);
    void SpreadVertically(Queue& list, const Liquid& liquid);
    void SpreadHorizontally(Queue& list, const Liquid& liquid);
    bool IsSourceDriedUp(const Liquid& liquid) const;
    void DryUp(Queue& list, const Liquid& liquid);
    bool CheckLiquidNeighbour(const Vector3i& worldPos) const;
    void UpdateList(const Vector3i& worldPos, const BlockData& oldBlock, const BlockData& newBlock);

    /// One recorded change: the cell before the first change since the last batch, and the latest.
    /// `Column` is the origin the chunk held when the change was recorded: a chunk that has left for its
    /// pool since, perhaps to hold another column, is not written.
    struct BlockDataInfo {
        vm::Chunk* Chunk = nullptr;
        Vector3i ChunkPos;
        BlockData OldBlock;
        BlockData NewBlock;
        Vector2i Column;
    };

    const LiquidTraits _traits;
    World& _world;
    EventManager* _events;
    mutable std::recursive_mutex _lock;
    std::unique_ptr<Queue> _liquids;
    std::vector<BlockDataInfo> _updatedBlocks;
    std::unordered_map<uint64_t, size_t> _updatedIndex;
    engine::Connection _tick;
    engine::Connection _blockChanged;
    engine::Connection _chunkRendered;
    engine::Connection _chunkDisposed;
    std::function<void()> _extinguishSound;
    ItemDrop _itemDrop;
};

}  // namespace vm
