/*
 * Holds the player's keys, name and last world in memory and writes changes through to two stores:
 * the private key to the protected one, the rest to the settings. The key and name getters read
 * their store once and then answer from memory. Their setters raise the same initialized flag, so
 * a later read cannot replace a new value with an old one.
 */
#include "online/JavaPlayerData.h"

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "online/ProtectedStore.h"

#include <openssl/crypto.h>

namespace vm {

JavaPlayerData::JavaPlayerData(engine::SettingsStore& settings, ProtectedStore& credentials)
    : _settings(settings), _credentials(credentials) {
    // This move must come before the PlayerPrivateKey call below, which reads the protected store
    // only once and would otherwise remember that there is no key.
    if (_settings.HasKey(PLAYER_PRIVATE_KEY)) {
        // Never leave the credential readable in the plain settings.
        std::string plain = _settings.GetString(PLAYER_PRIVATE_KEY);
        // The plain copy goes only after the protected store has accepted the key, so a failed Set
        // does not lose it and the next start tries again.
        if (_credentials.Set(PLAYER_PRIVATE_KEY, plain)) {
            _settings.DeleteKey(PLAYER_PRIVATE_KEY);
            _settings.Flush();
        }
        // The string's destructor does not wipe its buffer, so the local copy is overwritten here.
        OPENSSL_cleanse(plain.data(), plain.size());
    }
    PlayerPrivateKey();
    PlayerPublicKey();
    NickName();
}

const std::string& JavaPlayerData::PlayerPrivateKey() {
    if (!_privateKeyInitialized) {
        if (auto stored = _credentials.Get(PLAYER_PRIVATE_KEY)) _privateKey = std::move(*stored);
        _privateKeyInitialized = true;
    }
    return _privateKey;
}

void JavaPlayerData::SetPlayerPrivateKey(std::string_view key) {
    if (_privateKeyInitialized && key == _privateKey) return;
    _privateKey = key;
    _privateKeyInitialized = true;
    // If this fails, the key set above still serves until the process ends.
    if (!_credentials.Set(PLAYER_PRIVATE_KEY, key))
        engine::LogError("identity: the private key could not be stored");
}

const std::string& JavaPlayerData::PlayerPublicKey() {
    if (!_publicKeyInitialized) {
        if (_settings.HasKey(PLAYER_PUBLIC_KEY)) _publicKey = _settings.GetString(PLAYER_PUBLIC_KEY);
        _publicKeyInitialized = true;
    }
    return _publicKey;
}

void JavaPlayerData::SetPlayerPublicKey(std::string_view key) {
    if (_publicKeyInitialized && key == _publicKey) return;
    _publicKey = key;
    _publicKeyInitialized = true;
    _settings.SetString(PLAYER_PUBLIC_KEY, key);
    _settings.Flush();
}

const std::string& JavaPlayerData::NickName() {
    if (!_nickNameInitialized) {
        if (_settings.HasKey(NICK_NAME)) _nickName = _settings.GetString(NICK_NAME);
        _nickNameInitialized = true;
    }
    return _nickName;
}

void JavaPlayerData::SetNickName(std::string_view name) {
    _nickName = name;
    _nickNameInitialized = true;
    // The match is case-sensitive: "guest17" leaves the mark as it was, while "Miner" or "Guest17"
    // sets it. A guest name does not clear an earlier mark.
    if (name.find(GUEST_KEY) == std::string_view::npos) _settings.SetInt(NICK_NAME_ENTERED, 1);
    _settings.SetString(NICK_NAME, name);
    _settings.Flush();
    OnNickNameChange.Raise(_nickName);
}

bool JavaPlayerData::NickNameEntered() const {
    return _settings.GetInt(NICK_NAME_ENTERED, 0) == 1;
}

void JavaPlayerData::SetNickNameEntered(bool entered) {
    _settings.SetInt(NICK_NAME_ENTERED, entered ? 1 : 0);
}

std::int32_t JavaPlayerData::LastPlayedId() {
    // -1 also means "not read yet", so while no world is stored each call asks the settings again.
    if (_lastPlayedId == -1) _lastPlayedId = _settings.GetInt(LAST_ID, -1);
    return _lastPlayedId;
}

void JavaPlayerData::SetLastPlayedId(std::int32_t worldId) {
    _lastPlayedId = worldId;
    _settings.SetInt(LAST_ID, worldId);
    _settings.Flush();
}

bool JavaPlayerData::PlayerRegistered() {
    return !PlayerPublicKey().empty() && !PlayerPrivateKey().empty();
}

void JavaPlayerData::ClearJavaPlayerDataPrefs() {
    _credentials.Delete(PLAYER_PRIVATE_KEY);
    if (_settings.HasKey(PLAYER_PUBLIC_KEY)) _settings.DeleteKey(PLAYER_PUBLIC_KEY);
    // Wiped before clear, which resets the length but need not erase the characters.
    OPENSSL_cleanse(_privateKey.data(), _privateKey.size());
    _privateKey.clear();
    _publicKey.clear();
    // The flags stay raised so that the getters return the empty keys without going back to the
    // stores.
    _privateKeyInitialized = true;
    _publicKeyInitialized = true;
}

}  // namespace vm
