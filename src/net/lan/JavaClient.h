#pragma once

#include "engine/base/Event.h"
#include "net/lan/JavaConnection.h"
#include "online/ServiceRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vm {

class ISocketClient;
struct WorldData;

/// The client of a local-network host's world service: the multiplayer menu lists, creates and
/// enters the host's worlds through it. One per process, held by the network registry, connected
/// once in the local-network client mode. Main thread: `Poll` takes the socket's events each frame
/// and raises every event below there.
class JavaClient {
  public:
    JavaClient();
    ~JavaClient();
    JavaClient(const JavaClient&) = delete;
    JavaClient& operator=(const JavaClient&) = delete;

    /// The host's address and service port, and the user id this client is known by.
    void Init(std::string address, int port, std::string userId);
    /// Starts the one connection attempt; `onComplete` runs once it has been made (whatever comes of it).
    void Connect(const std::function<void()>& onComplete);
    /// When connected: closes the connection, then runs `onComplete`. Otherwise nothing, not even that.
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

    engine::Event<const JavaConnection&> JavaClientConnected;
    engine::Event<const JavaConnection&> JavaClientDisconnected;
    engine::Event<> OnConnect;
    /// The host runs the world asked for: enter it.
    engine::Event<> OnServerInitialize;
    /// The host's multiplayer worlds; raised only for a list that holds one at least.
    engine::Event<const std::vector<InitWorldData>&> OnWorldsFind;
    engine::Event<> OnShareWorld;

  private:
    void OnMessage(const std::vector<std::uint8_t>& message);
    void OnDisconnected();
    void SendMessage(const std::string& text);

    std::string _address;
    int _port = 0;
    std::unique_ptr<ISocketClient> _socket;
    std::vector<engine::Connection> _hooks;
    JavaConnection _connection;
    bool _connecting = false;
    bool _isConnected = false;
    bool _attempted = false;
    std::function<void()> _onDisconnected;
};

}  // namespace vm
