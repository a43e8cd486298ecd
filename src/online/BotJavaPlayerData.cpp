/*
 * Stores the nickname before raising its change event; clearing drops both keys, not the name.
 */
#include "online/BotJavaPlayerData.h"

namespace vm {

void BotJavaPlayerData::SetNickName(std::string_view name) {
    _nickName = name;
    OnNickNameChange.Raise(_nickName);
}

void BotJavaPlayerData::ClearJavaPlayerDataPrefs() {
    _privateKey.clear();
    _publicKey.clear();
}

}  // namespace vm
