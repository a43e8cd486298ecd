#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vm {

/// What stands in for an ad network's SDK on a desktop: it has no advertiser, so by default every
/// load fails and no advert is ever shown. With the test setting (the environment variable
/// VELLMARK_TEST_ADVERTS=fill, or SetFillForTesting) every load fills with a plain placeholder that
/// is on screen for a few seconds and then completes. Like a real SDK it reports on a thread of its
/// own; the wrappers move the reports to the main thread. Any thread may call it.
class AdPlaceholderNetwork {
  public:
    /// One kind of advert the network serves; its reports, each called on the network's thread.
    struct Reports {
        std::function<void()> loaded;
        std::function<void()> failedToLoad;
        std::function<void()> opened;
        /// A rewarded video watched to its end.
        std::function<void()> rewarded;
        std::function<void()> closed;
    };
    enum class Kind { Banner, Interstitial, RewardedVideo };
    struct Timing {
        double loadSeconds = 1.0;
        double showSeconds = 5.0;  // how long a full-screen placeholder stands before it completes
    };

    /// Whether loads fill: the test setting, read once, unless a test has set it.
    static bool Fills();
    static void SetFillForTesting(std::optional<bool> fill);
    static void SetTimingForTesting(std::optional<Timing> timing);

    explicit AdPlaceholderNetwork(std::string name);
    ~AdPlaceholderNetwork();
    AdPlaceholderNetwork(const AdPlaceholderNetwork&) = delete;
    AdPlaceholderNetwork& operator=(const AdPlaceholderNetwork&) = delete;

    /// A unit of this network, made once per kind the wrapper requests; its reports go to `reports`.
    int CreateUnit(Kind kind, Reports reports);
    /// Forgets a unit; a report still under way for it is dropped.
    void DestroyUnit(int unit);
    /// What a load asks of the network. The placeholder has no targeting: every request carries the
    /// network's default settings and is served alike.
    struct AdRequest {};

    void Load(int unit);
    /// The same load, with the request the wrapper built for it.
    void Load(int unit, const AdRequest& /*request*/) { Load(unit); }
    bool IsLoaded(int unit) const;
    /// Puts the loaded advert on screen: opened at once, and a full-screen one completes (rewarded,
    /// when it is a rewarded video, then closed) after the show time. Nothing when none is loaded.
    void Show(int unit);
    /// Takes a banner off the screen.
    void Hide(int unit);

    /// What is on screen now, for the placeholder's view.
    struct Screen {
        bool banner = false;
        std::optional<Kind> fullScreen;
        double secondsLeft = 0;
    };
    Screen OnScreen() const;
    const std::string& Name() const { return _name; }
    /// Every loaded and failed load so far, for tests.
    int LoadsAttempted() const { return _loadsAttempted.load(); }

  private:
    enum class State { Idle, Loading, Loaded, Showing };
    struct Unit {
        Kind kind;
        Reports reports;
        State state = State::Idle;
        std::chrono::steady_clock::time_point showEnds;
    };
    using Clock = std::chrono::steady_clock;
    void After(double seconds, int unit, std::function<void(Unit&)> step);
    void Run();
    static Timing CurrentTiming();

    std::string _name;
    mutable std::mutex _mutex;  // guards everything below
    std::condition_variable _wake;
    std::map<int, Unit> _units;
    int _nextUnit = 1;
    struct Step {
        Clock::time_point at;
        int unit;
        std::function<void(Unit&)> step;
    };
    std::vector<Step> _steps;
    bool _stopping = false;
    std::thread _thread;
    std::atomic<int> _loadsAttempted{0};
};

}  // namespace vm
