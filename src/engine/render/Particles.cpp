/*
 * Simulates particles on the CPU and rebuilds one mesh of quads from them at every step. Step
 * first moves and ages the living, then removes the expired and excluded, then emits, and last
 * builds the mesh, so new particles are first drawn at age 0 where they spawned. Emission ends in
 * Spawn, whether it comes from the rate or from a direct Emit call. The mesh is shared with the
 * renderable, which therefore shows each rebuild without being given it again.
 */
#include "engine/render/Particles.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSystem::ParticleSystem(RenderScene& scene, std::shared_ptr<Material> material,
                               ParticleSettings settings)
    : _settings(settings), _renderable(scene), _mesh(std::make_shared<Mesh>("particles")) {
    _renderable.SetMesh(_mesh);
    _renderable.SetMaterials(std::move(material));
}

ParticleSystem::~ParticleSystem() = default;

// World-space particles had the matrix applied at spawn; the others get it here on each call and
// so follow the system.
glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return _settings.worldSpace ? p.position : glm::vec3(_matrix * glm::vec4(p.position, 1));
}

// A spawn refused by the exclusion box still uses up one of `count`, so fewer particles may
// appear.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && int(_particles.size()) < _settings.maximum; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    const ParticleSettings& s = _settings;
    glm::vec3 half = s.boxSize * 0.5f;
    glm::vec3 local =
        s.boxCentre + glm::vec3(Random(-half.x, half.x), Random(-half.y, half.y), Random(-half.z, half.z));
    glm::vec3 direction = s.direction;
    if (s.directionSpread > 0) {
        glm::vec3 jitter(Random(-1, 1), Random(-1, 1), Random(-1, 1));
        // The tiny upward nudge keeps normalize from a zero vector when the jitter exactly cancels
        // the direction.
        direction = glm::normalize(direction + jitter * s.directionSpread + glm::vec3(0, 1e-6f, 0));
    }
    glm::vec3 velocity = direction * (s.speed + Random(-s.speedSpread, s.speedSpread));
    if (s.worldSpace) {
        local = glm::vec3(_matrix * glm::vec4(local, 1));
        // The 3x3 part leaves out translation but keeps rotation and scale, so a scaled system
        // also scales its speeds.
        velocity = glm::mat3(_matrix) * velocity;
    }
    // The lower bound keeps the division by lifetime in BuildMesh finite, even when the spread
    // exceeds the lifetime.
    Particle p{local, velocity, 0, std::max(0.01f, s.lifetime + Random(-s.lifetimeSpread, s.lifetimeSpread)),
               s.startColor};
    if (s.startColorMax) {
        // One `t` serves all four channels, so a range between two greys stays grey. From 200 to
        // 100 with t = 0.25 a channel becomes 175.
        float t = Random(0, 1);
        auto mix = [t](std::uint8_t a, std::uint8_t b) { return std::uint8_t(std::lround(a + (b - a) * t)); };
        p.color = {mix(s.startColor.r, s.startColorMax->r), mix(s.startColor.g, s.startColorMax->g),
                   mix(s.startColor.b, s.startColorMax->b), mix(s.startColor.a, s.startColorMax->a)};
    }
    if (_exclusion && glm::all(glm::greaterThanEqual(WorldPosition(p), _exclusion->min)) &&
        glm::all(glm::lessThanEqual(WorldPosition(p), _exclusion->max)))
        return;
    _particles.push_back(p);
}

void ParticleSystem::Step(float seconds, const Camera& camera) {
    seconds = std::max(0.0f, seconds);
    for (auto& p : _particles) {
        p.age += seconds;
        // Velocity changes before position: from rest, gravity -10 over 0.1 s gives speed -1 and a
        // move of -0.1.
        p.velocity += _settings.gravity * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(_particles, [&](const Particle& p) {
        if (p.age >= p.lifetime) return true;
        if (!_exclusion) return false;
        glm::vec3 w = WorldPosition(p);
        return glm::all(glm::greaterThanEqual(w, _exclusion->min)) &&
               glm::all(glm::lessThanEqual(w, _exclusion->max));
    });
    // Stopping ends only the emission; living particles keep moving until they expire. The step
    // that reaches `duration` emits nothing.
    if (_playing) {
        _elapsed += seconds;
        if (_settings.duration > 0 && _elapsed >= _settings.duration) {
            _playing = false;
        } else {
            _owed += _settings.rate * seconds;
            // At rate 10 and steps of 0.25 s, 2.5 are owed: 2 are emitted and 0.5 stays, so the
            // next step emits 3. Particles refused by the maximum are not owed again.
            int count = int(_owed);
            _owed -= float(count);  // keep the fraction, or low rates would never emit
            Emit(count);
        }
    }
    BuildMesh(camera);
}

void ParticleSystem::BuildMesh(const Camera& camera) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    positions.reserve(_particles.size() * 4);
    uvs.reserve(_particles.size() * 4);
    colors.reserve(_particles.size() * 4);
    indices.reserve(_particles.size() * 6);
    // Quads are built in world space facing the camera; the renderable then stands at the origin.
    glm::vec3 right = camera.Rotation() * glm::vec3(1, 0, 0);
    glm::vec3 up = camera.Rotation() * glm::vec3(0, 1, 0);
    const ParticleSettings& s = _settings;
    for (const auto& p : _particles) {
        // Stays below 1, because Step has already removed particles whose age reached their
        // lifetime.
        float t = p.age / p.lifetime;
        float size = s.endSize < 0 ? s.size : s.size + (s.endSize - s.size) * t;
        glm::vec3 c = WorldPosition(p);
        glm::vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        const float speed = glm::length(p.velocity);
        if (s.stretch > 0 && speed > 1e-4f) {
            // A streak along the motion, turned about it to face the camera.
            const glm::vec3 along = p.velocity / speed;
            // Motion straight towards or away from the camera leaves no usable cross product; the
            // camera's right then stands in.
            glm::vec3 side = glm::cross(along, c - camera.Position());
            const float sideLength = glm::length(side);
            side = sideLength > 1e-4f ? side / sideLength : right;
            r = side * (size * 0.5f);
            // Half the streak's length: size 0.1, speed 10 and stretch 0.05 give 0.6 in all, 0.3
            // each way.
            u = along * ((size + speed * s.stretch) * 0.5f);
        }
        Color32 color = p.color;
        if (s.fadeOut) color.a = std::uint8_t(float(color.a) * (1 - t));
        auto base = std::uint32_t(positions.size());
        // Bottom left, top left, top right, bottom right as the camera sees an unstretched quad;
        // the texture corners below must keep this order.
        positions.insert(positions.end(), {c - r - u, c - r + u, c + r + u, c + r - u});
        uvs.insert(uvs.end(), {s.uvMin, {s.uvMin.x, s.uvMax.y}, s.uvMax, {s.uvMax.x, s.uvMin.y}});
        colors.insert(colors.end(), {color, color, color, color});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Also refreshes the mesh's bounds. With no particles left, empty lists replace the old quads.
    _mesh->SetPositions(positions);
    _mesh->SetUvs(uvs);
    _mesh->SetColors(colors);
    _mesh->SetIndices(0, indices);
    _renderable.SetMatrix(glm::mat4(1));
}

}  // namespace engine
