#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "core/pool/ObjectPool.h"
#include "engine/base/Event.h"

#include "engine/scene/ObjectId.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace vm {

class Chunk;
class Entity;
class IPlayer;
class StageEvents;
class World;

/// A block that lost its support, taken out of the world and moving down cell by cell until something solid
/// stops it; then it reports where it came to rest and the building rules put it back there. A falling
/// anvil hurts the first creature, or else the first player, in each cell it enters, each once a fall.
///
/// Taken from the game's pool by the build manager, which starts each fall with `Init` and hands it back
/// in its `FallFinished` handler. It moves 0.2 cells a frame whatever the frame time, reading only the
/// column it started in. Where the world is drawn, it shows through its own copy of the world scene's
/// falling-block template, made under "FallingItemsContainer" on its first fall and shown only while it
/// is handed out. Main thread only.
class FallingGO final : public IPoolable {
  public:
    static constexpr float kDefaultFallSpeed = 4.0f;

    /// What a falling anvil can hurt: the bodies a column lists and the players. Set where falls hurt
    /// (single player and a host); empty, nothing is hurt. Main thread.
    struct Targets {
        std::function<std::vector<Entity*>(const Chunk& chunk)> entities;
        std::function<std::vector<IPlayer*>()> players;
    };
    static void SetTargets(Targets targets);

    explicit FallingGO(World& world);
    ~FallingGO() override;
    FallingGO(const FallingGO&) = delete;
    FallingGO& operator=(const FallingGO&) = delete;

    /// Starts a fall from the world cell; nothing (false) when the cell's column is not loaded. While the
    /// game's frame relay runs, the object steps itself every frame.
    bool Init(const Vector3i& worldPos, const BlockData& block);
    /// One frame: moves down, or lands when the cell below holds it.
    void OnUpdated();
    /// Lands at once on the first support below the current cell.
    void SetFallingBlock();

    bool IsGrounded() const { return _isGrounded; }
    /// Landed by `SetFallingBlock` with nothing below to rest on.
    bool LandedUnsupported() const { return _unsupported; }
    const Vector3i& Cell() const { return _position; }
    const glm::vec3& Position() const { return _point; }
    const BlockData& Block() const { return _block; }
    /// This object's copy of the falling-block template; none until it first falls in a drawn world.
    engine::ObjectId SceneObjectId() const { return _object; }
    /// The one-cell mesh of the block it carries, tinted by the light around it; none in a world not drawn.
    const engine::Mesh* Mesh() const { return _mesh.get(); }

    /// Shown while handed out, hidden while it waits in the pool.
    void OnGetFromPool() override;
    void OnPutToPool() override;

    /// Raised once when the block lands: start cell, landing cell, the block, this object.
    engine::Event<Vector3i, Vector3i, BlockData, FallingGO&> FallFinished;
    /// The building rules' subscription to `FallFinished`, held with the object for the length of a fall.
    engine::Connection LandingHandler;

  private:
    BlockData ReadInColumn(const Vector3i& worldPos) const;
    /// The anvil enters `underPos`, having fallen from `startPos`; the first body in the cell that is not in
    /// `damagedCreatures` yet is hurt and joins it.
    void CheckFallOnEntity(const Vector3i& startPos, const Vector3i& underPos,
                           std::vector<const void*>& damagedCreatures);
    bool CheckFallingBlock() const;
    void Land(const Vector3i& cell);
    /// Builds the object's mesh for `block` and decides whether the fall hurts (an anvil does).
    void SetMesh(const BlockData& block);
    void UpdateLight();
    void Show();
    /// The renderer of this object's copy of the falling-block template, made when missing; none where the
    /// world is not drawn or the world scene has no template.
    engine::MeshRenderer* Renderer();
    void SetShown(bool shown);

    World& _world;
    Chunk* _chunk = nullptr;
    std::uint32_t _chunkGeneration = 0;
    bool _isGrounded = true;
    bool _unsupported = false;
    float _fallSpeed = kDefaultFallSpeed;
    Vector3i _position;
    Vector3i _oldWp;
    glm::vec3 _point{0.0f};
    BlockData _block;
    bool _canDamage = false;
    // Hurt during this fall; compared by identity only, never followed.
    std::vector<const void*> _damagedCreatures;
    engine::Connection _update;
    engine::ObjectId _object;
    std::shared_ptr<engine::Mesh> _mesh;
};

}  // namespace vm
