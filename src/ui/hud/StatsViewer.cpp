#include "ui/hud/StatsViewer.h"

#include "engine/Engine.h"
#include "engine/animation/AnimatorController.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "players/PlayerStats.h"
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

glm::vec3 SampleTrack(const engine::AnimationClip* clip, const char* part, bool scale, float time,
                      glm::vec3 fallback) {
    if (clip == nullptr) return fallback;
    const engine::PartTrack* track = clip->Track(part);
    if (track == nullptr) return fallback;
    return engine::Sample(scale ? track->scale : track->position, time, fallback);
}

}  // namespace

StatsViewer::StatsViewer(engine::ui::Canvas& canvas, PlayerStats& stats, bool survival)
    : _canvas(canvas), _stats(stats), _survival(survival) {}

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
                const bool limit = std::find(t.when.begin(), t.when.end(),
                                             std::pair<std::string, bool>(LIMIT_BOOL, true)) != t.when.end();
                if (limit && !_warning) _warning = clip;
                if (t.trigger == DAMAGE_TRIGGER && !_hurt) _hurt = clip;
            }
        }
    }
    _root = LoadMenuLayout(_canvas, "stats.json");
    if (_root == nullptr) return;
    if (!_survival) {
        _root->SetActive(false);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        Bar& bar = _bars[i];
        bar.container = _root->Find(kBars[i].path);
        if (bar.container == nullptr) continue;
        bar.sprite = kBars[i].sprite;
        bar.divider = bar.container->Find("Divider");
        bar.icon = bar.container->Find("Icon");
        if (engine::ui::Element* fill = bar.container->Find("Fill")) {
            bar.fill = fill->GetComponent<engine::ui::Image>();
            if (bar.fill) {
                bar.fill->SetColor(kBars[i].fill);
                bar.fill->SetType(engine::ui::ImageType::Filled);
                bar.fill->SetFillMethod(engine::ui::FillMethod::Vertical);
            }
        }
        if (bar.icon) {
            if (auto* image = bar.icon->GetComponent<engine::ui::Image>()) image->SetSprite(bar.sprite);
        }
    }
    if (engine::ui::Element* fill = _root->Find("Experience/Fill")) {
        _experience = fill->GetComponent<engine::ui::Image>();
        if (_experience) {
            _experience->SetType(engine::ui::ImageType::Filled);
            _experience->SetFillMethod(engine::ui::FillMethod::Horizontal);
        }
    }
    _level = _root->Find("Level");

    _connections.push_back(_stats.OnHealthChange.Subscribe([this](int c, int m) { OnHealthChange(c, m); }));
    _connections.push_back(_stats.OnHungerChange.Subscribe([this](int c, int m) { OnHungerChange(c, m); }));
    _connections.push_back(_stats.OnArmorChange.Subscribe([this](int c, int m) { OnArmorChange(c, m); }));
    _connections.push_back(_stats.OnOxygenChange.Subscribe([this](int c, int m) { OnOxygenChange(c, m); }));
    _connections.push_back(
        _stats.OnExperienceChange.Subscribe([this](float c, float n) { OnExperienceChange(c, n); }));
    _connections.push_back(_stats.OnLevelChange.Subscribe([this](int level) { OnLevelChange(level); }));
    _connections.push_back(_stats.OnRestore.Subscribe([this] { OnRestore(); }));
    OnHungerChange(_stats.Hunger(), PlayerStats::MaxHunger);
    OnHealthChange(_stats.Health(), PlayerStats::MaxHealth);
    OnArmorChange(_stats.Armor(), PlayerStats::MaxArmor);
    OnOxygenChange(_stats.Oxygen(), PlayerStats::MaxOxygen);
    OnExperienceChange(_stats.LevelExperience(), _stats.ExpToLvlUp());
    OnLevelChange(_stats.Level());
}

void StatsViewer::OnDestroy() {
    _connections.clear();
    if (_root) _root->Destroy();
    _root = nullptr;
}

void StatsViewer::SetShown(bool shown) {
    if (_root) _root->SetActive(shown && _survival);
}

