#pragma once

#include "core/Enum.h"
#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "environment/weather/WeatherController.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Camera;
class Material;
class Mesh;
class ParticleSystem;
class Renderable;
class RenderScene;
class Texture;
}  // namespace engine

namespace engine::ui {
class Element;
}

namespace vm {

class Chunk;
class EnvironmentManager;
class PlayerClient;
class World;

#define VM_WEATHER_COLLISION_TYPES(X) \
    X(None, 0)                        \
    X(ComplitlyInLiquid, 1)           \
    X(UnderSky, 2)                    \
    X(UnderGround, 3)
VM_ENUM(WeatherCollisionType, std::int32_t, VM_WEATHER_COLLISION_TYPES)

/// How an effect falls: its offset, particles a second per chunk of area, their life and speed, the
/// height of the emitter box, and its weather.
struct PrecipitationData {
    float Offset = 10;
    int BseEmissionRate = 50;
    float Lifetime = 1.5f;
    float StartSpeed = 20;
    float BoxHeight = 0;
    vm::WeatherType WeatherType = vm::WeatherType::Rain;

    static PrecipitationData Rain() { return {10, 50, 1.5f, 20, 0, vm::WeatherType::Rain}; }
    static PrecipitationData Snow() { return {10, 7, 10, 2, 10, vm::WeatherType::Snow}; }
};

/// One falling effect over the player: a particle emitter whose box covers the loaded chunks but two
/// ((render distance - 2) x 16 blocks a side) and whose rate grows with that area. Main thread.
class Precipitation {
  public:
    Precipitation(PrecipitationData data, engine::RenderScene* scene,
                  std::shared_ptr<engine::Texture> texture);
    ~Precipitation();

    /// Recomputes the box, rate and particle count for a render distance in chunks.
    void SetRenderDistance(int chunks);
    void Show(const Vector3i& playerCell);
    void Hide();
    void UpdatePosition(const Vector3i& playerCell);
    bool IsShowing() const { return _showing; }

    float BoxSide() const { return _boxSide; }
    float EmissionRate() const { return _rate; }
    int MaxParticles() const { return _maxParticles; }
    glm::vec3 Position() const { return _position; }
    engine::ParticleSystem* Particles() const { return _particle.get(); }

    /// Once a frame: particles fall and the view follows `camera`.
    void Step(float seconds, const engine::Camera& camera);
    /// Keeps particles out of a box round the player (water, lava, a roof), or lets them in everywhere.
    void SetExclusion(std::optional<std::pair<glm::vec3, glm::vec3>> box);

  private:
    PrecipitationData _baseData;
    int _offset = 20;
    float _boxSide = 0;
    float _rate = 0;
    int _maxParticles = 0;
    glm::vec3 _position{0};
    bool _showing = false;
    std::unique_ptr<engine::ParticleSystem> _particle;
};

/// What rain and snow share: the effect they drive, whether it shows, and where they can fall. Main
/// thread.
class PrecipitationController {
  public:
    explicit PrecipitationController(std::unique_ptr<Precipitation> effect) : _effect(std::move(effect)) {}
    virtual ~PrecipitationController() = default;
    PrecipitationController(const PrecipitationController&) = delete;
    PrecipitationController& operator=(const PrecipitationController&) = delete;

    bool IsActive() const { return _isActive; }
    Precipitation& Effect() { return *_effect; }
    /// With `linkToPlayer`, the loaded chunk of `playerCell`; else the first loaded chunk, in the
    /// world's order, where this can fall. None when there is no such chunk.
    Chunk* GetChunkForPrecipitate(bool linkToPlayer, const Vector3i& playerCell) const;
    /// Whether this falls on the chunk; nothing falls in the base.
    virtual bool CanPrecipitate(const Chunk* chunk) const;
    /// The temperature at the chunk's corner, 0 to 100; temperate on a device without a climate of its
    /// own (a joined client).
    static int GetTemperature(const Chunk& chunk);

  protected:
    std::unique_ptr<Precipitation> _effect;
    bool _isActive = false;
};

/// The rain over the player: it comes and goes with a 50-tick ramp that the clouds follow, with a
/// looping sound. Main thread.
class RainController final : public PrecipitationController {
  public:
    static constexpr int _minTemperature = 33, _maxTemperature = 95, _maxTimeToPrestart = 50;

