#pragma once

#include <string>

namespace vm {

/// Why the game came back to the menu, for the menu to tell the player when it opens: the host went
/// while the world was still loading, say, when no world stands to show it in. Main thread.
void LeaveNoticeForTheMenu(std::string key);
/// The interface text key left for the menu, once; empty when none is.
std::string TakeNoticeForTheMenu();

}  // namespace vm
