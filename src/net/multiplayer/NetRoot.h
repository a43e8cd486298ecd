#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <string>

namespace vm {

/// How frames to the backend bridge are protected.
#define VM_ENCRYPTION_MODES(X) \
    X(None, 0)                 \
    X(All, 1)                  \
    X(Base64, 2)
VM_ENUM(EncryptionMode, std::int32_t, VM_ENCRYPTION_MODES)

/// The network settings of this process, fixed at start-up. The defaults describe a headless
/// dedicated server; the player's game starts from PlayerGame().
struct NetRootSettings {
    bool IsServer = true;     // this process hosts the game
    bool IsOrlo = true;       // control traffic goes through the backend bridge, not a local world service
    bool IsRenderOff = true;  // nothing is drawn
    std::string Ip = "192.168.1.2";         // the local-network server address
    std::string OrloIp = "127.0.0.1:9200";  // the backend, host:port
    bool WebSocket = true;
    EncryptionMode Encryption = EncryptionMode::All;

    /// A player's game on a device: a client that draws, with no backend.
    static NetRootSettings PlayerGame() {
        NetRootSettings settings;
        settings.IsServer = false;
        settings.IsOrlo = false;
        settings.IsRenderOff = false;
        return settings;
    }
};

/// The process's network root: its settings and its local-network user id. Owned by the network
/// service locator for the life of the process; main thread.
class NetRoot {
  public:
    explicit NetRoot(NetRootSettings settings) : _settings(std::move(settings)) {}

    const NetRootSettings& Settings() const { return _settings; }
    bool IsServer() const { return _settings.IsServer; }
    bool IsOrlo() const { return _settings.IsOrlo; }
    bool IsRenderOff() const { return _settings.IsRenderOff; }
    const std::string& Ip() const { return _settings.Ip; }
    const std::string& OrloIp() const { return _settings.OrloIp; }
    bool WebSocket() const { return _settings.WebSocket; }
    /// A world has been created or loaded by this host.
    bool IsStarted() const { return _isStarted; }

    /// A random six-digit number drawn on first read and kept for the process.
    const std::string& UserId();
    void SetUserId(std::string id) { _userId = std::move(id); }

  private:
    NetRootSettings _settings;
    std::string _userId;
    bool _isStarted = false;
};

}  // namespace vm
