/*
 * Simulates advert loading and showing with timed steps on a worker thread. Load and Show change a
 * unit's state under the network's mutex and queue steps through After; Run waits for the earliest
 * step, takes it off the list and runs it, which moves the state on and calls the unit's reports.
 * Fill and timing overrides are process-wide, shared by all networks behind a separate mutex. A
 * unit has to reach Loaded before Show does anything, and a full-screen unit needs a new load
 * after each showing.
 */
#include "meta/ads/AdPlaceholderNetwork.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace vm {

namespace {

std::mutex& SettingMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<bool>& FillOverride() {
    static std::optional<bool> fill;
    return fill;
}
std::optional<AdPlaceholderNetwork::Timing>& TimingOverride() {
    static std::optional<AdPlaceholderNetwork::Timing> timing;
    return timing;
}

}  // namespace

// An override wins over the environment in both directions, so false stops filling even when the
// variable says "fill"; nullopt falls back to the value read on the first call.
bool AdPlaceholderNetwork::Fills() {
    static const bool fromEnvironment = [] {
        const char* setting = std::getenv("VELLMARK_TEST_ADVERTS");
        return setting != nullptr && std::string_view(setting) == "fill";
    }();
    std::lock_guard lock(SettingMutex());
    return FillOverride().value_or(fromEnvironment);
}

void AdPlaceholderNetwork::SetFillForTesting(std::optional<bool> fill) {
    std::lock_guard lock(SettingMutex());
    FillOverride() = fill;
}

void AdPlaceholderNetwork::SetTimingForTesting(std::optional<Timing> timing) {
    std::lock_guard lock(SettingMutex());
    TimingOverride() = timing;
}

AdPlaceholderNetwork::Timing AdPlaceholderNetwork::CurrentTiming() {
    std::lock_guard lock(SettingMutex());
    return TimingOverride().value_or(Timing{});
}

// The thread starts during construction, so the members Run uses have to stay declared before
// _thread.
AdPlaceholderNetwork::AdPlaceholderNetwork(std::string name)
    : _name(std::move(name)), _thread([this] { Run(); }) {}

// Steps still queued are dropped without their reports. The flag is set under the lock so that Run
// cannot miss the wake-up between testing it and starting to wait.
AdPlaceholderNetwork::~AdPlaceholderNetwork() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

int AdPlaceholderNetwork::CreateUnit(Kind kind, Reports reports) {
    std::lock_guard lock(_mutex);
    const int id = _nextUnit++;
    _units.emplace(id, Unit{kind, std::move(reports)});
    return id;
}

// Queued steps stay in the list and are discarded by Run when the lookup fails; ids are not
// reused, so they cannot reach a newer unit.
void AdPlaceholderNetwork::DestroyUnit(int unit) {
    std::lock_guard lock(_mutex);
    _units.erase(unit);
}

// The caller must hold _mutex. The step later runs with it held too, so a report must not call
// back into a method that locks it.
void AdPlaceholderNetwork::After(double seconds, int unit, std::function<void(Unit&)> step) {
    const auto at =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    _steps.push_back(Step{at, unit, std::move(step)});
    _wake.notify_all();
}

void AdPlaceholderNetwork::Load(int unit) {
    std::lock_guard lock(_mutex);
    const auto it = _units.find(unit);
    if (it == _units.end() || it->second.state == State::Loading || it->second.state == State::Showing)
        return;
    it->second.state = State::Loading;
    ++_loadsAttempted;
    // Decided now and captured, so changing the setting during the wait does not affect this load.
    const bool fill = Fills();
    After(CurrentTiming().loadSeconds, unit, [fill](Unit& u) {
        u.state = fill ? State::Loaded : State::Idle;
        const auto& report = fill ? u.reports.loaded : u.reports.failedToLoad;
        if (report) report();
    });
}

bool AdPlaceholderNetwork::IsLoaded(int unit) const {
    std::lock_guard lock(_mutex);
    const auto it = _units.find(unit);
    return it != _units.end() && it->second.state == State::Loaded;
}

void AdPlaceholderNetwork::Show(int unit) {
    std::lock_guard lock(_mutex);
    const auto it = _units.find(unit);
    if (it == _units.end() || it->second.state != State::Loaded) return;
    Unit& u = it->second;
    u.state = State::Showing;
    After(0, unit, [](Unit& shown) {
        if (shown.reports.opened) shown.reports.opened();
    });
    if (u.kind == Kind::Banner) return;  // a banner stays until it is hidden
    const double seconds = CurrentTiming().showSeconds;
    u.showEnds =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    After(seconds, unit, [](Unit& shown) {
        shown.state = State::Idle;
        if (shown.kind == Kind::RewardedVideo && shown.reports.rewarded) shown.reports.rewarded();
        if (shown.reports.closed) shown.reports.closed();
    });
}

void AdPlaceholderNetwork::Hide(int unit) {
    std::lock_guard lock(_mutex);
    const auto it = _units.find(unit);
    // Going back to Loaded lets the banner be shown again without another load.
    if (it != _units.end() && it->second.kind == Kind::Banner && it->second.state == State::Showing)
        it->second.state = State::Loaded;
}

AdPlaceholderNetwork::Screen AdPlaceholderNetwork::OnScreen() const {
    std::lock_guard lock(_mutex);
    Screen screen;
    for (const auto& [id, unit] : _units) {
        if (unit.state != State::Showing) continue;
        if (unit.kind == Kind::Banner) {
            screen.banner = true;
        } else {
            screen.fullScreen = unit.kind;
            // Clamped because the end time can pass before Run handles the closing step; 2 seconds
            // into a 5 second show this gives about 3.
            screen.secondsLeft =
                std::max(0.0, std::chrono::duration<double>(unit.showEnds - Clock::now()).count());
        }
    }
    return screen;
}

void AdPlaceholderNetwork::Run() {
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_steps.empty()) {
            _wake.wait(lock);
            continue;
        }
        // On equal times the step queued first wins, which keeps opened ahead of closed even with
        // a show time of zero.
        const auto next = std::min_element(_steps.begin(), _steps.end(),
                                           [](const Step& a, const Step& b) { return a.at < b.at; });
        if (next->at > Clock::now()) {
            // A copy: while this waits, a load from another thread may grow the list and move its steps.
            const auto at = next->at;
            _wake.wait_until(lock, at);
            continue;
        }
        Step step = std::move(*next);
        _steps.erase(next);
        const auto it = _units.find(step.unit);
        if (it == _units.end()) continue;
        // The report runs on this thread, as a network's would; it only posts to the main thread, so
        // holding the lock meanwhile cannot block anyone for long.
        step.step(it->second);
    }
}

}  // namespace vm
