#pragma once

#include "engine/base/Event.h"
#include "net/lan/JavaConnection.h"
#include "net/lan/WorldServicePackets.h"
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

inline namespace TransportLayer {
class ISocketServer;
}
struct WorldData;

/// The local world service of a local-network host: on a TCP port (9201 unless the command line says
/// otherwise) it lists the host's multiplayer worlds, creates one, loads one, takes in an uploaded
/// world, answering the players' menus in the JSON of the online service.
/// Made and started by the network registry in the host mode. `Poll` runs on the main thread, which
/// is where every request is handled; only `Stop` and the destructor also close the socket.
/// It answers only a client whose handshake proved its user id (signed the challenge its connection
/// was greeted with), each answer on the connection the request came by. A player may create, load
/// and list worlds, and share a new world of its own; no client may stop the host, and no upload goes
/// into a world that is not the uploader's new one. A shared world is held apart, unlisted, until its
/// sharer verifies it; the service removes what a share left unfinished when it starts.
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

    /// Whether `name` can name a world's folder: one plain path component of well-formed UTF-8, no
    /// separator, "." or "..", NUL or other control character.
    static bool IsPlainName(std::string_view name);
    /// The world a create request describes, with a fresh id; none when it lacks a member a world needs.
    static std::optional<WorldData> NewWorldFrom(const InitWorldData& request, std::int32_t worldId);

    /// What one player may upload to the host over the host's life, by the key it proved.
    static constexpr int kMaxSharedWorldsPerPlayer = 8;
    static constexpr std::uint64_t kMaxUploadBytesPerPlayer = 512ull << 20;
    /// How many players' upload counts are kept; past it no new player may upload.
    static constexpr std::size_t kMaxUploaders = 4096;

  private:
    /// One open connection: the challenge its handshake signs, then who it proved to be, and the world
    /// it is sharing (a folder its own uploads made, until verified).
    struct Peer {
        std::vector<std::uint8_t> challenge;
        bool linked = false;
        std::string userId;
        std::string key;
        bool shareAsked = false;
        std::string sharing;
    };
    struct Uploads {
        int worlds = 0;
        std::uint64_t bytes = 0;
    };

    void OnClientConnected(std::int64_t connection);
    /// Closes the connections whose handshake is overdue.
    void CloseSilent();
    void OnClientDisconnected(std::int64_t connection);
    void OnMessageReceived(std::int64_t connection, const std::vector<std::uint8_t>& message);
    void Handshake(std::int64_t connection, const lan::ServicePacket& packet);
    void HandleAction(std::int64_t connection, const std::string& userId, Actions action,
                      const std::string& text);
    void CreateWorld(std::int64_t connection, const std::string& text);
    void LoadWorld(std::int64_t connection, const std::string& text);
    void FindWorlds(std::int64_t connection);
    void ShareWorld(std::int64_t connection);
    void ReceiveWorld(std::int64_t connection, std::span<const std::uint8_t> frame);
    void VerifySharedWorld(std::int64_t connection, const std::string& userId, const std::string& text);
    /// Whether a stored world's folder or header already goes by that name, whatever its letters' case.
    static bool IsNameTaken(const std::string& worldName);
    /// Answers the client of that connection.
    void SendMessageInternal(std::int64_t connection, const std::string& text);
    /// The world this process runs now, by name; empty before one was started.
    static std::string RunningWorldName();
    /// Answers ready only once the world of that name runs here (a second player joins the same way);
    /// otherwise turns the request down, saying whether another world runs or none.
    void AnswerReadyIfRunning(std::int64_t connection, Actions request, const std::string& worldName);
    void Refuse(std::int64_t connection, Actions request, Error reason, const std::string& description);

    std::string _hostAddress;
    int _port;
    bool _running = false;
    std::unique_ptr<ISocketServer> _server;
    std::vector<engine::Connection> _hooks;
    mutable std::mutex _lock;  // the connection list
    std::vector<JavaConnection> _connections;
    // Connections without a handshake yet, with the time by which it must come. Main thread.
    std::unordered_map<std::int64_t, std::chrono::steady_clock::time_point> _awaiting;
    std::unordered_map<std::int64_t, Peer> _peers;      // main thread
    std::unordered_map<std::string, Uploads> _uploads;  // by proven key; main thread
};

}  // namespace vm
