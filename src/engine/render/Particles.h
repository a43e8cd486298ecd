#pragma once

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"
#include "engine/render/Renderable.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace engine {

class Camera;
class Material;
class Mesh;
class RenderScene;

/// How a particle system emits and moves its particles. Lengths are world units, times seconds.
struct ParticleSettings {
    glm::vec3 boxCentre{0};  // the emitter box, in the system's space
    glm::vec3 boxSize{1};
    float rate = 10;    // particles a second while playing; 0 emits only bursts
    int maximum = 100;  // alive at once
    float lifetime = 1;
    float lifetimeSpread = 0;      // +- seconds
    glm::vec3 direction{0, 1, 0};  // unit; speeds are along it
    float speed = 1;
    float speedSpread = 0;
    float directionSpread = 0;  // 0 straight along `direction`, 1 anywhere in the half-space
    glm::vec3 gravity{0};
    float size = 0.1f;
    float endSize = -1;  // < 0: keeps its size
    /// > 0: each quad is drawn along its velocity, as a streak longer by speed x stretch (rain).
    float stretch = 0;
    Color32 startColor{255, 255, 255, 255};
    /// A random colour between the start colour and this one (a grey 0-255 spread, say).
    std::optional<Color32> startColorMax;
    bool fadeOut = false;   // alpha falls to 0 over the lifetime
    glm::vec2 uvMin{0, 0};  // the part of the texture each particle shows (one atlas tile)
    glm::vec2 uvMax{1, 1};
    bool worldSpace = false;  // particles stay where they were emitted when the system moves
    float duration = 0;       // > 0: stops emitting after this long
};

/// Particles emitted from a box and drawn as quads facing the camera, in one draw. The owner steps it
/// every frame; a box (round the player, say) can be kept clear of particles. Owns its mesh and
/// renderable; main thread only.
class ParticleSystem {
  public:
    ParticleSystem(RenderScene& scene, std::shared_ptr<Material> material, ParticleSettings settings = {});
    ~ParticleSystem();

    ParticleSettings& Settings() { return _settings; }
    Renderable& GetRenderable() { return _renderable; }

    /// Where the system stands in the world.
    void SetMatrix(const glm::mat4& localToWorld) { _matrix = localToWorld; }
    void Play() { _playing = true, _elapsed = 0; }
    void Stop() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    void Clear() { _particles.clear(); }
    /// Emits `count` particles at once, playing or not.
    void Emit(int count);
    /// No particle lives inside this world box; clear with nullopt.
    void SetExclusionBox(std::optional<Bounds> box) { _exclusion = box; }

    /// Moves, ages, emits, and rebuilds the mesh to face `camera`.
    void Step(float seconds, const Camera& camera);
    std::size_t AliveCount() const { return _particles.size(); }

  private:
    struct Particle {
        glm::vec3 position;  // world or system space, by the settings
        glm::vec3 velocity;
        float age;
        float lifetime;
        Color32 color;
    };
    glm::vec3 WorldPosition(const Particle& p) const;
    void Spawn();
    float Random(float low, float high) { return std::uniform_real_distribution<float>(low, high)(_random); }
    void BuildMesh(const Camera& camera);

    ParticleSettings _settings;
    Renderable _renderable;
    std::shared_ptr<Mesh> _mesh;
    std::vector<Particle> _particles;
    glm::mat4 _matrix{1};
    std::optional<Bounds> _exclusion;
    bool _playing = true;
    float _elapsed = 0;
    float _owed = 0;  // fraction of a particle carried to the next step
    std::minstd_rand _random{12345};
};

}  // namespace engine
