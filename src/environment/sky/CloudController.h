#pragma once

#include "engine/render/Color.h"
#include "engine/scene/ObjectId.h"
#include "environment/sky/SkyParts.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
class RenderScene;
class Stage;
class Transform;
}  // namespace engine

namespace vm {

class EnvironmentManager;
class PlayerClient;
class RandomManager;

/// The layer of flat clouds at height 127 over the local player. Clouds sit on a grid of 16-block
/// cells; each cell within the player's streaming border plus 160 blocks gets one with a chance of one
/// in eight, once, when it first comes into range. The layer drifts with a wind whose speed and
/// heading turn over the day. The one cloud colour follows the time of day and the rain, always
/// blending from the colour it has. Each cloud is a scene object "cloud" under the layer's own object,
/// pooled (120 made up front). Nothing drifts or shows in water, lava or the lower world. Main thread.
class CloudController {
  public:
    static inline const engine::Color DayColor{225 / 255.0f, 225 / 255.0f, 225 / 255.0f, 1};
    static inline const engine::Color NightColor{23 / 255.0f, 33 / 255.0f, 45 / 255.0f, 1};
    static inline const engine::Color RainColor{0.1f, 0.1f, 0.1f, 1};
    static inline const engine::Color Gray{0.5f, 0.5f, 0.5f, 1};
    static constexpr int kShapes = 16;
    static constexpr int kPoolSize = 120;
    static constexpr float kHeight = 127;

    struct CloudInfo {
        int X = 0;
        int Z = 0;
        int Shape = 0;
        /// The cloud's scene object and its renderer; none where the layer has no scene to draw in.
        engine::ObjectId CloudGo;
        engine::MeshRenderer* Renderer = nullptr;
        bool Enabled = false;
    };

    /// What the clouds read of the rest of the game.
    struct Context {
        RandomManager* random = nullptr;
        /// Whether the weather's live type is rain now (forced rain; automatic weather does not count).
        std::function<bool()> raining;
        /// Whether the day clock counts this as night (night and dawn).
        std::function<bool()> night;
        /// The streaming border in blocks where the clouds have no player to ask (from the render
        /// distance).
        std::function<int()> borderSize;
        /// The mesh of cloud shape n; may give null.
        std::function<std::shared_ptr<engine::Mesh>(int)> shape;
        engine::RenderScene* scene = nullptr;
        std::shared_ptr<engine::Material> material;
    };

    CloudController(const EnvironmentState& state, Context context);
    ~CloudController();
    CloudController(const CloudController&) = delete;
    CloudController& operator=(const CloudController&) = delete;

    /// Takes the local player, whose streaming border bounds the clouds, and the manager that drives
    /// them, under whose object the layer's own object is made; called once by the manager right after
    /// it makes them.
    void Init(PlayerClient* player, EnvironmentManager* environmentManager);
    vm::PlayerClient* Player() const { return _player; }
    /// The layer's own transform, the parent of every cloud object; null before `Init`.
    engine::Transform* Tr() const;

    /// The cloud material's colour now.
    engine::Color Color() const { return _color; }
    void SetColor(const engine::Color& color);
    const std::vector<CloudInfo>& Clouds() const { return _clouds; }
    std::size_t PoolCount() const { return _pool.size(); }
    float WindSpeed() const { return _windSpeed; }
    glm::vec3 WindDirection() const { return _windDirection; }
    glm::vec2 Offset() const { return {_offsetX, _offsetZ}; }
    void SetOffset(glm::vec2 offset) { _offsetX = offset.x, _offsetZ = offset.y; }

    /// Makes the pool; the game's registry is in place.
    void BuildPool();
    /// One tick with the day tick: wind, drift, and clouds for the player's place.
    void Processed(std::int64_t dayTick);
    /// Once a frame with the player's position: clouds follow a player who moved.
    void OnPlayerMoved(const glm::vec3& position);
    void UpdateRenderer();
    void OnDimentionChanged();
    void UpdateClouds();

    void OnDayHasStarted();
    void OnNightHasStarted();
    void OnDuskInProgress(float progress);
    void OnDownInProgress(float progress);
    void StartRainSky(int step);
    void EndRainSky(int step);

    /// The wind of a day tick: speed and heading blended over the four quarters of the day.
    static void Wind(std::int64_t dayTick, float& speed, glm::vec3& direction);

  private:
    void SetSkyParameters(std::int64_t dayTick);
    void MoveSky();
    void RemoveRedundantClouds();
    void AddMissingClouds();
    void AddCloud(int x, int z);
    void SetSkyPositions();
    /// A pooled cloud of a random shape: its object, when there is a scene, drawn only if `enabled`.
    CloudInfo MakeCloud(bool enabled);
    void DestroyCloud(CloudInfo& cloud);
    void SetRendererEnabled(CloudInfo& cloud, bool enabled);
    void Place(CloudInfo& cloud);
    engine::Color RainNightColor() const { return NightColor - RainColor; }

    /// Half the side of the square of cells that may hold a cloud: the player's border plus 160.
    int Range() const;

    const EnvironmentState& _state;
    Context _context;
    vm::PlayerClient* _player = nullptr;
    vm::EnvironmentManager* _environmentManager = nullptr;
    engine::Stage* _stage = nullptr;
    engine::ObjectId _tr;  // the layer's own object
    engine::Color _color = DayColor;
    glm::vec3 PlayerPos{0};  // the last known player position
    float _windSpeed = 1;
    glm::vec3 _windDirection{1, 0, 0};
    float _offsetX = 0;
    float _offsetZ = 0;
    std::vector<CloudInfo> _pool;
    std::vector<CloudInfo> _clouds;
    /// The mesh of each cloud shape, made once; a shape without one is drawn as an empty mesh.
    std::map<int, std::shared_ptr<engine::Mesh>> _cloudMeshes;
    int _brdXmin = 0, _brdXmax = 0, _brdZmin = 0, _brdZmax = 0;
};

}  // namespace vm
