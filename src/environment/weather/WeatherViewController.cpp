/*
 * Shows rain, snow and lightning around the player and works out how far the weather reaches into
 * covered places. Weather events and every tenth tick start, move or stop one of two falling
 * effects, depending on the biome and temperature of the player's chunk. A strike goes from
 * choosing a target cell, through a flash and a growing line, to a callback that sets fire or does
 * damage where it lands. Frames advance particles and the bolt, while ticks drive decisions and
 * the rain's start and finish steps, which the clouds follow. The zero vector stands for "no
 * position" throughout, so code that picks a target must return it when nothing is found.
 */
#include "environment/weather/WeatherViewController.h"

#include "blocks/Block.h"
#include "blocks/BlockData.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Lines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderable.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "entities/core/Entity.h"
#include "entities/core/ILivingCreature.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "environment/sky/CloudController.h"
#include "environment/sky/EnvironmentManager.h"
#include "environment/sound/SoundManager.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/layers/NoiseLayers.h"
#include "generation/population/BiomeIds.h"
#include "persistence/SaveManager.h"
#include "players/PlayerClient.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Null when no service locator exists, so callers test the result before playing or stopping a
// sound.
SoundManager* Sounds() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->Sounds() : nullptr;
}

/// To one decimal, halves to even.
float RoundTenth(float v) {
    // A whole number divided by ten gives the same float as the literal, 7 / 10 being exactly
    // 0.7f, so callers can compare the result with 0.4f or 0.7f and count the edge value in or out
    // reliably.
    return std::nearbyint(v * 10.0f) / 10.0f;
}

// Unit look direction from angles in degrees: yaw 0 looks along +z, yaw 90 along +x, and a
// positive pitch looks up. A steep pitch shrinks x and z, which matters to callers that compare
// those two with thresholds.
glm::vec3 Forward(const PlayerClient& player) {
    const float yaw = glm::radians(player.Yaw()), pitch = glm::radians(player.Pitch());
    return {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
}

// Null when there is no engine or the path does not resolve. The bolt then goes without its flash
// quad, while its timing stays the same.
std::shared_ptr<engine::Texture> LoadTexture(const char* relative) {
    IServiceLocator* services = ServiceLocator::Instance();
    engine::Engine* owner = services ? services->GetStage().GetEngine() : nullptr;
    if (!owner) return nullptr;
    const auto path = owner->GetResources().Resolve(relative);
    return path ? engine::Texture::Load(path->string()) : nullptr;
}

engine::RenderScene* Scene() {
    IServiceLocator* services = ServiceLocator::Instance();
    engine::Engine* owner = services ? services->GetStage().GetEngine() : nullptr;
    return owner ? &owner->GetRenderScene() : nullptr;
}

// Tells whether a cell shuts out the sky: a collider that is not transparent. Void and Wood do not
// count, whatever their block reports, and are ruled out before the block is looked up.
bool IsCover(const BlockData& cell) {
    const ItemId id = cell.GetItemId();
    if (id == ItemId::Void || id == ItemId::Wood) return false;
    const Block& block = cell.GetBlock();
    return block.IsCollider() && !block.IsTransparent();
}

}  // namespace

// ---- Precipitation ----

Precipitation::Precipitation(PrecipitationData data, engine::RenderScene* scene,
                             std::shared_ptr<engine::Texture> texture)
    : _baseData(data) {
    // Without a scene there is no particle system. The object still keeps its position, sizes and
    // showing state, and the methods below test _particle before they touch it.
    if (!scene) return;
    auto material = engine::Material::Create(engine::Shader::Find("Particle"), std::move(texture));
    material->SetBlend(engine::BlendMode::Transparent);
    material->SetCull(engine::CullMode::Off);
    engine::ParticleSettings settings;
    settings.direction = {0, -1, 0};
    settings.worldSpace = true;
    if (_baseData.WeatherType == vm::WeatherType::Rain) {
        // The drops' colour: a dark slate blue, a little more than a third opaque.
        settings.startColor = {23, 41, 94, 93};
        settings.size = 0.06f;
        settings.stretch = 0.04f;
    } else {
        settings.startColor = {255, 255, 255, 235};
        settings.size = 0.16f;
        settings.speedSpread = 0.5f;
        settings.directionSpread = 0.08f;
        settings.lifetimeSpread = 1;
    }
    // Built stopped and disabled, so nothing is emitted or drawn until Show turns both on.
    _particle = std::make_unique<engine::ParticleSystem>(*scene, std::move(material), settings);
    _particle->Stop();
    _particle->GetRenderable().SetEnabled(false);
}

Precipitation::~Precipitation() = default;

// Fits the box and particle budget to the render distance, less two chunks. For 7 chunks a is 5,
// so the box is 80 blocks wide and the rate is 25 times the base rate. The maximum is rate times
// lifetime, the number alive in steady fall; a lower cap would thin the rain out. The values are
// stored even without a particle system.
void Precipitation::SetRenderDistance(int chunks) {
    const int a = chunks - 2;
    _boxSide = 16.0f * static_cast<float>(a);
    _rate = static_cast<float>(a * a * _baseData.BseEmissionRate);
    _maxParticles = static_cast<int>(std::ceil(static_cast<float>(a * a) * _baseData.Lifetime *
                                               static_cast<float>(_baseData.BseEmissionRate)));
    if (!_particle) return;
    engine::ParticleSettings& s = _particle->Settings();
    s.boxCentre = {0, 0, 0};
    s.boxSize = {_boxSide, _baseData.BoxHeight, _boxSide};
    s.rate = _rate;
    s.maximum = _maxParticles;
    s.speed = _baseData.StartSpeed;
    s.lifetime = _baseData.Lifetime;
}

