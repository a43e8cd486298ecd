#pragma once

#include "core/types/DimensionType.h"
#include "engine/base/Event.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Signal.h"
#include "environment/sky/SkyParts.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <memory>

namespace engine {
class Camera;
class GlobalShaderValues;
class Material;
}  // namespace engine

namespace vm {

class CloudController;
class EnvironmentManager;
class PlayerClient;
class WeatherViewController;
class World;

/// The global fog: a band that ends half way to the last loaded chunk under the open sky, and a short
/// one (from -10 to its width plus the player's underwater vision) in water or lava.
class FogController {
  public:
    explicit FogController(EnvironmentManager& owner) : _environmentManager(owner) {}
    /// From a render distance in chunks: size = chunks x 8 blocks, width a third of it, at most 20.
    void UpdateSize(int worldSize);
    void UpdateFog();
    float Size() const { return _size; }
    float Width() const { return _width; }

  private:
    EnvironmentManager& _environmentManager;
    float _size = 60;
    float _width = 20;
};

/// The local player's surroundings in the world scene: the sky with its stars, the sun and the moon,
/// the clouds and the fog, driven by the world tick and the day clock's events, and the camera check
/// that tells whether the camera is in water, in lava or in the lower world (each tints the sky and
/// the fog, hides the sun, moon and clouds and shortens the fog). The sky is drawn by a camera of its
/// own behind the player's, which then clears only depth. Also holds the player's weather view. The
/// local player makes it and calls `Init`; it follows the tick and the clock once the game's registry
/// is in place. Main thread; it dies with the scene.
class EnvironmentManager final : public engine::Component {
  public:
    static inline const engine::Color InWaterColor{0, 16 / 255.0f, 141 / 255.0f, 1};
    static inline const engine::Color InLavaColor{175 / 255.0f, 60 / 255.0f, 40 / 255.0f, 1};
    static inline const engine::Color InNetherColor{15 / 255.0f, 2 / 255.0f, 0, 1};

    explicit EnvironmentManager(engine::GlobalShaderValues* globals);
    ~EnvironmentManager() override;

    /// Makes the sun, moon, sky, clouds and fog for the local player, once, right after the player
    /// made this manager; the tick and the day clock are joined when the game's registry is injected.
    void Init(PlayerClient& player);

    /// The upper world's sky colour now.
    engine::Color SkyColor() const;
    /// What the sky camera shows behind the world: the environment colour.
    engine::Color GetColor() const;
    bool IsStarted() const { return _started; }
    bool IsInWater() const { return _state._isInWater; }
    bool IsInLava() const { return _state._isInLava; }
    bool IsInNether() const { return _state._isInNether; }
    /// The local player's extra sight in water from its armour's enchantments; 0 without a player.
    float UnderwaterVisionDistance() const;

    SkyController* Sky() const { return _sky.get(); }
    SunController* Sun() const { return _sun.get(); }
    MoonController* Moon() const { return _moon.get(); }
    CloudController* Clouds() const { return _clouds.get(); }
    vm::FogController* FogController() const { return _fog.get(); }
    WeatherViewController* WeatherView() const { return _weatherView.get(); }
    /// The camera that draws the sky, once made.
    engine::Camera* SkyCamera() const;
    engine::GlobalShaderValues* Globals() const { return _globals; }

    /// The camera check of one tick.
    void CheckColoring(const glm::vec3& camera);
    /// Where a camera is: in water or lava when its cell holds the liquid above the camera's height
    /// (or the cell above holds it too), and in the lower world by its column's world. Above y 125 or
    /// in a column not loaded it is in neither liquid, and in `playerDimension` unless the column says.
    static EnvironmentState CameraState(const World& world, const glm::vec3& camera,
                                        DimensionType playerDimension);

  protected:
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// Joins the tick and the day clock's events, and sets the sky of the hour the world was entered at.
    void OnServiceLocatorInjectedGame();
    void MakeSkyCamera(PlayerClient& player);
    void OnTick(std::int64_t tick);
    void SetInWater(bool value);
    void SetInLava(bool value);
    void SetInNether(bool value);
    void OnLiquidChanged();
    void ApplyBackground();

    engine::GlobalShaderValues* _globals;
    EnvironmentState _state;
    engine::Color _inWaterColor = InWaterColor;  // the colour of the view under water
    bool _started = false;
    PlayerClient* _player = nullptr;
    engine::ComponentRef<PlayerClient> _playerRef;  // a joined device's player may go before the scene
    std::unique_ptr<SkyController> _sky;
    std::unique_ptr<SunController> _sun;
    std::unique_ptr<MoonController> _moon;
    std::unique_ptr<CloudController> _clouds;
    std::unique_ptr<vm::FogController> _fog;
    std::unique_ptr<WeatherViewController> _weatherView;
    std::shared_ptr<engine::Material> _cloudMaterial;
    engine::ObjectId _skyCameraObject;
    glm::vec3 _lastPlayerPos{0};
    std::deque<engine::Connection> _connections;
};

}  // namespace vm
