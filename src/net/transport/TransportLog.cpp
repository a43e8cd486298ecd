/*
 * Writes background failures as single log lines and makes the process ignore SIGPIPE.
 */
#include "net/transport/TransportLog.h"

#include "core/log/Diagnostics.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <csignal>
#include <string>

namespace vm {
inline namespace TransportLayer {

void PrintException(std::string_view message, std::string_view origin) {
    // Trailing newlines are cut before the rest become spaces, so "a\nb\n" ends as "a b" without a
    // trailing blank.
    std::string stack = Diagnostics::CurrentStack(1);
    while (!stack.empty() && stack.back() == '\n') stack.pop_back();
    std::replace(stack.begin(), stack.end(), '\n', ' ');
    engine::LogError("{}, {} , {}", message, stack, origin);
}

void PrintException(const std::exception& error) {
    PrintException(error.what(), Diagnostics::ShortTypeName(error));
}

void IgnoreBrokenPipeSignal() {
    // The static's initialiser runs once, even when threads race here; later calls do not touch
    // the signal's handler.
    static const bool ignored = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

}  // namespace TransportLayer
}  // namespace vm