// Puts the centre of the box half its height below cell.y + _offset, so the top of the box sits at
// that offset above the cell. The box's own centre stays at zero and this matrix alone moves it.
void Precipitation::UpdatePosition(const Vector3i& cell) {
    _position = glm::vec3(cell.x, cell.y, cell.z) +
                glm::vec3(0, static_cast<float>(_offset) - _baseData.BoxHeight / 2, 0);
    if (_particle) _particle->SetMatrix(glm::translate(glm::mat4(1), _position));
}

void Precipitation::Show(const Vector3i& cell) {
    IServiceLocator* services = ServiceLocator::Instance();
    GameSettings* settings = services ? services->GameSettings() : nullptr;
    // Sizing is redone on each start, with 7 chunks as the fallback when there are no settings.
    SetRenderDistance(settings ? settings->RenderDistance() : 7);
    UpdatePosition(cell);
    _showing = true;
    if (_particle) {
        _particle->GetRenderable().SetEnabled(true);
        _particle->Play();
    }
}

void Precipitation::Hide() {
    _showing = false;
    if (_particle) _particle->Stop();  // what is falling lands; the effect goes when it has
}

void Precipitation::Step(float seconds, const engine::Camera& camera) {
    if (!_particle) return;
    // After Hide the renderable stays on until the last particle has died, then is switched off
    // here. Show enables it again.
    if (!_showing && _particle->AliveCount() == 0) {
        _particle->GetRenderable().SetEnabled(false);
        return;
    }
    _particle->Step(seconds, camera);
}

// Sets the box that particles keep out of, as a pair of minimum and maximum corners. An empty
// optional removes the box set before.
void Precipitation::SetExclusion(std::optional<std::pair<glm::vec3, glm::vec3>> box) {
    if (!_particle) return;
    if (!box) {
        _particle->SetExclusionBox(std::nullopt);
        return;
    }
    engine::Bounds bounds;
    bounds.min = box->first;
    bounds.max = box->second;
    _particle->SetExclusionBox(bounds);
}

// ---- Rain and snow ----

Chunk* PrecipitationController::GetChunkForPrecipitate(bool linkToPlayer, const Vector3i& playerCell) const {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    if (!world) return nullptr;
    if (linkToPlayer) return world->GetChunk(playerCell.x, playerCell.z);
    for (Chunk* chunk : world->GetAllChunks())
        if (CanPrecipitate(chunk)) return chunk;
    return nullptr;
}

// The base refuses every chunk; rain and snow bring their own tests.
bool PrecipitationController::CanPrecipitate(const Chunk*) const {
    return false;
}

// One sample at the chunk's origin stands for all its columns, so weather changes at chunk
// borders. Without a noise manager the answer is a fixed 50.
int PrecipitationController::GetTemperature(const Chunk& chunk) {
    IServiceLocator* services = ServiceLocator::Instance();
    const gen::NoiseGenManager* noise = services ? services->NoiseGenManager() : nullptr;
    if (!noise) return 50;
    const Vector2i origin = chunk.Origin();
    return noise->Temperature().GetTemperature(origin.x, origin.z);
}

RainController::RainController(std::unique_ptr<Precipitation> effect)
    : PrecipitationController(std::move(effect)) {}

// Needs a chunk in the Upper dimension. The biome is read from column (0, 0), matching the single
// temperature sample.
bool RainController::CanPrecipitate(const Chunk* chunk) const {
    return chunk && chunk->WorldPos().Dimension == DimensionType::Upper &&
           CanPrecipitate(chunk->GetBiome(0, 0), GetTemperature(*chunk));
}

bool RainController::CanPrecipitate(int biome, int temperature) {
    if (biome == static_cast<int>(gen::BiomeId::Desert) || biome == static_cast<int>(gen::BiomeId::Hell))
        return false;
    // Both bounds are excluded: a temperature equal to either one gives no rain.
    return temperature > _minTemperature && temperature < _maxTemperature;
}

// Safe to call repeatedly: while rain is on, a call just moves the box to the new cell and leaves
// the sound and the start steps alone. A fresh start sets the countdown to full and cancels finish
// steps still running.
void RainController::ShowRain(const Vector3i& cell) {
    if (_isActive) {
        _effect->UpdatePosition(cell);
        return;
    }
    if (SoundManager* sounds = Sounds()) sounds->PlayRaining();
    _effect->Show(cell);
    _isActive = true;
    _timeToPreStart = _maxTimeToPrestart;
    _rainIsStarting = true;
    _rainIsEnding = false;
}

// Does nothing when rain is off, so callers can hide it without asking first. Otherwise it begins
// the finish steps from a full countdown, even if the start steps had not run out.
void RainController::HideRain() {
    if (!_isActive) return;
    _isActive = false;
    _effect->Hide();
    if (SoundManager* sounds = Sounds()) sounds->StopRaining();
    _timeToPreStart = _maxTimeToPrestart;
    _rainIsStarting = false;
    _rainIsEnding = true;
}

// Raises one step per tick, counting up from 1 to _maxTimeToPrestart, through OnStartRain or
// OnFinishRain. The step is computed before the decrement: with a maximum of 20 the first tick has
// 20 left and gives 21 - 20 = 1, and the last has 1 left and gives 20. Then both flags clear and
// later ticks do nothing.
void RainController::OnTick() {
    if (!_rainIsStarting && !_rainIsEnding) return;
    if (_timeToPreStart > 0) {
        const int step = _maxTimeToPrestart + 1 - _timeToPreStart;
        --_timeToPreStart;
        if (_rainIsStarting) {
            OnStartRain.Raise(step);
        } else {
            OnFinishRain.Raise(step);
        }
    }
    if (_timeToPreStart <= 0) _rainIsStarting = _rainIsEnding = false;
}

