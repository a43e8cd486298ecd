#pragma once

#include "engine/scene/Component.h"
#include "net/multiplayer/INetRoot.h"
#include "net/multiplayer/NetRoot.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"

#include <type_traits>

namespace vm {

/// The game's network manager: the network stack's component, whose connection notifications the
/// network registry turns into player records, pool sizes and, on a player's game that lost its host,
/// the way back to the menu. It lives on the network root's object, kept across scenes. Main thread.
class VMarkNetworkManager final : public rpc::OrvikNetworkManager, public INetworkManager {
  public:
    /// The class of every networked player, on the host and on each device.
    using PlayerType = PlayerNetworkBehaviour;

    bool IsPlayerTypeInstalled() const override {
        return std::is_base_of_v<rpc::OrvikNetworkBehaviour, PlayerType>;
    }
    /// On a local-network host a player's id is the one of the running world's records, or of none:
    /// the key its record is bound to must be the one proven. On a server of the online service the
    /// service vouches for the id with the ticket it handed the player for this server.
    std::string_view IdentityRefusal(std::string_view userId, std::string_view key,
                                     std::string_view ticket) const override;
    /// The classes the host replicates to its players: the host's tick and the items lying in the world.
    static std::span<const rpc::SpawnableType> GameSpawnableTypes();

  protected:
    /// Every player, on the host and on each device, is a `PlayerType`.
    rpc::OrvikNetworkBehaviour* AddPlayer(engine::SceneObject& object) override;
    /// The host's own behaviour, on the host and as a replica on every client.
    rpc::OrvikNetworkBehaviour* AddServerBehaviour(engine::SceneObject& object) override;
    std::span<const rpc::SpawnableType> SpawnableTypes() const override { return GameSpawnableTypes(); }
    void OnServerOrvikClientConnected(const rpc::OrvikConnection& connection) override;
    void OnServerOrvikClientDisconnected(const rpc::OrvikConnection& connection) override;
    void OnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour& behaviour) override;
    void OnClientOrvikClientConnected(const rpc::OrvikConnection& connection) override;
    void OnClientOrvikClientDisconnected(const rpc::OrvikConnection& connection) override;
    /// Another player came: the client layer has made its copy, and nothing more is told here.
    void OnClientOrvikPlayerConnected(const rpc::OrvikConnection& connection) override {
        OrvikNetworkManager::OnClientOrvikPlayerConnected(connection);
    }
    void OnClientJoinRefused(std::string_view reason) override;
};

/// The network root's object in the scene: it carries the game's network manager across scene loads and
/// takes what the local world service and its client received, once a frame.
class OrvikRoot final : public engine::Component {
  public:
    /// The root object with its manager, kept across scenes; made once by the application.
    static OrvikRoot& Create(engine::Stage& stage);
    /// The live root object's component, or null before it is made and after it is destroyed.
    static OrvikRoot* Instance() { return _instance; }
    /// Roots the network service locator with these settings, which fixes the process's hosting mode.
    /// A failure is caught and written as three errors (the exception, the stack, and the two
    /// together); false then, and the game goes on.
    static bool RootLocator(NetRootSettings settings);

  protected:
    void OnCreate() override { _instance = this; }
    void OnFrame() override;
    /// The root goes with the application: the world service and its client close with it, while
    /// everything they need is still there.
    void OnDestroy() override;

  private:
    static inline OrvikRoot* _instance = nullptr;
};

}  // namespace vm
