#include "ui/hud/FPSDisplay.h"

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "ui/hud/PlayerHUD.h"

#include <fmt/format.h>
#include <cmath>

namespace vm {

std::string FPSDisplay::Format(float milliseconds, float fps) {
    return fmt::format("{:.1f} ms ({} fps)", milliseconds, std::lround(fps));
}

void FPSDisplay::OnFrame() {
    if (!_started) Begin();
}

void FPSDisplay::Begin() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services || !services->StageEvents() || !services->GameSettings()) return;
    _started = true;
    _settings = services->GameSettings();
    if (_canvas) {
        // A dark strip behind the text, so that it reads over a bright sky as over a night one.
        auto& backing = engine::ui::CreateImage(_canvas->Root(), "FpsCounter", "white");
        backing.SetColor({12, 10, 16, 150});
        backing.SetRaycastTarget(false);
        _label = &backing.GetElement();
        _label->SetAnchors({0, 1}, {0, 1});
        _label->SetPivot({0, 1});
        _label->SetSizeDelta({230, 34});
        // Under the HUD's top row (the balance and the shop), by its left edge.
        _label->SetAnchoredPosition({16, -92});
        auto& text = engine::ui::CreateLabel(*_label, "Text", "", 22);
        text.SetColor({255, 244, 214, 255});
        text.SetRaycastTarget(false);
        text.GetElement().SetAnchors({0, 0}, {1, 1});
        text.GetElement().SetSizeDelta({-16, 0});
        _fpsText = &text;
    }
    Show("");
    if (_gcText) _gcText->SetText("");
    _changed = _settings->OnFPSChange.Subscribe([this](bool on) { OnFPSShowChanged(on); });
    if (!_settings->FPS()) {
        Object().SetActive(false);
        if (_label) _label->SetActive(false);
        return;
    }
    Register();
}

void FPSDisplay::Register() {
    IServiceLocator* services = ServiceLocator::Instance();
    StageEvents* stage = services ? services->StageEvents() : nullptr;
    _update.Disconnect();  // exactly one registration, however often it is switched on
    if (!stage) return;
    _update = stage->OnUpdate([this] { OnUpdated(GetStage().Time().delta); });
}

void FPSDisplay::SetCovered(bool covered) {
    _covered = covered;
    if (_label && _settings && _settings->FPS()) _label->SetActive(!covered);
}

void FPSDisplay::OnFPSShowChanged(bool on) {
    if (on) {
        // A world entered with the counter off has it switched off: it is brought back, unless a window
        // is open over the world (the settings window, where it was switched on).
        const PlayerHUD* hud = GetStage().FindByType<PlayerHUD>();
        _covered = hud != nullptr && hud->IsAnyWindowOpen();
        Object().SetActive(true);
        if (_label) _label->SetActive(!_covered);
        Register();
        return;
    }
    _update.Disconnect();
    Show("");
}

void FPSDisplay::OnUpdated(float seconds) {
    _deltaTime += (seconds - _deltaTime) * 0.1f;
    _msec = _deltaTime * 1000.0f;
    _fps = _deltaTime > 0 ? 1.0f / _deltaTime : 0.0f;
    Show(Format(_msec, _fps));
}

void FPSDisplay::Show(std::string text) {
    _text = std::move(text);
    if (_fpsText) _fpsText->SetText(_text);
}

std::string FPSDisplay::BytesToMB(long bytes) {
    return fmt::format("{:.1f}", static_cast<float>(bytes) / 1024.0f / 1024.0f);
}

void FPSDisplay::OnDestroy() {
    _update.Disconnect();
    _changed.Disconnect();
    if (_label) _label->Destroy();
    _label = nullptr;
    _fpsText = nullptr;
}

}  // namespace vm
