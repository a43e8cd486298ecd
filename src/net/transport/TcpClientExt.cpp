// The typed TCP client: the shared client core over the typed frame, with text messages.

#include "net/transport/TcpClientExt.h"

#include "net/transport/TcpClientCore.h"

namespace vm {
inline namespace TransportLayer {

TcpClientExt::TcpClientExt(std::chrono::milliseconds connectTimeout)
    : _core(std::make_unique<TcpIo::TcpClientCore>(connectTimeout, true)) {}
TcpClientExt::~TcpClientExt() = default;

bool TcpClientExt::Connected() const {
    return _core->Connected();
}

void TcpClientExt::Connect(std::string_view ip, int port) {
    _core->Connect(ip, port);
}

void TcpClientExt::Disconnect() {
    _core->DisconnectFor(*this);
}

void TcpClientExt::SendMessage(std::span<const std::uint8_t> data) {
    _core->Send(0, data);
}

void TcpClientExt::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(0, data);
}

void TcpClientExt::SendTextMessage(std::uint8_t action, std::u16string_view text) {
    _core->Send(action, TcpIo::Utf16Bytes(text));
}

void TcpClientExt::SendTextMessage(std::uint8_t action, std::u16string_view text, MessageDeliveryType) {
    _core->Send(action, TcpIo::Utf16Bytes(text));
}

void TcpClientExt::SendRawMessage(std::uint8_t type, std::span<const std::uint8_t> data) {
    _core->Send(type, data);
}

void TcpClientExt::Poll() {
    _core->queue.Drain([this](const ClientEvent& event) {
        event.RaiseOn(*this);
        if (event.kind != ClientEvent::Kind::Message) return;
        if (event.type != 0) {
            TextMessageReceived.Raise(event.type, TcpIo::Utf16Text(event.data));
        } else {
            BinaryMessageReceived.Raise(event.data);
        }
    });
}

}  // namespace TransportLayer
}  // namespace vm