SnowController::SnowController(std::unique_ptr<Precipitation> effect)
    : PrecipitationController(std::move(effect)) {}

bool SnowController::CanPrecipitate(const Chunk* chunk) const {
    return chunk && chunk->WorldPos().Dimension == DimensionType::Upper &&
           CanPrecipitate(chunk->GetBiome(0, 0), GetTemperature(*chunk));
}

bool SnowController::CanPrecipitate(int biome, int temperature) {
    if (biome == static_cast<int>(gen::BiomeId::Desert) || biome == static_cast<int>(gen::BiomeId::Hell))
        return false;
    // The bound itself counts as snow, unlike the strict comparisons used for rain.
    return temperature <= _minTemperature;
}

// Same pattern as ShowRain, without sound or start steps.
void SnowController::ShowSnow(const Vector3i& cell) {
    if (_isActive) {
        _effect->UpdatePosition(cell);
        return;
    }
    _effect->Show(cell);
    _isActive = true;
}

void SnowController::HideSnow() {
    if (!_isActive) return;
    _isActive = false;
    _effect->Hide();
}

// ---- The bolt ----

Lightning::Lightning(engine::RenderScene* scene, std::shared_ptr<engine::Texture> flash) {
    // Without a scene nothing is drawn, but a strike still runs through its timing and calls its
    // end callback.
    if (!scene) return;
    _lineMesh = std::make_shared<engine::Mesh>("lightning");
    auto material = engine::Material::Create(engine::Shader::Find("Line"));
    material->SetCull(engine::CullMode::Off);
    material->SetFogged(false);
    _line = std::make_unique<engine::Renderable>(*scene);
    _line->SetMesh(_lineMesh);
    _line->SetMaterials(material);
    _line->SetEnabled(false);
    if (flash) {
        // The material is kept as a member because OnFrame dims it as the flash fades; with
        // additive blending, darker means fainter.
        _flashMaterial = engine::Material::Create(engine::Shader::Find("Unlit"), std::move(flash));
        _flashMaterial->SetBlend(engine::BlendMode::Additive);
        _flashMaterial->SetCull(engine::CullMode::Off);
        _flashMaterial->SetFogged(false);
        _flash = std::make_unique<engine::Renderable>(*scene);
        auto quad = std::make_shared<engine::Mesh>("flash");
        // Half the side of the flash square, which is 36 units wide and centred on the origin so
        // that it can turn in place around the bolt's start.
        const float h = 18;
        const glm::vec3 positions[] = {{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}};
        const glm::vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        quad->SetPositions(positions);
        quad->SetUvs(uvs);
        quad->SetSubMeshCount(1);
        quad->SetIndices(0, indices);
        _flash->SetMesh(quad);
        _flash->SetMaterials(_flashMaterial);
        _flash->SetEnabled(false);
    }
}

Lightning::~Lightning() = default;

// Two points per unit of length, cut to a whole number and held between _minLines and _maxLines. A
// length of 40.3 gives 80 before the limits apply.
int Lightning::PointCount(float length) {
    return std::clamp(static_cast<int>(2.0f * length), _minLines, _maxLines);
}

// Starts one bolt and plans its whole path at once. Returns false, leaving the running bolt and
// its callback untouched, when one is already showing or when either end is the zero vector.
bool Lightning::ShowLightning(const glm::vec3& target, const glm::vec3& start, glm::vec2 across,
                              std::function<void()> end) {
    if (_showing || target == glm::vec3(0) || start == glm::vec3(0)) return false;
    if (target == start) {
        // A strike on the top layer has nothing to draw: it is over at once and blocks no later bolt.
        if (end) end();
        return true;
    }
    _target = target;
    _start = start;
    const float length = glm::distance(start, target);
    const int n = PointCount(length);
    // The first and last points are the exact ends; the loop fills those between. OnFrame later
    // compares the head with _target exactly, so the last point must be a true copy.
    _points.assign(static_cast<std::size_t>(n), start);
    _points.back() = target;
    const float step = length / static_cast<float>(n);
    // The zigzag runs along the axis the viewer looks along least, so it is seen from the side.
    // Looking along +z gives across = (0, 1), and the points are shifted in x.
    const bool alongX = std::abs(RoundTenth(across.y)) >= std::abs(RoundTenth(across.x));
    for (int i = 1; i < n - 1; ++i) {
        const float rest = length - step * static_cast<float>(i);
        // Each point starts from the shifted one before it and moves 1 / (n - i + 1) of the way to
        // the target, so earlier offsets are pulled in as the bolt nears its end. With n = 10,
        // point 1 covers a tenth and point 8 a third of what is left.
        const float k = rest > 1e-4f ? step / rest : 1.0f;
        glm::vec3 p = (_points[static_cast<std::size_t>(i - 1)] + k * target) / (1 + k);
        // A linear congruential step. The low eight bits are dropped and the rest divided by 2^24,
        // giving a value from 0 up to but not including 1.
        auto next = [this] {
            _random = _random * 1664525u + 1013904223u;
            return static_cast<float>(_random >> 8) / 16777216.0f;
        };
        // Two draws per point: the first picks a reach r between MinOffset and MaxOffset, the
        // second a shift between -r and r.
        const float r = MinOffset + (MaxOffset - MinOffset) * next();
        const float o = -r + 2 * r * next();
        (alongX ? p.x : p.z) += o;
        _points[static_cast<std::size_t>(i)] = p;
    }
    _end = std::move(end);
    _showing = true;
    _flashing = true;
    _head = _points[0];
    _index = 0;
    // The flash lasts from 0.25 to just under 0.5 seconds.
    _flashLeft = 0.25f + 0.25f * static_cast<float>((_random >> 9) % 1000) / 1000.0f;
    if (_flash) {
        _flash->SetMatrix(glm::translate(glm::mat4(1), start));
        _flash->SetEnabled(true);
    }
    return true;
}

