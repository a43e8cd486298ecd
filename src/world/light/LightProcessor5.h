#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "core/pool/PageArray.h"
#include "core/threading/LockedCollections.h"

namespace vm {

class BlockData;
class Chunk;

/// A queued light request: its number, the changed cell (chunk-local) and the light level of the block that
/// was there before.
struct LightUpConfig {
    int32_t inc = 0;
    Vector3i l_pos;
    uint8_t prev_light = 0;
};

/// Light taken away by a change (a torch dug out), kept until a run has cleared it: a newer request that
/// supersedes the one that carried it must still clear it.
struct RemovedLight {
    Vector3i localPos;
    uint8_t level = 0;
};

/// The light of one chunk, in two copies: the working copy that a recomputation reads and writes, and the
/// published copy that meshing, saving and every other reader see. It numbers requests so that the newest
/// wins, queues them, runs them and publishes the result.
///
/// Owned by its chunk and reused with it. Light bytes are atomics read by any thread. Requests come from any
/// thread; runs are serialised process-wide by the chunks' native lock, and happen on the "light" worker on
/// a host and on the mesher's thread elsewhere (`DoLight`).
class LightProcessor5 {
  public:
    explicit LightProcessor5(Chunk& chunk);

    uint8_t Working(int index) const { return _light[index].load(std::memory_order_relaxed); }
    uint8_t Published(int index) const { return _prevLight[index].load(std::memory_order_relaxed); }
    /// The published light in cell order, read in place by the native mesher.
    const std::atomic<uint8_t>* PublishedData() const { return &_prevLight[0]; }
    /// The working copy when `dirty`, else the published one.
    uint8_t GetLightDataInner(int index, bool dirty) const {
        return dirty ? Working(index) : Published(index);
    }
    /// Writes the working copy, and with `clear` the published copy too; a working write alone leaves the
    /// cell's column remembered as not yet published.
    void SetLightDataInner(int index, uint8_t value, bool clear = false) {
        _light[index].store(value, std::memory_order_relaxed);
        if (clear) {
            _prevLight[index].store(value, std::memory_order_relaxed);
        } else {
            MarkUnpublished(index & 255);
        }
    }

    /// A column (x * 16 + z) whose working copy was written since it was last published. Only such a
    /// column can hold working light that differs from its published light.
    bool HasUnpublished(int column) const {
        return (_unpublished[column >> 6].load(std::memory_order_relaxed) >> (column & 63)) & 1;
    }
    /// The column's working copy has been copied into its published copy.
    void MarkPublished(int column) {
        _unpublished[column >> 6].fetch_and(~(uint64_t{1} << (column & 63)), std::memory_order_relaxed);
    }

    /// Every cell back to full sky, no block light (the chunk is initialised for a new column).
    void ResetLight();
    /// The chunk is disposed: runs and queued requests for it stop, and its light is forgotten.
    void OnDispose();
    /// The chunk waits in the pool: both copies give their memory back and read as zero until `ResetLight`.
    void ReleasePages();

    bool IsReady() const { return !_isDirty.load(std::memory_order_acquire); }
    /// The light was restored from storage complete, so the first full request keeps it.
    bool IsLightPopulated() const { return _isLightPopulated.load(std::memory_order_acquire); }
    void SetIsLightPopulated(bool value) { _isLightPopulated.store(value, std::memory_order_release); }

    /// A request after a cell at `localPos` changed; `oldLightLevel` is the light its previous block gave.
    void SetDirty(const Vector3i& localPos, uint8_t oldLightLevel);
    /// Every block write passes through here; the light needs nothing from it, as the write's own
    /// request carries the change.
    void UpdateLightSimple(const Vector3i& /*localPos*/, const BlockData& /*oldBlock*/,
                           const BlockData& /*newBlock*/, bool /*update*/) {}
    /// Light that a deferred write took away; the next request's run clears it.
    void RememberRemovedLight(const Vector3i& localPos, uint8_t level);
    /// The first full request, once the chunk and its neighbours exist.
    void UpdateSkyLight();
    /// Runs the queued requests (the newest supersedes the rest). The mesher calls it before it meshes a
    /// chunklet of a chunk whose light is not ready. A host returns at once: there every run happens on
    /// the "light" worker.
    void DoLight();
    /// Runs one request, native or managed by the light switch.
    void UpdateLightInternal(int32_t inc, const Vector3i& localPos, uint8_t oldLum, bool onlySky);

    int32_t Increment() const { return _increment.load(std::memory_order_acquire); }
    bool HasQueuedRequests() const;

    /// Neighbour codes: 1 for a chunk at +x, 2 at -x, plus 8 at +z, 4 at -z; 0 is the chunk itself
    /// (3 and 7 never occur).
    static constexpr int kNeighbourCodes = 11;
    /// The code of the chunk at `other` seen from the chunk at `own` (block units), by the signs of
    /// the differences: a chunk two steps away has the code of the neighbour in that direction.
    static int NeighbourCode(const Vector2i& own, const Vector2i& other);
    /// The position (block units) of the chunk each neighbour code names.
    Vector2i ChunkAt(int code) const;
    /// Notes chunklet `chunkletIndex` of the chunk at `chunkPos` (block units) as holding changed light.
    void AddChunkletForUpdate(const Vector2i& chunkPos, int chunkletIndex);
    /// Marks every chunklet noted since the last call light-dirty, through the world, and forgets them.
    void MarkChunkletsForUpdate();

    /// Process-wide: guards the growth of every processor's request number.
    static std::mutex LockInc;
    /// Process-wide: guards the marking of chunklets after a run.
    static std::mutex Lock;

  private:
    friend class LightRecomputation;

    void FillChunkIndexToVector2I(const Vector2i& origin);
    static std::uint64_t Pack(const Vector2i& position);
    int32_t NextRequestNumber();
    void MarkUnpublished(int column) {
        std::atomic<uint64_t>& word = _unpublished[column >> 6];
        const uint64_t bit = uint64_t{1} << (column & 63);
        if ((word.load(std::memory_order_relaxed) & bit) == 0) word.fetch_or(bit, std::memory_order_relaxed);
    }
    void RunOnLightWorker(bool important);
    /// Takes the newest queued request, drops the older ones (they would stop at their first check) and
    /// runs it.
    void RunNewestRequest();
    void UpdateLightInternalSharp(int32_t inc);

    Chunk& _chunk;
    PageArray<std::atomic<uint8_t>> _light;
    PageArray<std::atomic<uint8_t>> _prevLight;
    // Written by light runs, which never overlap; a stale bit only costs a column's comparison.
    std::array<std::atomic<uint64_t>, 4> _unpublished{};
    std::atomic<int32_t> _increment{0};
    std::atomic<bool> _isDirty{true};
    // Packed x and z, so that a run still working on the column this chunk held, on the mesher's thread,
    // reads whole positions while the chunk's reuse or release writes them.
    std::array<std::atomic<std::uint64_t>, kNeighbourCodes> _chunkIndexToVector2I{};
    // Written only by the runs of this chunk, which never overlap.
    std::array<std::array<bool, 8>, kNeighbourCodes> _chunkletForUpdate{};
    std::atomic<bool> _isLightPopulated{false};

    // Held over the queue's own lock where a request and the light it removed go together.
    mutable std::mutex _requestLock;  // guards _removed
    ConcurrentCollections::ConcurrentQueue<LightUpConfig> lightQueue;
    std::vector<RemovedLight> _removed;
};

}  // namespace vm
