#pragma once

#include "net/transport/SocketProviders.h"

#include <chrono>
#include <memory>

namespace vm {
inline namespace TransportLayer {

namespace TcpIo {
struct TcpClientCore;
}

/// What the plain and the typed TCP client share: the connection operations, each handed to the
/// client core that the client makes. The core goes before the client's events.
class TcpCoreClient : public ISocketClient {
  public:
    ~TcpCoreClient() override;
    TcpCoreClient(const TcpCoreClient&) = delete;
    TcpCoreClient& operator=(const TcpCoreClient&) = delete;

    bool Connected() const override;
    void Connect(std::string_view ip, int port) override;
    void Disconnect() override;
    /// An empty message throws std::invalid_argument ("Can't serialize empty tcp message!"); one too
    /// long for a frame is logged and not sent. The delivery kind is ignored. A typed client sends it
    /// as a binary message (type 0).
    void SendMessage(std::span<const std::uint8_t> data) override;
    void SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType delivery) override;

  protected:
    /// `typedFrames`: the typed frame of `NetworkPackerExt` in place of the plain one.
    TcpCoreClient(std::chrono::milliseconds connectTimeout, bool typedFrames);
    TcpIo::TcpClientCore& Core() const { return *_core; }

  private:
    std::unique_ptr<TcpIo::TcpClientCore> _core;
};

/// The TCP client provider: frames of `NetworkPacker` to and from one server. A connect that the
/// server refuses ends as `ConnectFailed`, one it leaves unanswered as `ConnectTimeout` after the
/// connect limit. Local connection numbers count 2, 3, ... over the client's life. Every attempt
/// uses a fresh socket, so the client may connect again after any ending. One background thread runs
/// the socket and only queues what it brings (see `ISocketClient`).
class TcpClient final : public TcpCoreClient {
  public:
    static constexpr std::chrono::milliseconds ConnectTimeout{5000};

    explicit TcpClient(std::chrono::milliseconds connectTimeout = ConnectTimeout);
    ~TcpClient() override;

    void Poll() override;
};

}  // namespace TransportLayer
}  // namespace vm