// Runs the strike in two phases. While flashing, the quad faces the camera and the bolt waits;
// when the time is up, the thunder plays and the line starts in the same call. From then on the
// head moves from point to point until it reaches the target. A null camera stops the flash from
// turning and dimming but not the progress.
void Lightning::OnFrame(float seconds, const engine::Camera* camera) {
    if (!_showing) return;
    if (_flashing) {
        if (_flash && camera) {
            const glm::mat4 facing = glm::mat4_cast(camera->Rotation());
            _flash->SetMatrix(glm::translate(glm::mat4(1), _start) * facing);
            // Full brightness until the last quarter second, then a linear fade: 0.125 seconds
            // left gives 0.5.
            const float glow = std::clamp(_flashLeft * 4, 0.0f, 1.0f);
            _flashMaterial->SetColor(engine::Color(glow, glow, glow, 1));
        }
        _flashLeft -= seconds;
        if (_flashLeft > 0) return;
        _flashing = false;
        if (_flash) _flash->SetEnabled(false);
        if (SoundManager* sounds = Sounds()) sounds->PlayLightning();
        // All vertices begin at the start, so the line has no length until the head moves.
        _vertices.assign(_points.size(), _start);
        if (_line) _line->SetEnabled(true);
    }
    // The first call finds the head on point 0 and moves on to point 1. Later the index goes up
    // only after the head has landed on its point.
    if (_index < _points.size() && _head == _points[_index]) ++_index;
    if (_index < _points.size()) {
        const glm::vec3 to = _points[_index];
        const glm::vec3 gap = to - _head;
        const float distance = glm::length(gap);
        // Within reach the head takes the point's exact value, which lets the equality tests here
        // and below work without a tolerance. It also keeps two coinciding points from dividing by
        // a zero distance.
        _head = distance <= Speed ? to : _head + gap / distance * Speed;
        // Vertices not yet reached are all held at the head, so the undrawn part folds into one
        // spot while the mesh keeps its number of points.
        for (std::size_t v = _index; v < _vertices.size(); ++v) _vertices[v] = _head;
    }
    Build(camera);
    if (_head == _target) {
        // The callback is taken out and _showing cleared before the call, so that the callback can
        // start another bolt without its state being overwritten here.
        auto end = std::move(_end);
        _end = nullptr;
        _showing = false;
        if (_line) _line->SetEnabled(false);
        if (end) end();
    }
}

// Rebuilt on every frame of the bolt phase, since both the vertices and the viewer's position may
// have changed. Without a camera no viewer is passed.
void Lightning::Build(const engine::Camera* camera) {
    if (!_lineMesh) return;
    std::optional<glm::vec3> viewer;
    if (camera) viewer = camera->Position();
    engine::BuildLineMesh(*_lineMesh, _vertices, 0.8f, engine::Color32{246, 244, 255, 255}, viewer);
}

// ---- Strikes ----

LightningController::LightningController(World& world, Lightning& bolt, bool multiplayer,
                                         PlayerClient* player)
    : _world(world), _bolt(bolt), _multiplayer(multiplayer), _player(player) {}

// Fire needs air above, and a struck cell that is not flowing water or lava. SetFire asks this
// first, so a failed test also rules out TNT and damage.
bool LightningController::CanSetSire(ItemId block, ItemId upper) {
    return upper == ItemId::Air && block != ItemId::Flowing_Water && block != ItemId::Flowing_Lava;
}

// Forgets the cached chunks, so the next LinkToChunk strike looks them up from its own position.
void LightningController::ClearLightning() {
    _chunks.clear();
    _type = LightningType::None;
}

// Picks chunks in the look direction. With yaw 30 and level pitch, x rounds to 0.5 and z to 0.9: z
// wins, side gives 1, and the chunks at (1, 1) and (1, 2) from the player's are taken. Chunks that
// do not exist are left out.
std::vector<Chunk*> LightningController::ChunksAhead(const PlayerClient& player) {
    const Vector3i feet = player.CurrentPosWorld() - Vector3i(0, 1, 0);
    // Masking rounds down to a multiple of 16 for negative coordinates too: -5 becomes -16, where
    // division would give 0.
    const Vector2i base(feet.x & ~15, feet.z & ~15);
    const glm::vec3 forward = Forward(player);
    const float fx = RoundTenth(forward.x), fz = RoundTenth(forward.z);
    auto side = [](float v) { return (v >= -0.7f && v <= -0.4f) ? -1 : (v >= 0.4f && v <= 0.7f) ? 1 : 0; };
    std::vector<glm::ivec2> offsets;
    if (fz > 0.7f) {
        _playerDir = {0, 1};
        for (int z = 1; z <= 2; ++z) offsets.push_back({side(fx), z});
    } else if (fz < -0.7f) {
        _playerDir = {0, -1};
        for (int z = -2; z <= -1; ++z) offsets.push_back({side(fx), z});
    } else if (fx > 0.7f) {
        _playerDir = {1, 0};
        for (int x = 1; x <= 2; ++x) offsets.push_back({x, side(fz)});
    } else if (fx < -0.7f) {
        _playerDir = {-1, 0};
        for (int x = -2; x <= -1; ++x) offsets.push_back({x, side(fz)});
    } else {
        // No axis dominates. A level look at 45 degrees has both parts near 0.71, which round to 1
        // and give the one diagonal chunk; looking steeply down gives (0, 0), the player's own
        // chunk.
        offsets.push_back(
            {static_cast<int>(std::nearbyint(forward.x)), static_cast<int>(std::nearbyint(forward.z))});
    }
    std::vector<Chunk*> chunks;
    for (const glm::ivec2& o : offsets) {
        if (Chunk* chunk = _world.GetChunk(base.x + 16 * o.x, base.z + 16 * o.y)) chunks.push_back(chunk);
    }
    return chunks;
}

