/*
 * Keeps a world type and a seed chosen through two toggles and a text field. Toggle handlers meet
 * in SetWorldType, which raises the change event, while typed text and the first random draw both
 * end in the same stored seed.
 */
#include "ui/worlds/AdditionalSettingsWindow.h"

#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "ui/menu/MenuParts.h"
#include "ui/worlds/WorldEntry.h"

namespace vm {

// Handlers are connected before the endless toggle is turned on, so that change reaches OnEndless.
AdditionalSettingsWindow::AdditionalSettingsWindow(engine::ui::Element* root) : BaseWindow(root) {
    if (root) {
        _endlessType = FindPart<engine::ui::Toggle>(root, "WorldTypes/EndlessType");
        _flatType = FindPart<engine::ui::Toggle>(root, "WorldTypes/FlatType");
        _seedField = FindPart<engine::ui::InputField>(root, "SeedRow/SeedField");
    }
    if (_endlessType)
        _hooks.push_back(_endlessType->ValueChanged.Subscribe([this](bool on) { OnEndless(on); }));
    if (_flatType) _hooks.push_back(_flatType->ValueChanged.Subscribe([this](bool on) { OnFlat(on); }));
    if (_seedField)
        _hooks.push_back(
            _seedField->EndEdit.Subscribe([this](const std::string& text) { OnSeedEdited(text); }));
    RandomSeed();
    // Endless from the start, told even when the layout had the toggle on already.
    if (_endlessType && !_endlessType->IsOn())
        _endlessType->SetIsOn(true);
    else
        OnEndless(true);
}

std::int32_t AdditionalSettingsWindow::RandomSeed() {
    if (!_seedGenerated) {
        _seed = DrawWorldSeed();
        _seedGenerated = true;
    }
    return _seed;
}

void AdditionalSettingsWindow::SetRandomSeed(std::int32_t seed) {
    _seed = seed;
    _seedGenerated = true;
}

// Typing "AB" gives 65 + 66 = 131, and "BA" gives the same. The cast keeps bytes above 127 from
// counting as negative, and the unsigned sum wraps without undefined behaviour.
void AdditionalSettingsWindow::OnSeedEdited(const std::string& text) {
    std::uint32_t sum = 0;
    for (const char c : text) sum += static_cast<unsigned char>(c);
    SetRandomSeed(static_cast<std::int32_t>(sum));
}

void AdditionalSettingsWindow::OnEndless(bool on) {
    if (on) SetWorldType(WorldType::Endless);
}

void AdditionalSettingsWindow::OnFlat(bool on) {
    if (on) SetWorldType(WorldType::Flat);
}

// The type is stored before the event, so a listener calling GetWorldType sees the new value.
void AdditionalSettingsWindow::SetWorldType(WorldType type) {
    _worldType = type;
    OnWorldTypeChange.Raise(type);
}

}  // namespace vm
