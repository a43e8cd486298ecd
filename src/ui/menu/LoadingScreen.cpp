#include "ui/menu/LoadingScreen.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Skin.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/world/GameData.h"
#include "services/GameAnalyticsController.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"

#include <algorithm>
#include <filesystem>

namespace vm {

namespace {
constexpr const char* kName = "LoadingScreen";

engine::ui::Element* FindScreen(engine::ui::Canvas& canvas) {
    for (const auto& child : canvas.Root().Children()) {
        if (child->Name() == kName && !child->IsDestroyed() && child->GetComponent<LoadingScreenController>())
            return child.get();
    }
    return nullptr;
}

template <class T>
T* Part(engine::ui::Element& root, const char* path) {
    engine::ui::Element* element = root.Find(path);
    return element ? element->GetComponent<T>() : nullptr;
}
}  // namespace

LoadingScreenController& LoadingScreenController::On(engine::ui::Canvas& canvas) {
    if (engine::ui::Element* screen = FindScreen(canvas))
        return *screen->GetComponent<LoadingScreenController>();
    engine::ui::Element* root = LoadMenuLayout(canvas, "loading_screen.json");
    if (root) {
        // Its backdrop is opaque: the world being built behind it is not drawn, which leaves the
        // processors to building it.
        root->SetHidesScene(true);
    } else {
        // Without its layout the screen still counts steps; it has nothing to draw.
        root = &canvas.Root().CreateChild(kName);
    }
    root->SetActive(false);
    return root->AddComponent<LoadingScreenController>();
}

ILoadingScreen* LoadingScreenController::Current() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->LoadingScreen() : nullptr;
}

ILoadingScreen* CurrentLoadingScreen() {
    return LoadingScreenController::Current();
}

void LoadingScreenController::OnAttach() {
    engine::ui::Element& panel = GetElement();
    _progressbar = Part<engine::ui::Image>(panel, "Progressbar/Fill");
    _text = Part<engine::ui::Text>(panel, "Caption");
    _tipText = Part<engine::ui::Text>(panel, "Tip");
    if (_tipText) _tipText->SetWrap(true);
    _cube = Part<engine::ui::Image>(panel, "Cube");
    _exitButton = panel.Find("ExitButton");
    _animationSprites.clear();
    _animationSprites = panel.GetCanvas().GetSkin().LoadAll(
        (std::filesystem::path(kCubeFolder) / kCubeEdition).generic_string());
    if (auto* exit = _exitButton ? _exitButton->GetComponent<engine::ui::Button>() : nullptr)
        _exitClicked = exit->Clicked.Subscribe([this] { Exit(); });
    ShowCubePicture(0);
}

void LoadingScreenController::Show(int maxProgress, const std::string& text, bool exitButtonEnabled,
                                   bool firstGeneration) {
    if (NetworkServiceLocator::I().IsServer()) return;
    _showed = true;
    _animTask = true;
    _animationFrame = 0;
    _maxProgress = std::max(1, maxProgress);
    _currentProgress = 0;
    SetFill(0);
    if (_exitButton) _exitButton->SetActive(exitButtonEnabled);
    GetElement().SetActive(true);
    GetElement().SetAsLastSibling();
    SetCaption(text);
    if (_tipText) {
        auto& texts = LocalizationController::Instance();
        _tipText->SetText(firstGeneration ? texts.GetDescription(UIElement::LoadingFirstTip)
                                          : texts.GetTip());
    }
    _exitTask = exitButtonEnabled;
    _nextStallCheck = _clock + kStallSeconds;
}

void LoadingScreenController::OnAmountChanged(int count, const std::string& text) {
    if (!text.empty()) SetCaption(text);
    if (!GetElement().ActiveSelf()) return;
    _lastEventTime = _clock;
    _currentProgress += count;
    SetFill(static_cast<float>(_currentProgress) / static_cast<float>(_maxProgress));
    // A retry keeps the screen up through the menu to the new load: the menu's own step on the way may
    // fill a bar that stalled one short, and must not drop the world asked for again.
    if (_currentProgress >= _maxProgress && !_retry) Hide();
}

void LoadingScreenController::KeepWaiting() {
    if (_showed) _lastEventTime = _clock;
}

