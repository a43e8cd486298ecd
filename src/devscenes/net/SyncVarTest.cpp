/*
 * Puts a load on variable replication by spawning up to 1000 objects on the server and moving them
 * every frame. The manager attaches the same player class for players and for the server
 * behaviour, and its OnStart starts the spawning routine only on a server. There the data runs
 * from mover to transform to _position; on a client it runs from _position to transform. The spawn
 * count lives in the manager, so all spawning routines share one total.
 */
#include "devscenes/net/SyncVarTest.h"

#include "core/threading/ThreadProcessor.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <random>

namespace vm::dev {

std::span<const rpc::OrvikSyncVarAttribute> TestOrvikSyncVarObject::SyncVars() const {
    // The returned span only points at this array, so the array must be static to outlive the
    // call.
    static constexpr rpc::OrvikSyncVarAttribute kVars[] = {
        rpc::MakeSyncVar<TestOrvikSyncVarObject, Vector3f, &TestOrvikSyncVarObject::Position,
                         &TestOrvikSyncVarObject::SetPosition>("Position")};
    return kVars;
}

void TestOrvikSyncVarObject::OnFrame() {
    engine::Transform& transform = GetTransform();
    // The direction of the copy depends on the side: the server's transform is the source, while a
    // client's transform is overwritten every frame.
    if (IsServer()) {
        const glm::vec3 at = transform.Position();
        _position = Vector3f(at.x, at.y, at.z);
    } else {
        transform.SetPosition({_position.x, _position.y, _position.z});
    }
}

void SyncVarMover::OnFrame() {
    // The angle comes from the stage time itself, not from a sum of steps, so uneven frames cause
    // no drift.
    const float angle = _phase + static_cast<float>(GetStage().Time().time);
    GetTransform().SetPosition(
        {_centre.x + _radius * std::cos(angle), _centre.y, _centre.z + _radius * std::sin(angle)});
}

void TestOrvikSyncVarPlayer::OnStart() {
    if (IsServer()) InitServerPlayer();
}

void TestOrvikSyncVarPlayer::InitServerPlayer() {
    StartRoutine(SpawnObjects());
}

engine::Routine TestOrvikSyncVarPlayer::SpawnObjects() {
    // The objects stand on a square field, each on a circle of its own.
    constexpr int kSide = 32;
    constexpr float kSpacing = 3;
    // The manager is looked up again after each wait; the routine ends if it is gone or of another
    // type.
    while (auto* manager = dynamic_cast<TestOrvikSyncVarNetManager*>(Manager())) {
        const int index = manager->Spawned();
        if (index >= TestOrvikSyncVarNetManager::SyncVarObjectsCount) break;
        auto* object = manager->Spawn<TestOrvikSyncVarObject>();
        // A failed spawn ends this routine and is not counted.
        if (!object) break;
        manager->CountSpawn();
        // Index 0 lands at x = (0 - 16) * 3 = -48, z = -48; index 999 at x = (7 - 16) * 3 = -27, z
        // = (31 - 16) * 3 = 45. With radius 1 and spacing 3, neighbouring circles stay at least 1
        // apart.
        const Vector3f centre((index % kSide - kSide / 2) * kSpacing, 0,
                              (index / kSide - kSide / 2) * kSpacing);
        object->Object().AddComponent<SyncVarMover>(centre, 1.0f, static_cast<float>(index) * 0.37f);
        co_await engine::NextFrame{};
    }
}

void TestOrvikSyncVarNetManager::OnCreate() {
    ThreadProcessor::Instance().StarPool();
    // Loopback, on ports the system picks: several of these may run on one machine.
    SetConnectionSettings("127.0.0.1", {0, 0, 0});
    rpc::OrvikNetworkManager::OnCreate();
}

rpc::OrvikNetworkBehaviour* TestOrvikSyncVarNetManager::AddPlayer(engine::SceneObject& object) {
    return &object.AddComponent<TestOrvikSyncVarPlayer>();
}

rpc::OrvikNetworkBehaviour* TestOrvikSyncVarNetManager::AddServerBehaviour(engine::SceneObject& object) {
    return &object.AddComponent<TestOrvikSyncVarPlayer>();
}

std::span<const rpc::SpawnableType> TestOrvikSyncVarNetManager::SpawnableTypes() const {
    static const rpc::SpawnableType kTypes[] = {
        {TestOrvikSyncVarObject::kTypeName,
         [](engine::SceneObject& object) -> rpc::OrvikNetworkSpawnableObject& {
             return object.AddComponent<TestOrvikSyncVarObject>();
         }}};
    return kTypes;
}

void OrvikNetworkManagerHUD::StartServer(rpc::OrvikNetworkManager& manager) {
    if (!manager.IsStarted()) manager.StartServer();
}

void OrvikNetworkManagerHUD::StartClient(rpc::OrvikNetworkManager& manager) {
    if (!manager.IsStarted()) manager.StartClient(NewUserId());
}

std::string OrvikNetworkManagerHUD::NewUserId() {
    // Seeded once and shared by later calls, without a lock. Both bounds below are included, so
    // the id has six digits.
    static std::mt19937 random{std::random_device{}()};
    return std::to_string(std::uniform_int_distribution<int>(100000, 999999)(random));
}

}  // namespace vm::dev
