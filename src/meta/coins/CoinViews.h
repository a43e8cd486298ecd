#pragma once

#include "core/helpers/Conversions.h"
#include "engine/base/Event.h"
#include "engine/render/Color.h"
#include "engine/ui/Component.h"
#include "ui/windows/BaseWindow.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

namespace vm {

class CoinsController;
class MainMenu;
class PlayerHUD;
class RandomManager;

/// Runs a step once a frame while its element is active and its owner lives: the interface's own
/// clock for the coin animations. The owner keeps the token; a copy of the element copies no step.
class FrameTicker final : public engine::ui::Component {
  public:
    using Token = std::shared_ptr<int>;
    FrameTicker() = default;
    FrameTicker(const Token& owner, std::function<void(float)> step)
        : _owner(owner), _step(std::move(step)) {}
    std::unique_ptr<engine::ui::Component> Clone() const override { return std::make_unique<FrameTicker>(); }
    void Update(float seconds) override {
        if (_step && !_owner.expired()) _step(seconds);
    }
    /// A ticker on `element` for as long as `owner` is held.
    static void Attach(engine::ui::Element& element, const Token& owner, std::function<void(float)> step);

  private:
    std::weak_ptr<int> _owner;
    std::function<void(float)> _step;
};

namespace coin_views {
/// The nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);
/// The number a label shows; 0 for text that is no number.
int ParseShown(const std::string& text);
}  // namespace coin_views

/// The short-lived "+N" or "-N" that rises and fades above the coin button after a change of the
/// balance. It destroys its element after `_timeScale` seconds, or when the element is hidden.
class FloatingView final : public BaseWindow {
  public:
    /// A copy of the template under `parent`, already moving.
    static std::unique_ptr<FloatingView> Create(const engine::ui::Element& floatingTemplate,
                                                engine::ui::Element& parent, int value);

    engine::ui::Element* Root() const { return BaseWindow::Root(); }
    bool Finished() const { return _finished; }

    float _timeScale = 3;
    engine::Color32 _positiveColor{120, 220, 110, 255};
    engine::Color32 _negativeColor{236, 92, 80, 255};
    float _deltaX = 0;
    float _deltaY = -56;  // the buttons stand at the top of the screen: the label sinks under them
    EaseType _deltaxEase = EaseType::Linear;
    EaseType _deltayEase = EaseType::Sqrt;
    EaseType _deltaAlphaEase = EaseType::Linear;

  private:
    explicit FloatingView(engine::ui::Element* root);
    void Init(engine::ui::Element& parent, int value);
    void Step(float seconds);
    void Finish();

    engine::ui::Text* _text = nullptr;
    engine::ui::Element* _parent = nullptr;
    float _t = 0;
    bool _finished = false;
    FrameTicker::Token _life = std::make_shared<int>(0);
};

/// The coin balance on a button: it shows the coins service's balance, counts smoothly to every new
/// one over `TIME_SCALE` seconds, floats the difference above itself and opens the coin panel when
/// pressed (what that means is the variant's). The element holds "Amount" (the label) and
/// "FloatingTemplate" (the floating label's template, hidden).
class CoinsButtonViewBase {
  public:
    static constexpr float TIME_SCALE = 4.0f;

    CoinsButtonViewBase(engine::ui::Element* root, CoinsController* coins);
    virtual ~CoinsButtonViewBase();
    CoinsButtonViewBase(const CoinsButtonViewBase&) = delete;
    CoinsButtonViewBase& operator=(const CoinsButtonViewBase&) = delete;

    /// Shows the balance and listens to it and to the button; Disable forgets the running count.
    void Enable();
    void Disable();
    /// The wallet is going: the button lets go of it and shows the last balance from now on.
    void ForgetCoins();

    virtual void OnCoinsCountChanged(int oldValue, int newValue);
    virtual void OnCoinsButtonClicked() {}