void LoadingScreenController::OfferExit(const std::string& text) {
    if (!_showed) Show(1, text, ExitButton::Off, FirstWorldTip::Off);
    SetCaption(text);
    if (_exitButton) _exitButton->SetActive(true);
    _exitTask = false;
}

void LoadingScreenController::Hide() {
    // Play begins the moment the screen goes.
    if (_showed) GameAnalyticsController::Instance().SetPureStartGameTime();
    // A world asked for again goes with the screen that stood for it: kept, it would hold up every
    // later job's screen at its last step and bring back a world long left.
    _retry.reset();
    _showed = false;
    _exitTask = false;
    _animTask = false;
    GetElement().SetActive(false);
    SetFill(0);
    ShowCubePicture(0);
}

void LoadingScreenController::Update(float seconds) {
    _clock += seconds;
    if (!_showed) return;
    // Windows laid out while it stands (the world's HUD) stay under it; only the dialog goes over.
    engine::ui::Element& self = GetElement();
    if (engine::ui::Element* parent = self.Parent(); parent && parent->ChildCount() > 0) {
        engine::ui::Element* last = parent->Child(parent->ChildCount() - 1);
        if (last != &self && !(last->Name() == "Dialog" && last->ActiveSelf())) self.SetAsLastSibling();
    }
    if (_animTask && !_animationSprites.empty()) {
        ++_animationFrame;
        ShowCubePicture((_animationFrame / kFramesPerPicture) % int(_animationSprites.size()));
    }
    if (_exitTask && _clock >= _nextStallCheck) CheckStall();
}

void LoadingScreenController::CheckStall() {
    if (_clock - _lastEventTime <= kStallSeconds) {
        _nextStallCheck = _clock + kStallSeconds;
        return;
    }
    _exitTask = false;
    if (!_showed || !_exitButton || !_exitButton->ActiveSelf()) return;
    engine::LogInfo("Retry load world");
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return;
    // The world is asked for again once the menu stands: between the scenes there is no registry to
    // take the answers, and the workers that carry them are stopped.
    _retry = std::make_shared<GameData>(services->GameData());
    engine::Stage& stage = services->GetStage();
    services->UnloadComponentsWithoutSaveByUser(false, [&stage] { stage.LoadScene("menu"); });
}

void LoadingScreenController::OnMenuLoaded() {
    if (!_showed) return;
    std::shared_ptr<GameData> retry = std::move(_retry);
    IServiceLocator* services = ServiceLocator::Instance();
    if (!retry || !services) {
        Hide();
        return;
    }
    // The screen stays up for the new load, as a multiplayer world.
    retry->WorldData.IsMultiplayer = true;
    services->GameData() = *retry;
    NetworkServiceLocator::I().LoadWorld(retry->WorldData);
}

void LoadingScreenController::Exit() {
    _exitTask = false;
    // Out means out, even while a stalled join is on its way to being asked for again.
    _retry.reset();
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) {
        Hide();
        return;
    }
    engine::Stage& stage = services->GetStage();
    // The screen stays up until the menu has loaded, which hides it.
    services->UnloadComponentsWithoutSaveByUser(false, [&stage] { stage.LoadScene("menu"); });
}

void LoadingScreenController::SetCaption(const std::string& text) {
    if (_text) _text->SetText(text);
}

void LoadingScreenController::SetFill(float fill) {
    if (_progressbar) _progressbar->SetFillAmount(fill);
}

void LoadingScreenController::ShowCubePicture(int index) {
    if (_cube && index >= 0 && index < int(_animationSprites.size()))
        _cube->SetSprite(_animationSprites[index]);
}

namespace LoadingScreen {
void Show(engine::ui::Canvas& canvas) {
    LoadingScreenController& screen = LoadingScreenController::On(canvas);
    if (!screen.IsShown()) screen.Show(1, "", ExitButton::Off, FirstWorldTip::Off);
}

void Hide(engine::ui::Canvas& canvas) {
    if (engine::ui::Element* screen = FindScreen(canvas))
        screen->GetComponent<LoadingScreenController>()->Hide();
}

bool IsShown(const engine::ui::Canvas& canvas) {
    engine::ui::Element* screen = FindScreen(const_cast<engine::ui::Canvas&>(canvas));
    return screen && screen->GetComponent<LoadingScreenController>()->IsShown();
}
}  // namespace LoadingScreen

}  // namespace vm
