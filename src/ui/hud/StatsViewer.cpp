/*
 * Keeps the bars of a layout in step with PlayerStats and animates their icons. OnCreate picks two
 * clips out of the animation controller, binds the widgets, subscribes to the change events and
 * then draws the current values itself. The health, hunger and oxygen handlers also compare the
 * new value with the last one, to set a pulse flag or start a shake timer, which OnFrame turns
 * into icon scale and position. Show replays the last values through the same handlers, so their
 * treatment of an unchanged value matters.
 */
#include "ui/hud/StatsViewer.h"

#include "engine/Engine.h"
#include "engine/animation/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "players/model/PlayerStats.h"
#include "ui/menu/MenuLayouts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vm {

namespace {

struct BarLook {
    const char* path;
    const char* sprite;
    engine::Color32 fill;
};
// Health, hunger, armour and air, in the order of StatsViewer::BarIndex.
constexpr BarLook kBars[] = {{"Health", "icon_heart", {214, 69, 65, 255}},
                             {"Hunger", "icon_food", {226, 151, 58, 255}},
                             {"Armor", "icon_armour", {176, 188, 201, 255}},
                             {"Oxygen", "icon_air", {96, 168, 230, 255}}};

// The callers pass the resting scale or offset as the fallback, so an icon stays still when the
// clip or the part's track is missing.
glm::vec3 SampleTrack(const engine::AnimationClip* clip, const char* part, bool scale, float time,
                      glm::vec3 fallback) {
    if (clip == nullptr) return fallback;
    const engine::PartTrack* track = clip->Track(part);
    if (track == nullptr) return fallback;
    return engine::Sample(scale ? track->scale : track->position, time, fallback);
}

/// A bar's fill for a value out of its maximum.
float StatsViewerShare(int current, int max) {
    // Dividing as floats keeps the fraction: 15 of 20 gives 0.75, where integers would give 0. A
    // max of 0 gives an empty bar instead of a division by zero.
    return max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0;
}

}  // namespace

StatsViewer::StatsViewer(engine::ui::Canvas& canvas, PlayerStats& stats, bool survival)
    : BaseWindow(nullptr), _canvas(canvas), _stats(stats), _survival(survival) {}

void StatsViewer::OnCreate() {
    if (engine::Engine* engine = GetStage().GetEngine()) {
        if (auto text = engine->GetResources().ReadText("ui/stat_bar.anim.json")) {
            std::string error;
            _animation = engine::AnimatorController::Parse(*text, error);
            if (!_animation) engine::LogError("StatsViewer: stat_bar.anim.json: {}", error);
        }
    }
    if (_animation) {
        // The warning is the clip of the state the "Limit" bool leads into, the shake the one the
        // "Damage" trigger leads into.
        for (const engine::AnimatorController::Layer& layer : _animation->layers) {
            for (const engine::AnimatorController::Transition& t : layer.transitions) {
                if (t.to < 0 || t.to >= static_cast<int>(layer.states.size())) continue;
                const engine::AnimationClip* clip = layer.states[static_cast<std::size_t>(t.to)].clip;
                if (!clip) continue;
                // Only a condition that wants the bool true counts, so a transition taken when it
                // turns false is not mistaken for the warning. The first matching clip is kept.
                const bool limit = std::find(t.when.begin(), t.when.end(),
                                             std::pair<std::string, bool>(LIMIT_BOOL, true)) != t.when.end();
                if (limit && !_warning) _warning = clip;
                if (t.trigger == DAMAGE_TRIGGER && !_hurt) _hurt = clip;
            }
        }
    }
    _statsGroup = LoadMenuLayout(_canvas, "stats.json");
    if (_statsGroup == nullptr) return;
    if (!_survival) {
        _statsGroup->SetActive(false);
        return;
    }
    _healthContainer = BindBar(Health, _healthbar, _healthDivider);
    _hungerContainer = BindBar(Hunger, _hungerbar, _hungerDivider);
    _armorContainer = BindBar(Armor, _armorBar, _armorDivider);
    _oxygenContainer = BindBar(Oxygen, _oxygenbar, _oxygenDivider);
    if (_healthContainer) _healthAnimator.icon = _healthContainer->Find("Icon");
    if (_hungerContainer) _hungerAnimator.icon = _hungerContainer->Find("Icon");
    if (_oxygenContainer) _oxygenAnimator.icon = _oxygenContainer->Find("Icon");
    _experienceContainer = _statsGroup->Find("Experience");
    if (engine::ui::Element* fill = _experienceContainer ? _experienceContainer->Find("Fill") : nullptr) {
        _experiencebar = fill->GetComponent<engine::ui::Image>();
        if (_experiencebar) {
            _experiencebar->SetType(engine::ui::ImageType::Filled);
            _experiencebar->SetFillMethod(engine::ui::FillMethod::Horizontal);
        }
    }
    _levelText = _statsGroup->Find("Level");

    _connections.push_back(_stats.OnHealthChange.Subscribe([this](int c, int m) { OnHealthChange(c, m); }));
    _connections.push_back(_stats.OnHungerChange.Subscribe([this](int c, int m) { OnHungerChange(c, m); }));
    _connections.push_back(_stats.OnArmorChange.Subscribe([this](int c, int m) { OnArmorChange(c, m); }));
    _connections.push_back(_stats.OnOxygenChange.Subscribe([this](int c, int m) { OnOxygenChange(c, m); }));
    _connections.push_back(
        _stats.OnExperienceChange.Subscribe([this](float c, float n) { OnExperienceChange(c, n); }));
    _connections.push_back(_stats.OnLevelChange.Subscribe([this](int level) { OnLevelChange(level); }));
    _connections.push_back(_stats.OnRestore.Subscribe([this] { OnRestore(); }));
    // Called by hand so the bars show the present values before any event arrives. Hunger goes
    // before health because health at 0 clears the other pulses: with hunger 3 and health 0, the
    // reverse order would leave the hunger icon pulsing.
    OnHungerChange(_stats.Hunger(), PlayerStats::MaxHunger);
    OnHealthChange(_stats.Health(), PlayerStats::MaxHealth);
    OnArmorChange(_stats.Armor(), PlayerStats::MaxArmor);
    OnOxygenChange(_stats.Oxygen(), PlayerStats::MaxOxygen);
    OnExperienceChange(_stats.LevelExperience(), _stats.ExpToLvlUp());
    OnLevelChange(_stats.Level());
}

