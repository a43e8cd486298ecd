#include "ui/menu/NickNameWindow.h"

#include "core/helpers/WorldNames.h"
#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/InputField.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuParts.h"

namespace vm {

NickNameWindow::NickNameWindow(engine::ui::Element* root, JavaAdapterClient& client, JavaPlayerData* identity)
    : BaseWindow(root, root ? root->Find("Frame/Buttons/BackButton") : nullptr),
      _client(client),
      _identity(identity) {
    _connections.push_back(_client.NickNameReceived.Subscribe(
        [this](const NickNameData& data) { OnNickNameReceived(data.Names); }));
    if (!root) return;
    _inputField = FindPart<engine::ui::InputField>(root, "Frame/Name/InputField");
    _randomButton = root->Find("Frame/Name/RandomButton");
    _okButton = root->Find("Frame/Buttons/OkButton");
    Wire(_randomButton, [this] { PickRandomName(); });
    Wire(_okButton, [this] { Confirm(); });
    if (_inputField)
        _connections.push_back(
            _inputField->EndEdit.Subscribe([this](const std::string& text) { OnNickNameEdited(text); }));
}

NickNameWindow::~NickNameWindow() = default;

void NickNameWindow::Show(std::function<void()> action) {
    BaseWindow::Show();
    if (_inputField) _inputField->SetTextWithoutNotify("");
    _client.SendGetNickName();
    _action = std::move(action);
    if (_inputField) _inputField->Focus(true);
}

void NickNameWindow::Confirm() {
    // The name itself went when the field was left; OK only moves on.
    IServiceLocator* services = ServiceLocator::Instance();
    if (ILoadingScreen* loading = services ? services->LoadingScreen() : nullptr)
        loading->Show(1, "", ExitButton::Off, FirstWorldTip::Off);
    if (_action) _action();
}

void NickNameWindow::OnNickNameReceived(const std::vector<std::string>& names) {
    if (names.empty()) return;
    _names = names;
    if (_inputField && _identity) _inputField->SetTextWithoutNotify(_identity->NickName());
}

void NickNameWindow::PickRandomName() {
    if (_names.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, _names.size() - 1);
    const std::string name = _names[pick(_random)];
    if (_inputField) _inputField->SetTextWithoutNotify(name);
    // A name picked for the player is chosen as much as one typed: it is sent at once, for OK does not.
    OnNickNameEdited(name);
}

void NickNameWindow::OnNickNameEdited(const std::string& text) {
    if (world_names::TrimAndCut(text, 1 << 20).empty()) {
        if (_inputField && _identity) _inputField->SetTextWithoutNotify(_identity->NickName());
        return;
    }
    // Without a connection the client says so and sends nothing; the choice still counts as made.
    _client.SendRenamePlayer(world_names::Cut(text, kMaxLength));
    if (_identity) _identity->SetNickNameEntered(true);
}

}  // namespace vm
