/*
 * Counts starts of the menu in the settings store and opens the rating prompt once enough have
 * passed and the player hasn't settled the matter. Show adds to the count and tests it; the
 * buttons then store the answer, either the lasting "never" mark or a count of zero, and raise the
 * back signal that leaves closing to the host.
 */
#include "meta/rateus/RateUsController.h"

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/System.h"
#include "engine/ui/Element.h"
#include "services/GameAnalyticsController.h"

namespace vm {

const std::string& RateUsController::URL() {
    static const std::string url =
#ifdef VELLMARK_STORE_PAGE_URL
        VELLMARK_STORE_PAGE_URL;
#else
        "";
#endif
    return url;
}

void RateUsController::OpenApplicationPage() {
    if (URL().empty())
        engine::LogInfo("This build has no store page to open");
    else
        engine::OpenLink(URL());
}

RateUsController::RateUsController(engine::ui::Element* root, engine::SettingsStore* settings,
                                   OpenLink openLink)
    : BaseWindow(root), _settings(settings), _openLink(std::move(openLink)) {
    // OnRateUs calls _openLink without testing it, so it must hold a function from here on.
    if (!_openLink) _openLink = [](const std::string& url) { engine::OpenLink(url); };
    if (!root) return;
    _rateUsBtn = root->Find("Frame/Buttons/RateUsButton");
    _laterBtn = root->Find("Frame/Buttons/LaterButton");
    _neverBtn = root->Find("Frame/Buttons/NeverButton");
    Wire(_rateUsBtn, [this] { OnRateUs(); });
    Wire(_laterBtn, [this] { OnLater(); });
    Wire(_neverBtn, [this] { OnNever(); });
}

// A missing store, a missing key and a stored value other than 1 all mean the prompt may still
// open.
bool RateUsController::NeverShow() const {
    return _settings && _settings->HasKey(NEVER) && _settings->GetInt(NEVER) == 1;
}

void RateUsController::SetNeverShow(bool value) {
    if (_settings) _settings->SetInt(NEVER, value ? 1 : 0);
}

std::int32_t RateUsController::StartedTimes() const {
    return _settings && _settings->HasKey(SHOWED) ? _settings->GetInt(SHOWED) : _startedTimes;
}

void RateUsController::SetStartedTimes(std::int32_t value) {
    _startedTimes = value;
    if (_settings) _settings->SetInt(SHOWED, value);
}

// With 3 stored the count becomes 4 and the window stays closed. With 4 it becomes 5, the window
// opens, and the first opening of this object stores 6.
void RateUsController::Show() {
    SetStartedTimes(StartedTimes() + 1);
    if (!CheckToShow()) return;
    BaseWindow::Show();
    // The window's first activation in this menu counts once more.
    if (!_started) {
        _started = true;
        SetStartedTimes(StartedTimes() + 1);
    }
}

void RateUsController::OnRateUs() {
    if (URL().empty())
        engine::LogInfo("RateUs: this build has no store page to open");
    else
        _openLink(URL());
    GameAnalyticsController::Instance().SendRateUs("Rate us clicked");
    SetNeverShow(true);
    RaiseSystemBackButtonClicked();
}

void RateUsController::OnLater() {
    SetStartedTimes(0);
    GameAnalyticsController::Instance().SendRateUs("Later clicked");
    RaiseSystemBackButtonClicked();
}

void RateUsController::OnNever() {
    GameAnalyticsController::Instance().SendRateUs("Never clicked");
    SetNeverShow(true);
    RaiseSystemBackButtonClicked();
}

}  // namespace vm
