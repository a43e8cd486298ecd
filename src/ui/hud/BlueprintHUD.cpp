/*
 * Turns the blueprint camera's state changes into visible panels and the panels' button taps into
 * calls on that camera. The constructor looks up parts by path and wires buttons to member
 * functions; a part that isn't found stays null, and the code below skips it. Once Bind has run,
 * OnStateChanged picks one Enable method per mode, each starting from ResetCamHud, and
 * DisableCamHud undoes the changes made to the player's HUD. Taps on Do, InstantPlace and Esc are
 * checked or reported here before they reach the camera. Names pass through Trim and
 * IsCorrectBlueprintName, which decode UTF-8 with the helpers at the top.
 */
#include "ui/hud/BlueprintHUD.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"

#include <cstdint>

namespace vm {

namespace {

// Takes null, so callers needn't check parts that weren't found, and calls SetActive only when the
// state really changes.
void SetShown(engine::ui::Element* element, bool shown) {
    if (element && element->ActiveSelf() != shown) element->SetActive(shown);
}

// Reads the element's own flag, so null counts as hidden. Code that needs to know whether a nested
// part is on screen must ask about its panel too, as Do does.
bool Shown(const engine::ui::Element* element) {
    return element && element->ActiveSelf();
}

// Does nothing when the locator or the dialog handler isn't there.
void ShowDialog(std::string_view key) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (DialogMessageHandler* dialogs = services ? services->DialogMessageHandler() : nullptr)
        dialogs->ShowElement(key);
}

/// The next code point of UTF-8 text, or none for a broken sequence.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& out) {
    // char may be signed, so bytes are widened through unsigned char; otherwise the comparisons
    // with 0x80 and above would fail for non-ASCII text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    // The lead byte's high bits tell how many continuation bytes follow, and the mask keeps its
    // payload bits. For C3 A9, 0xC3 & 0x1F gives 3 with one byte to follow; then (3 << 6) | 0x29
    // gives 0xE9, "é".
    if (lead < 0x80) {
        out = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        out = lead & 0x1F, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        out = lead & 0x0F, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        out = lead & 0x07, extra = 3;
    } else {
        // A continuation byte or an invalid lead can't start a character.
        return false;
    }
    // The last byte needed sits at at + extra, so a sequence cut off by the end of the text is
    // refused before anything past it is read.
    if (at + extra >= text.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return false;
        out = (out << 6) | (byte(at + i) & 0x3F);
    }
    // The position moves only on success, past the lead and its continuation bytes; the caller's
    // loop relies on this to advance.
    at += 1 + extra;
    return true;
}

/// Letters and digits beyond ASCII, by the blocks of the scripts players write names in.
bool IsLetterOrDigit(char32_t c) {
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    // Below 0xC0 only the two ordinal signs and the micro sign count as letters beyond ASCII.
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
    // Both signs lie inside the first range of the table, so they have to be refused before it is
    // searched.
    if (c == 0xD7 || c == 0xF7) return false;  // the multiplication and division signs
    struct Range {
        char32_t from, to;
    };
    static constexpr Range kRanges[] = {
        {0x00C0, 0x024F},  // Latin
        {0x0370, 0x03FF},  // Greek
        {0x0400, 0x052F},  // Cyrillic
        {0x0531, 0x0587},  // Armenian
        {0x05D0, 0x05EA},  // Hebrew
        {0x0620, 0x064A},  // Arabic letters
        {0x0660, 0x0669},  // Arabic digits
        {0x0900, 0x0963},  // Devanagari
        {0x0E01, 0x0E30},  // Thai
        {0x1E00, 0x1FFF},  // Latin and Greek extended
        {0x3041, 0x3096},  // Hiragana
        {0x30A1, 0x30FA},  // Katakana
        {0x3400, 0x4DBF},  // CJK extension A
        {0x4E00, 0x9FFF},  // CJK
        {0xAC00, 0xD7A3},  // Hangul
        {0xFF10, 0xFF19},  // full-width digits
        {0xFF21, 0xFF3A},  // full-width letters
        {0xFF41, 0xFF5A},
    };
    // Both ends of a range are included.
    for (const Range& r : kRanges) {
        if (c >= r.from && c <= r.to) return true;
    }
    return false;
}

