#pragma once

#include "core/Enum.h"

#include <cstdint>

namespace vm {

/// How a device shows a system message of its host.
#define VM_SERVER_MESSAGE_TYPES(X) \
    X(Chat, 0)                     \
    X(Dialog, 1)
VM_ENUM(ServerMessageType, std::uint8_t, VM_SERVER_MESSAGE_TYPES)

/// The kind of a log line the host forwards to its devices.
#define VM_LOG_KINDS(X) \
    X(Info, 0)          \
    X(Warning, 1)       \
    X(Error, 2)         \
    X(Exception, 3)
VM_ENUM(LogKind, std::int32_t, VM_LOG_KINDS)

}  // namespace vm
