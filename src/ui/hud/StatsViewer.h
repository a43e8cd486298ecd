#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <vector>

namespace engine {
struct AnimatorController;
struct AnimationClip;
}  // namespace engine

namespace engine::ui {
class Canvas;
class Element;
class Image;
}  // namespace engine::ui

namespace vm {

class PlayerStats;

/// The survival stat bars over the hotbar: health, hunger, armour points and air as vertical fills
/// with a moving divider, the experience bar and the level. It follows the statistics' change
/// events; a low bar (4 or less) pulses and a hurt bar shakes, as `stat_bar.anim.json` draws it.
/// Air shows only under water, armour only when worn. In a creative world it shows nothing. A scene
/// component beside the local player and a window the HUD opens and closes; its widgets go with it.
/// Main thread only.
class StatsViewer final : public engine::Component, public BaseWindow {
  public:
    static constexpr float LIMIT_VALUE = 4.0f;
    /// The animation's trigger that shakes a hurt bar, and its bool that keeps a low bar pulsing.
    static constexpr const char* DAMAGE_TRIGGER = "Damage";
    static constexpr const char* LIMIT_BOOL = "Limit";
    /// Height of a bar's divider travel, in layout units.
    static constexpr float kDividerTravel = 75.0f;

    StatsViewer(engine::ui::Canvas& canvas, PlayerStats& stats, bool survival);
    StatsViewer(const StatsViewer&) = delete;  // it holds subscriptions to one player's statistics

    /// Opens the bars; nothing in creative. Opening applies the last values once more a frame later,
    /// so a low bar's warning stands again.
    void Show() override;
    /// Closes the bars (the inventory and hidden toolbars close them).
    void Hide() override;

    /// Whether a bar pulses, and whether its last change shook it; for the bars' animation and tests.
    /// The armour bar has no animation.
    bool IsLimit(int bar) const;
    int DamageTriggers(int bar) const;

    enum BarIndex { Health = 0, Hunger = 1, Armor = 2, Oxygen = 3 };

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// What a bar's animator keeps: the "Limit" bool that pulses its icon, the shake a "Damage" trigger
    /// starts, and the icon it moves.
    struct BarAnimator {
        engine::ui::Element* icon = nullptr;
        bool limit = false;
        float hurt = -1;   // seconds into the shake, or below 0 while still
        float pulse = 0;   // seconds into the pulse
        int triggers = 0;  // shakes started, for tests
    };

    /// Finds a bar's container, fill and divider in the layout, colours its fill and draws its icon.
    engine::ui::Element* BindBar(int index, engine::ui::Image*& bar, engine::ui::Element*& divider);
    void FillBar(engine::ui::Image* bar, engine::ui::Element* divider, float value);
    /// Hunger, health and oxygen again with the values they show: no shake, only a low bar's pulse.
    engine::Routine ReapplyRoutine();
    void OnHealthChange(int current, int max);
    void OnHungerChange(int current, int max);
    void OnArmorChange(int current, int max);
    void OnOxygenChange(int current, int max);
    void OnExperienceChange(float current, float needed);
    void OnLevelChange(int level);
    void OnRestore();
    void SetLimit(BarAnimator& animator, bool limit) { animator.limit = limit; }
    void FireDamage(BarAnimator& animator);
    /// A changed value shakes the bar; at the limit or below it, the bar pulses instead.
    void ShakeOrPulse(BarAnimator& animator, int current);
    void Animate(BarAnimator& animator, float seconds);
    const BarAnimator* AnimatorOf(int bar) const;

    engine::ui::Canvas& _canvas;
    PlayerStats& _stats;
    bool _survival;
    engine::ui::Element* _statsGroup = nullptr;
    engine::ui::Element* _healthContainer = nullptr;
    engine::ui::Element* _hungerContainer = nullptr;
    engine::ui::Element* _armorContainer = nullptr;
    engine::ui::Element* _oxygenContainer = nullptr;
    engine::ui::Element* _experienceContainer = nullptr;
    BarAnimator _healthAnimator;
    BarAnimator _hungerAnimator;
    BarAnimator _oxygenAnimator;
    engine::ui::Image* _healthbar = nullptr;
    engine::ui::Image* _hungerbar = nullptr;
    engine::ui::Image* _armorBar = nullptr;
    engine::ui::Image* _oxygenbar = nullptr;
    engine::ui::Image* _experiencebar = nullptr;
    engine::ui::Element* _healthDivider = nullptr;
    engine::ui::Element* _hungerDivider = nullptr;
    engine::ui::Element* _armorDivider = nullptr;
    engine::ui::Element* _oxygenDivider = nullptr;
    engine::ui::Element* _levelText = nullptr;
    // The values last shown; they start at 0, so the first showing of a healthy bar shakes it once.
    int _currentHealth = 0;
    int _maxHealth = 0;
    int _currentHunger = 0;
    int _maxHunger = 0;
    int _currentOxygen = 0;
    int _maxOxygen = 0;
    std::shared_ptr<const engine::AnimatorController> _animation;
    const engine::AnimationClip* _warning = nullptr;
    const engine::AnimationClip* _hurt = nullptr;
    std::vector<engine::Connection> _connections;
    engine::RoutineHandle _animCor{};  // the running re-apply after an opening
};

}  // namespace vm
