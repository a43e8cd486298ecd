#pragma once

#include "core/ItemId.h"
#include "engine/base/Event.h"
#include "engine/base/Log.h"
#include "net/multiplayer/ChatTypes.h"
#include "net/rpc/NetObject.h"
#include "net/rpc/OrvikNetworkBehaviour.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vm {

class PlayerNetworkBehaviour;

/// The interface texts a host names by number in its system messages.
enum class NoticeElement : std::int32_t {
    BuildCooldown = 258,
    ServerChat = 259,
    TileEntityDestroyed = 278,
    TileEntityLocked = 279,
};

/// The messages of a networked player that carry words: a player's chat line goes to the host and
/// comes back from it to every device; the host's own notices arrive as system messages (a chat line
/// or a dialog, built on the device from an interface text and an item's name) and as alerts; and
/// the host can forward its log lines. Main thread.
class ChatMessages {
  public:
    /// The longest chat line the host passes on, in UTF-16 code units; a longer one is cut.
    static constexpr std::size_t kMaxLineUnits = 100;

    static std::span<const rpc::NetworkMethodInfo> ServerCommands();
    static std::span<const rpc::NetworkMethodInfo> ClientRpcs();

    /// On a device: the chat panel sends a typed line ("CmdChatMessage").
    static void SendCommandChatMessage(rpc::OrvikNetworkBehaviour& self, const std::string& message);
    /// On the host, through a player: a notice only that player's device shows ("RpcSystemMessage").
    static void SendRpcSystemMessage(rpc::OrvikNetworkBehaviour& self, const rpc::NetObjects& parameters,
                                     ServerMessageType kind);
    /// On the host: the alert line of that player's device shows an interface text ("RpcAlert").
    static void SendRpcAlert(rpc::OrvikNetworkBehaviour& self, std::string_view element);
    /// On the host: the interface text that player's device shows when its connection ends next, in
    /// place of the lost connection's ("RpcLeaveReason"): a host that stops says so.
    static void SendLeaveReason(rpc::OrvikNetworkBehaviour& self, std::string_view element);
    /// On the host: every player's device is told it (the host stops).
    static void SendLeaveReasonToAll(std::string_view element);
    /// On a device: asks for the host's log lines ("CmdEnableLogSend"); the host does nothing with it.
    static void EnableLogSend(rpc::OrvikNetworkBehaviour& self);
    /// On the host: a log line for every device ("RpcServerLog").
    static void SendLog(rpc::OrvikNetworkBehaviour& self, LogKind kind, const std::string& message);

    /// The parameters of a notice naming an interface text with an item: an empty text, the element,
    /// the item's id and its variant.
    static rpc::NetObjects NoticeParameters(NoticeElement element, ItemId id, std::uint8_t decor);
    /// On the host: a chat notice to the device of a player, none when it plays on no device here.
    static void SendNotice(const std::string& playerId, NoticeElement element, ItemId id, std::uint8_t decor);

    /// What a device needs to word a system message.
    struct Wording {
        std::function<std::string(std::string_view key)> text;               // an interface text
        std::function<std::string(ItemId id, std::uint8_t decor)> itemName;  // an item's shown name
        std::function<float(ItemId id, std::uint8_t decor)> cooldown;        // seconds before it builds
    };
    /// The line a system message's parameters make; none (with the error logged) when they cannot be
    /// read, and none for no parameters.
    static std::optional<std::string> SystemMessageText(const rpc::NetObjects& parameters,
                                                        const Wording& wording);

    /// Raised on a device with each log line its host forwards.
    static engine::Event<LogKind, const std::string&>& ServerLogHandler();
    /// The engine's log level as a forwarded line's kind.
    static LogKind KindOf(engine::LogLevel level);

    /// Stands in for the engine's log on a host: every line goes through the first player to every
    /// device. Nothing sends while no player is there.
    class RemoteLogHandler {
      public:
        void LogFormat(engine::LogLevel level, std::string_view line) const;
        void LogException(const std::exception& error) const;
    };

  private:
    static void CmdChatMessage(PlayerNetworkBehaviour& self, const std::string& message);
    static void RpcChatMessage(PlayerNetworkBehaviour& self, const std::string& message);
    static void RpcSystemMessage(PlayerNetworkBehaviour& self, const rpc::NetObjects& parameters,
                                 const std::uint8_t& kind);
    static void RpcAlert(PlayerNetworkBehaviour& self, const std::string& element);
    static void RpcLeaveReason(PlayerNetworkBehaviour& self, const std::string& element);
    static void CmdEnableLogSend(PlayerNetworkBehaviour& self);
    static void RpcServerLog(PlayerNetworkBehaviour& self, const LogKind& kind, const std::string& message);
};

}  // namespace vm
