#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Material;
class Mesh;
class Renderable;
class RenderScene;
class Texture;
}  // namespace engine

namespace vm {

class DayNightTimeManager;
class EnvironmentManager;
class IPlayer;
class PlayerClient;

/// Where the local player's camera is, as the sky's parts need to know it: in water, in lava, in the
/// lower world. Written by the environment manager's camera check once a tick.
struct EnvironmentState {
    bool _isInWater = false;
    bool _isInLava = false;
    bool _isInNether = false;
    /// Camera in water, lava or the lower world: the sun, moon and clouds are hidden and still.
    bool Hidden() const { return _isInWater || _isInLava || _isInNether; }
};

/// The render layer of everything in the sky (drawn by the sky camera behind the world).
constexpr int kSkyLayer = 20;

/// The colour `from` blended toward `to` by t, clamped to 0..1 and exact at both ends.
engine::Color BlendColor(const engine::Color& from, const engine::Color& to, float t);

/// The upper world's sky colour over the day and the star field that turns slowly at night. The colour
/// goes to the sky camera's background and to the fog through `apply`, unless the camera is in water
/// or lava (the manager colours those). Stars start at dusk or night, stop at dawn or in the lower
/// world (those already out pale with the dawn), and are cleared by day; each change happens once.
/// Main thread.
class SkyController {
  public:
    static inline const engine::Color DayColor{162 / 255.0f, 195 / 255.0f, 206 / 255.0f, 1};
    static inline const engine::Color NightColor{0, 21 / 255.0f, 45 / 255.0f, 1};
    static constexpr float RotateSpeed = 0.0025f;  // degrees a frame
    static constexpr int kStarCount = 700;

    /// `scene` and `star` may be null (nothing drawn). `netherColor` is what the lower world shows.
    SkyController(const EnvironmentState& state, engine::Color netherColor,
                  std::function<void(engine::Color)> apply, engine::RenderScene* scene = nullptr,
                  std::shared_ptr<engine::Texture> star = nullptr);
    ~SkyController();

    /// Takes the local player and the manager that drives this sky; the manager calls it once, right
    /// after it makes the sky.
    void Init(PlayerClient* player, EnvironmentManager* environmentManager);
    PlayerClient* Player() const { return _player; }
    vm::EnvironmentManager* Manager() const { return _environmentManager; }

    /// The lower world's colour there, else the upper world's.
    engine::Color SkyColor() const;
    engine::Color UpperWorldColor() const { return _upperWorld; }

    void OnDayHasStarted();
    void OnNightHasStarted();
    void OnDuskInProgress(float progress);
    void OnDownInProgress(float progress);
    /// Paints the camera and fog with the sky colour; in the lower world the stars stop.
    void UpdateSkyColor();
    /// The camera went into or out of the lower world: on the way out the sky takes the hour back
    /// from `clock` (when there is one), then it is painted again.
    void OnDimentionChanged(const DayNightTimeManager* clock);

    bool StarsStarted() const { return _isStarsStarted; }
    bool StarsStopped() const { return _isStarsStopped; }
    bool StarsCleared() const { return _isStarsCleared; }
    /// How far the upper world's sky is from the day's colour toward the night's, 0..1.
    float Darkness() const;
    /// The star field's brightness now, 0..1: the stars come out over a few seconds once started, and
    /// shine only as much as the sky is dark, so they pale through dawn and show faintly early at dusk.
    float StarAlpha() const { return _starFade * Darkness(); }
    float StarRotation() const { return _rotation; }

    /// Stores where the player stands and places the sky over it.
    void SetPlayerPosition(const glm::vec3& position);
    /// Places the sky over the stored player position (each tick).
    void SetCurrentSunPosition();
    /// Once a frame: the stars turn while they run and fade in or out.
    void OnFrame(float seconds);

  private:
    void ApplyColor();
    void StartStars();
    void StopStars(bool clear);
    void UpdateStarRenderable();

    const EnvironmentState& _state;
    PlayerClient* _player = nullptr;
    vm::EnvironmentManager* _environmentManager = nullptr;
    engine::Color _netherColor;
    std::function<void(engine::Color)> _apply;
    engine::Color _upperWorld = DayColor;
    bool _isStarsStarted = false;
    bool _isStarsStopped = false;
    bool _isStarsCleared = false;
    float _starFade = 0;      // 0..1 over the seconds after the stars start
    bool _rotateSky = false;  // the star rotation runs: from the stars' start to their stop
    float _rotation = 0;      // degrees about the vertical axis
    glm::vec3 _playerPos{0};
    std::unique_ptr<engine::Renderable> _stars;
    std::shared_ptr<engine::Material> _starMaterial;
};

/// A sun or a moon: a picture on a circle round the player that turns once a day, 0 on the horizon
/// toward +x, a quarter day straight overhead. Its radius follows the render distance. Hidden in water,
/// lava and the lower world. Main thread.
class CelestialBodyController {
  public:
    static constexpr float K = 0.0002617994f;  // radians a tick
    static constexpr float kInitialDistance = 56;

    /// `size` is the picture's width in blocks at the body's distance.
    CelestialBodyController(const EnvironmentState& state, engine::RenderScene* scene = nullptr,
                            std::shared_ptr<engine::Texture> picture = nullptr, float size = 0);
    virtual ~CelestialBodyController();

    /// Takes the player the body circles and the manager that drives it; called once by the manager
    /// right after it makes the body.
    virtual void Init(IPlayer* player, vm::EnvironmentManager* environmentManager);
    IPlayer* Player() const { return _player; }
    vm::EnvironmentManager* Manager() const { return EnvironmentManager; }

