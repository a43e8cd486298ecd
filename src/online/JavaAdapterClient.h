#pragma once

#include "engine/base/Event.h"
#include "online/ServiceRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// The player's client of the online service: one per process, made and held by the network
/// registry, alive across scenes. Each request checks the connection first and, when there is
/// none, does what its kind does then: shows "not connected" and stops, or shows it and hands the
/// request to the send, which drops it with a log line. This build opens no connection to the
/// service, so the client stays unconnected and raises no answers; windows subscribe to the answer
/// events all the same. Main thread.
class JavaAdapterClient {
  public:
    /// The connection to the service is open.
    bool IsConnected() const { return _isConnected; }
    /// The service accepted the player's identity; never reset while the process runs.
    bool IsAuthorized() const { return _isAuthorized; }

    void SendFindWorldsByName(const std::string& worldName);
    void SendFindWorldById(std::int32_t worldId);
    /// Asks the service to rename the player; its answer stores the name in the identity.
    void SendRenamePlayer(const std::string& name);
    /// Asks for access to a world: of its owner (`local` false) or of a local-network host.
    void SendRequestPermission(std::int32_t worldId, bool local, AccessMode accessMode);

    /// The worlds found by name and by id.
    engine::Event<const std::vector<InitWorldData>&> OnNameWorldsFind;
    engine::Event<const std::vector<InitWorldData>&> OnIdWorldsFind;
    /// Public and private key of the accepted player.
    engine::Event<const std::string&, const std::string&> OnPlayerRegister;
    engine::Event<const std::string&, const std::string&> OnPlayerAuthorization;
    engine::Event<> Disconected;

  private:
    /// Shows "not connected" when there is no connection; true when there is one.
    bool CheckConnection() const;
    /// Hands one request to the connection; without one it is dropped and logged.
    void SendMessage(std::string_view action);

    bool _isConnected = false;
    bool _isAuthorized = false;
};

}  // namespace vm