// Copies where the element sits, not how large it is; the target keeps its own size.
void CopyRectTransformAnchoring(const engine::ui::Element* from, engine::ui::Element* to) {
    if (!from || !to) return;
    to->SetAnchors(from->AnchorMin(), from->AnchorMax());
    to->SetPivot(from->Pivot());
    to->SetAnchoredPosition(from->AnchoredPosition());
}

// Knows ASCII blanks only. Trim can therefore test single bytes of UTF-8 text, since the bytes of
// a longer sequence are all 0x80 or above and never match.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

BlueprintHUD::BlueprintHUD(engine::ui::Element* root, PlayerHUD& hud) : _root(root), _hud(hud) {
    _cameraHudMove = Part("Move");
    _cameraHudMoveSides = Part("Move/Sides");
    _cameraHudFly = Part("Fly");
    _cameraHudPlace = Part("PlacePanel");
    _cameraHudMake = Part("MakePanel");
    _cameraHudSnapshot = Part("SnapshotPanel");
    _cameraHudSnapshot_title = Part("SnapshotPanel/Title");
    _cameraHudSnapshot_setName = Part("SnapshotPanel/SetName");
    if (auto* field = Part("SnapshotPanel/SetName/NameField"))
        _cameraHudSnapshot_text = field->GetComponent<engine::ui::InputField>();
    if (auto* error = Part("SnapshotPanel/SetName/Error"))
        _cameraHudSnapshot_errortext = error->GetComponent<engine::ui::Text>();
    if (auto* picture = Part("SnapshotPanel/Frame/Picture"))
        _cameraHudSnapshotRenderTarget = picture->GetComponent<engine::ui::RawImage>();
    _instantPlaceButton = Part("PlacePanel/Buttons/InstantButton");
    if (auto* price = Part("PlacePanel/Buttons/InstantButton/Price"))
        _instantPlaceCoinsCount = price->GetComponent<engine::ui::Text>();

    Wire("MakePanel/Sizes/Height/HeightPlus", &BlueprintHUD::SizeUp);
    Wire("MakePanel/Sizes/Height/HeightMinus", &BlueprintHUD::SizeDown);
    Wire("MakePanel/Sizes/Width/WidthPlus", &BlueprintHUD::SizeRight);
    Wire("MakePanel/Sizes/Width/WidthMinus", &BlueprintHUD::SizeLeft);
    Wire("MakePanel/Sizes/Depth/DepthPlus", &BlueprintHUD::SizeForward);
    Wire("MakePanel/Sizes/Depth/DepthMinus", &BlueprintHUD::SizeBackward);
    Wire("Fly/BlueprintUpButton", &BlueprintHUD::MoveUp);
    Wire("Fly/BlueprintDownButton", &BlueprintHUD::MoveDown);
    // The make and place panels have buttons of the same names, so both sets go to the same three
    // handlers; Do and Esc work out the current step themselves.
    for (const char* panel : {"MakePanel", "PlacePanel"}) {
        const std::string buttons = std::string(panel) + "/Buttons/";
        Wire(buttons + "RotateButton", &BlueprintHUD::Rotate);
        Wire(buttons + "DoButton", &BlueprintHUD::Do);
        Wire(buttons + "CancelButton", &BlueprintHUD::Esc);
    }
    Wire("PlacePanel/Buttons/InstantButton", &BlueprintHUD::InstantPlace);
    Wire("SnapshotPanel/Title/DoButton", &BlueprintHUD::Do);
    Wire("SnapshotPanel/SetName/DoButton", &BlueprintHUD::Do);
    Wire("SnapshotPanel/CancelButton", &BlueprintHUD::Esc);
    // Has to follow the lookups above, as it works on the stored parts. The aim mark is left alone
    // here because no camera is on yet.
    HidePanels();
    // A shown error follows the language like the rest of the panel.
    _connections.push_back(LocalizationController::Instance().LanguageChanged.Subscribe([this] {
        // The key is empty until the first error. It outlives the hiding of the line, so a hidden
        // line is translated as well.
        if (_cameraHudSnapshot_errortext && !_errorKey.empty())
            _cameraHudSnapshot_errortext->SetText(
                LocalizationController::Instance().GetDescription(_errorKey));
    }));
}

BlueprintHUD::~BlueprintHUD() = default;

