#pragma once

#include "core/records/ServiceRecords.h"
#include "online/IJavaPlayerData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace vm {

class ProtectedStore;

/// The player's identity towards the online backend: the key pair the backend issues and the nick
/// name. The public key is the player's id everywhere; the private key is the credential, kept only
/// in the protected store, sealed. The public key and the name live in the stored settings. Owned by
/// the network service locator for the life of the process; main thread.
class JavaPlayerData final : public IJavaPlayerData {
  public:
    static constexpr std::string_view PLAYER_PRIVATE_KEY = "PrivateKey";
    static constexpr std::string_view PLAYER_PUBLIC_KEY = "PublicKey";
    static constexpr std::string_view NICK_NAME = "NickName";
    static constexpr std::string_view GUEST_KEY = "guest";
    /// The play window's record that the player has chosen a name.
    static constexpr std::string_view NICK_NAME_ENTERED = "NICK";
    /// The online world whose server the player last reached.
    static constexpr std::string_view LAST_ID = "LastPlayedId";

    /// Loads the three values. A private key an earlier version left in the plain settings is moved
    /// into the protected store.
    JavaPlayerData(engine::SettingsStore& settings, ProtectedStore& credentials);

    const std::string& PlayerPrivateKey() override;
    /// Stored (and saved at once) only when it differs from the value held.
    void SetPlayerPrivateKey(std::string_view key) override;
    const std::string& PlayerPublicKey() override;
    void SetPlayerPublicKey(std::string_view key) override;
    const std::string& NickName() override;
    /// Always stored; a name without "guest" in it marks the name as chosen by the player.
    void SetNickName(std::string_view name) override;
    /// Whether the player has chosen a name (typed one, or was given one without "guest" in it).
    bool NickNameEntered() const;
    /// Recorded in the stored settings without saving them at once.
    void SetNickNameEntered(bool entered);
    /// The online world whose server the player last reached; -1 for none.
    std::int32_t LastPlayedId();
    /// Stored and saved at once.
    void SetLastPlayedId(std::int32_t worldId);
    /// Both keys are known.
    bool PlayerRegistered() override;
    /// Forgets both keys (the backend no longer knows them); the name stays.
    void ClearJavaPlayerDataPrefs() override;

    /// The last friend list the service sent; in memory only.
    const std::vector<FriendData>& Friends() const override { return _friends; }
    void SetFriends(std::vector<FriendData> friends) override { _friends = std::move(friends); }

  private:
    engine::SettingsStore& _settings;
    ProtectedStore& _credentials;
    bool _privateKeyInitialized = false;
    bool _publicKeyInitialized = false;
    bool _nickNameInitialized = false;
    std::string _privateKey;
    std::string _publicKey;
    std::string _nickName;
    std::int32_t _lastPlayedId = -1;  // -1: none, or not read yet
    std::vector<FriendData> _friends;
};

}  // namespace vm
