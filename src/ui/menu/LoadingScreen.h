#pragma once

#include "core/services/LoadingScreen.h"
#include "engine/ui/Component.h"
#include "engine/ui/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Canvas;
class Image;
class Text;
}  // namespace engine::ui

namespace vm {

struct GameData;

/// The full-screen cover shown while a world is made, loaded, joined or saved: caption, progress
/// bar, a turning cube and a tip in the player's language. It lives on the canvas rather than in a
/// scene, so it stands across the change from the menu to the world and back; one per canvas, made
/// by `On`. A stall of more than 15 s with the exit button shown (no step and no sign of the job
/// moving) sends the player back to the menu and asks for the same world again. Main thread only.
class LoadingScreenController final : public engine::ui::Cloneable<LoadingScreenController>,
                                      public ILoadingScreen {
  public:
    /// The canvas's loading screen, made (hidden) on first use.
    static LoadingScreenController& On(engine::ui::Canvas& canvas);
    /// The screen of the current registry, or none (tools, a test without an interface).
    static ILoadingScreen* Current();

    using ILoadingScreen::Show;
    void Show(int maxProgress, const std::string& text, bool exitButtonEnabled,
              bool firstGeneration) override;
    void Hide() override;
    void OnAmountChanged(int count, const std::string& text) override;
    void KeepWaiting() override;
    bool IsShown() const override { return _showed; }
    void OfferExit(const std::string& text) override;

    int MaxProgress() const { return _maxProgress; }
    int CurrentProgress() const { return _currentProgress; }

    /// The menu scene stands: a world whose load stalled is asked for again, else the screen goes.
    void OnMenuLoaded();

    void OnAttach() override;
    void Update(float seconds) override;

  private:
    // The cube's pictures: every sprite of this folder of the interface sheet, in name order.
    static constexpr const char* kCubeFolder = "LoadingCube";
    static constexpr const char* kCubeEdition = "Oskelmark";
    static constexpr int kFramesPerPicture = 2;
    static constexpr float kStallSeconds = 15;

    void Exit();
    void CheckStall();
    void SetCaption(const std::string& text);
    void SetFill(float fill);
    void ShowCubePicture(int index);

    // The screen's views, found once in its layout; any may be missing (a screen with no layout).
    engine::ui::Image* _progressbar = nullptr;  // its fill, 0 to 1, is the progress
    engine::ui::Text* _text = nullptr;
    engine::ui::Text* _tipText = nullptr;
    engine::ui::Image* _cube = nullptr;
    engine::ui::Element* _exitButton = nullptr;
    /// The pictures of the turning cube, in the order they are shown.
    std::vector<std::string> _animationSprites;

    int _maxProgress = 1;
    int _currentProgress = 0;
    bool _showed = false;
    bool _animTask = false;    // the cube turns, a picture every two frames
    bool _exitTask = false;    // the stall watch runs
    float _clock = 0;          // seconds the screen has stood, for the stall watch
    float _lastEventTime = 0;  // when the last step or sign of the job moving came
    float _nextStallCheck = 0;
    int _animationFrame = 0;
    engine::ui::WidgetConnection _exitClicked;
    std::shared_ptr<GameData> _retry;  // the game to ask for again once the menu stands
};

/// The plain road in and out, for callers that only cover and uncover the screen.
namespace LoadingScreen {
/// Shows one step with no caption of its own, as the menu's windows do before they enter a world.
void Show(engine::ui::Canvas& canvas);
void Hide(engine::ui::Canvas& canvas);
bool IsShown(const engine::ui::Canvas& canvas);
}  // namespace LoadingScreen

}  // namespace vm
