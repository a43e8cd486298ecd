/*
 * Shows a joined device's network queue counts on a button that grows when tapped. OnCreate builds
 * the button on the canvas and waits for the event that announces the game's services, on which a
 * device not joined to a host destroys the overlay's object. Switch flips one flag; Resize turns
 * it into a size and OnFrame into fresh text, so a collapsed overlay formats nothing. Without a
 * canvas the button and text stay null and are skipped.
 */
#include "ui/hud/NetworkFPSDisplay.h"

#include "core/services/ServiceLocator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Factory.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/rpc/IRpcClient.h"
#include "net/rpc/OrvikNetworkManager.h"

#include <fmt/format.h>

namespace vm {

namespace {
const std::string kCollapsedText = "...";
}  // namespace

// Counts read 0 while there is no manager or client, so the first four lines are there in any
// state, for example "Rpc buffers: 0, 0"; the player lines follow.
std::string NetworkFPSDisplay::GetNetworkState() {
    const rpc::OrvikNetworkManager* manager = rpc::OrvikNetworkManager::I();
    const rpc::IRpcClient* client = manager ? manager->ClientRpc() : nullptr;
    std::string text = fmt::format("NetworkManager: {0}", manager ? manager->TaskCount() : 0);
    text += fmt::format("\nMessages received: {0}", client ? client->ReceivedMessagesCount() : 0);
    text += fmt::format("\nBig messages received: {0}", client ? client->ReceivedBigMessagesCount() : 0);
    text += fmt::format("\nRpc buffers: {0}, {1}", client ? client->ServerResponceBuffLength() : 0,
                        client ? client->SyncVarBuffLength() : 0);
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        // Null for an empty record as well as for another kind of behaviour; neither gets a line.
        const auto* player = dynamic_cast<const PlayerNetworkBehaviour*>(record.NetworkPlayer);
        if (player == nullptr) continue;
        text += fmt::format("\nPlayer #{0}: {1}", player->Connection().UserId, player->TaskCount());
    }
    return text;
}

void NetworkFPSDisplay::SetCovered(bool covered) {
    // An expanded overlay goes on refreshing its text while covered.
    if (_button) _button->SetActive(!covered);
}

void NetworkFPSDisplay::OnCreate() {
    if (_canvas) {
        engine::ui::Button& button =
            engine::ui::CreateButton(_canvas->Root(), "NetworkFPSDisplay", kCollapsedText);
        _button = &button.GetElement();
        // Under the pause button, clear of the move pad and the chat.
        _button->SetAnchors({1, 1}, {1, 1});
        _button->SetPivot({1, 1});
        _button->SetAnchoredPosition({-16, -100});
        _text = _button->GetComponentInChildren<engine::ui::Text>();
        if (_text) {
            _text->SetFontSize(18);
            _text->SetAlign(engine::TextAlign::UpperLeft);
            _text->SetRichText(false);
        }
        _clicked = button.Clicked.Subscribe([this] { Switch(); });
    }
    Resize();
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) return;
    // Only a device joined to a host has network queues to show.
    _injected = services->ServiceLocatorInjectedGame.Subscribe([this] {
        auto& network = NetworkServiceLocator::I();
        if (!network.IsJoinedClient()) GetStage().Destroy(Object());
    });
}

void NetworkFPSDisplay::OnFrame() {
    if (_enabled && _text) _text->SetText(GetNetworkState());
}

void NetworkFPSDisplay::OnDestroy() {
    _clicked.Disconnect();
    _injected.Disconnect();
    // The button hangs from the canvas root, not from this component's object, so it is removed by
    // hand.
    if (_button && _canvas) _button->Destroy();
    _button = nullptr;
    _text = nullptr;
}

void NetworkFPSDisplay::Switch() {
    _enabled = !_enabled;
    Resize();
}

void NetworkFPSDisplay::Resize() {
    if (_button)
        _button->SetSizeDelta(_enabled ? glm::vec2(kExpandedWidth, kExpandedHeight)
                                       : glm::vec2(kCollapsedWidth, kCollapsedHeight));
    // OnFrame leaves a collapsed button alone, so the dots are put back here.
    if (!_enabled && _text) _text->SetText(kCollapsedText);
}

const std::string& NetworkFPSDisplay::ShownText() const {
    // Gives the returned reference a lasting target when there is no text.
    static const std::string none;
    return _text ? _text->GetText() : none;
}

}  // namespace vm
