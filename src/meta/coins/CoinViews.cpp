/*
 * Animates the coin counter, the labels that float off it and the coins that fly to it. Each view
 * attaches a ticker to its element, and the ticker's Step calls carry the frame's seconds. A
 * change of the count reaches the button view, which spawns a label and runs the shown number
 * towards the new value. Flying coins are borrowed from a pool, started by Init, announce their
 * arrival through MovementCompleted and can be borrowed again after Put.
 */
#include "meta/coins/CoinViews.h"

#include "core/RandomManager.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "services/CoinsController.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/menu/MainMenu.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vm {

void FrameTicker::Attach(engine::ui::Element& element, const Token& owner, std::function<void(float)> step) {
    element.AddComponent<FrameTicker>(owner, std::move(step));
}

namespace coin_views {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));  // the default rounding mode is to nearest, ties even
}

// Reads the leading integer and ignores what follows it. Empty text, text not starting with a
// number, a leading plus sign and a number too large for int all give 0.
int ParseShown(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    const auto [end, error] = std::from_chars(begin, begin + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

}  // namespace coin_views

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

/// The bell of the flight's speed and size: 1 at 0.5, nearly 0 at both ends.
float Bell(float x) {
    // The division brings the curve's top to 1, which keeps the sizes built as 0.5 + 0.5 * Bell
    // from growing past full size.
    return EaseHelper::EaseFunc(x, EaseType::NormalDistribution5) / 0.3989423f;
}

}  // namespace

// ---- the floating label

FloatingView::FloatingView(engine::ui::Element* root) : BaseWindow(root) {
    _text = root ? root->GetComponent<engine::ui::Text>() : nullptr;
}

// The caller owns the returned view, while the cloned element lives under the parent until Finish
// destroys it.
std::unique_ptr<FloatingView> FloatingView::Create(const engine::ui::Element& floatingTemplate,
                                                   engine::ui::Element& parent, int value) {
    engine::ui::Element& copy = floatingTemplate.Clone(parent);
    std::unique_ptr<FloatingView> view(new FloatingView(&copy));
    view->Init(parent, value);
    return view;
}

void FloatingView::Init(engine::ui::Element& parent, int value) {
    _parent = &parent;
    // A change of zero keeps the template's own text and colour. A negative number brings its
    // minus sign along, so only gains need a sign added.
    if (_text && value > 0) {
        _text->SetColor(_positiveColor);
        _text->SetText("+" + std::to_string(value));
    } else if (_text && value < 0) {
        _text->SetColor(_negativeColor);
        _text->SetText(std::to_string(value));
    }
    engine::ui::Element* root = Root();
    root->SetScale({1, 1});
    root->SetAnchoredPosition({0, 0});
    root->SetActive(true);
    FrameTicker::Attach(*root, _life, [this](float seconds) { Step(seconds); });
    // A label hidden with its button is gone: it never stands still on the screen.
    Step(0);
}

void FloatingView::Step(float seconds) {
    // After Finish the root has been destroyed and must not be touched again.
    if (_finished) return;
    engine::ui::Element* root = Root();
    if (!root->ActiveInHierarchy()) {
        Finish();
        return;
    }
    // _t is the share of the label's life that has passed, so _timeScale is its length in seconds.
    _t += seconds / _timeScale;
    if (_t > 1) {
        Finish();
        return;
    }
    const float x = _deltaX * Clamp01(EaseHelper::EaseFunc(_t, _deltaxEase));
    const float y = _deltaY * Clamp01(EaseHelper::EaseFunc(_t, _deltayEase));
    // The easing runs on the time left, so the label fades as _t grows. The double inversion
    // amounts to clamping the eased value: 0.3 becomes 1 - 0.7, again 0.3.
    const float alpha = 1 - Clamp01(1 - EaseHelper::EaseFunc(1 - _t, _deltaAlphaEase));
    root->SetAnchoredPosition({x, y});
    if (_text) {
        engine::Color32 color = _text->GetColor();
        color.a = static_cast<std::uint8_t>(std::lround(255 * Clamp01(alpha)));
        _text->SetColor(color);
    }
}

