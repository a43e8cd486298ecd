#pragma once

#include "net/transport/SocketProviders.h"
#include "net/transport/UdpServer.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

/// The reliable-UDP client provider. It is connected once the server has accepted its application
/// identifier; an attempt that the server refuses (told why in the log), that the library gives up,
/// or that is not accepted within the connect limit ends as `ConnectionEnded`. The local id is the one
/// the server gave the connection. One background thread services the library and only queues what it
/// brings (see `ISocketClient`). It may connect again after any ending.
class UdpClient final : public ISocketClient {
  public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};

    /// `applicationKey` other than the server's `ApplicationKey` only to show how a stranger is refused.
    explicit UdpClient(std::chrono::milliseconds connectTimeout = kConnectTimeout,
                       std::string_view applicationKey = {});
    ~UdpClient() override;
    UdpClient(const UdpClient&) = delete;
    UdpClient& operator=(const UdpClient&) = delete;

    bool Connected() const override;
    /// A failure of the library to begin the attempt throws std::runtime_error.
    void Connect(std::string_view ip, int port) override;
    void Disconnect() override;
    /// Without a delivery kind: `Reliable`. A kind outside the enumeration throws std::out_of_range.
    void SendMessage(std::span<const std::uint8_t> data) override;
    void SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType delivery) override;
    void Poll() override;
    /// Bytes sent that the library still holds: not yet sent, or not yet acknowledged. Any thread.
    std::size_t HeldOutgoingBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace TransportLayer
}  // namespace vm
