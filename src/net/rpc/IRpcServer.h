#pragma once

#include "engine/base/Event.h"
#include "net/rpc/NetArg.h"
#include "net/rpc/RpcRecords.h"
#include "net/transport/SocketProviders.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm::rpc {

class OrvikNetworkBehaviour;
class OrvikNetworkSpawnableObject;

/// The host's half of the RPC layer as the network manager and the behaviours see it. Main thread.
class IRpcServer {
  public:
    virtual ~IRpcServer() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void DisconnectPlayer(OrvikNetworkBehaviour& behaviour) = 0;
    /// Ends the player's connection telling its game why (see `ISocketServer::SendAway`).
    virtual void SendAway(OrvikNetworkBehaviour& behaviour, ClientDisconnectReason why) = 0;
    /// Queues a host message for every linked client's copy of the behaviour, sent with the next batch.
    virtual void SendMessage(OrvikNetworkBehaviour& behaviour, std::string_view command, RpcType kind,
                             NetArgs args) = 0;
    /// Sends a chunk record to the behaviour's player on its chunk channel now.
    virtual void SendData(OrvikNetworkBehaviour& behaviour, const NetChunkData& data) = 0;
    virtual void RegisterServerObject(OrvikNetworkSpawnableObject& object) = 0;
    virtual void DestroyServerObject(OrvikNetworkSpawnableObject& object) = 0;
    /// Every player's behaviour the host holds, linked or still joining.
    virtual std::vector<OrvikNetworkBehaviour*> Clients() const = 0;
    /// The public key a linked player proved itself with; empty for one that proved nothing.
    virtual std::string IdentityKey(const OrvikNetworkBehaviour& behaviour) const = 0;

    /// A player has been created and announced.
    engine::Event<const OrvikConnection&> ClientConnected;
    /// A linked player has gone.
    engine::Event<const OrvikConnection&> ClientDisconnected;
    /// A player's behaviour is being removed.
    engine::Event<OrvikNetworkBehaviour&> OnRemoveNetworkBehaviour;
};

}  // namespace vm::rpc
