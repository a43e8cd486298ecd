#pragma once

#include "core/Enum.h"
#include "core/records/ServiceRecords.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// What a message to or from a world service asks or answers; the same code names a request and its
/// answer. Written by name. Some names keep the spelling the services already speak.
#define VM_SERVICE_ACTIONS(X)       \
    X(None, 0)                      \
    X(Registration, 1)              \
    X(Authorization, 2)             \
    X(CreateNewWorld, 3)            \
    X(FindAllWorlds, 4)             \
    X(LoadWorld, 5)                 \
    X(Game, 6)                      \
    X(Server, 7)                    \
    X(InitWorldData, 8)             \
    X(ServerReady, 9)               \
    X(KillServer, 10)               \
    X(Shutdown, 11)                 \
    X(DeleteWorld, 12)              \
    X(StartWorld, 13)               \
    X(ShareWorld, 14)               \
    X(VerifySharedWorld, 15)        \
    X(ChangePermission, 16)         \
    X(AddPermission, 17)            \
    X(RemovePermission, 18)         \
    X(SearchPlayer, 19)             \
    X(UpdateData, 20)               \
    X(CoinsAmount, 21)              \
    X(BuyProduct, 22)               \
    X(BuyBlueprint, 23)             \
    X(BuyBlueprintInstantBuild, 24) \
    X(Rename, 25)                   \
    X(Notification, 26)             \
    X(DailyReward, 27)              \
    X(RequestPermission, 28)        \
    X(FindWorldsByName, 29)         \
    X(FindWorldById, 30)            \
    X(AccessRejected, 31)           \
    X(AuthorizationUpdate, 33)      \
    X(Ping, 34)                     \
    X(ServerStarted, 35)            \
    X(RequestDailyReward2, 36)      \
    X(ClaimDailyReward, 37)         \
    X(GetAvailableSkins, 38)        \
    X(GetAvailableItems, 39)        \
    X(GetAdvertisingProvider, 40)   \
    X(RequestCoinsForVideoAds, 41)  \
    X(BoughtSkins, 42)              \
    X(Notify, 43)                   \
    X(News, 44)                     \
    X(ChangeWorldData, 45)          \
    X(CheckMultiplayerVersion, 46)  \
    X(ReadConfig, 48)               \
    X(ApplyConfig, 49)              \
    X(StopServer, 50)               \
    X(KillAllVMs, 51)               \
    X(BridgeList, 52)               \
    X(PerformanceCounters, 53)      \
    X(GetPromo, 54)                 \
    X(GetTimeTracking, 55)          \
    X(PostgreData, 56)              \
    X(GetNickName, 57)              \
    X(AddFriend, 58)                \
    X(RemoveFriend, 59)             \
    X(GetFriends, 60)               \
    X(GetWorldsWithFriends, 61)     \
    X(GetFriendInfo, 62)            \
    X(AproveFriendRequest, 63)      \
    X(RequestWritePermission, 64)
VM_ENUM(Actions, std::int32_t, VM_SERVICE_ACTIONS)

/// What went wrong with a request, as the online service answers it; `None` is success.
#define VM_SERVICE_ERRORS(X)       \
    X(None, 0)                     \
    X(ServerUnavailable, 1)        \
    X(InternalServerError, 2)      \
    X(UnauthorizedException, 3)    \
    X(InvalidParameter, 4)         \
    X(AccessDenied, 5)             \
    X(NoDataFound, 6)              \
    X(AlreadyExist, 7)             \
    X(InvalidName, 8)              \
    X(NotEnoughCoins, 9)           \
    X(ServerFull, 10)              \
    X(BlackList, 11)               \
    X(OnlineFromAnotherDevice, 12) \
    X(AlreadyTaken, 13)            \
    X(OldVersion, 14)              \
    X(ServerIsBusy, 15)            \
    X(AlreadySent, 16)             \
    X(ProcessingError, 17)
VM_ENUM(Error, std::int32_t, VM_SERVICE_ERRORS)

/// The head every JSON message carries. A request carries no error; an answer without one, or with
/// `None`, is a success. The description is free text for the log and is left out when empty.
struct BaseData {
    Actions Action = Actions::None;
    std::optional<vm::Error> Error;
    std::string Description;
};

/// JSON texts of the world services' messages. Readers take members by name and leave out what is
/// absent; a text that is not a JSON object, or a member of the wrong kind, reads as none. Any thread.
namespace service_json {

std::string Write(const BaseData& head);
std::string Write(Actions action, const InitWorldData& world);
/// A world list answer: the head and "WorldsData".
std::string Write(Actions action, const std::vector<InitWorldData>& worlds);

/// The action of a message; none when the text is no JSON object or names no known action, and then
/// the reason (the JSON reader's own, where it is one) in `failure` when that is given.
std::optional<Actions> ReadAction(std::string_view text, std::string* failure = nullptr);
/// The head of a message: its action, and the error of an answer that turns a request down. None as
/// for `ReadAction`, the reason in `failure`.
std::optional<BaseData> ReadHead(std::string_view text, std::string* failure = nullptr);
std::optional<InitWorldData> ReadWorld(std::string_view text);
/// The most entries a list read here keeps (a world list, say): the rest are dropped as they are
/// read, so that a peer's long list costs the time to read it and not the memory.
constexpr std::size_t kMaxListedWorlds = 500;

/// The "WorldsData" of a world list answer (empty when absent), at most `kMaxListedWorlds` of them.
std::optional<std::vector<InitWorldData>> ReadWorlds(std::string_view text);

}  // namespace service_json
}  // namespace vm
