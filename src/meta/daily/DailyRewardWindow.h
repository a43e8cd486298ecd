#pragma once

#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "meta/coins/CoinViews.h"
#include "ui/windows/BaseWindow.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace vm {

class JavaAdapterClient;
class RandomManager;

/// Seconds as a time span: hh:mm:ss, with the days and a point in front for a day or more.
std::string FormatTimeSpan(std::int64_t seconds);

/// The day of the cycle shown as today, an index into the rewards; none for a state that names no
/// day (no rewards, or a day before the first).
std::optional<std::size_t> TodayIndex(const DailyRewardData& state);

/// One day of the daily reward's cycle: its name, its coins and whether it was collected.
class DailyRewardElementView final : public BaseWindow {
  public:
    explicit DailyRewardElementView(engine::ui::Element* root);
    void Show(const std::string& dayName, const std::string& amount, bool first, bool collected, bool today);
    /// The tile's rectangle, where today's coins start their flight.
    engine::ui::Element* RectTr() const { return Root(); }

    std::string _firstNotColectedBack = "day_tile";
    std::string _firstColectedBack = "day_tile_today";
    std::string _colectedBack = "day_tile_today";
    std::string _notColectedBack = "day_tile";
    std::string _firstFrame = "day_frame_today";
    std::string _defaultFrame = "day_frame_today";

  private:
    using BaseWindow::Show;

    engine::ui::Image* _background = nullptr;
    engine::ui::Element* _colectedMark = nullptr;
    engine::ui::Element* _chest = nullptr;
    engine::ui::Text* _amountText = nullptr;
    engine::ui::Text* _dayText = nullptr;
    engine::ui::Element* _frame = nullptr;  // today's frame
};

/// The daily reward's button on the menu: the countdown to the next reward; a press opens the window.
class DailyRewardButtonView final : public BaseWindow {
  public:
    explicit DailyRewardButtonView(engine::ui::Element* root);
    void UpdateTime(const std::string& text);
    engine::Event<> Clicked;

  private:
    engine::ui::Text* _timeText = nullptr;
    engine::ui::Element* _button = nullptr;
};

/// The daily reward window: the days of the cycle with today's reward, the claim button while a reward
/// can be claimed and the countdown otherwise. A confirmed claim plays its sound and sends fifty coins
/// flying from today's tile to the coin counter; the window closes itself after the last one lands.
class DailyRewardWindow final : public BaseWindow {
  public:
    static constexpr int FLYING_COINS_AMOUNT = 50;

    /// `finishingPoint` is the screen point the coins fly to.
    DailyRewardWindow(engine::ui::Element* root, JavaAdapterClient* client, RandomManager* random,
                      std::function<glm::vec2()> finishingPoint);
    ~DailyRewardWindow() override;

    static DailyRewardWindow* Instance() { return s_instance; }

    void Init(const DailyRewardData& state) { _dailyRewardData = state; }
    const std::optional<DailyRewardData>& State() const { return _dailyRewardData; }
    void Show() override;
    void SetDailyRewardTime(const std::string& text);

    /// The claim button.
    void OnClaimButtonClicked();
    std::size_t Tiles() const { return _dailyRewardElementViewers.size(); }
    /// The flying coins of the registry's pools; none without a registry.
    const FlyingCoinPool* Pool() const;
    int CoinsLanded() const { return _coinsCount; }

  private:
    /// Has the registry's pools make the flying-coin pool from the coin template, under the flying-coins
    /// container, where the idle coins wait and the coins fly.
    void InitFLyingCoins(engine::ui::Element* coinTemplate);
    void FillTiles(std::size_t today);
    void OnDailyRewardClaimed();
    void ReleaseCoins();
    void OnMovementCompleted(FlyingCoinView& coin);
    bool Connected() const;

    static DailyRewardWindow* s_instance;

    JavaAdapterClient* _client;
    RandomManager* _random;
    std::function<glm::vec2()> _finishingPoint;
    engine::ui::Element* _claimReward = nullptr;  // shown while a reward can be claimed
    engine::ui::Text* _coinsAmount = nullptr;
    engine::ui::Element* _nexReward = nullptr;  // shown otherwise, with the countdown
    engine::ui::Text* _timeLeft = nullptr;
    engine::ui::Element* _claimButton = nullptr;
    engine::ui::Element* _closeButton = nullptr;
    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _tileTemplate = nullptr;
    engine::ui::Element* _flyingCoinsContainer = nullptr;
    std::vector<std::unique_ptr<DailyRewardElementView>> _dailyRewardElementViewers;
    std::optional<DailyRewardData> _dailyRewardData;
    int _coinsCount = 0;
    std::vector<engine::Connection> _connections;
    std::vector<std::pair<FlyingCoinView*, engine::Connection>> _flying;
};

}  // namespace vm
