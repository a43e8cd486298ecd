/*
 * Keeps the last outcome of the world's column writes and of its header writes in two slots under
 * one lock, and shows them as a single trouble. Report fills a slot and raises the version when
 * the combined cause changes. Apart from that, one line about lost saves waits under a lock of its
 * own until it is taken.
 */
#include "persistence/SaveTrouble.h"

#include <cerrno>
#include <utility>

namespace vm {
namespace {

std::mutex gLostLock;
std::optional<std::string> gLost;  // under gLostLock

}  // namespace

SaveTrouble::Cause SaveTrouble::CauseOf(const FileWriteResult& failure) {
    if (failure) return Cause::None;
    switch (failure.code) {
        case ENOSPC:
        case EDQUOT:
            return Cause::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return Cause::ReadOnly;
        default:
            return Cause::Other;
    }
}

SaveTrouble::State SaveTrouble::CombinedLocked() const {
    return _columns ? _columns : _header;
}

bool SaveTrouble::Report(Writes writes, const FileWriteResult& result) {
    std::lock_guard lock(_lock);
    const Cause before = CombinedLocked().cause;
    State& slot = writes == Writes::Columns ? _columns : _header;
    slot.cause = CauseOf(result);
    slot.code = result.code;
    slot.detail = result.error;
    // Only the combined cause is compared: a header failing while the columns already fail gives
    // false.
    const bool changed = CombinedLocked().cause != before;
    if (changed) _version.fetch_add(1, std::memory_order_acq_rel);
    return changed;
}

SaveTrouble::State SaveTrouble::Now() const {
    std::lock_guard lock(_lock);
    return CombinedLocked();
}

void SaveTrouble::NoteLostOnLeaving(std::string line) {
    std::lock_guard lock(gLostLock);
    gLost = std::move(line);
}

std::optional<std::string> SaveTrouble::TakeLostOnLeaving() {
    std::lock_guard lock(gLostLock);
    return std::exchange(gLost, std::nullopt);
}

}  // namespace vm
