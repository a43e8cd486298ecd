#pragma once

#include "core/math/Vector3f.h"
#include "net/rpc/OrvikNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vm::dev {

/// A replicated position: the host copies its object's place into `Position` every frame, the layer
/// carries it to the clients, and each client moves its copy there.
class TestOrvikSyncVarObject final : public rpc::OrvikNetworkSpawnableObject {
  public:
    static constexpr std::string_view kTypeName = "VMark.EditorTools.TestOrvikSyncVarObject";
    std::string_view TypeName() const override { return kTypeName; }

    Vector3f Position() const { return _position; }
    void SetPosition(Vector3f position) { _position = position; }

  protected:
    std::span<const rpc::OrvikSyncVarAttribute> SyncVars() const override;
    void OnFrame() override;

  private:
    Vector3f _position;
};

/// Moves a host object round a small circle of its own, so that every position changes every frame.
class SyncVarMover final : public engine::Component {
  public:
    SyncVarMover(Vector3f centre, float radius, float phase)
        : _centre(centre), _radius(radius), _phase(phase) {}

  protected:
    void OnFrame() override;

  private:
    Vector3f _centre;
    float _radius;
    float _phase;
};

/// The test's player. The host's copy of a joined player spawns the test objects, one a frame, until
/// there are `TestOrvikSyncVarNetManager::SyncVarObjectsCount`; a client's copy does nothing.
class TestOrvikSyncVarPlayer final : public rpc::OrvikNetworkBehaviour {
  public:
    static constexpr std::string_view kTypeName = "VMark.EditorTools.TestOrvikSyncVarPlayer";
    std::string_view TypeName() const override { return kTypeName; }

    /// Starts the spawning routine.
    void InitServerPlayer();

  protected:
    void OnStart() override;

  private:
    engine::Routine SpawnObjects();
};

/// The network manager of the load test: the test player and the one spawnable test object, on
/// loopback ports the system chooses. It starts the worker threads, as a test scene has no menu to
/// do it.
class TestOrvikSyncVarNetManager final : public rpc::OrvikNetworkManager {
  public:
    static constexpr int SyncVarObjectsCount = 1000;

    bool IsPlayerTypeInstalled() const override { return true; }
    /// Host objects made so far.
    int Spawned() const { return _spawned; }
    void CountSpawn() { ++_spawned; }

  protected:
    void OnCreate() override;
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override;
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override;
    std::span<const rpc::SpawnableType> SpawnableTypes() const override;

  private:
    int _spawned = 0;
};

/// The start buttons of a network manager: as server, or as client with a fresh six-digit user id.
/// Either does nothing once the manager has started.
class OrvikNetworkManagerHUD {
  public:
    static void StartServer(rpc::OrvikNetworkManager& manager);
    static void StartClient(rpc::OrvikNetworkManager& manager);
    /// A random whole number from 100000 to 999999, as text.
    static std::string NewUserId();
};

}  // namespace vm::dev
