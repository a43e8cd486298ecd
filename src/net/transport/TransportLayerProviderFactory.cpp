/*
 * Turns a transport kind into a newly built TCP or UDP provider, returned behind the common
 * interface and owned by the caller.
 */
#include "net/transport/SocketProviders.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpServer.h"
#include "net/transport/UdpClient.h"
#include "net/transport/UdpServer.h"

#include <stdexcept>
#include <string>

namespace vm {
inline namespace TransportLayer {
namespace {

// Both factory methods end in this call instead of a return, which noreturn permits; a kind cast
// from 7 would report "providerType: 7".
[[noreturn]] void UnknownKind(TransportLayerProviderType kind) {
    throw std::out_of_range("providerType: " + std::to_string(static_cast<int>(kind)));
}

}  // namespace

std::unique_ptr<ISocketServer> TransportLayerProviderFactory::GetSocketServerProvider(
    TransportLayerProviderType kind, std::string_view bindAddress) {
    switch (kind) {
        case TransportLayerProviderType::Tcp:
            return std::make_unique<TcpServer>(bindAddress);
        case TransportLayerProviderType::Udp:
            // The address is only stored here; Start parses it, so a malformed one goes unnoticed
            // until then.
            return std::make_unique<UdpServer>(bindAddress);
    }
    UnknownKind(kind);
}

std::unique_ptr<ISocketClient> TransportLayerProviderFactory::GetSocketClientProvider(
    TransportLayerProviderType kind) {
    switch (kind) {
        case TransportLayerProviderType::Tcp:
            return std::make_unique<TcpClient>();
        case TransportLayerProviderType::Udp:
            // Construction already opens a socket and starts the thread, so it can throw
            // std::runtime_error.
            return std::make_unique<UdpClient>();
    }
    UnknownKind(kind);
}

}  // namespace TransportLayer
}  // namespace vm
