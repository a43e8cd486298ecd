#include "online/JavaAdapterClient.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"

namespace vm {

bool JavaAdapterClient::CheckConnection() const {
    if (IsConnected()) return true;
    ServiceLocatorInstance* services = ServiceLocator::Instance();
    if (auto* dialog = services ? services->DialogMessageHandler() : nullptr)
        dialog->ShowElement("NotConnectedMessage");
    return false;
}

void JavaAdapterClient::SendMessage(std::string_view action) {
    if (!IsConnected()) {
        engine::LogWarning("Client not connected");
        return;
    }
    // The connection itself (sockets, framing, encryption) is not part of this build; a connected
    // client cannot arise, so nothing reaches this point.
    engine::LogWarning("No service connection to carry {}", action);
}

void JavaAdapterClient::SendFindWorldsByName(const std::string& worldName) {
    if (!CheckConnection()) return;
    SendMessage("FindWorldsByName");
    GameAnalyticsController::Instance().SendFindWorldByName();
    (void)worldName;
}

void JavaAdapterClient::SendFindWorldById(std::int32_t worldId) {
    if (!CheckConnection()) return;
    SendMessage("FindWorldById");
    GameAnalyticsController::Instance().SendFindWorldById();
    (void)worldId;
}

void JavaAdapterClient::SendRenamePlayer(const std::string& name) {
    if (!CheckConnection()) return;
    SendMessage("Rename");
    (void)name;
}

void JavaAdapterClient::SendRequestPermission(std::int32_t worldId, bool local, AccessMode accessMode) {
    CheckConnection();  // the request still goes to the send, which drops it unconnected
    engine::LogInfo("Access request for world {} ({}, {})", worldId, local ? "local" : "online",
                    ToString(accessMode));
    SendMessage("RequestPermission");
}

}  // namespace vm