    explicit RainController(std::unique_ptr<Precipitation> effect);
    void ShowRain(const Vector3i& playerCell);
    void HideRain();
    /// Between 33 and 95 (both excluded), outside deserts and the lower world.
    static bool CanPrecipitate(int biome, int temperature);
    bool CanPrecipitate(const Chunk* chunk) const override;
    /// One tick of a running ramp.
    void OnTick();
    bool IsRamping() const { return _rainIsStarting || _rainIsEnding; }

    engine::Event<int> OnStartRain;
    engine::Event<int> OnFinishRain;

  private:
    int _timeToPreStart = 0;
    bool _rainIsStarting = false;
    bool _rainIsEnding = false;
};

/// The snow over the player; no ramp and no sound. Main thread.
class SnowController final : public PrecipitationController {
  public:
    static constexpr int _minTemperature = 33;

    explicit SnowController(std::unique_ptr<Precipitation> effect);
    void ShowSnow(const Vector3i& playerCell);
    void HideSnow();
    /// 33 and colder, outside deserts and the lower world.
    static bool CanPrecipitate(int biome, int temperature);
    bool CanPrecipitate(const Chunk* chunk) const override;
};

/// One lightning bolt: a jagged ribbon from the sky down to its target, grown one point a frame after a
/// short flash, with the thunder. A bolt in flight refuses others. Main thread.
class Lightning {
  public:
    static constexpr int _minLines = 5, _maxLines = 60;
    float Speed = 10;
    float MinOffset = 0.5f;
    float MaxOffset = 1.5f;

    Lightning(engine::RenderScene* scene, std::shared_ptr<engine::Texture> flash);
    ~Lightning();

    /// The point count of a bolt of that length: twice the length, 5 to 60.
    static int PointCount(float length);
    /// Draws a bolt; false, with `end` never run, while another shows or for a zero target or start.
    /// `across` is the player's forward, whose larger horizontal axis the zigzag crosses.
    bool ShowLightning(const glm::vec3& target, const glm::vec3& start, glm::vec2 across,
                       std::function<void()> end);
    bool IsShowing() const { return _showing; }
    const std::vector<glm::vec3>& Points() const { return _points; }
    /// Once a frame: the flash, then the bolt grows; it ends in the frame it touches the target.
    void OnFrame(float seconds, const engine::Camera* camera);

  private:
    void Build(const engine::Camera* camera);

    std::vector<glm::vec3> _points;
    std::vector<glm::vec3> _vertices;
    glm::vec3 _target{0};
    glm::vec3 _start{0};
    glm::vec3 _head{0};
    std::size_t _index = 0;
    float _flashLeft = 0;
    bool _showing = false;
    bool _flashing = false;
    std::function<void()> _end;
    std::uint32_t _random = 12345;
    std::unique_ptr<engine::Renderable> _line;
    std::shared_ptr<engine::Mesh> _lineMesh;
    std::unique_ptr<engine::Renderable> _flash;
    std::shared_ptr<engine::Material> _flashMaterial;
};

/// Turns a strike request into a target cell and a bolt, and in single player sets the struck block on
/// fire when the bolt has come down. Main thread.
class LightningController {
  public:
    static constexpr int _minView = 6, _maxView = 10;
    /// What a strike costs the player or creature standing in its cell, thrown upwards.
    static constexpr float StrikeDamage = 5.0f;

    /// `player` is the one struck when standing in the target cell; none for a controller without one.
    LightningController(World& world, Lightning& bolt, bool multiplayer, PlayerClient* player = nullptr);
    /// False when no target was found.
    bool ShowLightning(LightningType type, const Vector3i& position, int layer, const PlayerClient* player);
    void ClearLightning();
    /// Fire takes on a block when the cell above is air and the block is no flowing liquid.
    static bool CanSetSire(ItemId block, ItemId upper);
    /// The end of a bolt in single player.
    void SetFire(const Vector3i& target);
    glm::ivec2 PlayerDirection() const { return _playerDir; }

