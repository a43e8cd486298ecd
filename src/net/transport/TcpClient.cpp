// The plain TCP client and what it shares with the typed one: the operations over the client core.

#include "net/transport/TcpClient.h"

#include "net/transport/TcpClientCore.h"

namespace vm {
inline namespace TransportLayer {

TcpCoreClient::TcpCoreClient(std::chrono::milliseconds connectTimeout, bool typedFrames)
    : _core(std::make_unique<TcpIo::TcpClientCore>(connectTimeout, typedFrames)) {}
TcpCoreClient::~TcpCoreClient() = default;

bool TcpCoreClient::Connected() const {
    return _core->Connected();
}

void TcpCoreClient::Connect(std::string_view ip, int port) {
    _core->Connect(ip, port);
}

void TcpCoreClient::Disconnect() {
    _core->DisconnectFor(*this);
}

void TcpCoreClient::SendMessage(std::span<const std::uint8_t> data) {
    _core->Send(0, data);
}

void TcpCoreClient::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(0, data);
}

TcpClient::TcpClient(std::chrono::milliseconds connectTimeout) : TcpCoreClient(connectTimeout, false) {}
TcpClient::~TcpClient() = default;

void TcpClient::Poll() {
    Core().queue.Drain([this](const ClientEvent& event) { event.RaiseOn(*this); });
}

}  // namespace TransportLayer
}  // namespace vm