// Finds the highest collider cell in the given chunks, in world coordinates, or the zero vector
// when there is none. Between columns of equal height the first one scanned wins.
Vector3i LightningController::GetTheTarget(const std::vector<Chunk*>& chunks,
                                           const PlayerClient* player) const {
    int bestHeight = 0;
    const Chunk* best = nullptr;
    int bx = 0, by = 0, bz = 0;
    const Vector3i at = player ? player->CurrentPosWorld() : Vector3i(0, 0, 0);
    for (const Chunk* chunk : chunks) {
        const Vector2i origin = chunk->Origin();
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) {
                const int h = chunk->GetHeight(x, z);
                if (h <= 0) continue;
                // For strikes linked to the player, columns nearer than _maxView along the facing
                // axis must lie within _minView of the player sideways. Farther columns are not
                // narrowed.
                if (_type == LightningType::LinkToPlayer && player) {
                    const int dx = std::abs(origin.x + x - at.x), dz = std::abs(origin.z + z - at.z);
                    if (_playerDir.x != 0 && dx < _maxView && dz > _minView) continue;
                    if (_playerDir.y != 0 && dz < _maxView && dx > _minView) continue;
                }
                // Walks down past cells that are not colliders and gives up at the best height so
                // far, since nothing lower can win. This keeps the scan over many chunks short.
                for (int y = h; y >= 1 && y > bestHeight; --y) {
                    if (!chunk->GetBlock(x, y, z).GetBlock().IsCollider()) continue;
                    bestHeight = y, best = chunk, bx = x, by = y, bz = z;
                    break;
                }
            }
        }
    }
    if (!best) return Vector3i(0, 0, 0);
    return Vector3i(best->Origin().x + bx, by, best->Origin().z + bz);
}

// Turns a strike type into a target cell and hands it to the bolt. Returns false for None or when
// no target was found. While a bolt is showing, a new strike is refused there and its callback
// does not run.
bool LightningController::ShowLightning(LightningType type, const Vector3i& position, int layer,
                                        const PlayerClient* player) {
    if (type == LightningType::None) return false;
    _type = type;
    Vector3i target(0, 0, 0);
    switch (type) {
        case LightningType::LinkToBlock:
            target = position;
            break;
        case LightningType::Random:
            target = GetTheTarget(_world.GetAllChunks(), player);
            break;
        case LightningType::LinkToPlayer:
            if (player) target = GetTheTarget(ChunksAhead(*player), player);
            break;
        case LightningType::LinkToChunk:
            // The chunks stay cached until ClearLightning; until then later calls ignore position
            // and layer. An empty result is looked up again next time.
            if (_chunks.empty()) _chunks = GetLinkedChunks(position, layer);
            target = GetTheTarget(_chunks, player);
            break;
        case LightningType::HitEntity:
            target = GetEntityToHit(player);
            break;
        default:
            break;
    }
    if (target == Vector3i(0, 0, 0)) return false;
    const glm::vec3 to(target.x, target.y, target.z);
    // Bolts fall straight down from height 127. A target at that height equals the start, so the
    // bolt ends at once and the fire follows immediately.
    const glm::vec3 from(target.x, 127, target.z);
    glm::vec2 across(0, 1);
    if (player) {
        const glm::vec3 f = Forward(*player);
        across = {f.x, f.z};
    }
    std::function<void()> end;
    // In multiplayer the bolt is just drawn, and landing changes nothing here. The target is
    // captured by value because the callback runs many frames later.
    if (!_multiplayer) end = [this, target] { SetFire(target); };
    _bolt.ShowLightning(to, from, across, std::move(end));
    return true;
}

// Collects a square of 2 * layer + 1 chunks per side, so layer 0 means a single chunk and layer 1
// means nine.
std::vector<Chunk*> LightningController::GetLinkedChunks(const Vector3i& position, int layer) const {
    std::vector<Chunk*> chunks;
    for (int i = -layer; i <= layer; ++i)
        for (int j = -layer; j <= layer; ++j) {
            Chunk* chunk = _world.GetChunk(position.x + 16 * i, position.z + 16 * j);
            // Position must itself be a chunk origin, such as (32, 16). From (35, 20) the origins
            // found would not match and the list would be empty.
            if (chunk && chunk->Origin() == Vector2i(position.x + 16 * i, position.z + 16 * j))
                chunks.push_back(chunk);
        }
    return chunks;
}

// Applies one result where the bolt lands, in this order: TNT is lit, the player at exactly this
// cell is hurt, the first living creature there is hurt, or else fire is placed in the cell above.
// Blueprint cells are left alone.
void LightningController::SetFire(const Vector3i& p) {
    const Vector3i above = p + Vector3i(0, 1, 0);
    const BlockData cell = _world.GetBlock(p);
    const BlockData upper = _world.GetBlock(above);
    if (cell.IsBlueprint() || upper.IsBlueprint()) return;
    if (!CanSetSire(cell.GetItemId(), upper.GetItemId())) return;
    IServiceLocator* services = ServiceLocator::Instance();
    if (cell.GetItemId() == ItemId::TNT) {
        Block::IgniteTNT(p, nullptr);
        return;
    }
    const glm::vec3 up(0, 1, 0);
    if (_player != nullptr && _player->CurrentPosWorld() == p) {
        _player->ProduceImpact(StrikeDamage, up, DamageType::Lightning, nullptr);
        return;
    }
    SpawnManagerBase* spawns = services ? services->SpawnManager() : nullptr;
    Chunk* chunk = _world.GetChunk(p.x, p.z);
    if (spawns != nullptr && chunk != nullptr) {
        for (Entity* entity : spawns->GetEntities(chunk)) {
            if (entity->Position() != p || dynamic_cast<ILivingCreature*>(entity) == nullptr) continue;
            entity->ProduceImpact(StrikeDamage, up, nullptr, DamageType::Lightning);
            return;
        }
    }
    if (Chunk* upperChunk = _world.GetChunk(above.x, above.z)) {
        // Masking with 15 turns world coordinates into ones inside the chunk, also for negatives:
        // -5 gives 11.
        upperChunk->SetBlock(above.x & 15, above.y, above.z & 15, BlockData(ItemId::Fire, 0), true);
        if (WeatherController* weather = services ? services->WeatherController() : nullptr)
            weather->AddFireToProcess(above);
    }
}

