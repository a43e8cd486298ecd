#include "net/multiplayer/TickNetworkBehaviour.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "net/multiplayer/NetworkServiceLocator.h"

#include <chrono>

namespace vm {

std::int64_t TickNetworkBehaviour::UtcTicksNow() {
    // Days from 1 January of the year 1 to 1 January 1970 in the proleptic Gregorian calendar.
    constexpr std::int64_t kEpochTicks = 719162LL * 24 * 3600 * 10000000;
    auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return kEpochTicks + since1970 / 100;
}

std::int64_t TickNetworkBehaviour::Timestamp() const {
    return _isServer ? UtcTicksNow() : _timestamp.load();
}

void TickNetworkBehaviour::SetTimestamp(std::int64_t timestamp) {
    if (!_isServer) _timestamp = timestamp;
}

void TickNetworkBehaviour::OnStart() {
    NetworkServiceLocator::I().SetServerTick(this);
    auto* services = ServiceLocator::Instance();
    if (!services) return;
    _injected = services->ServiceLocatorInjectedGame.Subscribe([this] {
        if (!_isServer) return;
        auto* services = ServiceLocator::Instance();
        if (auto* stage = services ? services->StageEvents() : nullptr) {
            _onTick = stage->OnTick.Subscribe([this](std::int64_t tick) { _tick = tick; });
        }
    });
}

void TickNetworkBehaviour::OnDestroy() {
    if (NetworkServiceLocator::I().ServerTick() == this) NetworkServiceLocator::I().SetServerTick(nullptr);
}

}  // namespace vm