    /// The chunks ahead of the player, by the way it faces.
    std::vector<Chunk*> ChunksAhead(const PlayerClient& player);
    /// The highest solid cell of the chunks, or (0, 0, 0).
    Vector3i GetTheTarget(const std::vector<Chunk*>& chunks, const PlayerClient* player) const;

    /// The loaded chunks whose origins lie `layer` chunks each way around `position`, itself taken as
    /// a chunk origin.
    std::vector<Chunk*> GetLinkedChunks(const Vector3i& position, int layer) const;

  private:
    /// The cell of the first entity registered in the player's column, or (0, 0, 0).
    Vector3i GetEntityToHit(const PlayerClient* player) const;

    World& _world;
    Lightning& _bolt;
    bool _multiplayer;
    PlayerClient* _player;
    LightningType _type = LightningType::None;
    glm::ivec2 _playerDir{0, 0};
    std::vector<Chunk*> _chunks;
};

/// The HUD's creative weather buttons: a toggle that opens and closes the lightning, rain and snow
/// buttons, each of which presses the weather controller's creative weather. Main thread.
class WeatherViewer {
  public:
    /// Connects the buttons under `group` on the first call only, and the toggle every time.
    void Init(engine::ui::Element* group, std::function<void(vm::WeatherType)> press);
    /// The group shows only in a single-player creative world in the upper world.
    void SetShown(bool shown);
    bool IsShown() const;
    void SetOpen(bool open);
    bool IsOpen() const;

  private:
    engine::ui::Element* _group = nullptr;
    bool _connected = false;
    std::function<void(vm::WeatherType)> _press;
    std::deque<engine::Connection> _connections;
};

/// What the local player sees and hears of the weather: it follows the weather controller, lets rain or
/// snow fall by the climate where the player stands (or as a creative player forced it), keeps the
/// effect over the player, lets lightning through only while it rains there, and keeps the falling
/// particles out of water, lava and covered places. Made with the environment manager; connected only
/// on a device of High performance. Main thread.
class WeatherViewController {
  public:
    WeatherViewController(PlayerClient& player, EnvironmentManager& environment);
    ~WeatherViewController();

    bool CanRaining() const;
    bool CanSnowing() const;
    vm::WeatherType Shown() const { return _weatherType; }
    bool IsAutomatic() const { return _automatic; }
    RainController& Rain() { return *_rainController; }
    SnowController& Snow() { return *_snowController; }
    Lightning& Bolt() { return *_bolt; }
    WeatherViewer& Viewer() { return _viewer; }

    engine::Event<int> OnStartRain;
    engine::Event<int> OnFinishRain;

    /// Once a frame: particles and the bolt move on.
    void OnFrame(float seconds, const engine::Camera* camera);
    /// The weather start or end handler.
    void OnWeather(vm::WeatherType type);
    void OnLightning(LightningType type, const Vector3i& cell);
    void OnTick(std::int64_t tick);
    /// The collider round the player that keeps particles out, and its kind.
    WeatherCollisionType CheckWeatherCollisions(Vector3i& size);
    /// The player stands in a portal: whatever falls stops.
    void OnNetherPortalEntered() { SetWeather(vm::WeatherType::WaitForEvent); }

  private:
    void Connect();
    void ChooseWeather();
    void SetWeather(vm::WeatherType type);
    /// Whether rain or snow falls where the local player stands.
    bool Precipitates(const PrecipitationController& precipitation) const;
    void UpdateViewer();
    bool IsUnderSky(const Vector3i& q) const;
    Vector3i HighestOpenCell(const Vector3i& q) const;

    PlayerClient& _player;
    EnvironmentManager& _environment;
    std::unique_ptr<RainController> _rainController;
    std::unique_ptr<SnowController> _snowController;
    std::unique_ptr<Lightning> _bolt;
    std::unique_ptr<LightningController> _lightning;
    vm::WeatherType _weatherType = vm::WeatherType::WaitForEvent;
    bool _automatic = false;
    bool _flat = false;
    bool _connected = false;
    WeatherViewer _viewer;
    std::deque<engine::Connection> _connections;
};

}  // namespace vm
