// The plain TCP server: its own events over the shared server core.

#include "net/transport/TcpServer.h"

#include "net/transport/TcpServerCore.h"

#include <stdexcept>

namespace vm {
inline namespace TransportLayer {

std::string TcpServer::GetLocalIpAddress() {
    // A context of its own is enough, since the resolve below is synchronous: no thread has to run
    // it, but the caller waits for the answer.
    TcpIo::asio::io_context io;
    TcpIo::tcp::resolver resolver(io);
    boost::system::error_code error;
    const auto results = resolver.resolve(TcpIo::tcp::v4(), TcpIo::asio::ip::host_name(), "", error);
    if (!error) {
        for (const auto& entry : results) {
            if (entry.endpoint().address().is_v4()) return entry.endpoint().address().to_string();
        }
    }
    // Reached both when the lookup fails and when it yields no IPv4 entry.
    throw std::runtime_error("Local IP Address Not Found!");
}

// Passing false selects the plain frame, without a type byte.
TcpServer::TcpServer(std::string_view bindAddress)
    : _core(std::make_unique<TcpIo::TcpServerCore>(bindAddress, false)) {}
// Defined here because destroying the core needs its full type, which the header only declares.
TcpServer::~TcpServer() = default;

void TcpServer::Start(int port) {
    _core->StartFor(*this, port);
}

void TcpServer::Stop() {
    _core->StopFor(*this);
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendMessage(id, data, MessageDeliveryType::Unreliable);
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    // A plain message has no type to give, so 0 is passed.
    _core->Send(id, 0, data);
}

void TcpServer::DisconnectClient(ConnectionId id) {
    _core->Disconnect(id);
}

void TcpServer::Poll() {
    // The callback is empty because the plain server adds nothing per event.
    _core->Drain(*this, [](const ServerEvent&) {});
}

ConnectionId TcpServer::GetConnectionIdTest() const {
    return _core->GetConnectionIdTest();
}

int TcpServer::LocalPort() const {
    return _core->port;
}

}  // namespace TransportLayer
}  // namespace vm
