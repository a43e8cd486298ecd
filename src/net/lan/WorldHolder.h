#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "engine/scene/Routine.h"
#include "net/lan/MulticastManager.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Stage;
}

namespace vm {

class JavaAdapterClient;

/// One world another device advertised: when it was last heard and the record offered for it.
struct LanWorld {
    std::chrono::steady_clock::time_point Time;
    InitWorldData World;
};

/// The worlds of the local network: every 5 s it advertises the local player's own worlds of the
/// online service, and it keeps the worlds that other players advertise, offering those heard in the
/// last 10 s. Only a process that plays (not a host) takes part. Owned by the network service locator
/// for the process's life. Adverts are heard on the multicast listener's thread; everything else
/// runs on the main thread, and the two lists are kept under one lock.
class WorldHolder {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kAdvertInterval{5};
    static constexpr std::chrono::seconds kHeardFor{10};

    /// What the holder asks of the player's side: its sign-in provider and its identity's key.
    struct Identity {
        std::function<Provider()> provider;
        std::function<std::string()> publicKey;
    };

    WorldHolder();
    ~WorldHolder();
    WorldHolder(const WorldHolder&) = delete;
    WorldHolder& operator=(const WorldHolder&) = delete;

    /// In a server mode nothing; else makes the multicast manager and follows the online service's
    /// world answers. `options` choose where adverts go.
    void Init(bool serverMode, JavaAdapterClient* client, Identity identity,
              MulticastManager::Options options = MulticastManager::Options::FromEnvironment());
    /// (Re)starts the advertising on the stage's clock: the first adverts leave 5 s from now.
    void StartMulticast(engine::Stage& stage);
    void StopMulticasting();
    /// The worlds heard within the last 10 s, in the order first heard.
    std::vector<InitWorldData> GetLanWorlds() const;
    /// Raised on the main thread after each accepted advert, with every world still listed.
    engine::Event<const std::vector<InitWorldData>&> LanWorldsUpdated;

    // The online service's answers.
    void OnWorldsFound(const std::vector<InitWorldData>& worlds);
    void OnWorldCreated(const InitWorldData& world);
    /// An advert heard, on the main thread: the listener's thread hands each one over.
    void OnMessageReceived(const SimpleWorldData& advert);
    /// Sends the adverts of the own worlds once (one advertising step).
    void Advertise();

    MulticastManager* Multicast() const { return _multicast.get(); }
    /// For a test: the clock the heard worlds are timed by.
    void SetClock(std::function<Clock::time_point()> now) { _now = std::move(now); }

  private:
    engine::Routine Advertising(std::uint64_t generation, std::weak_ptr<bool> alive);

    std::unique_ptr<MulticastManager> _multicast;
    Identity _identity;
    std::function<Clock::time_point()> _now = [] { return Clock::now(); };
    mutable std::mutex _lock;
    std::vector<LanWorld> _heard;                          // under _lock
    std::optional<std::vector<InitWorldData>> _ownWorlds;  // under _lock
    std::uint64_t _generation = 0;                         // of the advertising routine that runs
    std::vector<engine::Connection> _hooks;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // queued raises check it
};

}  // namespace vm
