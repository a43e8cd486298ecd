/*
 * Listens for the finger lifting off a slider, snaps the slider's value and reports it if it
 * changed.
 */
#include "ui/settings/AdvancedSlider.h"

#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace vm {

AdvancedSlider::AdvancedSlider(engine::ui::Slider& slider) : _slider(slider), _value(slider.Value()) {
    _released = slider.PointerReleased.Subscribe([this](float) { OnPointerUp(); });
}

float AdvancedSlider::Snap(float value, float min, float max) {
    float whole = std::trunc(value);
    // An even number moves up by one: 6.8 becomes 6, then 7. The clamp comes last so the step
    // cannot pass max.
    if (static_cast<long>(whole) % 2 == 0) whole += 1;
    return std::clamp(whole, min, max);
}

void AdvancedSlider::OnPointerUp() {
    if (_slider.Value() == _value) return;
    _slider.SetValue(Snap(_slider.Value(), _slider.Min(), _slider.Max()));
    _value = _slider.Value();
    OnAdvancedValueChanged.Raise(_value);
}

}  // namespace vm
