#include "ui/menu/ComicsController.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/VideoPlayer.h"
#include "engine/ui/Widgets.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"

#include <algorithm>
#include <cstdint>

namespace vm {

namespace {
constexpr float kSkipDelay = 1.0f;  // seconds before the skip button starts to show
constexpr float kFadeStep = 0.05f;  // alpha added each step
constexpr float kFadeInterval = 0.025f;
}  // namespace

ComicsController* ComicsController::Play(engine::ui::Canvas& canvas, const std::string& videoFolder) {
    engine::ui::Element* root = LoadMenuLayout(canvas, "comics.json");
    if (!root) return nullptr;
    root->SetAsLastSibling();
    auto& comics = root->AddComponent<ComicsController>();
    comics.Start(videoFolder, canvas.ScreenSize());
    return &comics;
}

void ComicsController::Start(const std::string& videoFolder, glm::ivec2 screen) {
    engine::ui::Element* surface = GetElement().Find("Surface");
    if (surface) {
        _videoPlayer = &surface->AddComponent<engine::ui::VideoPlayer>();
        _videoPlayer->Load(videoFolder);
        Resize(*surface, screen);
        _videoPlayer->SetEndCallback([this] { OnVideoEnded(); });
    }
    _skipButton = GetElement().Find("SkipButton");
    if (_skipButton) {
        _skipButtonImage = _skipButton->GetComponent<engine::ui::Image>();
        _skipButtonText = _skipButton->GetComponentInChildren<engine::ui::Text>();
        if (auto* skip = _skipButton->GetComponent<engine::ui::Button>())
            _skip = skip->Clicked.Subscribe([this] { OnSkipButton(); });
    }
    ShowButton();
}

void ComicsController::Resize(engine::ui::Element& surface, glm::ivec2 screen) {
    // The surface is drawn at s = 2 x width / height of the screen round its centre. Its own rectangle
    // is the screen shrunk by s, so that, scaled, it covers the screen edge to edge.
    if (screen.x > 0 && screen.y > 0) {
        const float s = 2.0f * static_cast<float>(screen.x) / static_cast<float>(screen.y);
        const glm::vec2 half(0.5f / s);
        surface.SetAnchors(glm::vec2(0.5f) - half, glm::vec2(0.5f) + half);
        surface.SetPivot(glm::vec2(0.5f));
        surface.SetAnchoredPosition(glm::vec2(0));
        surface.SetSizeDelta(glm::vec2(0));
        surface.SetScale(glm::vec2(s));
    }
    _videoPlayer->Resize();
}

void ComicsController::ShowButton() {
    // Invisible at first, the button then fades in a step at a time (Update).
    SetSkipAlpha(0);
    _fadeClock = 0;
    _fading = true;
}

void ComicsController::Update(float seconds) {
    if (_done || !_fading) return;
    _fadeClock += seconds;
    if (_fadeClock < kSkipDelay) return;
    // One step a fade interval after the first second; the button can be pressed while invisible.
    while (_fadeClock >= kSkipDelay + kFadeInterval && _skipAlpha <= 1) {
        _fadeClock -= kFadeInterval;
        SetSkipAlpha(_skipAlpha + kFadeStep);
    }
    if (_skipAlpha > 1) _fading = false;
}

void ComicsController::SetSkipAlpha(float alpha) {
    _skipAlpha = alpha;
    // The picture and its caption keep their own colours; only their alpha changes.
    const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    if (_skipButtonImage) {
        engine::Color32 color = _skipButtonImage->GetColor();
        color.a = a;
        _skipButtonImage->SetColor(color);
    }
    if (_skipButtonText) {
        engine::Color32 color = _skipButtonText->GetColor();
        color.a = a;
        _skipButtonText->SetColor(color);
    }
}

void ComicsController::OnVideoEnded() {
    if (_done) return;
    _done = true;
    ComicsWatched.Raise();
    if (_videoPlayer) _videoPlayer->SetEndCallback(nullptr);
    GetElement().Destroy();
}

void ComicsController::OnSkipButton() {
    if (_done) return;
    _done = true;
    _fading = false;
    if (_videoPlayer) _videoPlayer->SetEndCallback(nullptr);
    ComicsSkiped.Raise();
    GetElement().Destroy();
}

}  // namespace vm
