#pragma once

#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace vm {

/// The menu's prompt to rate the game in the store. Every set-up of the main menu counts one more
/// start; from the fifth on the prompt opens, until the player rates or refuses for good, while
/// "later" starts the count again. Its answers ask the host to close it (BackClicked). Main thread.
class RateUsController final : public BaseWindow {
  public:
    static constexpr std::int32_t TimesToShow = 5;
    static constexpr const char* SHOWED = "Showed";
    static constexpr const char* NEVER = "NeverShow";
    /// The game's page in the store; an edition sold in a store is built with it, this one has none.
    static const std::string& URL();
    /// Opens the game's page in the store with the system's browser; a build without one logs that.
    static void OpenApplicationPage();

    using OpenLink = std::function<void(const std::string& url)>;
    /// `openLink` opens the store page outside the game; none uses the system's browser.
    RateUsController(engine::ui::Element* root, engine::SettingsStore* settings, OpenLink openLink = {});

    /// One more start; opens the window when CheckToShow then holds.
    void Show() override;

    bool NeverShow() const;
    void SetNeverShow(bool value);
    /// The stored count when there is one, else the count in memory.
    std::int32_t StartedTimes() const;
    void SetStartedTimes(std::int32_t value);
    bool CheckToShow() const { return !NeverShow() && StartedTimes() > TimesToShow - 1; }

    void OnRateUs();
    void OnLater();
    void OnNever();

  private:
    engine::SettingsStore* _settings;
    OpenLink _openLink;
    engine::ui::Element* _rateUsBtn = nullptr;
    engine::ui::Element* _laterBtn = nullptr;
    engine::ui::Element* _neverBtn = nullptr;
    std::int32_t _startedTimes = 0;
    bool _started = false;
};

}  // namespace vm