engine::ui::Element* BlueprintHUD::Part(const char* path) const {
    return _root ? _root->Find(path) : nullptr;
}

// The action is a member function pointer called on this HUD. A path with no element, or an
// element without a Button, is passed over silently.
void BlueprintHUD::Wire(const std::string& path, void (BlueprintHUD::*action)()) {
    engine::ui::Element* element = Part(path.c_str());
    auto* button = element ? element->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return;
    _connections.push_back(button->Clicked.Subscribe([this, action] { (this->*action)(); }));
}

void BlueprintHUD::SetFreeCoins(engine::ui::Element* freeCoins) {
    _freeCoins = freeCoins;
    // Taken here too, so that DisableCamHud has a state to go by before place mode has ever been
    // entered.
    _freeCoinsEnabled = Shown(_freeCoins);
}

void BlueprintHUD::Bind(BlueprintCamera* camera) {
    _camera = camera;
    // With no camera the button handlers do nothing, since each checks the pointer first.
    if (!camera) return;
    _connections.push_back(camera->StateChanged.Subscribe(
        [this](BlueprintCamera::CameraMode mode, bool on) { OnStateChanged(mode, on); }));
}

void BlueprintHUD::OnStateChanged(BlueprintCamera::CameraMode mode, bool on) {
    // Switching off leads to the same clean-up whatever the mode was.
    if (!on) {
        DisableCamHud();
        return;
    }
    switch (mode) {
        case BlueprintCamera::CameraMode::Make:
            EnableCamHudMake();
            _hud.DisableMoveButtons();
            break;
        case BlueprintCamera::CameraMode::Place:
            EnableCamHudPlace();
            _hud.DisableMoveButtons();
            break;
        case BlueprintCamera::CameraMode::Snapshot:
            EnableCamHudSnapshot();
            break;
        case BlueprintCamera::CameraMode::SetName:
            EnableCamHudSetName();
            break;
    }
}

bool BlueprintHUD::IsOpen() const {
    // The stick and the raise and lower buttons don't count. Naming does, because its controls are
    // inside the snapshot panel.
    return Shown(_cameraHudPlace) || Shown(_cameraHudMake) || Shown(_cameraHudSnapshot);
}

void BlueprintHUD::Close() {
    // Goes through Esc, so closing from outside is reported as a cancel just like the button.
    if (IsOpen()) Esc();
}

void BlueprintHUD::Hide() {
    // Hides the root alone: the camera stays on and the panels keep their own flags, so IsOpen
    // gives the same answer and Show brings back the same panel.
    SetShown(_root, false);
}

void BlueprintHUD::Show() {
    SetShown(_root, true);
}

// The common start of each mode and of switching off, so no panel of the previous mode remains. It
// leaves the aim mark off, which DisableCamHud has to put right afterwards.
void BlueprintHUD::ResetCamHud() {
    // The stick and the raise and lower buttons sit where the player's own pads are, for either hand.
    CopyRectTransformAnchoring(_hud.MovementButtons(), _cameraHudMove);
    CopyRectTransformAnchoring(_hud.JumpButtons(), _cameraHudFly);
    // The view is the camera's, not the body's: no aim mark over it.
    _hud.EnableAim(false);
    HidePanels();
}

void BlueprintHUD::HidePanels() {
    SetShown(_cameraHudFly, false);
    SetShown(_cameraHudMove, false);
    // Shown rather than hidden, because snapshot mode is the one that takes the sides away; the
    // next mode gets the full stick back.
    SetShown(_cameraHudMoveSides, true);
    SetShown(_cameraHudPlace, false);
    SetShown(_cameraHudMake, false);
    SetShown(_cameraHudSnapshot, false);
}

void BlueprintHUD::EnableCamHudMake() {
    ResetCamHud();
    GameAnalyticsController::Instance().SendBlueprintEnterCreateMode();
    _hud.HideToolbars(true);
    SetShown(_cameraHudMove, true);
    SetShown(_cameraHudMake, true);
    SetShown(_cameraHudFly, true);
}

