#pragma once

#include "online/socket/ISocketBase.h"

#include <mutex>
#include <string>

namespace vm {

class TCPSocket;

/// The socket adapter over the raw TCP stream. Opening blocks the caller until the link is made or
/// refused (the connection calls it on the "lo" worker); every open makes a fresh stream, so a link
/// that ended can be opened again. A refused connect and the peer's close are both reported as a
/// close, so the connection's retry runs as it does over a WebSocket.
class TCPSocketBase final : public ISocketBase {
  public:
    /// Logs three error lines and keeps no stream when `ip` is not an IP address in text form.
    TCPSocketBase(std::string ip, int port);
    ~TCPSocketBase() override;

    void OpenConnection() override;
    void SendMessage(std::string_view text) override;
    void SendMessage(std::span<const std::uint8_t> bytes) override;
    void CloseConnection() override;

    /// The address was usable.
    bool HasSocket() const { return _valid; }

  private:
    std::shared_ptr<TCPSocket> MakeSocket();
    std::shared_ptr<TCPSocket> Current();

    std::string _ip;
    int _port = 0;
    bool _valid = false;
    std::mutex _mutex;
    std::shared_ptr<TCPSocket> _socket;
    bool _closed = false;
};

}  // namespace vm
