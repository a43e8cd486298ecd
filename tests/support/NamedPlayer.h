#pragma once

#include <memory>
#include <string>

namespace vm {
class IPlayer;
}

namespace vm::test {

/// A stand-in for a player where only its identity matters (the hub and the registry hold players
/// without looking inside): a named token seen through a player pointer, never dereferenced as one.
inline std::shared_ptr<IPlayer> NamedPlayer(std::string name) {
    auto token = std::make_shared<std::string>(std::move(name));
    return std::shared_ptr<IPlayer>(token, reinterpret_cast<IPlayer*>(token.get()));
}

inline const std::string& NameOf(const std::shared_ptr<IPlayer>& player) {
    return *reinterpret_cast<const std::string*>(player.get());
}

}  // namespace vm::test
