#pragma once

#include "engine/base/Event.h"
#include "net/lan/JavaConnection.h"
#include "online/ServiceMessages.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace vm {

class ISocketServer;
struct WorldData;

/// The local world service of a local-network host: on a TCP port (9201 unless the command line says
/// otherwise) it lists the host's multiplayer worlds, creates one, loads one, takes in an uploaded
/// world and stops the hosted game, answering the players' menus in the JSON of the online service.
/// Made and started by the network registry in the host mode. `Poll` runs on the main thread, which
/// is where every request is handled; only `Stop` and the destructor also close the socket.
class JavaServer {
  public:
    static constexpr int ServerReceiverPort = 9201;
    static constexpr std::string_view ServerEstablishConnection = "ServerEstablishConnection";
    static constexpr std::string_view BinaryData = "BinaryData";
    /// A connection whose handshake has not arrived by then is closed.
    static constexpr std::chrono::seconds kHandshakeLimit{10};

    /// `server` stands in for the TCP socket server (tests); none makes the real one.
    explicit JavaServer(std::string hostAddress, int port = ServerReceiverPort,
                        std::unique_ptr<ISocketServer> server = nullptr);
    ~JavaServer();
    JavaServer(const JavaServer&) = delete;
    JavaServer& operator=(const JavaServer&) = delete;

    /// Listens on the port on every interface; false (logged) when it cannot.
    bool Start();
    void Stop();
    bool IsRunning() const { return _running; }
    /// Takes the socket's events and handles what arrived, in order. Main thread.
    void Poll();

    /// The clients whose handshake arrived, in that order.
    std::vector<JavaConnection> Connections() const;

    engine::Event<const JavaConnection&> ClientConnected;
    engine::Event<const JavaConnection&> ClientDisconnected;

    /// Whether `name` can name a world's folder: one plain path component, no separator, "." or "..",
    /// NUL or other control character.
    static bool IsPlainName(std::string_view name);
    /// The world a create request describes, with a fresh id; none when it lacks a member a world needs.
    static std::optional<WorldData> NewWorldFrom(const InitWorldData& request, std::int32_t worldId);

  private:
    void OnClientConnected(std::int64_t connection);
    /// Closes the connections whose handshake is overdue.
    void CloseSilent();
    void OnClientDisconnected(std::int64_t connection);
    void OnMessageReceived(std::int64_t connection, const std::vector<std::uint8_t>& message);
    void HandleAction(const std::string& userId, Actions action, const std::string& text);
    void CreateWorld(const std::string& userId, const std::string& text);
    void LoadWorld(const std::string& userId, const std::string& text);
    void FindWorlds(const std::string& userId);
    void KillServer();
    void ReceiveWorld(std::span<const std::uint8_t> frame);
    void VerifySharedWorld(const std::string& userId, const std::string& text);
    /// Answers the earliest client of that user id.
    void SendMessageInternal(const std::string& userId, const std::string& text);
    /// The world this process runs now, by name; empty before one was started.
    static std::string RunningWorldName();
    /// Answers ready only once the world of that name runs here (a second player joins the same way);
    /// otherwise turns the request down, saying whether another world runs or none.
    void AnswerReadyIfRunning(const std::string& userId, Actions request, const std::string& worldName);
    void Refuse(const std::string& userId, Actions request, Error reason, const std::string& description);

    std::string _hostAddress;
    int _port;
    bool _running = false;
    std::unique_ptr<ISocketServer> _server;
    std::vector<engine::Connection> _hooks;
    mutable std::mutex _lock;  // the connection list
    std::vector<JavaConnection> _connections;
    // Connections without a handshake yet, with the time by which it must come. Main thread.
    std::unordered_map<std::int64_t, std::chrono::steady_clock::time_point> _awaiting;
};

}  // namespace vm
