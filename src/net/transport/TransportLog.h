#pragma once

#include <exception>
#include <string_view>

namespace vm {
inline namespace TransportLayer {

/// The one line a provider writes for a failure in its background work, which is never raised to its
/// owner: the failure's message, ", ", the current stack (frames joined on one line), " , " and where
/// the failure came from (the exception's type, or the socket layer). Any thread.
void PrintException(const std::exception& error);
void PrintException(std::string_view message, std::string_view origin);

/// A peer that closes its end must not end the process: a write to a closed socket fails instead.
/// Idempotent; the providers call it before they open sockets.
void IgnoreBrokenPipeSignal();

}  // namespace TransportLayer
}  // namespace vm
