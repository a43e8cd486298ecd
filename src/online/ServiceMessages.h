#pragma once

#include "core/Enum.h"
#include "online/ServiceRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// What a JSON message of the world services asks or answers, written by name.
#define VM_SERVICE_ACTIONS(X) \
    X(None, 0)                \
    X(CreateNewWorld, 3)      \
    X(FindAllWorlds, 4)       \
    X(LoadWorld, 5)           \
    X(ServerReady, 9)         \
    X(KillServer, 10)         \
    X(ShareWorld, 14)         \
    X(VerifySharedWorld, 15)
VM_ENUM(Actions, std::int32_t, VM_SERVICE_ACTIONS)

/// The head every JSON message carries; the error and description are left out when empty.
struct BaseData {
    Actions Action = Actions::None;
    std::string Error;
    std::string Description;
};

/// JSON texts of the world services' messages. Readers take members by name and leave out what is
/// absent; a text that is not a JSON object, or a member of the wrong kind, reads as none. Any thread.
namespace service_json {

std::string Write(const BaseData& head);
std::string Write(Actions action, const InitWorldData& world);
/// A world list answer: the head and "WorldsData".
std::string Write(Actions action, const std::vector<InitWorldData>& worlds);

/// The action of a message; none when the text is no JSON object or names no known action.
std::optional<Actions> ReadAction(std::string_view text);
std::optional<InitWorldData> ReadWorld(std::string_view text);
/// The "WorldsData" of a world list answer (empty when absent).
std::optional<std::vector<InitWorldData>> ReadWorlds(std::string_view text);

}  // namespace service_json
}  // namespace vm
