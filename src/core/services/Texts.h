#pragma once

#include <string>
#include <string_view>

namespace vm {

/// The interface text named `key` in the player's language; the localization of the interface answers
/// it. Main thread.
std::string UiText(std::string_view key);
/// A name for a new world from the list of the player's language.
std::string RandomWorldName();

}  // namespace vm
