#pragma once

#include "online/IJavaPlayerData.h"

namespace vm {

/// An identity held in memory alone, for a player that stores nothing: keys and name start empty and
/// are kept only for the life of the object. Main thread.
class BotJavaPlayerData final : public IJavaPlayerData {
  public:
    const std::string& PlayerPrivateKey() override { return _privateKey; }
    void SetPlayerPrivateKey(std::string_view key) override { _privateKey = key; }
    const std::string& PlayerPublicKey() override { return _publicKey; }
    void SetPlayerPublicKey(std::string_view key) override { _publicKey = key; }
    const std::string& NickName() override { return _nickName; }
    void SetNickName(std::string_view name) override;
    const std::vector<FriendData>& Friends() const override { return _friends; }
    bool PlayerRegistered() override { return !_publicKey.empty() && !_privateKey.empty(); }
    void ClearJavaPlayerDataPrefs() override;
    /// Keeps no friend list: a player held in memory alone has none to show.
    void SetFriends(std::vector<FriendData>) override {}

  private:
    std::string _privateKey;
    std::string _publicKey;
    std::string _nickName;
    std::vector<FriendData> _friends;
};

}  // namespace vm
