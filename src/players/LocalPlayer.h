#pragma once

#include "core/math/Vector2i.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "players/Hotbar.h"
#include "players/IPlayer.h"
#include "players/PlayerStats.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

class BuildManager;
class BuildManagerBase;
class CameraController;
class GameSettings;
class MovementController;
class TouchInputController;
class World;
struct ViewRay;

/// The player of this device in the world scene: its body, look angles, controls, hotbar, and the
/// digging and placing it does. It waits for the column under its spawn point to exist, stands on
/// the highest block there, and from then on moves once per frame by what the fingers ask. It makes
/// its camera rig as a child object. Made by the service registry when the world scene starts and
/// destroyed with the scene; main thread only.
class LocalPlayer final : public engine::Component, public IPlayer {
  public:
    /// Above the feet: the body's box is 1.8 high and the eye sits 1.62 above its bottom.
    static constexpr float kEyeAboveCentre = 0.72f;

    LocalPlayer(World& world, GameSettings* settings);
    ~LocalPlayer() override;

    // IPlayer.
    glm::vec3 Position() const override { return _position; }
    Vector3i CurrentPosWorld() const override;
    glm::vec3 HeadPosition() const override;
    Box BodyBox() const override;
    bool IsCanWrite() const override { return true; }
    bool IsCreative() const override { return _creative; }

    bool IsSpawned() const { return _spawned; }
    /// The registry that owns the world is gone or going; nothing may read the world any more.
    bool WorldLeft() const { return _worldLeft; }
    /// Heading in degrees, 0 toward +z, 90 toward +x; pitch in degrees, up positive, within -89..89.
    float Yaw() const { return _yaw; }
    float Pitch() const { return _pitch; }
    void SetLook(float yaw, float pitch);
    /// Puts the body somewhere new, standing still.
    void Teleport(const glm::vec3& position);
    void SetCreative(bool creative) { _creative = creative; }

    MovementController& Movement() { return *_movement; }
    const MovementController& Movement() const { return *_movement; }
    BuildManager& Builder() { return *_builder; }
    /// The building rules this player digs and places by.
    BuildManagerBase& Rules() { return *_rules; }
    /// Every block this player's digging set falling lands at once (the world is about to be saved).
    void LandFallingBlocks();
    Hotbar& GetHotbar() { return _hotbar; }
    PlayerStats& Stats() { return _stats; }
    /// Back at the spawn point with full health and hunger, standing still.
    void Respawn();
    TouchInputController& Touch() { return *_touch; }
    CameraController* Camera() const { return _camera; }
    const World& GetWorld() const { return _world; }

    /// The world ray under a screen point (pixels from the bottom left), from the camera.
    ViewRay ScreenRay(glm::vec2 point) const;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// The registry is about to go with the world and settings it owns: stop touching them.
    void OnWorldLeft();
    bool TrySpawn();
    /// Tells the chunk streamer which column the player stands in, when that changed.
    void FollowStreaming();
    void ConnectControls();
    void OnTap(glm::vec2 at);
    void OnHold(glm::vec2 at);
    void OnAim(glm::vec2 at, bool show);
    /// Shows the flight buttons while flying and marks the slot in hand.
    void UpdateControlsLayout();
    /// Puts each slot's icon and count on the hotbar, and marks the slot in hand; only what changed.
    void ShowHotbar();

    World& _world;
    GameSettings* _settings;
    std::unique_ptr<MovementController> _movement;
    std::unique_ptr<BuildManagerBase> _rules;
    std::unique_ptr<BuildManager> _builder;
    std::unique_ptr<TouchInputController> _touch;
    CameraController* _camera = nullptr;  // a component of the child rig, which goes with this object
    std::vector<engine::Connection> _connections;
    engine::ui::Element* _controls = nullptr;  // the controls layout, destroyed with the player
    int _shownFlying = -1;
    int _shownSlot = -1;
    std::array<std::uint64_t, Hotbar::kSlots> _shownSlots{};
    Hotbar _hotbar;
    PlayerStats _stats;
    glm::vec3 _position{0.0f};
    float _yaw = 0;
    float _pitch = 0;
    bool _spawned = false;
    bool _respawnPending = false;  // death is handled at the next frame, outside the blow's event
    std::vector<engine::Connection> _movementHooks;  // to members of this player, for its whole life
    Vector3i _spawnColumn;
    Vector2i _streamedColumn;
    bool _streaming = false;
    bool _creative = true;
    bool _inversionY = false;
    bool _worldLeft = false;  // a look drag up turns the view down
    double _now = 0;
};

}  // namespace vm
