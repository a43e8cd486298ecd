#pragma once

#include "net/multiplayer/NetworkServiceLocator.h"

namespace vm {

/// A client-only stand-in for the network locator, for trying a player's game without any hosting
/// mode: it never serves, reports every game as single player whatever its facade says, loads the
/// world scene on every "world ready" of the host, and refuses the connection notices a real game's
/// network manager would raise. It makes no local-network world list and does not follow the player
/// registry. Installed by NetworkServiceLocator::SetNetworkServiceLocatorTest. Main thread.
class NetworkServiceLocatorTest final : public NetworkServiceLocatorInstance {
  public:
    NetworkServiceLocatorTest() : NetworkServiceLocatorInstance(false) {}

    bool IsServer() const override { return false; }
    bool IsClient() const override { return true; }
    bool IsMultiplayer() const override { return false; }

    /// Keeps the root (once) with the default ports. Bridged to the online service, it connects the
    /// service's client at once to the root's address taken as the whole URL; a local-network client
    /// prepares its world-service client as the real locator does. There is no server branch.
    void SetNetRoot(NetRootSettings settings) override;
    /// Registration without stored keys, else authorization followed by a request for the player's coins.
    void Authorize() override;
    /// Loads the world scene whenever the facade is multiplayer, as often as it is told.
    void OnServerInitialized() override;

    /// Not available in this stand-in: each throws std::logic_error.
    void RaiseClientConnectedOnServer(const std::string& userId) override;
    void RaiseClientDisconnecterOnServer(const std::string& userId) override;
    void RaiseOnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour& behaviour) override;
    void RaiseClientConnectedOnClient(const std::string& userId) override;
    void RaiseClientDisconnectedOnClient(const std::string& userId) override;
};

}  // namespace vm
