#pragma once

#include "core/math/Vector3i.h"
#include "core/records/NetRecords.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vm {

class PlayerNetworkBehaviour;

/// The messages of a networked player that show the host's world to everyone: its weather and
/// lightning, its explosions, and the players' nicknames. The host runs the weather and the blasts
/// and tells the devices; a device asks for the weather once its world stands, and a player renames
/// itself through the host, which passes the name on. Main thread.
class WorldEventMessages {
  public:
    /// The longest nickname the host passes on, in UTF-16 code units; a longer one is cut.
    static constexpr std::size_t kMaxNickNameUnits = 100;

    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    // Through one player. Each call reaches every device; only the player's own device acts on the
    // weather calls.
    /// On the host ("RpcEnableWeather").
    static void SendRpcEnableWeather(PlayerNetworkBehaviour& self, bool enable);
    /// On the host ("RpcShowLighting").
    static void SendRpcShowLighting(PlayerNetworkBehaviour& self, std::int32_t type,
                                    const Vector3i& position);
    /// On a device: asks whether weather is on ("CmdWeatherStatus").
    static void SendCommandGetWeatherStatus(PlayerNetworkBehaviour& self);
    /// On the host, whatever the name says: every device plays the blast ("RpcExplosion").
    static void SendCommandPlayExplosion(PlayerNetworkBehaviour& self, const ExplosionData& explosion);
    /// On a device: the player took a new nickname ("CmdChangeNickName").
    static void SendCommandChangeNickName(PlayerNetworkBehaviour& self, const std::string& nickName);

    // The host's announcements to every player, as its weather and blasts happen.
    /// Weather started (true) or ended (false): one call through each player, so each device hears it once.
    static void EnableWeatherForAll(bool enable);
    /// A strike at a cell, through each player.
    static void ShowLightingForAll(std::int32_t type, const Vector3i& position);
    /// A blast, through the first player; nothing while nobody plays.
    static void AnnounceExplosion(const glm::vec3& position, float power);
    /// On a device: the own player asks the host for the weather; nothing before it exists.
    static void AskWeatherStatus();

  private:
    static void RpcEnableWeather(PlayerNetworkBehaviour& self, const bool& enable);
    static void RpcShowLighting(PlayerNetworkBehaviour& self, const std::int32_t& type,
                                const Vector3i& position);
    static void CmdWeatherStatus(PlayerNetworkBehaviour& self);
    static void RpcExplosion(PlayerNetworkBehaviour& self, const ExplosionData& explosion);
    static void CmdChangeNickName(PlayerNetworkBehaviour& self, const std::string& nickName);
    static void RpcChangeNickName(PlayerNetworkBehaviour& self, const std::string& nickName);
};

}  // namespace vm