void FloatingView::Finish() {
    if (_finished) return;
    // Besides guarding against a second Destroy, the flag tells the coin button's Step that it may
    // drop this view.
    _finished = true;
    Root()->Destroy();
}

// ---- the coin button

CoinsButtonViewBase::CoinsButtonViewBase(engine::ui::Element* root, CoinsController* coins)
    : _root(root), _coins(coins) {
    if (!_root) return;
    if (auto* amount = _root->Find("Amount")) _coinsAmount = amount->GetComponent<engine::ui::Text>();
    _floatingTemplate = _root->Find("FloatingTemplate");
    if (_floatingTemplate) _floatingTemplate->SetActive(false);
    FrameTicker::Attach(*_root, _life, [this](float seconds) { Step(seconds); });
}

CoinsButtonViewBase::~CoinsButtonViewBase() = default;

void CoinsButtonViewBase::Enable() {
    // Clears earlier subscriptions, so calling Enable twice does not handle a click or a change
    // twice. The count is then shown at once, without a run.
    Disable();
    if (!_root) return;
    if (_coins) Show(_coins->Coins());
    if (auto* button = _root->GetComponent<engine::ui::Button>())
        _connections.push_back(button->Clicked.Subscribe([this] { OnCoinsButtonClicked(); }));
    if (_coins)
        _connections.push_back(_coins->OnCoinsCountChanged.Subscribe(
            [this](int from, int to) { OnCoinsCountChanged(from, to); }));
}

void CoinsButtonViewBase::Disable() {
    // A run cut short leaves its half-way number on the label until Enable writes the real count.
    _coinsChanging = false;
    _connections.clear();
}

// For a controller that goes away before the button: the subscriptions end first, and a later
// Enable neither reads nor follows a count.
void CoinsButtonViewBase::ForgetCoins() {
    Disable();
    _coins = nullptr;
}

// The label's text is the only record of how far a run has got, so it must stay a plain integer
// that ParseShown can read back.
int CoinsButtonViewBase::Shown() const {
    return _coinsAmount ? coin_views::ParseShown(_coinsAmount->GetText()) : 0;
}

void CoinsButtonViewBase::Show(int value) {
    if (_coinsAmount) _coinsAmount->SetText(std::to_string(value));
}

// In screen coordinates: the centre of the icon, or of the whole button when it has none.
glm::vec2 CoinsButtonViewBase::Target() const {
    if (!_root) return {0, 0};
    const engine::ui::Element* icon = _root->Find("Icon");
    return (icon ? icon : _root)->ScreenRect().Centre();
}

void CoinsButtonViewBase::OnCoinsCountChanged(int oldValue, int newValue) {
    _completeValue = newValue;
    if (_root && _floatingTemplate)
        _floating.push_back(FloatingView::Create(*_floatingTemplate, *_root, newValue - oldValue));
    if (_coinsChanging) return;  // a running count only moves its target
    _coinsChanging = true;
    _t = 0;
    // Moves the number within this call, using the latest frame length, instead of waiting for the
    // next tick.
    Step(_lastFrame);
}

void CoinsButtonViewBase::Step(float seconds) {
    if (seconds > 0) _lastFrame = seconds;
    // Done before the early return, so finished labels are released even when no count is running.
    std::erase_if(_floating, [](const std::unique_ptr<FloatingView>& f) { return f->Finished(); });
    if (!_coinsChanging) return;
    // Writes the exact target at the end, whatever rounding left on the label.
    if (_t > 1) {
        Show(_completeValue);
        _coinsChanging = false;
        return;
    }
    _t += seconds / TIME_SCALE;
    const int current = Shown();
    const float eased = Clamp01(EaseHelper::EaseFunc(_t, EaseType::QubicInQubicOut));
    // The eased share is taken of the distance still left, not of the whole. From 100 to 200, a
    // share of 0.1 shows 110, and a next share of 0.2 adds 18 of the remaining 90 for 128. This
    // also lets the target move in mid-run without a restart.
    const int change = coin_views::RoundHalfEven(static_cast<double>(_completeValue - current) * eased);
    Show(current + change);
}

