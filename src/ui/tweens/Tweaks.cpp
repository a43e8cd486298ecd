/*
 * Keeps progress runs in a list on BaseTweak: the scale and alpha helpers turn a start and an end
 * value into a function of t, Start applies it at 0 and stores it, and Update advances the stored
 * runs and reports those that finish. ScaleTweak and AlphaTweak hold only a target and its values
 * and hand them to those helpers. TweakController plays its group through ProcessTweak and listens
 * for the first TweakCompleted among them.
 */
#include "ui/tweens/Tweaks.h"

#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vm {

void BaseTweak::Start(float duration, std::function<void(float)> apply) {
    // Called before the push, because the function is then moved into the run and can no longer be
    // relied on here.
    apply(0);
    _runs.push_back({duration, 0, std::move(apply)});
}

void BaseTweak::TweakScale(engine::ui::Element* target, float duration, glm::vec3 start, glm::vec3 final) {
    if (!target) return;
    // The direction is fixed when the run starts; changing Inverse later does not turn a run
    // already under way.
    if (Inverse) std::swap(start, final);
    Start(duration, [target, start, final](float t) {
        const glm::vec3 scale = start + (final - start) * t;
        target->SetScale({scale.x, scale.y});
    });
}

void BaseTweak::TweakAlpha(engine::ui::Image* target, float duration, float startAlpha, float finalAlpha) {
    if (!target) return;
    const float from = Inverse ? finalAlpha : startAlpha;
    const float to = Inverse ? startAlpha : finalAlpha;
    const engine::Color32 colour = target->GetColor();  // its red, green and blue stay these
    Start(duration, [target, colour, from, to](float t) {
        engine::Color32 now = colour;
        const float alpha = std::clamp(from + (to - from) * t, 0.0f, 1.0f);
        // The clamp above keeps the product within a byte; an alpha of 0.5 gives 127.5, which
        // rounds to 128.
        now.a = static_cast<std::uint8_t>(std::lround(alpha * 255));
        target->SetColor(now);
    });
}

// With a duration of 0.5 and frames of 0.2 seconds, t goes to 0.4 and 0.8, and at 1.2 the run is
// erased unapplied.
void BaseTweak::Update(float seconds) {
    int completed = 0;
    for (auto it = _runs.begin(); it != _runs.end();) {
        // A duration of zero or less ends the run at its first update instead of being divided by.
        it->t = it->duration > 0 ? it->t + seconds / it->duration : 1;
        if (it->t < 1) {
            it->apply(it->t);
            ++it;
        } else {
            it = _runs.erase(it);
            ++completed;
        }
    }
    // Raised after the walk, once for each finished run: a listener may start a new run, and
    // growing the list inside the loop would invalidate the iterator.
    for (int i = 0; i < completed; ++i) TweakCompleted.Raise();
}

void BaseTweak::OnActiveChanged(bool active) {
    if (!active) _runs.clear();
}

ScaleTweak::ScaleTweak(engine::ui::Element* target, glm::vec3 startScale, glm::vec3 targetScale,
                       float duration)
    : _target(target), _startScale(startScale), _targetScale(targetScale), _duration(duration) {}

std::unique_ptr<engine::ui::Component> ScaleTweak::Clone() const {
    auto copy = std::make_unique<ScaleTweak>(_target, _startScale, _targetScale, _duration);
    copy->Inverse = Inverse;
    return copy;
}

void ScaleTweak::ProcessTweak(bool inverse) {
    Inverse = inverse;
    Scale();
}

void ScaleTweak::Scale() {
    TweakScale(_target, _duration, _startScale, _targetScale);
}

AlphaTweak::AlphaTweak(engine::ui::Image* target, float startAlpha, float targetAlpha, float duration)
    : _target(target), _startAlpha(startAlpha), _targetAlpha(targetAlpha), _duration(duration) {}

std::unique_ptr<engine::ui::Component> AlphaTweak::Clone() const {
    auto copy = std::make_unique<AlphaTweak>(_target, _startAlpha, _targetAlpha, _duration);
    copy->Inverse = Inverse;
    return copy;
}

void AlphaTweak::ProcessTweak(bool inverse) {
    Inverse = inverse;
    Alpha();
}

void AlphaTweak::Alpha() {
    TweakAlpha(_target, _duration, _startAlpha, _targetAlpha);
}

TweakController::TweakController(std::vector<BaseTweak*> group) : _tweakGroup(std::move(group)) {
    for (BaseTweak* tweak : _tweakGroup) {
        if (!tweak) continue;
        _bound.push_back(tweak->TweakCompleted.Subscribe([this] {
            if (_bound.empty()) return;
            // One report in the controller's life: every binding goes at the first completion.
            for (engine::Connection& c : _bound) c.Disconnect();
            // Emptied before the raise, so a completion set off by a listener finds no bindings
            // and is not reported again.
            _bound.clear();
            TweakCompleted.Raise();
        }));
    }
}

// The copy subscribes afresh to the same tweens, so it can still report once even if this
// controller already has.
std::unique_ptr<engine::ui::Component> TweakController::Clone() const {
    return std::make_unique<TweakController>(_tweakGroup);
}

void TweakController::Tweak(bool inverse) {
    for (BaseTweak* tweak : _tweakGroup)
        if (tweak) tweak->ProcessTweak(inverse);
}

}  // namespace vm
