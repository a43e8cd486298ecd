// The typed TCP client: the shared client core over the typed frame, with text messages.

#include "net/transport/TcpClientExt.h"

#include "net/transport/TcpClientCore.h"

namespace vm {
inline namespace TransportLayer {

// Passing true selects the typed frame, so each message travels with its type byte.
TcpClientExt::TcpClientExt(std::chrono::milliseconds connectTimeout) : TcpCoreClient(connectTimeout, true) {}
TcpClientExt::~TcpClientExt() = default;

void TcpClientExt::SendTextMessage(std::uint8_t action, std::u16string_view text) {
    Core().Send(action, TcpIo::Utf16Bytes(text));
}

// The delivery kind is left unnamed and unused: both overloads send the same frame.
void TcpClientExt::SendTextMessage(std::uint8_t action, std::u16string_view text, MessageDeliveryType) {
    Core().Send(action, TcpIo::Utf16Bytes(text));
}

void TcpClientExt::SendRawMessage(std::uint8_t type, std::span<const std::uint8_t> data) {
    Core().Send(type, data);
}

// Each event goes through RaiseOn first; a message then raises a second event picked by its type
// byte. Type 5 raises TextMessageReceived with action 5 and the decoded text, while type 0 hands
// the bytes over undecoded.
void TcpClientExt::Poll() {
    Core().queue.Drain([this](const ClientEvent& event) {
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
