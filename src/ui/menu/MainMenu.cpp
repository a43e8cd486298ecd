#include "ui/menu/MainMenu.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuLayouts.h"

namespace vm {

namespace {
struct LanguageButton {
    const char* path;
    int code;
};
constexpr LanguageButton kLanguageButtons[] = {
    {"LanguageList/LanguageEnglish", LocalizationController::kEnglish},
    {"LanguageList/LanguagePortuguese", LocalizationController::kPortuguese},
    {"LanguageList/LanguageSpanish", LocalizationController::kSpanish},
    {"LanguageList/LanguageRussian", LocalizationController::kRussian},
    {"LanguageList/LanguageTurkish", LocalizationController::kTurkish},
    {"LanguageList/LanguageChineseSimplified", LocalizationController::kChineseSimplified},
};
}  // namespace

void MainMenu::OnCreate() {
    LoadingScreen::Hide(_canvas);  // back from a world: the cover of the way in is long gone
    _window = LoadMenuLayout(_canvas, "play_window.json");
    if (!_window) return;
    WireButton("SingleplayerContainer/SurvivalSingleplayerButton", [this] { StartSingleplayer(); });
    WireButton("SingleplayerContainer/CreativeSingleplayerButton", [this] { StartSingleplayer(); });
    WireButton("MultiplayerButton", [this] { ShowMessage("NotConnectedMessage"); });
    WireButton("LanguageButton", [this] {
        if (auto* list = _window->Find("LanguageList")) list->SetActive(!list->ActiveSelf());
    });
    for (const LanguageButton& language : kLanguageButtons) {
        const int code = language.code;
        WireButton(language.path, [this, code] {
            if (auto* list = _window->Find("LanguageList")) list->SetActive(false);
            LocalizationController::Instance().ChangeLanguage(code);
        });
    }
    WireButton("Message/MessageClose", [this] {
        if (auto* message = _window->Find("Message")) message->SetActive(false);
    });
    if (engine::Engine* owner = GetStage().GetEngine()) {
        _connections.emplace_back() = owner->GetInput().BackPressed.Subscribe([this] { Back(); });
    }
}

void MainMenu::Back() {
    // One press closes the top-most thing open, and only that.
    for (const char* path : {"Message", "LanguageList"}) {
        if (engine::ui::Element* open = _window ? _window->Find(path) : nullptr; open && open->ActiveSelf()) {
            open->SetActive(false);
            return;
        }
    }
}

void MainMenu::OnDestroy() {
    _connections.clear();
    if (_window) _window->Destroy();
    _window = nullptr;
}

void MainMenu::WireButton(const char* path, std::function<void()> action) {
    engine::ui::Element* element = _window->Find(path);
    auto* button = element ? element->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return;
    _connections.emplace_back() = button->Clicked.Subscribe(std::move(action));
}

void MainMenu::StartSingleplayer() {
    LoadingScreen::Show(_canvas);
    GetStage().LoadScene("world");
}

void MainMenu::ShowMessage(const char* key) {
    engine::ui::Element* message = _window->Find("Message");
    if (!message) return;
    if (auto* text = message->Find("MessageText")) {
        if (auto* label = text->GetComponent<engine::ui::Text>()) {
            label->SetWrap(true);
            label->SetText(LocalizationController::Instance().GetDescription(key));
        }
    }
    message->SetActive(true);
    message->SetAsLastSibling();
}

}  // namespace vm
