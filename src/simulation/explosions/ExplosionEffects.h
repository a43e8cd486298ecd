#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"

namespace engine {
class AudioClip;
class AudioSource;
class Camera;
class Material;
class ParticleSystem;
}  // namespace engine

namespace vm {

/// The smoke and the bang of one explosion: a burst of grey puffs that swell, rise and fade, and the
/// explosion clip from the blast's point, heard up to 15 x power blocks away (30 x power with the camera
/// behind the player). Playing from the start of a shown blast until both are over. On a pooled scene
/// object under "ExplosionEffectsContainer"; main thread only.
class ExplosionEffects final : public engine::Component {
  public:
    struct Look {
        std::shared_ptr<engine::Material> smoke;  // none where nothing is drawn
        std::shared_ptr<const engine::AudioClip> clip;
        std::function<const engine::Camera*()> camera;
        std::function<float()> volume;  // the player's volume, 0 to 1
        std::function<bool()> firstPersonCamera;
    };
    static constexpr float SmokeSeconds = 2.5f;

    explicit ExplosionEffects(Look look);
    ~ExplosionEffects() override;

    /// Nothing while a blast shows already; with the volume at 0 the smoke shows but the effect does not
    /// count as playing.
    void PlayExplosionEffects(const glm::vec3& position, float power);
    bool IsPlaying() const { return _playing; }
    std::size_t SmokeCount() const;

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    Look _look;
    std::unique_ptr<engine::ParticleSystem> _smoke;
    engine::AudioSource* _audioSource = nullptr;  // on this object, made with it
    bool _playing = false;
    float _left = 0;       // seconds until the effect is over
    float _smokeLeft = 0;  // seconds the smoke is still drawn
};

/// The effect objects, reused: the first one not playing shows the next blast, and a new one is made
/// when all are busy. A component of "ExplosionEffectsContainer"; main thread only.
class ExplosionEffectsPool final : public engine::Component {
  public:
    explicit ExplosionEffectsPool(ExplosionEffects::Look look) : _look(std::move(look)) {}

    void Play(const glm::vec3& position, float power);
    std::size_t Size() const { return _explosionEffects.size(); }
    /// Smoke puffs alive over all objects.
    std::size_t SmokeCount() const;

  private:
    ExplosionEffects::Look _look;
    std::vector<engine::ObjectId> _explosionEffects;
};

}  // namespace vm
