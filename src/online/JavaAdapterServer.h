#pragma once

#include "online/JavaAdapter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class NetRoot;
class PlayerManager;

/// A dedicated world server's link to the online service, for the whole life of the process: it
/// announces the server whenever the link opens, obeys the service's orders to create or load one
/// world, to report who is online, to follow a changed access list or difficulty and to shut down,
/// and carries the server's event records. Always plain JSON text. Main thread, but for the
/// online-status and event sends, which may come from the thread of the game event.
class JavaAdapterServer final : public JavaAdapter {
  public:
    JavaAdapterServer(NetRoot& root, PlayerManager& players);

    /// The world this server runs; -1 until an order names one.
    std::int32_t WorldId() const { return _worldId; }

    void SendSocketOpened();
    void SendServerReady();
    /// The number and ids of the registered players.
    void SendOnlineStatus();
    void SendShutdown();
    /// One event record, already JSON text.
    void SendPostgreData(const std::string& data);

    /// Once a frame: the link's timers and the wait for the last player to leave after a kill order.
    void Tick(float now);

  protected:
    void HandleSocketOpened() override;
    void HandleAction(Actions action, const online_json::Json& message) override;

  private:
    void Create(const InitWorldData& order);
    void Load(const InitWorldData& order);
    void Kill();
    /// Starts watching the player registry; once it is empty, the log is written and Shutdown sent.
    void WaitPlayersDisconnects();
    void UpdateData(const InitWorldData& order);
    /// Points the world's event log at the file named after the world id.
    void MoveLog(const std::string& worldName);

    NetRoot& _root;
    PlayerManager& _players;
    std::int32_t _worldId = -1;
    bool _waitingForPlayers = false;
    std::optional<float> _nextLook;
};

}  // namespace vm
