/*
 * Turns the current save trouble into a line on a banner and hides the banner once the trouble
 * ends. Update compares version numbers, so a poll that finds the same version leaves the widgets
 * alone. The line is a localized sentence with the localized cause filled into it.
 */
#include "ui/hud/SaveTroubleViewer.h"

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "ui/localization/LocalizationController.h"

#include <cstring>

namespace vm {
namespace {

std::string Fill(std::string text, const std::string& value) {
    // The search resumes after the inserted value, so a value that itself contains "{0}" is not
    // filled again and the loop ends.
    for (std::size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

}  // namespace

SaveTroubleViewer::SaveTroubleViewer(engine::ui::Element* banner) : _banner(banner) {
    if (engine::ui::Element* line = _banner ? _banner->Find("Text") : nullptr)
        _text = line->GetComponent<engine::ui::Text>();
    if (_banner) _banner->SetActive(false);
}

std::string SaveTroubleViewer::CauseText(const SaveTrouble::State& state) {
    switch (state.cause) {
        case SaveTrouble::Cause::DiskFull:
            return UiText("SaveCauseDiskFull");
        case SaveTrouble::Cause::ReadOnly:
            return UiText("SaveCauseReadOnly");
        case SaveTrouble::Cause::None:
        case SaveTrouble::Cause::Other:
            break;
    }
    // No words of ours for it: the system's own name of the error.
    return Fill(UiText("SaveCauseOther"), state.code != 0 ? std::strerror(state.code) : state.detail);
}

std::string SaveTroubleViewer::Text(std::string_view key, const SaveTrouble::State& state) {
    return Fill(UiText(key), CauseText(state));
}

bool SaveTroubleViewer::Update(const SaveTrouble* trouble) {
    if (_banner == nullptr) return false;
    const std::uint64_t version = trouble ? trouble->Version() : 0;
    // _seen starts at 0 and a null trouble counts as version 0, so without any trouble the banner
    // stays hidden as the constructor left it.
    if (version == _seen) return false;
    _seen = version;
    const SaveTrouble::State now = trouble ? trouble->Now() : SaveTrouble::State{};
    const bool wasShown = _shown;
    _shown = static_cast<bool>(now);
    if (_shown && _text) _text->SetText(Text("SaveNotSaved", now));
    _banner->SetActive(_shown);
    return wasShown && !_shown;
}

}  // namespace vm