void BlueprintHUD::EnableCamHudPlace() {
    ResetCamHud();
    GameAnalyticsController::Instance().SendBlueprintEnterPlaceMode();
    _hud.HideToolbars(true);
    SetShown(_cameraHudMove, true);
    SetShown(_cameraHudPlace, true);
    // Must be read before the next line hides the control, or the state to give back would be
    // lost.
    _freeCoinsEnabled = Shown(_freeCoins);
    SetShown(_freeCoins, false);
    if (_instantPlaceCoinsCount && _camera && _camera->PlacedBlueprint()) {
        const bool creative = _hud.IsCreative();
        _instantPlaceCoinsCount->SetText(
            std::to_string(Blueprint::CalculateInstantPlacePrice(*_camera->PlacedBlueprint(), creative)));
    }
}

void BlueprintHUD::EnableCamHudSnapshot() {
    ResetCamHud();
    GameAnalyticsController::Instance().SendBlueprintOpenSnapshot();
    _hud.HideToolbars(true);
    SetShown(_cameraHudMove, true);
    // Snapshot mode keeps the stick but drops its side part.
    SetShown(_cameraHudMoveSides, false);
    SetShown(_cameraHudSnapshot, true);
    SetShown(_cameraHudSnapshot_title, true);
    SetShown(_cameraHudSnapshot_setName, false);
    if (_cameraHudSnapshotRenderTarget && _camera)
        _cameraHudSnapshotRenderTarget->SetTexture(_camera->RenderTarget());
}

// The stick stays hidden after the reset, leaving only the snapshot frame with the name controls.
// Each entry starts with an empty field and no error line.
void BlueprintHUD::EnableCamHudSetName() {
    ResetCamHud();
    GameAnalyticsController::Instance().SendBlueprintOpenSetName();
    SetShown(_cameraHudSnapshot_title, false);
    SetShown(_cameraHudSnapshot_setName, true);
    if (_cameraHudSnapshot_errortext) SetShown(&_cameraHudSnapshot_errortext->GetElement(), false);
    // Cleared without notifying, so listeners don't take the reset for typing.
    if (_cameraHudSnapshot_text) _cameraHudSnapshot_text->SetTextWithoutNotify("");
    SetShown(_cameraHudSnapshot, true);
    if (_cameraHudSnapshotRenderTarget && _camera)
        _cameraHudSnapshotRenderTarget->SetTexture(_camera->RenderTarget());
}

void BlueprintHUD::DisableCamHud() {
    ResetCamHud();
    // Lets go of the camera's render target, which the snapshot and naming steps set again on
    // entry.
    if (_cameraHudSnapshotRenderTarget) _cameraHudSnapshotRenderTarget->SetTexture(nullptr);
    if (_freeCoinsEnabled) SetShown(_freeCoins, true);
    _hud.EnableMoveButtons();
    _hud.HideToolbars(false);
    // Has to come after ResetCamHud, which switches the aim mark off.
    _hud.EnableAim(true);
}

void BlueprintHUD::SizeUp() {
    if (_camera) _camera->Marker().SizeY(1, _camera->Surroundings());
}
void BlueprintHUD::SizeDown() {
    if (_camera) _camera->Marker().SizeY(-1, _camera->Surroundings());
}
// The flag picks the axis: true for the width buttons, false for the depth ones. The sign grows or
// shrinks by one step, and the surroundings go along with each change of the marker.
void BlueprintHUD::SizeRight() {
    if (_camera) _camera->Marker().SizeXZ(1, true, _camera->Surroundings());
}
void BlueprintHUD::SizeLeft() {
    if (_camera) _camera->Marker().SizeXZ(-1, true, _camera->Surroundings());
}
void BlueprintHUD::SizeForward() {
    if (_camera) _camera->Marker().SizeXZ(1, false, _camera->Surroundings());
}
void BlueprintHUD::SizeBackward() {
    if (_camera) _camera->Marker().SizeXZ(-1, false, _camera->Surroundings());
}
void BlueprintHUD::MoveUp() {
    if (_camera) _camera->VerticalMove(1);
}
void BlueprintHUD::MoveDown() {
    if (_camera) _camera->VerticalMove(-1);
}
void BlueprintHUD::Rotate() {
    if (_camera) _camera->Marker().Rotate(_camera->Surroundings());
}

