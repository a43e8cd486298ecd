// The typed TCP server: the shared server core over the typed frame, with text messages.

#include "net/transport/TcpServerExt.h"

#include "net/transport/TcpServerCore.h"

namespace vm {
// Calls go to one core, whose io thread does the socket work; what it receives waits in a queue
// until Poll raises it on the calling thread.
inline namespace TransportLayer {

TcpServerExt::TcpServerExt(std::string_view bindAddress)
    : _core(std::make_unique<TcpIo::TcpServerCore>(bindAddress, true)) {}
// Defined here because the unique_ptr needs the complete core type to delete it; the core's
// destructor joins its threads without raising events.
TcpServerExt::~TcpServerExt() = default;

void TcpServerExt::Start(int port) {
    _core->StartFor(*this, port);
}

// Events still queued are raised through Poll inside this call, before ServerStopped; a second
// call does nothing.
void TcpServerExt::Stop() {
    _core->StopFor(*this);
}

void TcpServerExt::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendRawMessage(id, 0, data);
}

void TcpServerExt::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    SendRawMessage(id, 0, data);
}

// The action travels as the frame's type byte, so text sent with action 0 is marked like a binary
// message.
void TcpServerExt::SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text) {
    SendRawMessage(id, action, TcpIo::Utf16Bytes(text));
}

void TcpServerExt::SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text,
                                   MessageDeliveryType) {
    SendRawMessage(id, action, TcpIo::Utf16Bytes(text));
}

void TcpServerExt::SendRawMessage(ConnectionId id, std::uint8_t type, std::span<const std::uint8_t> data) {
    engine::LogInfo("GetConnection: {}", id);
    _core->Send(id, type, data);
}

void TcpServerExt::DisconnectClient(ConnectionId id) {
    _core->Disconnect(id);
}

void TcpServerExt::Poll() {
    // Runs after MessageReceived for the same event: type 3 raises text with action 3, type 0
    // raises binary.
    _core->Drain(*this, [this](const ServerEvent& event) {
        if (event.kind != ServerEvent::Kind::Message) return;
        if (event.type != 0) {
            TextMessageReceived.Raise(event.id, event.type, TcpIo::Utf16Text(event.data));
        } else {
            BinaryMessageReceived.Raise(event.id, event.data);
        }
    });
}

ConnectionId TcpServerExt::GetConnectionIdTest() const {
    return _core->GetConnectionIdTest();
}

// 0 before a successful Start and after Stop; after Start(0), the port the system chose.
int TcpServerExt::LocalPort() const {
    return _core->port;
}

}  // namespace TransportLayer
}  // namespace vm
