/*
 * Moves words between a host and its players' devices: chat, notices, alerts, leave reasons and
 * log lines. Each sender passes a method name that the two tables bind to a private handler on the
 * receiving side, so name and argument types must match there. A chat line goes up and comes back
 * through the speaker's own behaviour, which is how a device knows who spoke. Notices, alerts and
 * leave reasons act only where that behaviour is the local player, so sending through a player
 * addresses that player. Alerts and leave reasons travel as text names that the device looks up
 * itself.
 */
#include "net/multiplayer/ChatMessages.h"

#include "core/services/ServiceLocator.h"
#include "gameplay/building/BuildProtector.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/PlayerNetworkBehaviour.h"
#include "net/rpc/OrvikNetworkManager.h"
#include "net/rpc/RpcServer.h"
#include "net/rpc/Utf16.h"
#include "players/PlayerClient.h"
#include "players/PlayerServer.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/ChatController.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"

#include <cmath>
#include <stdexcept>

namespace vm {

namespace {

using M = ChatMessages;

constexpr std::string_view kParseError = "Cant parse params in system message";

/// The interface of this device's own player; none on a host, before the player stands, or alone.
PlayerHUD* LocalHud() {
    // Only this device's own player has an interface.
    auto* player =
        dynamic_cast<IPlayerClient*>(NetworkServiceLocator::I().PlayerManager().GetPlayer("").get());
    return player && ServiceLocator::Instance() ? player->PlayerHud() : nullptr;
}

// Null as soon as the player, its interface or the chat panel is missing; the handlers then drop
// the line without an error.
ChatController* LocalChat() {
    PlayerHUD* hud = LocalHud();
    return hud ? hud->GetChatController() : nullptr;
}

/// The interface texts that travel by number.
std::optional<std::string_view> ElementKey(std::int32_t id) {
    // The number comes from the network and may match no enumerator. The enum has a fixed
    // underlying type, so the cast is still well defined, and an unlisted number falls through to
    // the empty result.
    switch (static_cast<NoticeElement>(id)) {
        case NoticeElement::BuildCooldown:
            return "BuildCooldown";
        case NoticeElement::ServerChat:
            return "ServerChat";
        case NoticeElement::TileEntityDestroyed:
            return "TileEntityDestroyed";
        case NoticeElement::TileEntityLocked:
            return "TileEntityLocked";
    }
    return std::nullopt;
}

// The search resumes behind the inserted value, so a value holding the placeholder is not expanded
// again, which would never end. Replacing "{0}" at index 0 with "a{0}" goes on from index 4.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

/// The whole number a parameter holds, by its boxed kind.
std::optional<std::int32_t> AsNumber(const rpc::NetObject& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
    if (const auto* byte = std::get_if<std::uint8_t>(&value)) return *byte;
    if (const auto* text = std::get_if<std::string>(&value)) {
        try {
            std::size_t used = 0;
            // stoi stops at the first character that is not part of the number, so the count it
            // reports must cover the whole text: "12" uses 2 of 2 and is accepted, "12a" uses 2 of
            // 3 and is not. Text without a number, or with one too large for an int, throws and
            // also ends as no number.
            const int number = std::stoi(*text, &used);
            if (used == text->size()) return number;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// A value that is neither text nor a readable number becomes an empty text, not an error.
std::string AsText(const rpc::NetObject& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto number = AsNumber(value)) return std::to_string(*number);
    return {};
}

/// The number as a player reads it: whole minutes without a fraction.
std::string Minutes(float seconds) {
    const float minutes = seconds / 60.0f;
    // 120 seconds give exactly 2 and return "2" here. 90 seconds give 1.5, which to_string writes
    // as "1.500000" and the loop below trims to "1.5".
    if (std::nearbyint(minutes) == minutes) return std::to_string(static_cast<long long>(minutes));
    std::string text = std::to_string(minutes);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

}  // namespace

std::span<const rpc::NetworkMethodInfo> ChatMessages::ServerCommands() {
    static constexpr rpc::NetworkMethodInfo kCommands[] = {
        rpc::MakeNetworkMethod<&M::CmdChatMessage>("CmdChatMessage", rpc::OrvikServerCmdAttribute(true)),
        rpc::MakeNetworkMethod<&M::CmdEnableLogSend>("CmdEnableLogSend", rpc::OrvikServerCmdAttribute(true)),
    };
    return kCommands;
}

std::span<const rpc::NetworkMethodInfo> ChatMessages::ClientRpcs() {
    static constexpr rpc::NetworkMethodInfo kRpcs[] = {
        rpc::MakeNetworkMethod<&M::RpcChatMessage>("RpcChatMessage", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcSystemMessage>("RpcSystemMessage", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcAlert>("RpcAlert", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcLeaveReason>("RpcLeaveReason", rpc::OrvikClientRpcAttribute(true)),
        rpc::MakeNetworkMethod<&M::RpcServerLog>("RpcServerLog", rpc::OrvikClientRpcAttribute(true)),
    };
    return kRpcs;
}

// --- Chat -----------------------------------------------------------------------------------------------

void ChatMessages::SendCommandChatMessage(rpc::OrvikNetworkBehaviour& self, const std::string& message) {
    self.SendReliableMessage("CmdChatMessage", rpc::NetworkTarget::Server, Priority::Low,
                             {rpc::MakeArg(message)});
}

void ChatMessages::CmdChatMessage(PlayerNetworkBehaviour& self, const std::string& message) {
    if (!self.IsServer()) return;
    // Chatting counts as activity. The line is still passed on when the behaviour has no server
    // player.
    if (PlayerServer* speaker = self.ServerPlayer()) speaker->MarkActive();
    // Whatever a device sends, every other device shows no more than a line a player can type.
    self.SendReliableMessage("RpcChatMessage", rpc::NetworkTarget::Client, Priority::Low,
                             {rpc::MakeArg(utf16::Truncate(message, kMaxLineUnits))});
}

void ChatMessages::RpcChatMessage(PlayerNetworkBehaviour& self, const std::string& message) {
    // The host has nothing to show. There is no test for the local player here, because each
    // device must show the lines of other speakers too.
    if (self.IsServer()) return;
    ChatController* chat = LocalChat();
    if (chat == nullptr) return;
    // The name and id are the speaker's, taken from the behaviour the message arrived on and not
    // from this device's player. Missing values become empty texts.
    const NetLoadWorldData& data = self.NetWorldData();
    const std::string nickName = data.Settings.NickName.value_or("");
    const std::string playerId = data.PlayerData ? data.PlayerData->PlayerId.value_or("") : "";
    // Cut here as well, so the limit holds on the device whatever length arrives: a line of 130
    // units is shown with at most 100.
    chat->ReceiveMessage(nickName, playerId, utf16::Truncate(message, kMaxLineUnits));
}

// --- System messages and alerts -------------------------------------------------------------------------

void ChatMessages::SendRpcSystemMessage(rpc::OrvikNetworkBehaviour& self, const rpc::NetObjects& parameters,
                                        ServerMessageType kind) {
    // The kind is sent as a plain byte because RpcSystemMessage declares it as std::uint8_t; that
    // handler casts it back to the enum.
    self.SendReliableMessage("RpcSystemMessage", rpc::NetworkTarget::Client, Priority::Low,
                             {rpc::MakeArg(parameters), rpc::MakeArg(static_cast<std::uint8_t>(kind))});
}

// SystemMessageText reads these by position, so the order is fixed. The casts matter too: they box
// the element and id as std::int32_t, a kind AsNumber can read, while the decor stays a byte. A
// destroyed tile entity with decor 3 becomes an empty text, 278, the item id and 3.
rpc::NetObjects ChatMessages::NoticeParameters(NoticeElement element, ItemId id, std::uint8_t decor) {
    return {std::string(), static_cast<std::int32_t>(element), static_cast<std::int32_t>(id), decor};
}

void ChatMessages::SendNotice(const std::string& playerId, NoticeElement element, ItemId id,
                              std::uint8_t decor) {
    const NetPlayer* record = NetworkServiceLocator::I().PlayerManager().GetNetPlayer(playerId);
    auto* player = record ? dynamic_cast<PlayerNetworkBehaviour*>(record->NetworkPlayer) : nullptr;
    // Reached for an unknown player id and also for a known player whose network object is not a
    // PlayerNetworkBehaviour.
    if (player == nullptr) return;
    SendRpcSystemMessage(*player, NoticeParameters(element, id, decor), ServerMessageType::Chat);
}

// A single parameter is the finished line. With two or more, the second must be an element number.
// The two tile entity notices and the build cooldown replace the first text with worded text; any
// other number, ServerChat included, leaves the first text as the message.
std::optional<std::string> ChatMessages::SystemMessageText(const rpc::NetObjects& parameters,
                                                           const Wording& wording) {
    if (parameters.empty()) return std::nullopt;
    std::string message = AsText(parameters[0]);
    if (parameters.size() < 2) return message;
    const auto element = AsNumber(parameters[1]);
    if (!element) {
        engine::LogError("{}", kParseError);
        return std::nullopt;
    }
    const auto key = ElementKey(*element);
    const bool named = *element == static_cast<std::int32_t>(NoticeElement::TileEntityDestroyed) ||
                       *element == static_cast<std::int32_t>(NoticeElement::TileEntityLocked) ||
                       *element == static_cast<std::int32_t>(NoticeElement::BuildCooldown);
    if (!named || !key) return message;
    // A parameter that is absent ends up the same as one that cannot be read, so a list cut short
    // is refused below.
    const auto id = parameters.size() > 2 ? AsNumber(parameters[2]) : std::nullopt;
    const auto decor = parameters.size() > 3 ? AsNumber(parameters[3]) : std::nullopt;
    // The range is tested before the decor is narrowed to a byte; 256 would otherwise wrap to 0
    // and name a different variant.
    if (!id || !decor || *decor < 0 || *decor > 255) {
        engine::LogError("{}", kParseError);
        return std::nullopt;
    }
    const auto item = static_cast<ItemId>(*id);
    const auto variant = static_cast<std::uint8_t>(*decor);
    // Each wording function may be unset: the text then falls back to the key itself, the item
    // name to an empty text and the cooldown to 0 seconds.
    message = wording.text ? wording.text(*key) : std::string(*key);
    ReplaceAll(message, "{0}", wording.itemName ? wording.itemName(item, variant) : std::string());
    // Only the cooldown notice fills "{1}", with the wait in minutes: a cooldown of 90 seconds
    // puts "1.5" into the line.
    if (*element == static_cast<std::int32_t>(NoticeElement::BuildCooldown))
        ReplaceAll(message, "{1}", Minutes(wording.cooldown ? wording.cooldown(item, variant) : 0.0f));
    return message;
}

void ChatMessages::RpcSystemMessage(PlayerNetworkBehaviour& self, const rpc::NetObjects& parameters,
                                    const std::uint8_t& kind) {
    // The player's behaviour can exist on other devices as well; this test keeps the notice on the
    // one it is meant for.
    if (!self.IsLocalPlayer()) return;
    // SystemMessageText reaches the localization and the cooldowns only through these three
    // functions, so it can run with other sources.
    Wording wording;
    wording.text = [](std::string_view key) {
        return LocalizationController::Instance().GetDescription(key);
    };
    wording.itemName = [](ItemId id, std::uint8_t decor) {
        return LocalizationController::Instance().GetItemDescription(ToString(id), decor);
    };
    wording.cooldown = [](ItemId id, std::uint8_t decor) { return BuildProtector::GetCooldown(id, decor); };
    const std::optional<std::string> message = SystemMessageText(parameters, wording);
    if (!message) return;
    // The byte may hold a kind this switch does not list; such a message is worded but shown
    // nowhere.
    switch (static_cast<ServerMessageType>(kind)) {
        case ServerMessageType::Dialog: {
            IServiceLocator* services = ServiceLocator::Instance();
            if (DialogMessageHandler* dialogs = services ? services->DialogMessageHandler() : nullptr)
                dialogs->Show(*message);
            break;
        }
        case ServerMessageType::Chat:
            if (ChatController* chat = LocalChat()) chat->ReceiveSystemMessage(*message);
            break;
        default:
            break;
    }
}

void ChatMessages::SendRpcAlert(rpc::OrvikNetworkBehaviour& self, std::string_view element) {
    self.SendReliableMessage("RpcAlert", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(std::string(element))});
}

void ChatMessages::RpcAlert(PlayerNetworkBehaviour& self, const std::string& element) {
    if (!self.IsLocalPlayer()) return;
    const std::string text = LocalizationController::Instance().GetDescription(element);
    // An empty description is taken to mean that the name is unknown. The test comes before the
    // interface lookup, so an unknown name throws even when there is no interface to show it.
    if (text.empty()) throw std::invalid_argument("RpcAlert: no interface text named " + element);
    if (PlayerHUD* hud = LocalHud()) hud->ShowAlert(nullptr, text);
}

void ChatMessages::SendLeaveReason(rpc::OrvikNetworkBehaviour& self, std::string_view element) {
    self.SendReliableMessage("RpcLeaveReason", rpc::NetworkTarget::Client, Priority::High,
                             {rpc::MakeArg(std::string(element))});
}

void ChatMessages::SendLeaveReasonToAll(std::string_view element) {
    int told = 0;
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        // Records without a PlayerNetworkBehaviour are passed over and left out of the logged
        // count.
        if (auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer)) {
            SendLeaveReason(*player, element);
            ++told;
        }
    }
    // Sent now, not at the next network tick: a host that stops may be gone before it.
    auto* manager = rpc::OrvikNetworkManager::I();
    // The tick is skipped when there is no network manager or its server side is not an RpcServer;
    // the messages then stay with whatever sends them normally.
    if (auto* server = manager ? dynamic_cast<rpc::RpcServer*>(manager->ServerRpc()) : nullptr)
        server->Tick();
    engine::LogInfo("{} players are told: {}", told, element);
}

void ChatMessages::RpcLeaveReason(PlayerNetworkBehaviour& self, const std::string& element) {
    if (!self.IsLocalPlayer()) return;
    // Only a text this game has: the host names it, the device words it.
    const std::string text = LocalizationController::Instance().GetDescription(element);
    if (text.empty()) throw std::invalid_argument("RpcLeaveReason: no interface text named " + element);
    // The text is handed over for a later disconnect, so it has to arrive while the connection
    // still stands. Without an interface it is dropped.
    if (PlayerHUD* hud = LocalHud()) hud->SetDisconnectText(text);
}

// --- The host's log -------------------------------------------------------------------------------------

engine::Event<LogKind, const std::string&>& ChatMessages::ServerLogHandler() {
    // Created on the first call and kept for the rest of the program, so subscribers and
    // RpcServerLog share the same event.
    static engine::Event<LogKind, const std::string&> handler;
    return handler;
}

LogKind ChatMessages::KindOf(engine::LogLevel level) {
    // Any level other than info and warning counts as an error. The Exception kind has no level
    // here; LogException sends it directly.
    switch (level) {
        case engine::LogLevel::Info:
            return LogKind::Info;
        case engine::LogLevel::Warning:
            return LogKind::Warning;
        default:
            return LogKind::Error;
    }
}

void ChatMessages::EnableLogSend(rpc::OrvikNetworkBehaviour& self) {
    // The argument list is empty because the handler takes nothing besides the player.
    self.SendReliableMessage("CmdEnableLogSend", rpc::NetworkTarget::Server, Priority::High, {});
}

void ChatMessages::CmdEnableLogSend(PlayerNetworkBehaviour&) {
    // Nothing turns the forwarding on or off: a host forwards only where its log handler is ours.
}

void ChatMessages::SendLog(rpc::OrvikNetworkBehaviour& self, LogKind kind, const std::string& message) {
    self.SendReliableMessage("RpcServerLog", rpc::NetworkTarget::Client, Priority::Low,
                             {rpc::MakeArg(kind), rpc::MakeArg(message)});
}

void ChatMessages::RpcServerLog(PlayerNetworkBehaviour& self, const LogKind& kind,
                                const std::string& message) {
    // The host is where these lines come from, so it does not raise them for itself.
    if (self.IsServer()) return;
    try {
        // Subscribers run inside the message handler. A std::exception from one of them is logged
        // here so that it does not escape into the code that delivers messages.
        ServerLogHandler().Raise(kind, message);
    } catch (const std::exception& error) {
        engine::LogError("ServerLogHandler: {}", error.what());
    }
}

// One send is enough, because RpcServerLog does not test for the local player and so acts on each
// device that receives it. Going through every player would repeat the line: with four players,
// each device would show it four times. Players without a PlayerNetworkBehaviour are skipped until
// one is found.
void ChatMessages::RemoteLogHandler::LogFormat(engine::LogLevel level, std::string_view line) const {
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        if (auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer)) {
            // The view is copied into a string of its own, as the message takes a std::string
            // argument.
            SendLog(*player, KindOf(level), std::string(line));
            return;
        }
    }
}

void ChatMessages::RemoteLogHandler::LogException(const std::exception& error) const {
    for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
        if (auto* player = dynamic_cast<PlayerNetworkBehaviour*>(record.NetworkPlayer)) {
            // Only the text of what() travels; the exception's type is not sent. As in LogFormat,
            // the first usable player carries the line and the loop ends.
            SendLog(*player, LogKind::Exception, error.what());
            return;
        }
    }
}

}  // namespace vm
