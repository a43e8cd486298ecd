#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"

#include <array>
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
/// component beside the local player; its widgets go with it. Main thread only.
class StatsViewer final : public engine::Component {
  public:
    static constexpr float LIMIT_VALUE = 4.0f;
    /// The animation's trigger that shakes a hurt bar, and its bool that keeps a low bar pulsing.
    static constexpr const char* DAMAGE_TRIGGER = "Damage";
    static constexpr const char* LIMIT_BOOL = "Limit";
    /// Height of a bar's divider travel, in layout units.
    static constexpr float kDividerTravel = 75.0f;

    StatsViewer(engine::ui::Canvas& canvas, PlayerStats& stats, bool survival);
    StatsViewer(const StatsViewer&) = delete;  // it holds subscriptions to one player's statistics

    engine::ui::Element* Root() const { return _root; }
    /// Opens or closes the bars (the inventory closes them); nothing in creative.
    void SetShown(bool shown);

    /// Whether a bar pulses, and whether its last change shook it; for the bars' animation and tests.
    bool IsLimit(int bar) const { return _bars[bar].limit; }
    int DamageTriggers(int bar) const { return _bars[bar].triggers; }

    enum BarIndex { Health = 0, Hunger = 1, Armor = 2, Oxygen = 3 };

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    struct Bar {
        engine::ui::Element* container = nullptr;
        engine::ui::Image* fill = nullptr;
        engine::ui::Element* divider = nullptr;
        engine::ui::Element* icon = nullptr;
        const char* sprite = "";
        bool limit = false;
        float hurt = -1;   // seconds into the shake, or below 0 while still
        float pulse = 0;   // seconds into the pulse
        int triggers = 0;  // shakes started, for tests
        int current = 0;
        int max = 0;
    };

    void FillBar(Bar& bar, float value);
    void OnHealthChange(int current, int max);
    void OnHungerChange(int current, int max);
    void OnArmorChange(int current, int max);
    void OnOxygenChange(int current, int max);
    void OnExperienceChange(float current, float needed);
    void OnLevelChange(int level);
    void OnRestore();
    void SetLimit(Bar& bar, bool limit) { bar.limit = limit; }
    void FireDamage(Bar& bar);
    /// A changed value shakes the bar; at the limit or below it, the bar pulses instead.
    void ShakeOrPulse(Bar& bar, int current);
    void Animate(Bar& bar, float seconds);

    engine::ui::Canvas& _canvas;
    PlayerStats& _stats;
    bool _survival;
    engine::ui::Element* _root = nullptr;
    engine::ui::Image* _experience = nullptr;
    engine::ui::Element* _level = nullptr;
    std::array<Bar, 4> _bars;
    std::shared_ptr<const engine::AnimatorController> _animation;
    const engine::AnimationClip* _warning = nullptr;
    const engine::AnimationClip* _hurt = nullptr;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
