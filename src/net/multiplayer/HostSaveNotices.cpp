/*
 * Alerts the host's connected players when the cause of save trouble changes. Each tick compares
 * the trouble's version and cause with those last seen, then walks the connected players, using
 * the set of ids already told to decide who gets an alert.
 */
#include "net/multiplayer/HostSaveNotices.h"

#include "net/multiplayer/ChatMessages.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "persistence/SaveManager.h"

namespace vm {

std::string_view HostSaveNotices::ElementFor(SaveTrouble::Cause cause) {
    switch (cause) {
        case SaveTrouble::Cause::DiskFull:
            return "HostNotSavingDiskFull";
        case SaveTrouble::Cause::ReadOnly:
            return "HostNotSavingReadOnly";
        case SaveTrouble::Cause::Other:
            return "HostNotSaving";
        case SaveTrouble::Cause::None:
            break;
    }
    return "HostSavingAgain";
}

void HostSaveNotices::Tick(const SaveTrouble& trouble, std::int64_t tick) {
    const bool everyone = tick % SaveManager::kSavePeriodTicks == 0;
    std::set<std::string> tell;  // none: the players not told yet
    // A new version with the same cause, say DiskFull again, repeats no alert.
    if (const std::uint64_t version = trouble.Version(); version != _seen) {
        _seen = version;
        const SaveTrouble::Cause now = trouble.Now().cause;
        if (now != _cause) {
            // Those told of the trouble hear that it is over; a new cause is told to everyone.
            if (now == SaveTrouble::Cause::None) tell = std::move(_told);
            // Needed after the move too, which leaves the set's contents unspecified.
            _told.clear();
            _cause = now;
        }
    }
    // Runs after the cause check, so a recovery falling on a period tick still finds whom to tell.
    if (everyone) _told.clear();
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer);
        // Skipped before the insert below, so this player is still told once its behaviour exists.
        if (player == nullptr) continue;
        if (_cause == SaveTrouble::Cause::None) {
            if (tell.contains(record.Id)) ChatMessages::SendRpcAlert(*player, ElementFor(_cause));
        } else if (_told.insert(record.Id).second) {
            ChatMessages::SendRpcAlert(*player, ElementFor(_cause));
        }
    }
}

}  // namespace vm