// A missing container or child leaves the caller's pointers null, and the code that draws through
// them checks for that. The index must be a BarIndex value, as it selects the row of kBars.
engine::ui::Element* StatsViewer::BindBar(int index, engine::ui::Image*& bar, engine::ui::Element*& divider) {
    const BarLook& look = kBars[index];
    engine::ui::Element* container = _statsGroup->Find(look.path);
    if (container == nullptr) return nullptr;
    divider = container->Find("Divider");
    if (engine::ui::Element* fill = container->Find("Fill")) {
        bar = fill->GetComponent<engine::ui::Image>();
        if (bar) {
            bar->SetColor(look.fill);
            bar->SetType(engine::ui::ImageType::Filled);
            bar->SetFillMethod(engine::ui::FillMethod::Vertical);
        }
    }
    if (engine::ui::Element* icon = container->Find("Icon")) {
        if (auto* image = icon->GetComponent<engine::ui::Image>()) image->SetSprite(look.sprite);
    }
    return container;
}

void StatsViewer::OnDestroy() {
    _connections.clear();
    if (_statsGroup) _statsGroup->Destroy();
    _statsGroup = nullptr;
}

void StatsViewer::Show() {
    // The group comes with the component's creation, so the window's own element is none.
    BaseWindow::Show();
    if (_statsGroup) _statsGroup->SetActive(_survival);
    if (!_survival || _statsGroup == nullptr) return;  // the bars are bound once created
    // A Show while an earlier replay is still waiting replaces it, so two never run side by side.
    if (_animCor) StopRoutine(_animCor);
    _animCor = StartRoutine(ReapplyRoutine());
}

void StatsViewer::Hide() {
    BaseWindow::Hide();
    if (_statsGroup) _statsGroup->SetActive(false);
}

engine::Routine StatsViewer::ReapplyRoutine() {
    co_await engine::NextFrame{};
    // The stored values are passed back in, so nothing counts as changed and no shake starts.
    // Health or hunger of 4 or less still reaches ShakeOrPulse, which sets the pulse again; oxygen
    // only refreshes its fill and visibility.
    OnHungerChange(_currentHunger, _maxHunger);
    OnHealthChange(_currentHealth, _maxHealth);
    OnOxygenChange(_currentOxygen, _maxOxygen);
    // Cleared at the end so that a later Show does not try to stop a routine that has finished.
    _animCor = {};
}

const StatsViewer::BarAnimator* StatsViewer::AnimatorOf(int bar) const {
    switch (bar) {
        case Health:
            return &_healthAnimator;
        case Hunger:
            return &_hungerAnimator;
        case Oxygen:
            return &_oxygenAnimator;
        default:
            return nullptr;
    }
}

bool StatsViewer::IsLimit(int bar) const {
    const BarAnimator* animator = AnimatorOf(bar);
    return animator != nullptr && animator->limit;
}

int StatsViewer::DamageTriggers(int bar) const {
    const BarAnimator* animator = AnimatorOf(bar);
    return animator != nullptr ? animator->triggers : 0;
}

void StatsViewer::FillBar(engine::ui::Image* bar, engine::ui::Element* divider, float value) {
    if (bar) bar->SetFillAmount(value);
    if (divider) {
        // The layout's x is kept. The height works out as 27 + 75 * value: 27 when empty, 64.5 at
        // half, 102 when full.
        const glm::vec2 at = divider->AnchoredPosition();
        // The divider rides the top of the fill, which hangs 2 units below the back's top.
        divider->SetAnchoredPosition({at.x, 104.0f - 79.0f + 2.0f + value * kDividerTravel});
    }
}