void BlueprintHUD::ShowError(std::string_view key) {
    if (!_cameraHudSnapshot_errortext) return;
    // Remembered so that a language change can translate the line again.
    _errorKey = key;
    _cameraHudSnapshot_errortext->SetText(LocalizationController::Instance().GetDescription(key));
    SetShown(&_cameraHudSnapshot_errortext->GetElement(), true);
}

void BlueprintHUD::Do() {
    if (!_camera) return;
    // Both flags are needed: HidePanels hides the snapshot panel but leaves the name part's own
    // flag on, so that flag alone could still be set in a later make or place mode.
    if (!(Shown(_cameraHudSnapshot) && Shown(_cameraHudSnapshot_setName))) {
        _camera->Do();
        return;
    }
    // The trimmed name is the one checked, compared with existing blueprints and saved, so "
    // Tower 1 " becomes "Tower 1" and collides with a blueprint of that name.
    const std::string name =
        Trim(_cameraHudSnapshot_text ? _cameraHudSnapshot_text->GetText() : std::string());
    if (!IsCorrectBlueprintName(name)) {
        GameAnalyticsController::Instance().SendBlueprintEnterIncorrectName();
        ShowError("BlueprintsSetBlueprintNameError");
        return;
    }
    if (Blueprint::Exists(_camera->Folder(), name)) {
        ShowError("BlueprintsNameCollision");
        return;
    }
    if (_cameraHudSnapshot_errortext) SetShown(&_cameraHudSnapshot_errortext->GetElement(), false);
    _camera->FinishMake(name);
}

void BlueprintHUD::InstantPlace() {
    // Needs a marker at a valid spot and a chosen blueprint, which the price below dereferences.
    if (!_camera || !_camera->Marker().Valid() || !_camera->PlacedBlueprint()) return;
    if (!NetworkServiceLocator::I().JavaAdapterClient().IsConnected()) {
        ShowDialog("NotConnectedMessage");
        return;
    }
    if (!NetworkServiceLocator::I().JavaAdapterClient().IsAuthorized()) {
        ShowDialog("UnauthorizedException");
        return;
    }
    // Worked out afresh from the same inputs as the button's label, so it doesn't depend on the
    // text shown.
    const int price = Blueprint::CalculateInstantPlacePrice(*_camera->PlacedBlueprint(), _hud.IsCreative());
    IServiceLocator* services = ServiceLocator::Instance();
    CoinsController* coins = services ? services->CoinsController() : nullptr;
    if (coins == nullptr) return;
    if (coins->CanBuyProduct(price))
        _camera->InstantPlace();
    else
        coins->ShowCoinPurchasePanel();
}

// The report must go out before the camera is disabled: the state change that follows hides the
// panels, and these checks read them to tell which step was cancelled. The name part's flag
// separates naming from framing, as both use the snapshot panel.
void BlueprintHUD::Esc() {
    GameAnalyticsController& analytics = GameAnalyticsController::Instance();
    if (Shown(_cameraHudPlace))
        analytics.SendBlueprintCancelPlaceMode();
    else if (Shown(_cameraHudMake))
        analytics.SendBlueprintCancelCreateMode();
    else if (Shown(_cameraHudSnapshot) && !Shown(_cameraHudSnapshot_setName))
        analytics.SendBlueprintCancelSnapshot();
    else if (Shown(_cameraHudSnapshot))
        analytics.SendBlueprintCancelSetName();
    if (_camera) _camera->Disable();
}

std::string BlueprintHUD::Trim(std::string_view text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && IsSpace(text[from])) ++from;
    while (to > from && IsSpace(text[to - 1])) --to;
    // For text of blanks only, the first loop brings from up to to, and the result is empty.
    return std::string(text.substr(from, to - from));
}

// "Tower-1" passes; "a/b" fails at the slash, and so does text with a broken UTF-8 sequence.
// Blanks at the ends are ignored here, so a caller that stores the name must trim it itself, as Do
// does.
bool BlueprintHUD::IsCorrectBlueprintName(std::string_view raw) {
    const std::string text = Trim(raw);
    if (text.empty()) return false;
    // No step in the loop header: NextCodePoint moves the position by one whole character.
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        if (!NextCodePoint(text, at, c)) return false;
        if (c == U'-' || c == U'.' || c == U' ' || c == U'_') continue;
        if (!IsLetterOrDigit(c)) return false;
    }
    return true;
}

}  // namespace vm
