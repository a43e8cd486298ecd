#include "net/multiplayer/NetworkTransport.h"

namespace vm {

void NetworkTransport::SendPlayerDisconnected(const std::function<void()>& onComplete) const {
    // No network client runs in this build, and a client that never started disconnects at once.
    if (onComplete) onComplete();
}

}  // namespace vm
