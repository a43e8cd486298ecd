#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "world/World.h"

namespace vm {

class ExplosionManager;
class IPlayer;
class StageEvents;

/// One explosion at a time: blast rays from the centre mark the cells they break, TNT they reach is set
/// off as primed TNT with a short fuse, and once those exist the bodies in reach are hurt and pushed, a few
/// broken blocks drop, the cells turn to air (some to fire for a flaming blast) chunk by chunk with one
/// block change each, and what stood on them falls. The same rays over the upper half, without block
/// resistance, carve a portal's dome.
///
/// Pooled by `ExplosionManager`; main thread only. A controller hands itself back when it finishes.
class ExplosionController {
  public:
    static constexpr int RaysCount = 1352;
    static constexpr float StepLength = 0.3f;

    explicit ExplosionController(ExplosionManager& manager);
    ~ExplosionController();
    ExplosionController(const ExplosionController&) = delete;
    ExplosionController& operator=(const ExplosionController&) = delete;

    /// A full explosion; `causer` may be none. The second half runs a frame later at the earliest, once every
    /// primed TNT it set off exists.
    void Explosion(const glm::vec3& explosionPosition, float power, bool isFlamable, IPlayer* causer);
    /// The portal dome: the cells it removes are written and appended to `updated`; nothing is announced.
    void ExcavateSemisphere(const glm::vec3& explosionPosition, std::optional<EvolvedBlocks>& updated);
    /// One frame of the wait for primed TNT: once none is missing (or the wait is over), the second half.
    void CheckPrimedTNTs();
    /// The spawn side reports that a primed TNT set off by this explosion exists.
    void OnPrimedTntInited(const Vector3i& cell);

    bool IsWaiting() const { return _waiting; }
    const std::vector<Vector3i>& DestroyedBlocks() const { return _destroyedBlocksPositions; }

    /// The damage and push of a body at `entityPosition`, with blocks on the line of sight shielding it.
    static void EntityExposure(const World& world, const glm::vec3& entityPosition, const glm::vec3& eye,
                               float& damage, glm::vec3& propulsion, float power);

  private:
    void BlastRays(float power, const glm::vec3& eye, bool forPortal, std::vector<glm::vec3>& rays,
                   std::vector<float>& intensities) const;
    void CheckRay(const glm::vec3& center, const glm::vec3& ray, float intensity, bool forPortal);
    void ContinueExplosion(bool forPortal, std::optional<EvolvedBlocks>& updated);
    void CheckEntities();
    void Finish();

    ExplosionManager& _manager;
    std::vector<Vector3i> _destroyedBlocksPositions;
    std::vector<BlockData> _destroyedBlocks;
    std::unordered_set<Vector3i> _marked;
    std::vector<Vector3i> _destroyedTNTBlocks;
    std::unordered_set<Vector3i> _tntMarked;
    // For each primed TNT set off here and not yet reported, the hash code of its cell (the record it
    // is spawned from); a report removes one occurrence.
    std::vector<std::size_t> _hashCodes;
    int _waitFrames = 0;
    bool _waiting = false;
    glm::vec3 _position{0.0f};
    float _power = 0;
    bool _isFlamable = false;
    IPlayer* _causer = nullptr;
    engine::Connection _frame;
};

}  // namespace vm