void StatsViewer::FillBar(Bar& bar, float value) {
    if (bar.fill) bar.fill->SetFillAmount(value);
    if (bar.divider) {
        const glm::vec2 at = bar.divider->AnchoredPosition();
        // The divider rides the top of the fill, which hangs 2 units below the back's top.
        bar.divider->SetAnchoredPosition({at.x, 104.0f - 79.0f + 2.0f + value * kDividerTravel});
    }
}

void StatsViewer::FireDamage(Bar& bar) {
    bar.hurt = 0;
    ++bar.triggers;
}

void StatsViewer::ShakeOrPulse(Bar& bar, int current) {
    if (static_cast<float>(current) > LIMIT_VALUE) {
        SetLimit(bar, false);
        FireDamage(bar);
    } else {
        SetLimit(bar, true);
    }
}

void StatsViewer::OnHealthChange(int current, int max) {
    Bar& bar = _bars[Health];
    FillBar(bar, max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0);
    // The values shown start at 0, so the first showing of a healthy bar shakes it once.
    if (static_cast<float>(current) <= LIMIT_VALUE || (current != bar.current && bar.current != max)) {
        ShakeOrPulse(bar, current);
        if (current == 0) {
            SetLimit(_bars[Oxygen], false);
            SetLimit(_bars[Hunger], false);
            SetLimit(bar, false);
        }
    }
    bar.current = current;
    bar.max = max;
}

void StatsViewer::OnHungerChange(int current, int max) {
    Bar& bar = _bars[Hunger];
    FillBar(bar, max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0);
    if (static_cast<float>(current) <= LIMIT_VALUE || (current != bar.current && bar.current != max)) {
        ShakeOrPulse(bar, current);
    }
    bar.current = current;
    bar.max = max;
}

void StatsViewer::OnArmorChange(int current, int max) {
    Bar& bar = _bars[Armor];
    if (bar.container) bar.container->SetActive(current > 0);
    FillBar(bar, max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0);
}

void StatsViewer::OnOxygenChange(int current, int max) {
    Bar& bar = _bars[Oxygen];
    if (bar.container) bar.container->SetActive(current < max);
    FillBar(bar, max > 0 ? static_cast<float>(current) / static_cast<float>(max) : 0);
    if (bar.container && bar.container->ActiveInHierarchy() && current != bar.current && bar.current != max) {
        ShakeOrPulse(bar, current);
    }
    bar.current = current;
    bar.max = max;
}

void StatsViewer::OnExperienceChange(float current, float needed) {
    if (_experience) _experience->SetFillAmount(needed > 0 ? current / needed : 0);
}

void StatsViewer::OnLevelChange(int level) {
    if (_level == nullptr) return;
    if (auto* text = _level->GetComponent<engine::ui::Text>())
        text->SetText(level == 0 ? "" : std::to_string(level));
}

void StatsViewer::OnRestore() {
    FillBar(_bars[Health], 1);
    FillBar(_bars[Hunger], 1);
}

void StatsViewer::OnFrame() {
    if (_root == nullptr || !_root->ActiveInHierarchy()) return;
    const float seconds = GetStage().Time().delta;
    for (Bar& bar : _bars) Animate(bar, seconds);
}

void StatsViewer::Animate(Bar& bar, float seconds) {
    if (bar.icon == nullptr) return;
    glm::vec3 scale(1.0f);
    glm::vec3 offset(0.0f);
    if (bar.limit && _warning) {
        bar.pulse = std::fmod(bar.pulse + seconds, _warning->length);
        scale = SampleTrack(_warning, "Icon", true, bar.pulse, scale);
    } else {
        bar.pulse = 0;
    }
    if (bar.hurt >= 0 && _hurt) {
        bar.hurt += seconds;
        offset = SampleTrack(_hurt, "Icon", false, bar.hurt, offset);
        if (bar.hurt >= _hurt->length) bar.hurt = -1;
    }
    bar.icon->SetScale({scale.x, scale.y});
    bar.icon->SetAnchoredPosition({offset.x, -4.0f + offset.y});
}

}  // namespace vm
