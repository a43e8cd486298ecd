// The plain TCP client: its own events over the shared client core.

#include "net/transport/TcpClient.h"

#include "net/transport/TcpClientCore.h"

namespace vm {
inline namespace TransportLayer {

TcpClient::TcpClient(std::chrono::milliseconds connectTimeout)
    : _core(std::make_unique<TcpIo::TcpClientCore>(connectTimeout, false)) {}
TcpClient::~TcpClient() = default;

bool TcpClient::Connected() const {
    return _core->Connected();
}

void TcpClient::Connect(std::string_view ip, int port) {
    _core->Connect(ip, port);
}

void TcpClient::Disconnect() {
    _core->DisconnectFor(*this);
}

void TcpClient::SendMessage(std::span<const std::uint8_t> data) {
    _core->Send(0, data);
}

void TcpClient::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(0, data);
}

void TcpClient::Poll() {
    _core->queue.Drain([this](const ClientEvent& event) { event.RaiseOn(*this); });
}

}  // namespace TransportLayer
}  // namespace vm
