/*
 * Plays crumbs on request: callers start and stop the stream with `PlayHit` and `StopHit` and fire
 * the burst with `PlayDig`, passing the light themselves. Both systems are created in `OnCreate`,
 * and the play calls do nothing before it. The tile is chosen through the offset and scale of the
 * two materials, not through the particle settings, and both materials are set together.
 * `OnEndOfFrame` steps the systems and ends the stream once the world-left flag is set.
 */
#include "gameplay/building/ParticleController.h"

#include "blocks/tiles/Tile.h"
#include "blocks/tiles/TileSet.h"
#include "core/RandomManager.h"
#include "engine/render/Material.h"
#include "engine/render/Particles.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vm {

namespace {

constexpr float kTiles = static_cast<float>(kAtlasTiles);

// At 14 crumbs a second living about 0.6 seconds, roughly eight are in flight at once, well below
// the limit of 40. A higher rate or longer life needs that limit checked again.
engine::ParticleSettings Crumbs(float rate) {
    engine::ParticleSettings settings;
    settings.boxSize = glm::vec3(1.02f);
    settings.rate = rate;
    settings.maximum = 40;
    settings.lifetime = 0.6f;
    settings.lifetimeSpread = 0.2f;
    settings.direction = {0, 1, 0};
    settings.speed = 1.0f;  // they hop a little off the block and fall, never up into the view
    settings.speedSpread = 0.4f;
    settings.directionSpread = 0.8f;
    settings.gravity = {0, -9.0f, 0};
    settings.size = 0.07f;
    settings.endSize = 0.03f;
    settings.worldSpace = true;
    return settings;
}

}  // namespace

ParticleController::ParticleController(engine::RenderScene& scene, const World& world, CameraSource camera,
                                       LightSource light, RandomSource random, const bool& worldLeft)
    : _scene(scene),
      _world(world),
      _camera(std::move(camera)),
      _light(std::move(light)),
      _random(std::move(random)),
      _worldLeft(worldLeft) {}

// Defined here, where the particle system is a complete type; the header merely declares it, and a
// `unique_ptr` needs the full type to delete it.
ParticleController::~ParticleController() = default;

void ParticleController::OnCreate() {
    std::shared_ptr<engine::Texture> atlas;
    if (_world.DrawsChunklets()) atlas = _world.Materials().ChunkletMaterial(0, false)->MainTexture();
    auto material = engine::Material::Create(engine::Shader::Find("Particle"), atlas);
    material->SetBlend(engine::BlendMode::Cutout);
    material->SetCutoff(0.5f);
    material->SetCull(engine::CullMode::Off);
    // The raw pointer stays usable because the system created next shares ownership of the
    // material.
    _hitRenderer = material.get();
    _blockHit = std::make_unique<engine::ParticleSystem>(_scene, material, Crumbs(14));
    // The burst of a broken block is one or two larger pieces of it.
    engine::ParticleSettings pieces = Crumbs(0);
    pieces.size = 0.22f;
    pieces.endSize = 0.12f;
    std::shared_ptr<engine::Material> digMaterial = material->Clone();
    // Taken before the shared pointer is moved into the system, after which `digMaterial` is
    // empty.
    _digRenderer = digMaterial.get();
    _blockDig = std::make_unique<engine::ParticleSystem>(_scene, std::move(digMaterial), pieces);
    _blockHit->Stop();
}

void ParticleController::PlayHit(const Vector3i& cell, const BlockData& block, std::uint8_t actualLight) {
    if (!_blockHit) return;
    Aim(*_blockHit, cell, block, actualLight);
    // Repeated calls while hitting just aim the running stream again; `Play` is called when it has
    // stopped.
    if (!_blockHit->IsPlaying()) _blockHit->Play();
}

void ParticleController::PlayDig(const Vector3i& cell, const BlockData& block, std::uint8_t actualLight) {
    if (!_blockDig) return;
    Aim(*_blockDig, cell, block, actualLight);
    RandomManager* random = _random ? _random() : nullptr;
    // Without a random source one piece is emitted, so a burst never depends on a registered game.
    _blockDig->Emit(random ? random->Next(1, 3) : 1);  // one or two pieces of the block
}

bool ParticleController::IsHitPlaying() const {
    return _blockHit && _blockHit->IsPlaying();
}

void ParticleController::StopHit() {
    if (_blockHit && _blockHit->IsPlaying()) _blockHit->Stop();
}

void ParticleController::Aim(engine::ParticleSystem& system, const Vector3i& cell, const BlockData& block,
                             std::uint8_t actualLight) {
    system.SetMatrix(glm::translate(glm::mat4(1), glm::vec3(cell.x, cell.y, cell.z)));
    // The tile belongs to the materials and not to `system`, so aiming the burst also switches the
    // stream to the same block's tile.
    SetTextureOffset(block);
    system.Settings().startColor = {actualLight, actualLight, actualLight, 255};
}

void ParticleController::SetTextureOffset(const BlockData& block) {
    // Each piece spans the whole texture; the materials move and scale it onto one atlas tile.
    const Tile tile = TileSet::GetTiles(block.GetItemId(), block.DecorId(), block.AdditionalData())[0];
    const glm::vec2 corner(tile.X / kTiles, tile.Y / kTiles);
    // The pointers are null until `OnCreate` has run. With N tiles to a side, tile (3, 2) gets
    // offset (3/N, 2/N) and scale 1/N, which shrinks the full texture square to that tile.
    for (engine::Material* material : {_digRenderer, _hitRenderer}) {
        if (material == nullptr) continue;
        material->SetTextureOffset(corner);
        material->SetTextureScale(glm::vec2(1.0f / kTiles));
    }
}

std::size_t ParticleController::AliveCount() const {
    return (_blockHit ? _blockHit->AliveCount() : 0) + (_blockDig ? _blockDig->AliveCount() : 0);
}

void ParticleController::OnEndOfFrame() {
    if (!_blockHit) return;
    // Done before the camera check, so the stream also ends when the camera is already gone.
    if (_worldLeft) StopHit();  // the world went: nothing is dug any more
    const engine::Camera* camera = _camera ? _camera() : nullptr;
    if (camera == nullptr) return;
    const float seconds = GetStage().Time().delta;
    _blockHit->Step(seconds, *camera);
    _blockDig->Step(seconds, *camera);
}

}  // namespace vm
