/*
 * Carries weather, explosion and nickname messages over the players' network objects. A send
 * function names its handler by text, and the two tables tie those names to the functions: Cmd
 * handlers for the server, Rpc handlers for the clients. Each handler first checks its role:
 * commands need the server, weather calls need the local player, explosion and nickname calls are
 * ignored on the server. These checks decide how a message is sent: weather goes once through
 * every player, an explosion through a single one.
 */
#include "net/multiplayer/WorldEventMessages.h"

#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "environment/weather/WeatherController.h"
#include "gameplay/items/DataMapper.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/rpc/Utf16.h"
#include "simulation/explosions/ExplosionManager.h"

#include <cmath>

namespace vm {

namespace {

using M = WorldEventMessages;

// Null when no service locator exists, so callers test the result before using it.
WeatherController* Weather() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->WeatherController() : nullptr;
}

/// Every networked player of the registry, in its order.
template <class F>
void ForEachPlayer(F&& f) {
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        // The cast gives null for a record without a network object or with one of another class;
        // such records are passed over.
        if (auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer)) f(*player);
    }
}

}  // namespace

std::span<const rpc::NetworkMethodInfo> WorldEventMessages::ServerCommands() {
    // The names must match the text given to SendReliableMessage, so renaming a handler means
    // changing both places. The table is static because the returned span refers to it.
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&M::CmdWeatherStatus>("CmdWeatherStatus", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdChangeNickName>("CmdChangeNickName",
                                                      rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> WorldEventMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&M::RpcEnableWeather>("RpcEnableWeather", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcShowLighting>("RpcShowLighting", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcExplosion>("RpcExplosion", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcChangeNickName>("RpcChangeNickName",
                                                      rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

// --- Weather ------------------------------------------------------------------------------------------

void WorldEventMessages::SendRpcEnableWeather(PlayerNetworkBehaviour& self, bool enable) {
    self.SendReliableMessage("RpcEnableWeather", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(enable)});
}

void WorldEventMessages::SendRpcShowLighting(PlayerNetworkBehaviour& self, std::int32_t type,
                                             const Vector3i& position) {
    self.SendReliableMessage("RpcShowLighting", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(type), rpc::MakeArg(position)});
}

void WorldEventMessages::SendCommandGetWeatherStatus(PlayerNetworkBehaviour& self) {
    self.SendReliableMessage("CmdWeatherStatus", rpc::NetworkTarget::Server, Priority::Low, {});
}

void WorldEventMessages::EnableWeatherForAll(bool enable) {
    // One message per player object: with players A and B two go out, and A's device acts only on
    // the one sent through A, because RpcEnableWeather checks for the local player.
    ForEachPlayer([enable](PlayerNetworkBehaviour& player) { SendRpcEnableWeather(player, enable); });
}

void WorldEventMessages::ShowLightingForAll(std::int32_t type, const Vector3i& position) {
    ForEachPlayer([&](PlayerNetworkBehaviour& player) { SendRpcShowLighting(player, type, position); });
}

void WorldEventMessages::AskWeatherStatus() {
    // Without a local player of this class nothing is asked.
    if (auto* own = dynamic_cast<PlayerNetworkBehaviour*>(NetworkServiceLocator::I().LocalPlayer()))
        SendCommandGetWeatherStatus(*own);
}

void WorldEventMessages::CmdWeatherStatus(PlayerNetworkBehaviour& self) {
    if (!self.IsServer()) return;
    // With no weather controller on the host the asker still gets an answer, namely false.
    const WeatherController* weather = Weather();
    // The answer goes through the asker's own player, so only the asker acts on it.
    SendRpcEnableWeather(self, weather != nullptr && weather->AnswerWeatherStatus());
}

void WorldEventMessages::RpcEnableWeather(PlayerNetworkBehaviour& self, const bool& enable) {
    // Other devices hold a copy of this player too; without the check they would switch their
    // weather on an answer meant for someone else.
    if (!self.IsLocalPlayer()) return;
    if (WeatherController* weather = Weather()) weather->EnableWeather(enable);
}

void WorldEventMessages::RpcShowLighting(PlayerNetworkBehaviour& self, const std::int32_t& type,
                                         const Vector3i& position) {
    if (!self.IsLocalPlayer()) return;
    // The type arrives as a plain number. An empty name marks a value that is no known lightning
    // kind, and it is stopped here before the controller sees it.
    if (ToString(static_cast<LightningType>(type)).empty()) {
        engine::LogWarning("RpcShowLighting: no lightning of type {}", type);
        return;
    }
    if (WeatherController* weather = Weather())
        weather->ShowLighting(static_cast<LightningType>(type), position);
}

// --- Explosions ---------------------------------------------------------------------------------------

void WorldEventMessages::SendCommandPlayExplosion(PlayerNetworkBehaviour& self,
                                                  const ExplosionData& explosion) {
    // The target is the clients: this calls RpcExplosion on them and nothing on the server.
    self.SendReliableMessage("RpcExplosion", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(explosion)});
}

// Uses the first networked player as carrier and then returns. RpcExplosion does not check for the
// local player, so sending through all of three players would play the blast three times on each
// client. With no networked player nothing is sent.
void WorldEventMessages::AnnounceExplosion(const glm::vec3& position, float power) {
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer);
        if (player == nullptr) continue;
        SendCommandPlayExplosion(*player, {DataMapper::Convert(position), power});
        return;
    }
}

void WorldEventMessages::RpcExplosion(PlayerNetworkBehaviour& self, const ExplosionData& explosion) {
    // The player is only the carrier here; who it is has no bearing on the effect.
    if (self.IsServer()) return;
    // The finiteness tests below are needed beside the comparison with zero: a NaN power is not <=
    // 0 and would get through that one alone.
    const glm::vec3 at = DataMapper::Convert(explosion.ExplosionPosition);
    // A blast somewhere unreal or of no size shows nothing.
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) ||
        !std::isfinite(explosion.ExplosionPower) || explosion.ExplosionPower <= 0)
        return;
    IServiceLocator* services = ServiceLocator::Instance();
    if (ExplosionManager* explosions = services ? services->ExplosionManager() : nullptr)
        explosions->PlayExplosionEffect(at, explosion.ExplosionPower);
}

// --- Nicknames ----------------------------------------------------------------------------------------

void WorldEventMessages::SendCommandChangeNickName(PlayerNetworkBehaviour& self,
                                                   const std::string& nickName) {
    self.SendReliableMessage("CmdChangeNickName", rpc::NetworkTarget::Server, Priority::High,
                             {rpc::MakeArg(nickName)});
}

// The host cuts the name, stores it on its own copy of the player and then tells the clients. It
// must store it here, because RpcChangeNickName returns at once on the server.
void WorldEventMessages::CmdChangeNickName(PlayerNetworkBehaviour& self, const std::string& nickName) {
    if (!self.IsServer()) return;
    // Every device draws the name; none is given more than the longest name a player can type.
    const std::string name = utf16::Truncate(nickName, kMaxNickNameUnits);
    self.StoreNickName(name);
    self.SendReliableMessage("RpcChangeNickName", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(name)});
}

void WorldEventMessages::RpcChangeNickName(PlayerNetworkBehaviour& self, const std::string& nickName) {
    // There is no local-player check, as every client needs the name on its copy of this player.
    // That includes the device that asked: sending the command stores nothing there, so its copy
    // changes when this call arrives.
    if (self.IsServer()) return;
    // Cut again so the stored name keeps the limit whatever the message held; a name the host has
    // already shortened stays as it is.
    self.StoreNickName(utf16::Truncate(nickName, kMaxNickNameUnits));
}

}  // namespace vm
