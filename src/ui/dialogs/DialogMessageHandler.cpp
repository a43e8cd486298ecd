#include "ui/dialogs/DialogMessageHandler.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/tweens/Tweaks.h"

namespace vm {

AdvancedDialogWindow::AdvancedDialogWindow(engine::ui::Element* root) : BaseWindow(root) {
    if (!root) return;
    _left.element = root->Find("Buttons/LeftButton");
    _middle.element = root->Find("Buttons/MiddleButton");
    _right.element = root->Find("Buttons/RightButton");
}

void AdvancedDialogWindow::Init(const std::string& message, const std::string& leftText, Action left,
                                const std::string& middleText, Action middle, const std::string& rightText,
                                Action right) {
    if (engine::ui::Element* label = Root() ? Root()->Find("Message") : nullptr) {
        if (auto* text = label->GetComponent<engine::ui::Text>()) {
            text->SetWrap(true);
            text->SetText(message);
        }
    }
    Bind(_left, leftText, std::move(left));
    Bind(_middle, middleText, std::move(middle));
    Bind(_right, rightText, std::move(right));
}

void AdvancedDialogWindow::Bind(ButtonSlot& slot, const std::string& text, Action action) {
    Unbind(slot);
    if (!slot.element || !action) return;
    slot.element->SetActive(true);
    if (auto* caption = slot.element->GetComponentInChildren<engine::ui::Text>()) caption->SetText(text);
    if (auto* button = slot.element->GetComponent<engine::ui::Button>()) {
        slot.clicked = button->Clicked.Subscribe([this, action = std::move(action)] {
            action();
            OnClick.Raise(*this);
        });
    }
}

void AdvancedDialogWindow::Unbind(ButtonSlot& slot) {
    slot.clicked.Disconnect();
    if (slot.element) slot.element->SetActive(false);
}

void AdvancedDialogWindow::Hide() {
    Unbind(_middle);
    Unbind(_left);
    Unbind(_right);
    BaseWindow::Hide();
}

DialogMessageHandler::DialogMessageHandler(engine::ui::Canvas& canvas) {
    _root = LoadMenuLayout(canvas, "dialog.json");
    if (!_root) return;
    _root->SetActive(false);
    _panelButton = _root->Find("PanelButton");
    // The backdrop fades in as a dialog comes up over the screen. A tween stops one frame short of
    // its end value, so the backdrop takes its own shade at the end.
    if (auto* backdrop = _panelButton ? _panelButton->GetComponent<engine::ui::Image>() : nullptr) {
        const engine::Color32 shade = backdrop->GetColor();
        _fade = &_panelButton->AddComponent<AlphaTweak>(backdrop, 0.0f, shade.a / 255.0f, 0.2f);
        _faded = _fade->TweakCompleted.Subscribe([backdrop, shade] { backdrop->SetColor(shade); });
    }
    // The message panel grows into place as the backdrop fades in; the two start together.
    if (engine::ui::Element* panel = _root->Find("AdvancedDialogWindow")) {
        _pop = &panel->AddComponent<ScaleTweak>(panel, glm::vec3(0.9f, 0.9f, 1), glm::vec3(1), 0.2f);
        _popped = _pop->TweakCompleted.Subscribe([panel] { panel->SetScale({1, 1}); });
    }
    std::vector<BaseTweak*> group;
    if (_fade) group.push_back(_fade);
    if (_pop) group.push_back(_pop);
    _comingUp = &_root->AddComponent<TweakController>(std::move(group));
    _window = std::make_unique<AdvancedDialogWindow>(_root->Find("AdvancedDialogWindow"));
    _window->Hide();
    // A button has run its action by now; an action that opened a new dialog keeps it open, since the
    // old message is closed before the action runs (see Show).
    _clicked = _window->OnClick.Subscribe([this](AdvancedDialogWindow&) {
        if (!_reopened) Close();
        _reopened = false;
    });
}

DialogMessageHandler::~DialogMessageHandler() {
    _clicked.Disconnect();
    _faded.Disconnect();
    _popped.Disconnect();
    _window.reset();
    if (_root) _root->Destroy();
}

void DialogMessageHandler::ShowElement(std::string_view key) {
    Show(LocalizationController::Instance().GetDescription(key));
}

void DialogMessageHandler::Show(const std::string& message) {
    Show(message, LocalizationController::Instance().GetDescription("Close"), [] {});
}

void DialogMessageHandler::Show(const std::string& message, const std::string& middleText, Action middle) {
    Show(message, {}, nullptr, middleText, std::move(middle), {}, nullptr);
}

void DialogMessageHandler::Show(const std::string& message, const std::string& leftText, Action left,
                                const std::string& rightText, Action right) {
    Show(message, leftText, std::move(left), {}, nullptr, rightText, std::move(right));
}

void DialogMessageHandler::Show(const std::string& message, const std::string& leftText, Action left,
                                const std::string& middleText, Action middle, const std::string& rightText,
                                Action right) {
    if (!_window) return;
    if (_dispatching) _reopened = true;
    _backAction = nullptr;
    StateChangedEvent.Raise(true);
    // Each action runs with the dialog already closed for it, so a button whose action opens a new
    // dialog shows that one rather than having it closed at once.
    auto wrap = [this](Action action) -> Action {
        if (!action) return nullptr;
        return [this, action = std::move(action)] {
            _dispatching = true;
            action();
            _dispatching = false;
        };
    };
    _window->Init(message, leftText, wrap(std::move(left)), middleText, wrap(std::move(middle)), rightText,
                  wrap(std::move(right)));
    const bool comingUp = !_root->ActiveSelf();
    _root->SetActive(true);
    _root->SetAsLastSibling();
    _window->Show();
    if (comingUp && _comingUp) _comingUp->Tweak(false);
    if (_panelButton) _panelButton->SetActive(true);
}

void DialogMessageHandler::Close() {
    if (!_window) return;
    if (_panelButton) _panelButton->SetActive(false);
    _window->Hide();
    if (_root) _root->SetActive(false);
    StateChangedEvent.Raise(false);
}

void DialogMessageHandler::Back() {
    Action back = std::move(_backAction);
    _backAction = nullptr;
    if (back) {
        _dispatching = true;
        back();
        _dispatching = false;
        if (_reopened) {
            _reopened = false;
            return;
        }
    }
    Close();
}

bool DialogMessageHandler::IsOpen() const {
    return _window && _window->IsOpen();
}

}  // namespace vm
