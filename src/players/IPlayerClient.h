#pragma once

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace vm {

class EnvironmentManager;
class IInputController;
class PlayerHUD;

/// The view side of this device's own player: what the interface, camera, hand, weather, sky and
/// blueprint code need of it. Only the local player offers it; a player of another device does not.
/// Main thread only.
class IPlayerClient {
  public:
    virtual ~IPlayerClient() = default;

    /// The player object's own transform.
    virtual engine::Transform& Tr() const = 0;
    /// The camera rig's main camera; none without an engine.
    virtual engine::Camera* Camera() const = 0;
    /// The transform of the active camera's object, the rig, which the blueprint camera steers too while
    /// it is on; none without an engine.
    virtual engine::Transform* CameraTr() const = 0;
    /// The touch input; none without an engine.
    virtual IInputController* InputController() const = 0;
    /// The in-game interface; none without one, and none once the world is being left.
    virtual vm::PlayerHUD* PlayerHud() const = 0;
    /// The sky and environment owner of the world scene; none without an engine.
    virtual vm::EnvironmentManager* EnvironmentManager() const = 0;
};

}  // namespace vm
