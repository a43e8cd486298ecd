#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// The player's identity towards the online backend as its users see it: the key pair the backend
/// issues, the nick name and the last friend list. Main thread.
class IJavaPlayerData {
  public:
    virtual ~IJavaPlayerData() = default;

    /// Raised with the new name on every write of the nick name.
    engine::Event<const std::string&> OnNickNameChange;

    virtual const std::string& PlayerPrivateKey() = 0;
    virtual void SetPlayerPrivateKey(std::string_view key) = 0;
    virtual const std::string& PlayerPublicKey() = 0;
    virtual void SetPlayerPublicKey(std::string_view key) = 0;
    virtual const std::string& NickName() = 0;
    virtual void SetNickName(std::string_view name) = 0;
    virtual const std::vector<FriendData>& Friends() const = 0;
    /// Both keys are known.
    virtual bool PlayerRegistered() = 0;
    /// Forgets both keys; the name stays.
    virtual void ClearJavaPlayerDataPrefs() = 0;
    virtual void SetFriends(std::vector<FriendData> friends) = 0;
};

}  // namespace vm
