/*
 * Turns a client record into the handshake's JSON text and back, giving no record when the text
 * names no user.
 */
#include "net/lan/JavaConnection.h"

#include <nlohmann/json.hpp>

namespace vm {

std::string JavaConnection::ToJson() const {
    const nlohmann::json out = {{"UserId", UserId},
                                {"ReceiverConnectionId", ReceiverConnectionId},
                                {"IsReceiverConnected", IsReceiverConnected},
                                {"Connected", Connected()}};
    return out.dump();
}

std::optional<JavaConnection> JavaConnection::FromJson(std::string_view text) {
    // With exceptions switched off, malformed text comes back as a discarded value instead of a
    // throw.
    const nlohmann::json in = nlohmann::json::parse(text, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return std::nullopt;
    const auto user = in.find("UserId");
    if (user == in.end() || !user->is_string()) return std::nullopt;
    JavaConnection record;
    record.UserId = user->get<std::string>();
    // Only the user id is required: a missing id, or one such as 1.5, leaves the default 0.
    if (const auto id = in.find("ReceiverConnectionId"); id != in.end() && id->is_number_integer())
        record.ReceiverConnectionId = id->get<std::int64_t>();
    if (const auto on = in.find("IsReceiverConnected"); on != in.end() && on->is_boolean())
        record.IsReceiverConnected = on->get<bool>();
    return record;
}

}  // namespace vm
