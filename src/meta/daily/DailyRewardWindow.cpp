/*
 * Shows the reward cycle last given to Init and carries a claim from the button press to the
 * landing of the coins. Show needs that state: it works out today's index, fills the tiles and
 * chooses between the claim parts and the countdown. A press sends the request; the client's claim
 * event then asks for the new balance and state and releases pooled coins from today's tile. Each
 * landing returns its coin to the pool, and the last of the count raises the same back event as
 * the close button.
 */
#include "meta/daily/DailyRewardWindow.h"

#include "core/pool/IPoolManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "environment/sound/SoundManager.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

#include <fmt/format.h>

namespace vm {
namespace {

// Takes null, as does the text helper below, so a part the layout lacks is skipped and callers
// need no check.
void ShowDailyRewardPart(engine::ui::Element* element, bool shown) {
    if (element) element->SetActive(shown);
}

void SetDailyRewardText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void ShowRewardDialog(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (auto* dialogs = services ? services->DialogMessageHandler() : nullptr) dialogs->ShowElement(key);
}

}  // namespace

// 93784 seconds are one day and 7384 more, giving "1.02:03:04"; 59 gives "00:00:59". The sign is
// taken off first, since division and remainder would otherwise give negative fields: -5 gives
// "-00:00:05".
std::string FormatTimeSpan(std::int64_t seconds) {
    const bool negative = seconds < 0;
    std::int64_t left = negative ? -seconds : seconds;
    const std::int64_t days = left / 86400;
    left %= 86400;
    const std::string clock = fmt::format("{:02}:{:02}:{:02}", left / 3600, left / 60 % 60, left % 60);
    return (negative ? "-" : "") + (days > 0 ? fmt::format("{}.{}", days, clock) : clock);
}

// CurrentDay counts from 1 and may run past the cycle: with 7 rewards day 7 gives index 6, day 8
// wraps to 0 and day 9 gives 1. The emptiness check also keeps the remainder from dividing by
// zero.
std::optional<std::size_t> TodayIndex(const DailyRewardData& state) {
    if (state.Rewards.empty() || state.CurrentDay < 1) return std::nullopt;
    return static_cast<std::size_t>(state.CurrentDay - 1) % state.Rewards.size();
}

// ---- a day tile

DailyRewardElementView::DailyRewardElementView(engine::ui::Element* root) : BaseWindow(root) {
    if (!root) return;
    _background = root->GetComponent<engine::ui::Image>();
    _colectedMark = root->Find("Mark");
    _chest = root->Find("Chest");
    _amountText = FindPart<engine::ui::Text>(root, "Amount");
    _dayText = FindPart<engine::ui::Text>(root, "Day");
    _frame = root->Find("Frame");
}

void DailyRewardElementView::Show(const std::string& dayName, const std::string& amount, bool first,
                                  bool collected, bool today) {
    if (!Root()) return;
    ShowDailyRewardPart(_frame, today);
    // Today's tile has the collected background even before the claim; the mark and the chest
    // below follow the real collected state.
    const bool collectedPicture = collected || today;
    if (_background)
        _background->SetSprite(first ? (collectedPicture ? _firstColectedBack : _firstNotColectedBack)
                                     : (collectedPicture ? _colectedBack : _notColectedBack));
    if (auto* image = _frame ? _frame->GetComponent<engine::ui::Image>() : nullptr)
        image->SetSprite(first ? _firstFrame : _defaultFrame);
    ShowDailyRewardPart(_colectedMark, collected);
    ShowDailyRewardPart(_chest, !collected);
    SetDailyRewardText(_dayText, dayName);
    SetDailyRewardText(_amountText, amount);
    BaseWindow::Show();
}

// ---- the button

DailyRewardButtonView::DailyRewardButtonView(engine::ui::Element* root)
    : BaseWindow(root), _timeText(FindPart<engine::ui::Text>(root, "Time")), _button(root) {
    // The root itself is the pressable element; the view just passes the press on as Clicked and
    // leaves the action to its subscriber.
    Wire(_button, [this] { Clicked.Raise(); });
}

void DailyRewardButtonView::UpdateTime(const std::string& text) {
    SetDailyRewardText(_timeText, text);
}

// ---- the window

DailyRewardWindow* DailyRewardWindow::s_instance = nullptr;

DailyRewardWindow::DailyRewardWindow(engine::ui::Element* root, JavaAdapterClient* client,
                                     RandomManager* random, std::function<glm::vec2()> finishingPoint)
    : BaseWindow(root), _client(client), _random(random), _finishingPoint(std::move(finishingPoint)) {
    // The newest window becomes the one Instance returns.
    s_instance = this;
    if (root) {
        _grid = root->Find("Frame/Grid");
        _tileTemplate = root->Find("Frame/TileTemplate");
        // The template is hidden and serves as the source of clones in FillTiles, so it never
        // appears as a day of its own.
        if (_tileTemplate) _tileTemplate->SetActive(false);
        _flyingCoinsContainer = root->Find("FlyingCoinsContainer");
        // Must follow the container's lookup: without a container InitFLyingCoins returns and no
        // pool is made.
        InitFLyingCoins(root->Find("FlyingCoin"));
        _claimReward = root->Find("Frame/ClaimReward");
        _coinsAmount = FindPart<engine::ui::Text>(root, "Frame/ClaimReward/CoinsAmount");
        _nexReward = root->Find("Frame/NextReward");
        _timeLeft = FindPart<engine::ui::Text>(root, "Frame/NextReward/TimeLeft");
        _claimButton = root->Find("Frame/ClaimButton");
        _closeButton = root->Find("Frame/CloseButton");
        Wire(_claimButton, [this] { OnClaimButtonClicked(); });
        Wire(_closeButton, [this] { RaiseSystemBackButtonClicked(); });
    }
    if (_client)
        _connections.push_back(_client->OnDailyRewardClaimed.Subscribe([this] { OnDailyRewardClaimed(); }));
}

namespace {

/// The pools of the registry standing now: the menu's, which the window was made under.
IPoolManager* Pools() {
    // Looked up at each use and not kept, so no pointer to an old registry's pools is held. Null
    // without a registry, which every caller has to check.
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->PoolManager() : nullptr;
}

}  // namespace

void DailyRewardWindow::InitFLyingCoins(engine::ui::Element* coinTemplate) {
    if (!coinTemplate || !_flyingCoinsContainer) return;
    if (IPoolManager* pools = Pools()) pools->InitFLyingCoins(coinTemplate, _flyingCoinsContainer);
}

const FlyingCoinPool* DailyRewardWindow::Pool() const {
    const IPoolManager* pools = Pools();
    return pools ? pools->FlyingCoins() : nullptr;
}

DailyRewardWindow::~DailyRewardWindow() {
    // If a newer window has already taken the place, it stays registered when this one goes.
    if (s_instance == this) s_instance = nullptr;
}

bool DailyRewardWindow::Connected() const {
    return _client && _client->IsConnected();
}

void DailyRewardWindow::Show() {
    const std::optional<std::size_t> today = _dailyRewardData ? TodayIndex(*_dailyRewardData) : std::nullopt;
    if (!today) {
        // With no day to show the window stays closed. The player is told if the link is down or
        // the sign-in is missing; when both are fine and the state is simply absent, nothing
        // happens.
        if (!Connected())
            ShowRewardDialog("NotConnectedMessage");
        else if (!_client->IsAuthorized())
            ShowRewardDialog("UnauthorizedException");
        return;
    }
    BaseWindow::Show();
    FillTiles(*today);
    engine::ui::Element* root = Root();
    // Chooses between two layouts: with a reward to claim, the amount and the claim button but no
    // close button; otherwise the countdown and the close button.
    const bool canClaim = _dailyRewardData->CanClaim;
    ShowDailyRewardPart(_nexReward, !canClaim);
    ShowDailyRewardPart(_claimReward, canClaim);
    if (canClaim) {
        SetDailyRewardText(_coinsAmount, std::to_string(_dailyRewardData->Rewards[*today].Value));
        // The message carries CurrentDay unwrapped: on day 9 of a 7-day cycle it ends in 9, while
        // the second tile is marked as today.
        if (auto* message = FindPart<engine::ui::Text>(root, "Frame/ClaimReward/Message"))
            message->SetText(LocalizationController::Instance().GetDescription("DailyRewardMessage") +
                             std::to_string(_dailyRewardData->CurrentDay));
    }
    ShowDailyRewardPart(_claimButton, canClaim);
    ShowDailyRewardPart(_closeButton, !canClaim);
}

void DailyRewardWindow::FillTiles(std::size_t today) {
    const std::vector<RewardData>& rewards = _dailyRewardData->Rewards;
    // Tiles are added but never removed, so later calls reuse them. Without a grid or a template
    // the loop ends at once and there are no tiles.
    while (_dailyRewardElementViewers.size() < rewards.size() && _grid && _tileTemplate) {
        engine::ui::Element& tile = _tileTemplate->Clone(*_grid);
        _dailyRewardElementViewers.push_back(std::make_unique<DailyRewardElementView>(&tile));
    }
    const LocalizationController& texts = LocalizationController::Instance();
    for (std::size_t i = 0; i < _dailyRewardElementViewers.size(); ++i) {
        DailyRewardElementView& tile = *_dailyRewardElementViewers[i];
        // Left over from a longer cycle: kept for reuse, but hidden.
        if (i >= rewards.size()) {
            tile.Hide();
            continue;
        }
        const std::string dayName =
            i == today ? texts.GetDescription("Today")
                       : fmt::format("{0} {1}", texts.GetDescription("DailyRewardDay"), i + 1);
        // With today at index 2, tiles 0 and 1 are collected, and tile 2 joins them once the
        // reward can no longer be claimed.
        const bool collected = i < today || (i == today && !_dailyRewardData->CanClaim);
        tile.Show(dayName, std::to_string(rewards[i].Value), i == 0, collected, i == today);
    }
}

void DailyRewardWindow::SetDailyRewardTime(const std::string& text) {
    SetDailyRewardText(_timeLeft, text);
}

void DailyRewardWindow::OnClaimButtonClicked() {
    // Hidden before the request goes out, so a second press cannot send another claim. The close
    // button appears even when the link is down, so the player can still leave.
    ShowDailyRewardPart(_claimButton, false);
    ShowDailyRewardPart(_closeButton, true);
    if (Connected()) _client->SendClaimRewardRequest();
}

void DailyRewardWindow::OnDailyRewardClaimed() {
    if (Connected()) {
        IServiceLocator* services = ServiceLocator::Instance();
        if (SoundManager* sounds = services ? services->Sounds() : nullptr) sounds->PlayClaimReward();
        // The claim event brings no data, so the balance and the reward's state are both asked for
        // anew.
        _client->SendRequestForCoinsData();
        _client->SendRequestDailyReward();
        ReleaseCoins();
    }
    // Outside the connection check: the claim is reported even if the link has dropped since.
    if (_dailyRewardData) GameAnalyticsController::Instance().SendDailyReward(*_dailyRewardData);
}

void DailyRewardWindow::ReleaseCoins() {
    IPoolManager* pools = Pools();
    if (!_grid || !pools || !pools->FlyingCoins() || !_flyingCoinsContainer || !IsOpen() || !_dailyRewardData)
        return;
    const std::optional<std::size_t> today = TodayIndex(*_dailyRewardData);
    // The index can lie beyond the tiles when the layout had no grid or template to make them
    // from; then no coin flies.
    engine::ui::Element* tile = today && *today < _dailyRewardElementViewers.size()
                                    ? _dailyRewardElementViewers[*today]->RectTr()
                                    : nullptr;
    if (!tile) return;
    const glm::vec2 start = tile->ScreenRect().Centre();
    // Without a finishing point the coins end where they start.
    const glm::vec2 finish = _finishingPoint ? _finishingPoint() : start;
    for (int i = 0; i < FLYING_COINS_AMOUNT; ++i) {
        FlyingCoinView* taken = pools->GetFlyingCoin();
        // The pool has no more coins to give; those already released keep flying.
        if (!taken) return;
        FlyingCoinView& coin = *taken;
        // Subscribed before Init gives the coin its path, so its landing cannot be missed. The
        // pair lets OnMovementCompleted find the connection by the coin's address.
        _flying.emplace_back(
            &coin, coin.MovementCompleted.Subscribe([this](FlyingCoinView& c) { OnMovementCompleted(c); }));
        coin.Init(*_flyingCoinsContainer, start, finish, _random);
    }
}

void DailyRewardWindow::OnMovementCompleted(FlyingCoinView& coin) {
    ++_coinsCount;
    // The coin goes back to the pool from inside its own event: the subscription is dropped after.
    for (auto& [flying, connection] : _flying)
        if (flying == &coin) connection.Disconnect();
    // The entry goes before the coin is put back, so a coin taken again later starts with a single
    // subscription.
    std::erase_if(_flying, [&](const auto& entry) { return entry.first == &coin; });
    if (IPoolManager* pools = Pools()) pools->Put(coin);
    // Reset here so that the next claim counts its landings from zero.
    if (_coinsCount >= FLYING_COINS_AMOUNT) {
        _coinsCount = 0;
        // The player may have closed the window while the coins were flying; a back event then
        // would act on a window no longer open.
        if (IsOpen()) RaiseSystemBackButtonClicked();
    }
}

}  // namespace vm
