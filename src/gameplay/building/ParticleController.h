#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector3i.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Camera;
class Material;
class ParticleSystem;
class RenderScene;
}  // namespace engine

namespace vm {

class RandomManager;
class World;

/// Crumbs of the block being dug: a thin stream while the finger rests on it and a small burst when it
/// breaks, each crumb showing the block's own tile, shaded by the light where the player stands. The
/// local player's build input starts and stops them; a component of an object of the local player,
/// stepped at the end of every frame with its camera. Main thread only.
class ParticleController final : public engine::Component {
  public:
    /// The camera the crumbs turn to face, none while there is none; and the player's light, 0 to 255.
    using CameraSource = std::function<const engine::Camera*()>;
    using LightSource = std::function<std::uint8_t()>;
    /// The game's draws, asked for at each burst; null while there are none (a burst is then one piece).
    using RandomSource = std::function<RandomManager*()>;

    ParticleController(engine::RenderScene& scene, const World& world, CameraSource camera, LightSource light,
                       RandomSource random, const bool& worldLeft);
    ~ParticleController() override;

    std::size_t AliveCount() const;
    /// The light where the player stands, 0 to 255, that the crumbs are shaded by.
    std::uint8_t ActualLight() const { return _light ? _light() : 255; }
    /// Whether the stream of a block being hit runs.
    bool IsHitPlaying() const;

    /// The stream of a block being hit starts at the cell, shaded grey by `actualLight`, and runs until
    /// `StopHit`.
    void PlayHit(const Vector3i& cell, const BlockData& block, std::uint8_t actualLight);
    /// The burst of a broken block: one or two pieces of it at the cell.
    void PlayDig(const Vector3i& cell, const BlockData& block, std::uint8_t actualLight);
    void StopHit();

  protected:
    void OnCreate() override;
    void OnEndOfFrame() override;

  private:
    /// Puts the system at the cell, showing the block's tile, shaded by the light.
    void Aim(engine::ParticleSystem& system, const Vector3i& cell, const BlockData& block,
             std::uint8_t actualLight);
    /// Each piece of either system shows the block's whole south tile.
    void SetTextureOffset(const BlockData& block);

    engine::RenderScene& _scene;
    const World& _world;
    CameraSource _camera;
    LightSource _light;
    RandomSource _random;
    const bool& _worldLeft;
    std::unique_ptr<engine::ParticleSystem> _blockHit;
    engine::Material* _hitRenderer = nullptr;  // what the stream is drawn with, owned by its system
    std::unique_ptr<engine::ParticleSystem> _blockDig;
    engine::Material* _digRenderer = nullptr;  // what the burst is drawn with, owned by its system
};

}  // namespace vm