// Takes the first entity listed for the player's chunk, living or not; SetFire later checks for a
// living creature. Gives the zero vector when there is no player, spawn manager, chunk or entity.
Vector3i LightningController::GetEntityToHit(const PlayerClient* player) const {
    IServiceLocator* services = ServiceLocator::Instance();
    SpawnManagerBase* spawns = services ? services->SpawnManager() : nullptr;
    if (player == nullptr || spawns == nullptr) return Vector3i(0, 0, 0);
    const Vector3i at = player->CurrentPosWorld();
    Chunk* chunk = _world.GetChunk(at.x, at.z);
    if (chunk == nullptr) return Vector3i(0, 0, 0);
    const std::vector<Entity*> entities = spawns->GetEntities(chunk);
    return entities.empty() ? Vector3i(0, 0, 0) : entities.front()->Position();
}

// ---- The HUD's weather buttons ----

void WeatherViewer::Init(engine::ui::Element* group, std::function<void(WeatherType)> press) {
    // Group and callback are stored before anything is wired. A null group returns early with
    // _connected still false, so a later call can still wire the buttons.
    _group = group;
    _press = std::move(press);
    if (!_group) return;
    // A path that is missing or has no button component is skipped silently.
    auto wire = [this](const char* path, std::function<void()> action) {
        engine::ui::Element* element = _group->Find(path);
        auto* button = element ? element->GetComponent<engine::ui::Button>() : nullptr;
        if (button) _connections.push_back(button->Clicked.Subscribe(std::move(action)));
    };
    if (!_connected) {
        _connected = true;
        wire("WeatherButtons/LightningButton", [this] {
            // _press is read at click time, so a callback given in a later Init is the one used.
            if (_press) _press(WeatherType::Lightning);
        });
        wire("WeatherButtons/RainButton", [this] {
            if (_press) _press(WeatherType::Rain);
        });
        wire("WeatherButtons/SnowButton", [this] {
            if (_press) _press(WeatherType::Snow);
        });
    }
    wire("WeatherButton", [this] { SetOpen(!IsOpen()); });
}

void WeatherViewer::SetShown(bool shown) {
    if (_group && _group->ActiveSelf() != shown) _group->SetActive(shown);
}

bool WeatherViewer::IsShown() const {
    return _group && _group->ActiveSelf();
}

// Whether the panel is open is kept in the element's own active state, so there is no separate
// flag to hold in step.
void WeatherViewer::SetOpen(bool open) {
    if (engine::ui::Element* buttons = _group ? _group->Find("WeatherButtons") : nullptr)
        buttons->SetActive(open);
}

bool WeatherViewer::IsOpen() const {
    const engine::ui::Element* buttons = _group ? _group->Find("WeatherButtons") : nullptr;
    return buttons && buttons->ActiveSelf();
}

// ---- The view ----

WeatherViewController::WeatherViewController(PlayerClient& player, EnvironmentManager& environment)
    : _player(player), _environment(environment) {
    engine::RenderScene* scene = Scene();
    _rainController = std::make_unique<RainController>(
        std::make_unique<Precipitation>(PrecipitationData::Rain(), scene, LoadTexture("textures/rain.png")));
    _snowController = std::make_unique<SnowController>(
        std::make_unique<Precipitation>(PrecipitationData::Snow(), scene, LoadTexture("textures/snow.png")));
    _bolt = std::make_unique<Lightning>(scene, LoadTexture("textures/flash.png"));
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    // Without a world there is no strike controller, and OnLightning checks for that.
    if (world) {
        _lightning =
            std::make_unique<LightningController>(*world, *_bolt, NetworkRole().IsMultiplayer(), &_player);
    }
    GameSettings* settings = services ? services->GameSettings() : nullptr;
    // Below High performance, or without settings, none of the subscriptions that follow are made,
    // including the one that leads to Connect. The effects exist all the same, so frames and ticks
    // need no extra checks. Past this line services is known to be non-null.
    if (!settings || settings->Performance() != DevicePerformance::High) return;
    _connections.emplace_back() =
        _rainController->OnStartRain.Subscribe([this](int step) { OnStartRain.Raise(step); });
    _connections.emplace_back() =
        _rainController->OnFinishRain.Subscribe([this](int step) { OnFinishRain.Raise(step); });
    if (SaveManager* saves = services->SaveManager())
        _flat = saves->Game().WorldData.WorldType == WorldType::Flat;
    _connections.emplace_back() = _player.NetherPortalEntered.Subscribe([this] { OnNetherPortalEntered(); });
    // A new render distance resizes the falling box and its rate at once, also while it falls.
    _connections.emplace_back() = settings->OnRenderDistanceChange.Subscribe([this, settings](int, int) {
        _rainController->Effect().SetRenderDistance(settings->RenderDistance());
        _snowController->Effect().SetRenderDistance(settings->RenderDistance());
    });
    _connections.emplace_back() = services->ServiceLocatorInjectedGame.Subscribe([this] { Connect(); });
}