    engine::ui::Element* Root() const { return _root; }
    /// The number the label shows now.
    int Shown() const;
    bool Counting() const { return _coinsChanging; }
    /// The middle of the coin picture in screen pixels, where flying coins land.
    glm::vec2 Target() const;

  private:
    void Step(float seconds);
    void Show(int value);

    engine::ui::Element* _root;
    CoinsController* _coins;
    engine::ui::Text* _coinsAmount = nullptr;
    engine::ui::Element* _floatingTemplate = nullptr;
    int _completeValue = 0;
    bool _coinsChanging = false;
    float _t = 0;
    float _lastFrame = 1.0f / 30;
    std::vector<engine::Connection> _connections;
    std::vector<std::unique_ptr<FloatingView>> _floating;
    FrameTicker::Token _life = std::make_shared<int>(0);
};

/// The menu's coin button: without the service it says "not connected"; otherwise it opens the
/// menu's coin panel. Without a menu a click does nothing.
class CoinsButtonViewMainMenu final : public CoinsButtonViewBase {
  public:
    CoinsButtonViewMainMenu(engine::ui::Element* root, CoinsController* coins,
                            std::function<bool()> connected, MainMenu* mainMenu);
    void OnCoinsButtonClicked() override;

  private:
    std::function<bool()> _connected;
    MainMenu* _mainMenu;
};

/// The same on the in-game HUD, opening the HUD's coin panel.
class CoinsButtonViewGameScene final : public CoinsButtonViewBase {
  public:
    CoinsButtonViewGameScene(engine::ui::Element* root, CoinsController* coins,
                             std::function<bool()> connected, PlayerHUD* playerHUD);
    void OnCoinsButtonClicked() override;

  private:
    std::function<bool()> _connected;
    PlayerHUD* _playerHUD;
};

/// One coin picture flying on a bent path from one screen point to another, from a pool. Its flight
/// starts on the frame after Init, after a random delay of up to `_MaxLifeTime` seconds; it lasts
/// about `_baseLifeTime` and raises MovementCompleted at the end, where the coin stays until its
/// owner returns it.
class FlyingCoinView final : public BaseWindow {
  public:
    explicit FlyingCoinView(engine::ui::Element* root);

    /// `start` and `finish` in the parent's units, from its bottom left.
    void Init(engine::ui::Element& parent, glm::vec2 start, glm::vec2 finish, RandomManager* random);
    /// A coin the pool has just made waits hidden.
    void OnPoolInitialize();
    void OnGetFromPool();
    void OnPutToPool(engine::ui::Element* container);
    float LifeTime() const { return _baseLifeTime + _lifeTimeJitter; }
    bool IsCached = false;

    engine::Event<FlyingCoinView&> MovementCompleted;

    float _baseLifeTime = 0.5f;
    float _MaxLifeTime = 2.0f;
    EaseType _deltaxEase = EaseType::Linear;
    EaseType _deltayEase = EaseType::Linear;

  private:
    void Step(float seconds);
    void Place(glm::vec2 at, float scale);

    engine::ui::Element* _parent = nullptr;
    glm::vec2 _start{0}, _finish{0}, _shift{0};
    float _wait = 0;
    float _lifeTimeJitter = 0;
    float _t = 0;
    enum class Phase { Idle, Starting, Waiting, Flying, Done } _phase = Phase::Idle;
    FrameTicker::Token _life = std::make_shared<int>(0);
};

/// The flying coins: made from a template on first use, recycled after.
class FlyingCoinPool {
  public:
    /// `initial` coins are made at once under `container`, hidden.
    FlyingCoinPool(engine::ui::Element* coinTemplate, engine::ui::Element* container, int initial);
    FlyingCoinView& GetFlyingCoin();
    void Put(FlyingCoinView& coin);
    std::size_t Idle() const;
    std::size_t Made() const { return _coins.size(); }

  private:
    FlyingCoinView& Make();

    engine::ui::Element* _template;
    engine::ui::Element* _container;
    std::vector<std::unique_ptr<FlyingCoinView>> _coins;
};

}  // namespace vm
