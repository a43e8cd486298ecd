#pragma once

#include <string>
#include <string_view>

namespace engine {

/// `text` with its line breaks and other control characters written as the escapes \n, \r and \xNN;
/// tabs and every other byte stay as they are. Every log line written to a terminal or a file goes
/// through it, so that no text in a line (a peer's, say) can make a line of its own.
std::string OneLine(std::string_view text);

}  // namespace engine