void StatsViewer::FireDamage(BarAnimator& animator) {
    // Zero is what makes Animate play the shake, since a negative time means still. A shake
    // already running starts over.
    animator.hurt = 0;
    ++animator.triggers;
}

void StatsViewer::ShakeOrPulse(BarAnimator& animator, int current) {
    // The limit itself counts as low: 5 ends the pulse and shakes, 4 starts the pulse without a
    // new shake. A shake already running plays on beside the pulse.
    if (static_cast<float>(current) > LIMIT_VALUE) {
        SetLimit(animator, false);
        FireDamage(animator);
    } else {
        SetLimit(animator, true);
    }
}

void StatsViewer::OnHealthChange(int current, int max) {
    FillBar(_healthbar, _healthDivider, StatsViewerShare(current, max));
    // A low value passes even when unchanged, which lets the replay restore the pulse. Above the
    // limit, a change counts only if the previous value was not the maximum: out of 20, going from
    // 20 to 17 is quiet, while 17 to 15 and 15 to 17 both shake.
    if (static_cast<float>(current) <= LIMIT_VALUE || (current != _currentHealth && _currentHealth != max)) {
        ShakeOrPulse(_healthAnimator, current);
        // ShakeOrPulse has just set the health pulse for this 0, so the clearing has to come after
        // it.
        if (current == 0) {
            SetLimit(_oxygenAnimator, false);
            SetLimit(_hungerAnimator, false);
            SetLimit(_healthAnimator, false);
        }
    }
    _currentHealth = current;
    _maxHealth = max;
}

void StatsViewer::OnHungerChange(int current, int max) {
    FillBar(_hungerbar, _hungerDivider, StatsViewerShare(current, max));
    if (static_cast<float>(current) <= LIMIT_VALUE || (current != _currentHunger && _currentHunger != max)) {
        ShakeOrPulse(_hungerAnimator, current);
    }
    _currentHunger = current;
    _maxHunger = max;
}

void StatsViewer::OnArmorChange(int current, int max) {
    if (_armorContainer) _armorContainer->SetActive(current > 0);
    FillBar(_armorBar, _armorDivider, StatsViewerShare(current, max));
}

void StatsViewer::OnOxygenChange(int current, int max) {
    // Set before the check below, which reads the visibility: a full bar is hidden and starts no
    // animation, nor does a bar inside a closed group.
    if (_oxygenContainer) _oxygenContainer->SetActive(current < max);
    FillBar(_oxygenbar, _oxygenDivider, StatsViewerShare(current, max));
    if (_oxygenContainer && _oxygenContainer->ActiveInHierarchy() && current != _currentOxygen &&
        _currentOxygen != max) {
        ShakeOrPulse(_oxygenAnimator, current);
    }
    _currentOxygen = current;
    _maxOxygen = max;
}

void StatsViewer::OnExperienceChange(float current, float needed) {
    if (_experiencebar) _experiencebar->SetFillAmount(needed > 0 ? current / needed : 0);
}

void StatsViewer::OnLevelChange(int level) {
    if (_levelText == nullptr) return;
    if (auto* text = _levelText->GetComponent<engine::ui::Text>())
        text->SetText(level == 0 ? "" : std::to_string(level));
}

void StatsViewer::OnRestore() {
    FillBar(_healthbar, _healthDivider, 1);
    FillBar(_hungerbar, _hungerDivider, 1);
}

void StatsViewer::OnFrame() {
    // While the group is hidden, the pulse and shake times stand still.
    if (_statsGroup == nullptr || !_statsGroup->ActiveInHierarchy()) return;
    const float seconds = GetStage().Time().delta;
    Animate(_healthAnimator, seconds);
    Animate(_hungerAnimator, seconds);
    Animate(_oxygenAnimator, seconds);
}

void StatsViewer::Animate(BarAnimator& bar, float seconds) {
    if (bar.icon == nullptr) return;
    glm::vec3 scale(1.0f);
    glm::vec3 offset(0.0f);
    if (bar.limit && _warning) {
        // Wrapping the time loops the clip: with a length of 0.5, 0.4 plus 0.2 continues at 0.1.
        bar.pulse = std::fmod(bar.pulse + seconds, _warning->length);
        scale = SampleTrack(_warning, "Icon", true, bar.pulse, scale);
    } else {
        bar.pulse = 0;
    }
    if (bar.hurt >= 0 && _hurt) {
        bar.hurt += seconds;
        offset = SampleTrack(_hurt, "Icon", false, bar.hurt, offset);
        // The frame that reaches the end still draws its sample; from the next one the offset is
        // zero again.
        if (bar.hurt >= _hurt->length) bar.hurt = -1;
    }
    bar.icon->SetScale({scale.x, scale.y});
    // Written on every animated frame, so the icon rests at 0, -4 whatever position the layout
    // gave it. Scale comes from the pulse and offset from the shake, so both can play at once.
    bar.icon->SetAnchoredPosition({offset.x, -4.0f + offset.y});
}

}  // namespace vm
