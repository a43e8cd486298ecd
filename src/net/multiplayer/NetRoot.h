#pragma once

#include "core/Enum.h"
#include "core/records/ServiceRecords.h"
#include "net/multiplayer/INetRoot.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vm {

struct NetLoadWorldData;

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
    /// What the online service's sealed frames are sealed with; empty for the built-in default.
    std::string ServicePassPhrase;
    /// The TCP port of a local-network host's world service.
    int ServicePort = 9201;
    /// The process's command line, which a server reads its address and ports from.
    std::vector<std::string> CommandLine;
    /// The local-network user id kept from an earlier run; empty to draw one.
    std::string UserId;

    /// A player's game on a device: a client that draws, with no backend and no local-network host
    /// named, so it reaches for none until one is given.
    static NetRootSettings PlayerGame() {
        NetRootSettings settings;
        settings.IsServer = false;
        settings.IsOrlo = false;
        settings.IsRenderOff = false;
        settings.Ip.clear();
        return settings;
    }
};

/// Whether a text is a local-network user id as the root draws them: six decimal digits, no leading 0.
bool IsUserIdText(const std::string& text);

/// The process's network root: its settings and its local-network user id. Owned by the network
/// service locator for the life of the process; main thread.
class NetRoot final : public INetRoot {
  public:
    explicit NetRoot(NetRootSettings settings) : _settings(std::move(settings)), _userId(_settings.UserId) {}

    const NetRootSettings& Settings() const { return _settings; }
    bool IsServer() const override { return _settings.IsServer; }
    bool IsOrlo() const override { return _settings.IsOrlo; }
    bool IsRenderOff() const override { return _settings.IsRenderOff; }
    const std::string& Ip() const override { return _settings.Ip; }
    const std::string& OrloIp() const override { return _settings.OrloIp; }
    bool WebSocket() const override { return _settings.WebSocket; }
    /// A world has been created or loaded by this host.
    bool IsStarted() const override { return _isStarted; }
    /// The game network manager of the root's object, once it is made.
    INetworkManager* NetworkManager() const override;
    /// On the root's object (`OrvikRoot`), so the routine outlives scene loads.
    bool StartEndlessCoroutine(engine::Routine routine) override;

    /// A random six-digit number drawn on first read and kept for the process.
    const std::string& UserId() override;
    void SetUserId(std::string id) override { _userId = std::move(id); }
    /// The secret that proves the user id to a host: the data folder's, once the game has read it;
    /// else one drawn on first read and kept for the process.
    const std::string& UserSecret();
    void SetUserSecret(std::string secret) { _userSecret = std::move(secret); }
    /// On a server of the online service: the key of the tickets the service hands the world's players.
    const std::string& JoinKey() const { return _joinKey; }
    void SetJoinKey(std::string key) { _joinKey = std::move(key); }

    /// On a host: starts the new world the payload describes (its header written at once, the world
    /// scene loaded), once for the process; later requests are ignored. True when it started.
    bool CreateNewWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) override;
    /// On a host: starts the saved world of the payload's name (of its id, for a world of the online
    /// service), once for the process; "Can't find save" and nothing else when there is none, so a
    /// later request may try again. True when it started.
    bool LoadWorld(const NetLoadWorldData& payload, std::vector<WorldDataAccess> accesses) override;
    const std::vector<WorldDataAccess>& Accesses() const { return _accesses; }
    void SetAccesses(std::vector<WorldDataAccess> accesses) { _accesses = std::move(accesses); }
    /// Whether that player may change blocks in the hosted world: anyone on a local-network host or
    /// in a world whose level lets everyone in; otherwise an owner, admin or writer of its list.
    bool IsCanWrite(const std::string& playerId) const override;
    /// On a host: a changed access list. A connected player no longer listed is sent away; one whose
    /// mode changed is told whether it may write now, by the rule of IsCanWrite. New entries change
    /// nothing until their players join. The list is then kept.
    void UpdatePermissions(std::vector<WorldDataAccess> accesses) override;
    /// The played world's difficulty and the stored settings' one.
    void UpdateDifficulty(LevelDifficulty difficulty) override;
    /// On a local-network player's game: asks the host's world service to stop its world.
    void KillServer();
    /// Logs a list of accesses as one warning, each entry's key and mode.
    static void PrintCollection(const std::string& name, const std::vector<WorldDataAccess>& accesses);
    /// Whether a mode lets a player write: exactly Owner, Admin or Write.
    static bool ModeCanWrite(AccessMode mode);

  private:
    mutable std::mutex _accessLock;  // one access update at a time
    NetRootSettings _settings;
    std::string _userId;
    std::string _userSecret;
    std::string _joinKey;
    bool _isStarted = false;
    std::vector<WorldDataAccess> _accesses;
};

}  // namespace vm