CoinsButtonViewMainMenu::CoinsButtonViewMainMenu(engine::ui::Element* root, CoinsController* coins,
                                                 std::function<bool()> connected, MainMenu* mainMenu)
    : CoinsButtonViewBase(root, coins), _connected(std::move(connected)), _mainMenu(mainMenu) {}

void CoinsButtonViewMainMenu::OnCoinsButtonClicked() {
    if (_connected && !_connected()) return;  // the caller's check shows "not connected"
    if (_mainMenu) _mainMenu->ShowBuyCoinsPanel();
}

CoinsButtonViewGameScene::CoinsButtonViewGameScene(engine::ui::Element* root, CoinsController* coins,
                                                   std::function<bool()> connected, PlayerHUD* playerHUD)
    : CoinsButtonViewBase(root, coins), _connected(std::move(connected)), _playerHUD(playerHUD) {}

void CoinsButtonViewGameScene::OnCoinsButtonClicked() {
    if (_connected && !_connected()) return;
    if (_playerHUD) _playerHUD->ShowBuyCoinsPanel();
}

// ---- flying coins

FlyingCoinView::FlyingCoinView(engine::ui::Element* root) : BaseWindow(root) {
    if (root) FrameTicker::Attach(*root, _life, [this](float seconds) { Step(seconds); });
}

void FlyingCoinView::Init(engine::ui::Element& parent, glm::vec2 start, glm::vec2 finish,
                          RandomManager* random) {
    // Without a generator each draw is 0.5, so the wait is a quarter of _MaxLifeTime and the
    // jitter is 0.
    const auto next = [random] { return random ? random->NextFloat() : 0.5f; };
    _parent = &parent;
    _start = start;
    _finish = finish;
    const float r1 = next(), r2 = next(), r3 = next();
    // The product of two draws favours short waits, so more of the coins leave early than late.
    _wait = r1 * r2 * _MaxLifeTime;
    glm::vec2 u = random ? random->NextVector2() : glm::vec2(0.7f, 0.7f);
    glm::vec2 shift = u - glm::vec2(0.5f, 0.5f);
    // Afterwards the two parts never share a sign: (0.2, 0.2) becomes (-0.2, 0.2). The bend
    // therefore leans along one diagonal only.
    if ((shift.x < 0 && shift.y < 0) || (shift.x > 0 && shift.y > 0)) shift.x = -shift.x;
    // The bend grows with the distance: over 400 units, (-0.2, 0.2) becomes (-20, 20).
    _shift = shift * (glm::length(start - finish) * 0.25f);
    // A draw of 0 shortens the life by a tenth of its base, 0.5 leaves it alone and 1 lengthens it
    // by a tenth.
    _lifeTimeJitter = _baseLifeTime * 0.2f * (2 * r3 - 1) * 0.5f;
    _phase = Phase::Starting;
}

void FlyingCoinView::OnPoolInitialize() {
    if (Root()) Root()->SetActive(false);
}

// A reused coin returns in the Idle phase, so it is shown but does not move until Init starts it.
void FlyingCoinView::OnGetFromPool() {
    Show();
}

void FlyingCoinView::OnPutToPool(engine::ui::Element* container) {
    _phase = Phase::Idle;
    Hide();
    if (container && Root()) Root()->SetParent(*container);
}

void FlyingCoinView::Place(glm::vec2 at, float scale) {
    engine::ui::Element* root = Root();
    if (!root || !_parent) return;
    const engine::ui::Rect area = _parent->ScreenRect();
    const glm::vec2 units = _parent->ScreenScale();
    // Turns a screen point into the parent's units: 300 on the screen, in an area starting at 100
    // with scale 2, gives 100. The lower limit avoids dividing by a zero scale.
    root->SetAnchoredPosition((at - area.min) / glm::max(units, glm::vec2(1e-3f)));
    root->SetScale({scale, scale});
}

