#pragma once

#include "online/socket/ISocketBase.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vm {

/// The socket adapter over a WebSocket client ("ws://host:port/path"). Opening returns at once; the
/// client runs on a thread of its own. A world server's link sends its instance id and game ports
/// as the cookies "uuid" and "ports" (the ports joined by "_") with the opening handshake. A failed
/// attempt is reported as an error and a close; after a close the adapter may be opened again.
class SocketBase final : public ISocketBase {
  public:
    /// Logs three error lines and keeps no client when `url` is not a "ws://" address.
    explicit SocketBase(std::string url);
    SocketBase(std::string url, const std::vector<int>& ports, std::string uuid);
    ~SocketBase() override;

    void OpenConnection() override;
    void SendMessage(std::string_view text) override;
    void SendMessage(std::span<const std::uint8_t> bytes) override;
    void CloseConnection() override;

    bool HasClient() const { return _client != nullptr; }
    /// The names of the cookies sent with the handshake, in order.
    std::vector<std::string> CookieNames() const;

    struct Client;

  private:
    void Init(std::string url);
    /// Every send first writes one line to standard output: a comma before each cookie's name.
    void WriteCookieNames() const;

    std::vector<std::pair<std::string, std::string>> _cookies;
    std::unique_ptr<Client> _client;
};

}  // namespace vm
