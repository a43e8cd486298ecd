#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

/// One client of the local world service, as its handshake names it: the player's user id and the
/// connection the service numbered for it.
struct JavaConnection {
    std::string UserId;
    std::int64_t ReceiverConnectionId = 0;
    bool IsReceiverConnected = false;

    bool Connected() const { return IsReceiverConnected; }

    /// The handshake's JSON object ("Connected" is written too, and ignored when read).
    std::string ToJson() const;
    /// None for a text that is not such an object.
    static std::optional<JavaConnection> FromJson(std::string_view text);
};

}  // namespace vm
