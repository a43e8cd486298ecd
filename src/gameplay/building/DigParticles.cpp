/*
 * Draws crumbs of the block the builder is digging, with two particle systems made together in
 * `OnCreate`. The stream is polled: at the end of a frame the builder's digging state and cursor
 * cell decide whether it is aimed and playing. The burst answers the builder's `Dug` event, which
 * aims it and emits at once. Both are stepped in `OnEndOfFrame`, and without a camera neither
 * advances. The world-left flag is held by reference, so both paths read its current value.
 */
#include "gameplay/building/DigParticles.h"

#include "blocks/tiles/Tile.h"
#include "blocks/tiles/TileSet.h"
#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/render/Material.h"
#include "engine/render/Particles.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "gameplay/building/BuildManager.h"
#include "world/World.h"
#include "world/render/WorldObjects.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vm {

namespace {

constexpr float kTiles = static_cast<float>(kAtlasTiles);

// With an upward speed of 1 and gravity of 9, a crumb without spread rises about 1/18 of a block,
// and after 0.6 seconds it is 0.6 - 4.5 x 0.36, about one block, below its start. Changing speed,
// gravity or lifetime alone changes that arc.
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

DigParticles::DigParticles(engine::RenderScene& scene, const World& world, BuildManager& builder,
                           CameraSource camera, LightSource light, const bool& worldLeft)
    : _scene(scene),
      _world(world),
      _builder(builder),
      _camera(std::move(camera)),
      _light(std::move(light)),
      _worldLeft(worldLeft) {}

DigParticles::~DigParticles() = default;

void DigParticles::OnCreate() {
    std::shared_ptr<engine::Texture> atlas;
    if (_world.DrawsChunklets()) atlas = _world.Materials().ChunkletMaterial(0, false)->MainTexture();
    auto material = engine::Material::Create(engine::Shader::Find("Particle"), atlas);
    material->SetBlend(engine::BlendMode::Cutout);
    material->SetCutoff(0.5f);
    material->SetCull(engine::CullMode::Off);
    _hit = std::make_unique<engine::ParticleSystem>(_scene, material, Crumbs(14));
    // The burst of a broken block is one or two larger pieces of it.
    engine::ParticleSettings pieces = Crumbs(0);
    pieces.size = 0.22f;
    pieces.endSize = 0.12f;
    _burst = std::make_unique<engine::ParticleSystem>(_scene, material->Clone(), pieces);
    // The stream waits stopped until `OnEndOfFrame` sees digging.
    _hit->Stop();
    _dug = _builder.Dug.Subscribe([this](const Vector3i& cell, const BlockData& block) {
        if (_worldLeft || !_burst) return;
        // Aiming comes before `Emit`, so that the new pieces get this block's cell, tile and light
        // instead of those of the block broken before.
        Aim(*_burst, cell, block);
        ServiceLocatorInstance* services = ServiceLocator::Instance();
        RandomManager* random = services ? services->RandomManager() : nullptr;
        _burst->Emit(random ? random->Next(1, 3) : 1);  // one or two pieces of the block
    });
}

void DigParticles::Aim(engine::ParticleSystem& system, const Vector3i& cell, const BlockData& block) {
    system.SetMatrix(glm::translate(glm::mat4(1), glm::vec3(cell.x, cell.y, cell.z)));
    engine::ParticleSettings& settings = system.Settings();
    // Each piece shows the block's whole south tile.
    const Tile tile = TileSet::GetTiles(block.GetItemId(), block.DecorId(), block.AdditionalData())[0];
    // `kTiles` is a float, so the division keeps its fraction: with N tiles to a side, tile (3, 2)
    // spans (3/N, 2/N) to (4/N, 3/N).
    const glm::vec2 corner(tile.X / kTiles, tile.Y / kTiles);
    settings.uvMin = corner;
    settings.uvMax = corner + glm::vec2(1.0f / kTiles);
    const std::uint8_t light = _light ? _light() : 255;
    settings.startColor = {light, light, light, 255};
}

std::size_t DigParticles::AliveCount() const {
    return (_hit ? _hit->AliveCount() : 0) + (_burst ? _burst->AliveCount() : 0);
}

void DigParticles::OnEndOfFrame() {
    if (!_hit) return;
    const bool digging = !_worldLeft && _builder.IsDigging() && _builder.CursorCell().has_value();
    if (digging) {
        const Vector3i cell = *_builder.CursorCell();
        // Aimed again each frame of digging, so the stream follows the cursor to another cell
        // without being restarted.
        Aim(*_hit, cell, _world.GetBlock(cell));
        if (!_hit->IsPlaying()) _hit->Play();
    } else if (_hit->IsPlaying()) {
        _hit->Stop();
    }
    const engine::Camera* camera = _camera ? _camera() : nullptr;
    if (camera == nullptr) return;
    // Stopping the stream happens above the camera check, so it also takes effect in a frame that
    // has no camera.
    const float seconds = GetStage().Time().delta;
    _hit->Step(seconds, *camera);
    _burst->Step(seconds, *camera);
}

}  // namespace vm
