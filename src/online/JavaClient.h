#pragma once

#include "engine/base/Event.h"

#include <atomic>
#include <string>

namespace vm {

/// What a connection event of the local-network world service names: the host it reached.
struct JavaClientConnection {
    std::string Host;
    int Port = 0;
};

/// The client of a local-network host's world service. Its connection events come from the "hi"
/// worker, never from the main thread, so their handlers must queue anything that touches the scene.
/// The world service's own protocol is not part of this build: the network registry holds no such
/// client, and one made here stays unconnected until its owner reports a connection.
class JavaClient {
  public:
    bool IsConnected() const { return _isConnected.load(); }

    /// Called by the connection's worker as the link comes and goes.
    void SetConnected(const JavaClientConnection& connection, bool connected);

    engine::Event<const JavaClientConnection&> JavaClientConnected;
    engine::Event<const JavaClientConnection&> JavaClientDisconnected;

  private:
    std::atomic<bool> _isConnected{false};
};

}  // namespace vm