    /// ((render distance - 1) x 0.5 + 12) x 16 blocks.
    void SetRenderDistance(int chunks);
    float DistanceToBody() const { return _distance; }
    float Angle() const { return _angle; }
    glm::vec2 Offset() const { return {_dx, _dy}; }
    float Dx() const { return _dx; }
    float Dy() const { return _dy; }
    bool IsOn() const { return _isOn; }
    bool IsShown() const { return _isOn && !_state.Hidden(); }
    glm::vec3 WorldPosition() const { return _playerPos + glm::vec3(_dx, _dy, 0); }

    /// One tick with the day tick (0..23999): moves the body, unless the camera is in water, lava or
    /// the lower world.
    void Processed(std::int64_t dayTick);
    /// Whether the body is out at that tick: always, for the sun and the moon alike.
    virtual bool IsBodyEnabled(std::int64_t /*time*/) const { return true; }
    void SetPlayerPosition(const glm::vec3& position);
    /// The camera went into or out of water, lava or the lower world.
    void UpdateLiquidState();

    void SetColor(const engine::Color& color);
    engine::Color GetColor() const { return _color; }

  protected:
    /// The body's angle at `time` (a day tick) and its offset from the player on its circle; each body
    /// has its own angle at tick 0, and a body of neither kind stays where it is.
    virtual void Calculate(float /*time*/) {}
    void Reposition();
    /// The body was placed (world matrix) or shown and hidden; a sun moves its glow along.
    virtual void Placed(const glm::mat4& /*matrix*/) {}
    virtual void Shown(bool /*visible*/) {}

    const EnvironmentState& _state;
    IPlayer* _player = nullptr;
    vm::EnvironmentManager* EnvironmentManager = nullptr;
    float _distance = kInitialDistance;
    float _angle = 0;
    float _dx = 0;
    float _dy = 0;
    float _size;
    bool _isOn = false;
    glm::vec3 _playerPos{0};
    engine::Color _color{1, 1, 1, 1};
    std::unique_ptr<engine::Renderable> _renderable;
    std::shared_ptr<engine::Material> _material;
};

/// The sun, whose colour warms through dawn and dusk.
class SunController final : public CelestialBodyController {
  public:
    /// Its angle at tick 0: on the horizon toward +x.
    static constexpr float B = 0;
    static inline const engine::Color _day{1, 1, 200 / 255.0f, 1};
    static inline const engine::Color _night{127 / 255.0f, 112 / 255.0f, 0, 1};
    static inline const engine::Color _sunrise{1, 225 / 255.0f, 0, 1};
    static inline const engine::Color _sunset{1, 225 / 255.0f, 0, 1};

    SunController(const EnvironmentState& state, engine::RenderScene* scene = nullptr,
                  std::shared_ptr<engine::Texture> picture = nullptr, float size = 0);
    ~SunController() override;

    void OnDayHasStarted();
    void OnNightHasStarted();
    void OnDuskInProgress(float progress);
    void OnDownInProgress(float progress);
    /// How strongly the sun's halo glows: softly by day, fully half way through dawn and dusk.
    float GlowStrength() const { return _glowStrength; }

  protected:
    void Calculate(float time) override;
    void Placed(const glm::mat4& matrix) override;
    void Shown(bool visible) override;

  private:
    void SetGlow(float strength);

    float _glowStrength = 0.3f;
    std::unique_ptr<engine::Renderable> _glow;
    std::shared_ptr<engine::Material> _glowMaterial;
};

/// The moon, opposite the sun on the same circle.
class MoonController final : public CelestialBodyController {
  public:
    static constexpr float B = 3.1415927f;

    MoonController(const EnvironmentState& state, engine::RenderScene* scene = nullptr,
                   std::shared_ptr<engine::Texture> picture = nullptr, float size = 0)
        : CelestialBodyController(state, scene, std::move(picture), size) {}

  protected:
    void Calculate(float time) override;
};

/// Turns and tints a directional light with the sun: one step of the light's turn every 100 ticks, a
/// yaw falling from 270 to 90 degrees over each half day at 50 degrees of pitch, and the sun's warming
/// through dawn and dusk in colours of its own. Main thread.
class SunLightController {
  public:
    /// The light as it stands: Euler angles in degrees and its colour.
    struct Light {
        glm::vec3 EulerAngles{0};
        engine::Color Color{1, 1, 1, 1};
    };

    static constexpr std::int64_t Frequency = 100;  // ticks a step
    static constexpr float K = -0.015f;             // degrees a tick
    static constexpr float B = 270;                 // degrees
    static inline const engine::Color _day{1, 244 / 255.0f, 214 / 255.0f, 1};
    static inline const engine::Color _night{0, 21 / 255.0f, 45 / 255.0f, 1};
    static inline const engine::Color _sunrise{0, 1, 1, 1};
    static inline const engine::Color _sunset{1, 1, 0, 1};

    void Init(const IPlayer* player) { _player = player; }
    /// Turns the light when `time` (a tick count) has reached another step of the half day.
    void Processed(std::int64_t time);
    void OnDayHasStarted() { _light.Color = _day; }
    void OnNightHasStarted() { _light.Color = _night; }
    void OnDuskInProgress(float progress);
    void OnDownInProgress(float progress);
    const Light& DirectionalLight() const { return _light; }

  private:
    Light _light;
    const IPlayer* _player = nullptr;
    std::int64_t _lastProcessedTime = -1;
};

}  // namespace vm