void FlyingCoinView::Step(float seconds) {
    engine::ui::Element* root = Root();
    if (!root) return;
    auto* image = root->GetComponent<engine::ui::Image>();
    switch (_phase) {
        case Phase::Idle:
        case Phase::Done:
            return;
        case Phase::Starting:
            if (_parent && root->Parent() != _parent) root->SetParent(*_parent);
            // Place measures from the area's minimum corner, so the anchors have to sit there.
            root->SetAnchors({0, 0}, {0, 0});
            root->SetScale({1, 1});
            if (image) image->SetColor({255, 255, 255, 0});  // hidden through the delay
            _t = 0;
            _phase = Phase::Waiting;
            return;
        case Phase::Waiting:
            _wait -= seconds;
            if (_wait > 0) return;
            if (image) image->SetColor({255, 255, 255, 255});
            _phase = Phase::Flying;
            // The same size the flight formula gives at _t = 0, so the coin does not jump when it
            // sets off.
            Place(_start, 0.5f + 0.5f * Bell(0.25f));
            return;
        case Phase::Flying: {
            if (_t > 1) {
                // Set before the event, so a handler that puts the coin back leaves it Idle
                // instead of having that overwritten.
                _phase = Phase::Done;
                MovementCompleted.Raise(*this);
                return;
            }
            // Speed runs from about 0.8 of full at the ends to full in the middle, so a flight
            // takes somewhat longer than LifeTime. The lower limit avoids dividing by zero.
            _t += seconds * (0.8f + 0.2f * Bell(_t)) / std::max(LifeTime(), 1e-3f);
            const glm::vec2 delta = _finish - _start;
            const float dx = delta.x * Clamp01(EaseHelper::EaseFunc(_t, _deltaxEase));
            const float dy = delta.y * Clamp01(EaseHelper::EaseFunc(_t, _deltayEase));
            // A parabola that is 0 at both ends, 0.75 at a quarter and 1 half-way, so the shift
            // bends the path without moving the start or the finish.
            const float s = 4 * _t * (1 - _t);
            Place({_start.x + dx + s * _shift.x, _start.y + dy + s * _shift.y},
                  0.5f + 0.5f * Bell(0.5f * _t + 0.25f));
            return;
        }
    }
}

FlyingCoinPool::FlyingCoinPool(engine::ui::Element* coinTemplate, engine::ui::Element* container, int initial)
    : _template(coinTemplate), _container(container) {
    if (_template) _template->SetActive(false);
    // Coins made ahead are marked as free here, because Make leaves that to its caller.
    for (int i = 0; i < initial && _template && _container; ++i) Make().IsCached = true;
}

// Needs both the template and the container. Coins are held by pointer, so references handed out
// earlier stay valid as the list grows.
FlyingCoinView& FlyingCoinPool::Make() {
    engine::ui::Element& copy = _template->Clone(*_container);
    _coins.push_back(std::make_unique<FlyingCoinView>(&copy));
    _coins.back()->OnPoolInitialize();
    return *_coins.back();
}

FlyingCoinView& FlyingCoinPool::GetFlyingCoin() {
    for (auto& coin : _coins) {
        if (coin->IsCached) {
            coin->IsCached = false;
            coin->OnGetFromPool();
            return *coin;
        }
    }
    // With no free coin the pool grows by one; it never shrinks, so its size follows the most
    // coins in use at once.
    FlyingCoinView& made = Make();
    made.OnGetFromPool();
    return made;
}

// The coin must come from this pool. It is stopped, hidden and moved back to the container before
// it is marked as free.
void FlyingCoinPool::Put(FlyingCoinView& coin) {
    coin.OnPutToPool(_container);
    coin.IsCached = true;
}

std::size_t FlyingCoinPool::Idle() const {
    return static_cast<std::size_t>(
        std::count_if(_coins.begin(), _coins.end(), [](const auto& c) { return c->IsCached; }));
}

}  // namespace vm
