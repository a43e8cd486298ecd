/*
 * Ties the network stack's callbacks to the process-wide network locator: the client connect,
 * client disconnect and behaviour removal overrides run the base manager's handling first and then
 * raise the matching event there. A join is judged by evidence the net root selects: a ticket on
 * an online server, otherwise the key bound to the id in the running world's records.
 * OrvikRoot::Create puts the manager and the root component on one scene object kept across
 * scenes. That root polls the locator's services every frame and disconnects them when it is
 * destroyed.
 */
#include "net/multiplayer/VMarkNetworkManager.h"

#include "core/log/Diagnostics.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/ItemNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/multiplayer/ServerNetworkBehaviour.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "net/rpc/JoinProof.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"

namespace vm {

// An empty result raises no objection to the join; otherwise the text is the refusal reason. The
// ticket is read only on the online branch and the key only on the other one.
std::string_view VMarkNetworkManager::IdentityRefusal(std::string_view userId, std::string_view key,
                                                      std::string_view ticket) const {
    const NetRoot* root = NetworkServiceLocator::I().NetRoot();
    if (root == nullptr) return {};
    // On a server of the online service the service vouches for the players it lets in, each with a
    // ticket for this server; their keys bind nothing there.
    if (root->IsOrlo())
        return rpc::join_proof::TicketHolds(root->JoinKey(), userId, ticket) ? std::string_view()
                                                                             : rpc::JoinRefusals::NoProof;
    IServiceLocator* services = ServiceLocator::Instance();
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    if (saves == nullptr) return {};  // checked again when the player asks for its record
    // The lookup gives an optional. An id with no bound key passes with whatever key it brings,
    // since there is nothing to compare; an id bound to one key and presented with another is
    // refused.
    const auto bound = PlayerSerializer::IdentityKey(saves->Game(), std::string(userId));
    return !bound || *bound == key ? std::string_view() : rpc::JoinRefusals::Impersonation;
}

void VMarkNetworkManager::OnClientJoinRefused(std::string_view reason) {
    NetworkServiceLocator::I().RaiseJoinRefused(reason);
}

rpc::OrvikNetworkBehaviour* VMarkNetworkManager::AddPlayer(engine::SceneObject& object) {
    return &object.AddComponent<PlayerType>();
}

rpc::OrvikNetworkBehaviour* VMarkNetworkManager::AddServerBehaviour(engine::SceneObject& object) {
    return &object.AddComponent<ServerNetworkBehaviour>();
}

std::span<const rpc::SpawnableType> VMarkNetworkManager::GameSpawnableTypes() {
    // Static because the returned span only points at this table and must stay valid after the
    // call. Each entry pairs a type name with a function that adds that component to the object it
    // is given.
    static const rpc::SpawnableType kTypes[] = {
        {TickNetworkBehaviour::kTypeName,
         [](engine::SceneObject& object) -> rpc::OrvikNetworkSpawnableObject& {
             return object.AddComponent<TickNetworkBehaviour>();
         }},
        {ItemNetworkBehaviour::kTypeName,
         [](engine::SceneObject& object) -> rpc::OrvikNetworkSpawnableObject& {
             return object.AddComponent<ItemNetworkBehaviour>();
         }},
        {EntityNetworkBehaviour::kTypeName,
         [](engine::SceneObject& object) -> rpc::OrvikNetworkSpawnableObject& {
             return object.AddComponent<EntityNetworkBehaviour>();
         }},
    };
    return kTypes;
}

void VMarkNetworkManager::OnServerOrvikClientConnected(const rpc::OrvikConnection& connection) {
    // The base goes first, so listeners of the event find its handling of the connection finished.
    OrvikNetworkManager::OnServerOrvikClientConnected(connection);
    NetworkServiceLocator::I().RaiseClientConnectedOnServer(connection.UserId);
}

void VMarkNetworkManager::OnServerOrvikClientDisconnected(const rpc::OrvikConnection& connection) {
    OrvikNetworkManager::OnServerOrvikClientDisconnected(connection);
    NetworkServiceLocator::I().RaiseClientDisconnecterOnServer(connection.UserId);
}

void VMarkNetworkManager::OnRemoveNetworkBehaviour(rpc::OrvikNetworkBehaviour& behaviour) {
    // The behaviour is handed on after the base call, so it must still be alive when that call
    // returns.
    OrvikNetworkManager::OnRemoveNetworkBehaviour(behaviour);
    NetworkServiceLocator::I().RaiseOnRemoveNetworkBehaviour(behaviour);
}

void VMarkNetworkManager::OnClientOrvikClientConnected(const rpc::OrvikConnection& connection) {
    OrvikNetworkManager::OnClientOrvikClientConnected(connection);
    NetworkServiceLocator::I().RaiseClientConnectedOnClient(connection.UserId);
}

void VMarkNetworkManager::OnClientOrvikClientDisconnected(const rpc::OrvikConnection& connection) {
    OrvikNetworkManager::OnClientOrvikClientDisconnected(connection);
    NetworkServiceLocator::I().RaiseClientDisconnectedOnClient(connection.UserId);
}

OrvikRoot& OrvikRoot::Create(engine::Stage& stage) {
    engine::SceneObject& object = stage.CreateObject("OrvikRoot");
    stage.KeepAcrossScenes(object);
    object.AddComponent<VMarkNetworkManager>();
    return object.AddComponent<OrvikRoot>();
}

bool OrvikRoot::RootLocator(NetRootSettings settings) {
    try {
        // Exceptions derived from std::exception become the false result below; one of another
        // type would pass through to the caller.
        NetworkServiceLocator::I().SetNetRoot(std::move(settings));
        return true;
    } catch (const std::exception& error) {
        const std::string stack = Diagnostics::CurrentStack();
        engine::LogError("{}: {}", Diagnostics::ShortTypeName(error), error.what());
        engine::LogError("{}", stack);
        engine::LogError("{}\n{}", Diagnostics::Trace(std::current_exception()), stack);
        return false;
    }
}

void OrvikRoot::OnFrame() {
    NetworkServiceLocator::I().PollServices();
}

void OrvikRoot::OnDestroy() {
    // Cleared only while it still points here, so that destroying an older root cannot wipe the
    // pointer to a newer one.
    if (_instance == this) _instance = nullptr;
    NetworkServiceLocator::I().Disconnect();
}

}  // namespace vm
