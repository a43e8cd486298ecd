/*
 * Records the link state first and then raises the matching event, so a handler asking IsConnected
 * sees the new value.
 */
#include "online/JavaClient.h"

namespace vm {

void JavaClient::SetConnected(const JavaClientConnection& connection, bool connected) {
    _isConnected.store(connected);
    if (connected) {
        JavaClientConnected.Raise(connection);
    } else {
        JavaClientDisconnected.Raise(connection);
    }
}

}  // namespace vm
