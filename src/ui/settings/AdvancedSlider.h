#pragma once

#include "engine/base/Event.h"

namespace engine::ui {
class Slider;
}

namespace vm {

/// A slider that reports its value once, when the finger lifts, snapped to an odd whole number (the
/// render distance). Lifting at the value last reported reports nothing. The slider belongs to the
/// canvas and must outlive this. Main thread only.
class AdvancedSlider {
  public:
    explicit AdvancedSlider(engine::ui::Slider& slider);
    /// What a lift at `value` would put into a slider running `min`..`max`.
    static float Snap(float value, float min, float max);

    engine::Event<float> OnAdvancedValueChanged;

  private:
    void OnPointerUp();

    engine::ui::Slider& _slider;
    float _value;
    engine::Connection _released;
};

}  // namespace vm
