#pragma once

#include "persistence/SaveTrouble.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace vm {

/// On a host: tells its players that the world is not being saved, and why, and that it is saved
/// again. The host's world is theirs too, and its log is out of their sight. While the world stays
/// unsaved every player is told again once a save period (a player who joins meanwhile with it), as
/// the host's log says it once a pass. Main thread, on the game tick.
class HostSaveNotices {
  public:
    void Tick(const SaveTrouble& trouble, std::int64_t tick);
    /// The interface text the players are shown for a cause.
    static std::string_view ElementFor(SaveTrouble::Cause cause);

  private:
    std::uint64_t _seen = 0;
    SaveTrouble::Cause _cause = SaveTrouble::Cause::None;
    std::set<std::string> _told;  // the players told of the trouble since it began or was last repeated
};

}  // namespace vm
