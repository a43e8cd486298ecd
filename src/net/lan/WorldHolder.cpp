/*
 * Trades world adverts between devices: the player's own worlds go out, other players' worlds come
 * in. Service answers fill `_ownWorlds`, which `Advertise` filters and sends each time the routine
 * begun by `StartMulticast` wakes. Adverts heard on the listener thread are queued to the main
 * thread, where `OnMessageReceived` filters them into `_heard` and queues one more task that
 * raises `LanWorldsUpdated`. Without a prior `Init` there is no multicast manager and `Advertise`
 * returns at once. Queued tasks and the routine may outlive the holder, so each tests a weak
 * pointer to `_alive` before touching a member.
 */
#include "net/lan/WorldHolder.h"

#include "core/threading/ThreadProcessor.h"
#include "core/threading/ThreadProcessorComponent.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "online/JavaAdapterClient.h"

#include <algorithm>

namespace vm {

WorldHolder::WorldHolder() = default;

// `Stop` joins the listener thread here, so no advert callback is still running when the members
// are destroyed.
WorldHolder::~WorldHolder() {
    _hooks.clear();
    StopMulticasting();
}

void WorldHolder::Init(bool serverMode, JavaAdapterClient* client, Identity identity,
                       MulticastManager::Options options) {
    // A second call is ignored as well, so the hooks are not added twice.
    if (serverMode || _multicast) return;
    _identity = std::move(identity);
    _multicast = std::make_unique<MulticastManager>(std::move(options));
    if (client != nullptr) {
        _hooks.push_back(client->OnAllWorldsFind.Subscribe(
            [this](const std::vector<InitWorldData>& worlds) { OnWorldsFound(worlds); }));
        _hooks.push_back(
            client->OnWorldCreated.Subscribe([this](const InitWorldData& world) { OnWorldCreated(world); }));
    }
    // Heard on the listener's own thread; the identity it is checked against and the list belong to
    // the main thread, so the advert is handled there.
    _hooks.push_back(_multicast->MessageReceived.Subscribe(
        [this, alive = std::weak_ptr<bool>(_alive)](const SimpleWorldData& advert) {
            // The advert is captured by value, because the reference names a local of the listener
            // that is gone once the raise returns.
            ThreadProcessor::Instance().AddTask(
                [this, alive, advert] {
                    if (alive.expired()) return;
                    OnMessageReceived(advert);
                },
                Priority::MainThread);
        }));
}

void WorldHolder::StartMulticast(engine::Stage& stage) {
    // The running routine sees the new generation and ends; it may live on a stage already gone.
    ++_generation;
    stage.StartRoutine(ThreadProcessorComponent::Ensure(stage), Advertising(_generation, _alive));
}

engine::Routine WorldHolder::Advertising(std::uint64_t generation, std::weak_ptr<bool> alive) {
    for (;;) {
        co_await engine::Seconds{static_cast<float>(kAdvertInterval.count())};
        // `alive` is a copy in the coroutine's own frame and is tested first: `_generation` is a
        // member and must not be read once the holder is destroyed.
        if (alive.expired() || generation != _generation) co_return;
        Advertise();
    }
}

void WorldHolder::StopMulticasting() {
    if (_multicast) _multicast->Stop();
}

void WorldHolder::Advertise() {
    if (!_multicast) return;
    std::vector<InitWorldData> own;
    {
        // The list is copied so that the identity callbacks and the sends run without the lock.
        std::lock_guard lock(_lock);
        if (!_ownWorlds) return;
        own = *_ownWorlds;
    }
    const std::string key = _identity.publicKey ? _identity.publicKey() : std::string();
    const Provider provider = _identity.provider ? _identity.provider() : Provider::None;
    for (const InitWorldData& world : own) {
        // Only worlds of this player's that others may be offered.
        if (world.WorldAccessLevel == WorldAccessLevel::BadWorld) continue;
        if (!world.Owner || world.Owner->PublicKey != key) continue;
        SimpleWorldData advert;
        advert.Provider = provider;
        advert.WorldId = world.WorldId;
        advert.WorldName = world.WorldName;
        advert.WorldType = world.WorldType;
        advert.GameType = world.GameType;
        advert.Owner = world.Owner;
        advert.WorldStatus = world.WorldStatus;
        _multicast->SendMessage(advert.ToJson());
    }
}

// Replaces the whole list, including what `OnWorldCreated` added since the last answer.
void WorldHolder::OnWorldsFound(const std::vector<InitWorldData>& worlds) {
    std::lock_guard lock(_lock);
    _ownWorlds = worlds;
}

void WorldHolder::OnWorldCreated(const InitWorldData& world) {
    std::lock_guard lock(_lock);
    if (!_ownWorlds) _ownWorlds.emplace();
    _ownWorlds->push_back(world);
}

void WorldHolder::OnMessageReceived(const SimpleWorldData& advert) {
    const Provider provider = _identity.provider ? _identity.provider() : Provider::None;
    const std::string key = _identity.publicKey ? _identity.publicKey() : std::string();
    if (advert.Provider != provider || !advert.Owner) return;
    // This device's own adverts come back to it.
    if (advert.Owner->PublicKey == key) return;
    const Clock::time_point now = _now();
    {
        std::lock_guard lock(_lock);
        if (_ownWorlds && std::any_of(_ownWorlds->begin(), _ownWorlds->end(),
                                      [&](const InitWorldData& w) { return w.WorldId == advert.WorldId; }))
            return;
        // Drops expired entries and the earlier record of this world, so a repeated advert renews
        // its time and moves it to the end without a duplicate. An entry heard at 100 s survives
        // at 110 s, as 110 < 110 is false, and goes at 111 s.
        std::erase_if(_heard, [&](const LanWorld& heard) {
            return heard.Time + kHeardFor < now || heard.World.WorldId == advert.WorldId;
        });
        LanWorld heard;
        heard.Time = now;
        heard.World.WorldName = advert.WorldName;
        heard.World.WorldId = advert.WorldId;
        heard.World.GameType = advert.GameType;
        heard.World.WorldType = advert.WorldType;
        heard.World.Owner = advert.Owner;
        // Set to this whatever status the advert carried.
        heard.World.WorldStatus = WorldStatus::Offline;
        heard.World.WorldAccesses = std::vector<WorldDataAccess>{{*advert.Owner, AccessMode::Owner}};
        _heard.push_back(std::move(heard));
    }
    // The list is read again when the raise runs, so it is the newest one.
    ThreadProcessor::Instance().AddTask(
        [this, alive = std::weak_ptr<bool>(_alive)] {
            if (alive.expired()) return;
            std::vector<InitWorldData> worlds;
            {
                std::lock_guard lock(_lock);
                for (const LanWorld& heard : _heard) worlds.push_back(heard.World);
            }
            // Raised after the lock is released: a handler that calls `GetLanWorlds` takes the
            // same non-recursive mutex and would otherwise deadlock.
            LanWorldsUpdated.Raise(worlds);
        },
        Priority::MainThread);
}

std::vector<InitWorldData> WorldHolder::GetLanWorlds() const {
    const Clock::time_point now = _now();
    std::lock_guard lock(_lock);
    std::vector<InitWorldData> worlds;
    // The age is checked again here because `_heard` is pruned only when an advert is accepted; on
    // a quiet network old entries stay in it.
    for (const LanWorld& heard : _heard)
        if (heard.Time + kHeardFor >= now) worlds.push_back(heard.World);
    return worlds;
}

}  // namespace vm
