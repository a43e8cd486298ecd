#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vm::rpc {

/// One element of an array of objects, as the parameters of a host's system message travel: a text,
/// an int, a byte, or nothing. A plain value; any thread.
using NetObject = std::variant<std::monostate, std::string, std::int32_t, std::uint8_t>;
using NetObjects = std::vector<NetObject>;

}  // namespace vm::rpc
