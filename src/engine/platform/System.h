#pragma once

#include <string>

namespace engine {

/// The user's preferred language as a lower-case code ("ru", "tr", "zh"...), "en" when unknown.
std::string SystemLanguage();
/// Opens a web address in the user's browser; only http and https addresses are opened.
bool OpenLink(const std::string& url);
/// Hands the heap's free pages back to the system. Worth it after a large release (a world left), which
/// the allocator would otherwise keep for itself.
void ReleaseFreeMemory();

}  // namespace engine