WeatherViewController::~WeatherViewController() = default;

// Joins the game's weather, tick and cloud events once its services are there. If the weather
// controller or stage events are missing it returns without setting _connected, so a later call
// can try again.
void WeatherViewController::Connect() {
    if (_connected) return;
    IServiceLocator* services = ServiceLocator::Instance();
    WeatherController* weather = services ? services->WeatherController() : nullptr;
    StageEvents* stage = services ? services->StageEvents() : nullptr;
    if (!weather || !stage) return;
    _connected = true;
    _connections.emplace_back() = weather->OnWeatherStart.Subscribe([this](WeatherType t) { OnWeather(t); });
    _connections.emplace_back() = weather->OnWeatherEnd.Subscribe([this](WeatherType t) { OnWeather(t); });
    _connections.emplace_back() = weather->OnLightning.Subscribe(
        [this](LightningType type, const Vector3i& cell) { OnLightning(type, cell); });
    _connections.emplace_back() = stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    // The clouds darken and clear with the rain.
    if (CloudController* clouds = _environment.Clouds()) {
        _connections.emplace_back() =
            OnStartRain.Subscribe([clouds](int step) { clouds->StartRainSky(step); });
        _connections.emplace_back() =
            OnFinishRain.Subscribe([clouds](int step) { clouds->EndRainSky(step); });
    }
    if (engine::ui::Canvas* canvas = services->GetGameComponents().Interface) {
        _viewer.Init(canvas->Root().Find("Hud/TopRightButtons/WeatherGroup"),
                     [weather](WeatherType type) { weather->SetCreativeWeather(type); });
    }
    UpdateViewer();
    // Weather already on when the view joins (a world resumed in the rain).
    if (weather->WeatherType() != WeatherType::WaitForEvent) OnWeather(weather->WeatherType());
}

// Asks about the player's own chunk, whatever falls elsewhere. The nether has no precipitation,
// and a null chunk counts as no.
bool WeatherViewController::Precipitates(const PrecipitationController& precipitation) const {
    if (_environment.IsInNether()) return false;
    return precipitation.CanPrecipitate(
        precipitation.GetChunkForPrecipitate(true, _player.CurrentPosWorld()));
}

bool WeatherViewController::CanRaining() const {
    return Precipitates(*_rainController);
}

bool WeatherViewController::CanSnowing() const {
    return Precipitates(*_snowController);
}

// Automatic picks a type by place and lets OnTick keep choosing. For other types _automatic
// becomes true for a creative player, and then OnTick moves the active effect without consulting
// the chunk.
void WeatherViewController::OnWeather(WeatherType type) {
    if (type == WeatherType::Automatic) {
        _automatic = false;
        ChooseWeather();
        return;
    }
    _automatic = _player.IsCreative();
    SetWeather(type);
}

// When neither kind can fall here, the current type and effects are left as they are.
void WeatherViewController::ChooseWeather() {
    if (_flat || CanRaining()) {
        SetWeather(WeatherType::Rain);
    } else if (CanSnowing()) {
        SetWeather(WeatherType::Snow);
    }
}

// Asking for rain or snow that is already active turns it off, so a second press works as a
// switch. The type stays set; in creative mode OnTick then leaves both effects off. The other
// effect is hidden first so that the two do not start together.
void WeatherViewController::SetWeather(WeatherType type) {
    _weatherType = type;
    const Vector3i cell = _player.CurrentPosWorld();
    switch (type) {
        case WeatherType::Snow:
            _rainController->HideRain();
            if (_snowController->IsActive()) {
                _snowController->HideSnow();
            } else {
                _snowController->ShowSnow(cell);
            }
            break;
        case WeatherType::Rain:
            _snowController->HideSnow();
            if (_rainController->IsActive()) {
                _rainController->HideRain();
            } else {
                _rainController->ShowRain(cell);
            }
            break;
        case WeatherType::WaitForEvent:
            _rainController->HideRain();
            _snowController->HideSnow();
            break;
        default:
            break;
    }
}

void WeatherViewController::OnLightning(LightningType type, const Vector3i& cell) {
    // Both tests are needed: OnTick may show snow in a cold chunk while the type stays Rain, and
    // CanRaining rules that chunk out.
    if (_weatherType != WeatherType::Rain || !CanRaining() || !_lightning) return;
    _lightning->ShowLightning(type, cell, 0, &_player);
}

void WeatherViewController::UpdateViewer() {
    IServiceLocator* services = ServiceLocator::Instance();
    WeatherController* weather = services ? services->WeatherController() : nullptr;
    _viewer.SetShown(weather && weather->IsWeatherAllowed() && _player.IsCreative() &&
                     !NetworkRole().IsMultiplayer() && !_environment.IsInNether());
}

void WeatherViewController::OnTick(std::int64_t tick) {
    if (_player.WorldLeft()) return;
    // Runs on every tick, ahead of the tenth-tick check, because the clouds take one rain step per
    // tick.
    _rainController->OnTick();
    if (tick % 10 != 0) return;
    UpdateViewer();
    Vector3i size;
    _player.UpdateWeatherCollisions(CheckWeatherCollisions(size), size);
    // Rain and snow stay out of the player's collider.
    const std::optional<std::pair<glm::vec3, glm::vec3>> box = _player.WeatherCollider();
    _rainController->Effect().SetExclusion(box);
    _snowController->Effect().SetExclusion(box);

    // The button group, collision size and exclusion boxes have been refreshed by now, so
    // particles still falling after a stop also respect the player's latest collider.
    if (_weatherType == WeatherType::WaitForEvent) return;
    const Vector3i cell = _player.CurrentPosWorld();
    if (_automatic) {
        // Calling Show on an active effect just moves it to the player's cell.
        if (_snowController->IsActive()) {
            _snowController->ShowSnow(cell);
        } else if (_rainController->IsActive()) {
            _rainController->ShowRain(cell);
        }
        return;
    }
    // Chosen anew from the player's chunk, so walking from a rainy chunk into a snowy one swaps
    // the effects within ten ticks. In a desert both are hidden, and they return once a suitable
    // chunk is entered. _weatherType is not changed by this.
    if (CanSnowing()) {
        _rainController->HideRain();
        _snowController->ShowSnow(cell);
    } else if (CanRaining()) {
        _snowController->HideSnow();
        _rainController->ShowRain(cell);
    } else {
        _rainController->HideRain();
        _snowController->HideSnow();
    }
}

