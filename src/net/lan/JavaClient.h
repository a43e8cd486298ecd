#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "net/lan/JavaConnection.h"
#include "online/ServiceMessages.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vm {

inline namespace TransportLayer {
class ISocketClient;
}
struct WorldData;

/// The client of a local-network host's world service: the multiplayer menu lists, creates and
/// enters the host's worlds through it. One per process, held by the network registry, connected in
/// the local-network client mode. A host that is not up yet, or that went away, is tried again each
/// second for a minute after each `Connect` or loss; `Disconnect` ends that. Main thread: `Poll`
/// takes the socket's events each frame, makes the next try when one is due, and raises every event
/// below there.
class JavaClient {
  public:
    JavaClient();
    ~JavaClient();
    JavaClient(const JavaClient&) = delete;
    JavaClient& operator=(const JavaClient&) = delete;

    /// The host's address and service port, and the user id this client is known by.
    void Init(std::string address, int port, std::string userId);
    /// The signing secret its handshake proves the user id with (one of its own until set).
    void SetSecret(std::string secret) { _secret = std::move(secret); }
    /// Starts a connection attempt, and the tries that follow a failed one; `onComplete` runs once the
    /// first has been made (whatever comes of it).
    void Connect(const std::function<void()>& onComplete);
    /// Stops trying. When connected: closes the connection, then runs `onComplete`; otherwise not that.
    void Disconnect(std::function<void()> onComplete);
    void Poll();

    bool IsConnected() const { return _isConnected; }
    bool Connecting() const { return _connecting; }
    const JavaConnection& Connection() const { return _connection; }

    void SendWorldRequest();
    void SendCreateWorld(const WorldData& world);
    void SendLoadWorld(const WorldData& world);
    void SendShareWorld();
    void SendVerifySharedWorld(const WorldData& world);
    void SendKillServer();
    /// One upload frame of a world's file.
    void SendBinaryData(std::span<const std::uint8_t> frame);
    /// The longest upload frame that one message to the host carries: the host's service drops a
    /// longer one unread.
    std::size_t LargestBinaryData() const;

    engine::Event<const JavaConnection&> JavaClientConnected;
    engine::Event<const JavaConnection&> JavaClientDisconnected;
    engine::Event<> OnConnect;
    /// The host runs the world asked for: enter it.
    engine::Event<> OnServerInitialize;
    /// The host's multiplayer worlds; raised only for a list that holds one at least.
    engine::Event<const std::vector<InitWorldData>&> OnWorldsFind;
    engine::Event<> OnShareWorld;
    /// The host turned a request down: the answer names the request's action and the reason.
    engine::Event<const BaseData&> OnRefused;

    /// Tries after a failed attempt or a loss: how many, and how far apart.
    static constexpr int kRetries = 60;
    static constexpr std::chrono::seconds kRetryInterval{1};

  private:
    void Attempt();
    void OnMessage(const std::vector<std::uint8_t>& message);
    void OnDisconnected();
    void SendMessage(const std::string& text);

    std::string _address;
    int _port = 0;
    std::unique_ptr<ISocketClient> _socket;
    std::vector<engine::Connection> _hooks;
    JavaConnection _connection;
    std::string _secret;
    bool _connecting = false;
    bool _isConnected = false;
    bool _closing = false;  // the close under way was asked for
    int _retriesLeft = 0;
    bool _retrying = false;  // a series of tries has begun and said so
    std::chrono::steady_clock::time_point _nextAttempt;
    std::function<void()> _onDisconnected;
};

}  // namespace vm
