/*
 * Sets up a process that plays only as a client. The root is kept first, and its role then decides
 * whether the online service's client or a local-network host's is prepared. Signing in depends on
 * the stored identity, and a ready host leads to the world scene. The connection notices throw
 * instead of being passed on.
 */
#include "net/multiplayer/NetworkServiceLocatorTest.h"

#include "core/services/ServiceLocator.h"
#include "engine/scene/Stage.h"
#include "online/JavaAdapterClient.h"
#include "online/JavaPlayerData.h"

#include <stdexcept>

namespace vm {
namespace {

[[noreturn]] void NotImplemented(const char* what) {
    throw std::logic_error(std::string(what) + " is not implemented in the client-only locator");
}

}  // namespace

void NetworkServiceLocatorTest::SetNetRoot(NetRootSettings settings) {
    // Comes first because the role below is read from the stored root; a second call throws here,
    // before any client is connected again.
    KeepRoot(std::move(settings));
    if (NetRoot()->IsOrlo()) {
        ConnectBridgeAsGiven();
        return;
    }
    PrepareLanClient();
}

void NetworkServiceLocatorTest::Authorize() {
    vm::IJavaPlayerData* identity = JavaPlayerData();
    // An identity that was not loaded counts as an unregistered one.
    if (!identity || !identity->PlayerRegistered()) {
        JavaAdapterClient().SendRegistrationRequest();
        return;
    }
    JavaAdapterClient().SendAuthorizationRequest();
    JavaAdapterClient().SendRequestForCoinsData();
}

void NetworkServiceLocatorTest::OnServerInitialized() {
    auto* services = ServiceLocator::Instance();
    // Asks the facade directly, since this class's own IsMultiplayer() answers false even in a
    // multiplayer game.
    if (services && Transport() && Transport()->IsMultiplayer()) services->GetStage().LoadScene("world");
}

void NetworkServiceLocatorTest::RaiseClientConnectedOnServer(const std::string&) {
    NotImplemented("RaiseClientConnectedOnServer");
}

void NetworkServiceLocatorTest::RaiseClientDisconnecterOnServer(const std::string&) {
    NotImplemented("RaiseClientDisconnecterOnServer");
}

void NetworkServiceLocatorTest::RaiseOnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour&) {
    NotImplemented("RaiseOnRemoveNetworkBehaviour");
}

void NetworkServiceLocatorTest::RaiseClientConnectedOnClient(const std::string&) {
    NotImplemented("RaiseClientConnectedOnClient");
}

void NetworkServiceLocatorTest::RaiseClientDisconnectedOnClient(const std::string&) {
    NotImplemented("RaiseClientDisconnectedOnClient");
}

}  // namespace vm