// Tests the 128 cells above q but not q itself. Without a world everything counts as open.
bool WeatherViewController::IsUnderSky(const Vector3i& q) const {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    if (!world) return true;
    for (int i = 1; i <= 128; ++i) {
        if (IsCover(world->GetBlock(q + Vector3i(0, i, 0)))) return false;
    }
    return true;
}

// The cell just below the lowest cover above q: cover five cells up gives q + 4. Void also ends
// the search here, unlike in IsCover. A cell open to the sky gives the zero vector, so callers
// check IsUnderSky first.
Vector3i WeatherViewController::HighestOpenCell(const Vector3i& q) const {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    if (!world || IsUnderSky(q)) return Vector3i(0, 0, 0);
    for (int i = 0; i < 128; ++i) {
        const BlockData cell = world->GetBlock(q + Vector3i(0, i, 0));
        const Block& block = cell.GetBlock();
        if ((block.IsCollider() && !block.IsTransparent()) || cell.GetItemId() == ItemId::Void)
            return q + Vector3i(0, i - 1, 0);
    }
    return q + Vector3i(0, 128, 0);
}

// Classifies the player's surroundings and fills size on every path. Without rain or snow, or
// without a world, the result is None with a zero size.
WeatherCollisionType WeatherViewController::CheckWeatherCollisions(Vector3i& size) {
    size = Vector3i(0, 0, 0);
    if (_weatherType != WeatherType::Rain && _weatherType != WeatherType::Snow)
        return WeatherCollisionType::None;
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    if (!world) return WeatherCollisionType::None;
    const Vector3i p = _player.CurrentPosWorld();
    if (_environment.IsInLava() || _environment.IsInWater()) {
        int h = 0;
        // Counts liquid cells upward from the player's cell, at most 128, and that depth becomes
        // the height of the box.
        while (h < 128) {
            const ItemId id = world->GetBlock(p + Vector3i(0, h, 0)).GetItemId();
            if (id != ItemId::Flowing_Water && id != ItemId::Flowing_Lava) break;
            ++h;
        }
        size = Vector3i(40, h, 40);
        return WeatherCollisionType::ComplitlyInLiquid;
    }
    size = Vector3i(5, 3, 5);
    const glm::vec3 forward = Forward(_player);
    const float fx = RoundTenth(forward.x), fz = RoundTenth(forward.z);
    // Outside liquid, 17 cells one above the player's cell are sampled along the stronger look
    // axis, on the side being looked at; a tie goes to z.
    std::vector<Vector3i> strip;
    const int y = p.y + 1;
    if (std::abs(fx) <= std::abs(fz)) {
        const int from = fz > 0 ? p.z : p.z - 16;
        for (int z = from; z <= from + 16; ++z) strip.push_back(Vector3i(p.x, y, z));
    } else {
        const int from = fx > 0 ? p.x : p.x - 16;
        for (int x = from; x <= from + 16; ++x) strip.push_back(Vector3i(x, y, p.z));
    }
    const Vector3i c = strip.front();
    bool open = true;
    for (Vector3i q : strip) {
        const Chunk* chunk = world->GetChunk(q.x, q.z);
        if (!chunk) continue;
        const BlockData cell = world->GetBlock(q);
        // A strip cell inside solid ground is moved to its column's height, so the sky test starts
        // from the surface instead of inside the hill.
        if (cell.GetBlock().IsCollider() && !cell.GetBlock().IsTransparent())
            q.y = chunk->GetHeight(q.x & 15, q.z & 15);
        if (IsUnderSky(q)) {
            const int sx = std::abs(std::abs(c.x) - std::abs(q.x));
            const int sz = std::abs(std::abs(c.z) - std::abs(q.z));
            if (sx > size.x) size.x = std::clamp(sx, 5, 40);
            if (sz > size.z) size.z = std::clamp(sz, 5, 40);
            // The box is kept square, so widening it along the strip widens the other axis as
            // well.
            size.x = size.z = std::max(size.x, size.z);
        } else {
            open = false;
            const Vector3i r = HighestOpenCell(q);
            const int sy = r.y - p.y;
            // With the player at y 60 and cover at y 70, the highest open cell is 69, sy is 9 and
            // the height becomes 10. Heights stay between 3 and 40.
            if (sy > size.y) size.y = std::clamp(sy + 1, 3, 40);
        }
    }
    // One covered cell is enough for UnderGround. With none, the size gathered so far is dropped
    // and zero is returned.
    if (open) {
        size = Vector3i(0, 0, 0);
        return WeatherCollisionType::UnderSky;
    }
    return WeatherCollisionType::UnderGround;
}

// The particles need a camera to step, but the bolt advances without one, so a strike in progress
// still lands and runs its callback.
void WeatherViewController::OnFrame(float seconds, const engine::Camera* camera) {
    if (camera) {
        _rainController->Effect().Step(seconds, *camera);
        _snowController->Effect().Step(seconds, *camera);
    }
    _bolt->OnFrame(seconds, camera);
}

}  // namespace vm
