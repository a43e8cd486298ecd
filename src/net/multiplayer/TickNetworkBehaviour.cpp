#include "net/multiplayer/TickNetworkBehaviour.h"

#include "core/services/ServiceLocator.h"
#include "core/stage/StageEvents.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/rpc/OrvikNetworkManager.h"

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
    return IsServer() ? UtcTicksNow() : _timestamp.load();
}

void TickNetworkBehaviour::SetTimestamp(std::int64_t timestamp) {
    if (!IsServer()) _timestamp = timestamp;
}

std::span<const rpc::OrvikSyncVarAttribute> TickNetworkBehaviour::SyncVars() const {
    using Self = TickNetworkBehaviour;
    static constexpr rpc::OrvikSyncVarAttribute kVars[] = {
        rpc::MakeSyncVar<Self, std::int64_t, &Self::Tick, &Self::SetTick>("Tick"),
        rpc::MakeSyncVar<Self, std::int64_t, &Self::Timestamp, &Self::SetTimestamp>("Timestamp"),
    };
    return kVars;
}

void TickNetworkBehaviour::OnStart() {
    NetworkServiceLocator::I().SetServerTick(this);
    auto* services = ServiceLocator::Instance();
    if (!services) return;
    // Registration has raised the event by now when this is the world's own tick, so this runs at once.
    _injected = services->ServiceLocatorInjectedGame.Subscribe([this] { OnServiceLocatorInjected(); });
}

void TickNetworkBehaviour::OnServiceLocatorInjected() {
    if (!IsServer()) return;
    auto* services = ServiceLocator::Instance();
    auto* stage = services ? services->StageEvents() : nullptr;
    if (!stage) return;
    _onTick = stage->OnTick.Subscribe([this](std::int64_t tick) { OnTick(tick); });
    // The network keeps what it spawned across scenes; the host's tick belongs to its world and goes
    // with it, on every client too.
    _worldGone = stage->OnDestroying.Subscribe([this] {
        _onTick.Disconnect();
        if (auto* manager = Manager(); manager && manager->IsServer()) manager->DestroySpawnableObject(*this);
    });
}

void TickNetworkBehaviour::OnDestroy() {
    if (NetworkServiceLocator::I().ServerTick() == this) NetworkServiceLocator::I().SetServerTick(nullptr);
}

}  // namespace vm
