#pragma once

#include "core/threading/Priority.h"
#include "engine/base/Event.h"
#include "net/rpc/NetArg.h"
#include "net/rpc/RpcRecords.h"
#include "net/transport/SocketProviders.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace vm::rpc {

class OrvikNetworkBehaviour;

/// The joining player's half of the RPC layer as the network manager and the behaviours see it.
/// Main thread.
class IRpcClient {
  public:
    virtual ~IRpcClient() = default;

    virtual int ReceivedMessagesCount() const = 0;
    virtual int ReceivedBigMessagesCount() const = 0;
    virtual std::size_t ServerResponceBuffLength() const = 0;
    virtual std::size_t SyncVarBuffLength() const = 0;
    virtual bool IsConnected() const = 0;
    /// Why the host ended the connection, as its farewell said: `StoodStill` when it sent this player
    /// away for standing still, else `ConnectionEnded` (also before any ending).
    virtual ClientDisconnectReason HostsFarewell() const = 0;

    /// Starts connecting both channels; `onConnect` runs at each greeting while connecting.
    virtual void Connect(std::function<void()> onConnect) = 0;
    /// Tears the connection state down and closes both channels; `onDone` follows the lost-host event.
    virtual void Disconnect(std::function<void()> onDone) = 0;
    /// Sends a command of a local behaviour to the host.
    virtual void SendMessage(MessageDeliveryType delivery, OrvikNetworkBehaviour& behaviour,
                             std::string_view command, Priority priority, NetArgs args) = 0;

    /// The handshake is complete (own record).
    engine::Event<const OrvikConnection&> ClientConnectedToServer;
    /// The host is lost or refused us (own record), or another player left (that player's record).
    engine::Event<const OrvikConnection&> ClientDisconnectedToServer;
    /// A player's behaviour was created here: the local player or a replica.
    engine::Event<const OrvikConnection&> PlayerConnected;
};

}  // namespace vm::rpc
