#pragma once

#include "core/Enum.h"
#include "core/types/GameEnums.h"

#include "core/ItemId.h"
#include "core/config/Edition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// A player's mode in an online world's access list; one value at a time (flags on the wire).
#define VM_ACCESS_MODES(X) \
    X(None, 0)             \
    X(Owner, 1)            \
    X(Admin, 2)            \
    X(Write, 4)            \
    X(Read, 8)             \
    X(Request, 16)
VM_ENUM(AccessMode, std::int32_t, VM_ACCESS_MODES)

/// Whether an online world's server runs.
#define VM_WORLD_STATUSES(X) \
    X(Offline, 0)            \
    X(Loading, 1)            \
    X(Online, 2)
VM_ENUM(WorldStatus, std::int32_t, VM_WORLD_STATUSES)

#define VM_FRIEND_STATUSES(X) \
    X(Pending, 0)             \
    X(Accepted, 1)            \
    X(Rejected, 2)            \
    X(Request, 3)             \
    X(Banned, 4)
VM_ENUM(FriendStatus, std::int32_t, VM_FRIEND_STATUSES)

/// What a notification of the online service tells.
#define VM_NOTIFICATION_ACTIONS(X) \
    X(AccessRequest, 0)            \
    X(AccessGranted, 1)            \
    X(AccessRejected, 2)           \
    X(AccessRevoked, 3)            \
    X(WorldDeleted, 4)             \
    X(Removed, 5)                  \
    X(PlayerJoined, 6)             \
    X(FriendRequest, 7)            \
    X(FriendRequestApproved, 8)    \
    X(FriendRequestRejected, 9)    \
    X(FriendInWorld, 10)           \
    X(RequestWritePermission, 11)  \
    X(FriendRemoved, 12)
VM_ENUM(NotificationAction, std::int32_t, VM_NOTIFICATION_ACTIONS)

/// The store account a player signs in through (flags).
#define VM_PROVIDERS(X) \
    X(None, 0)          \
    X(Google, 1)        \
    X(Apple, 2)         \
    X(PC, 4)            \
    X(Amazon, 8)        \
    X(Oculus, 16)
VM_ENUM(Provider, std::int32_t, VM_PROVIDERS)

/// Which way a player's progress goes when a device is linked to a store account.
#define VM_SYNC_ACTIONS(X) \
    X(Download, 0)         \
    X(Upload, 1)           \
    X(Keep, 2)
VM_ENUM(SyncAction, std::int32_t, VM_SYNC_ACTIONS)

/// A player as the online service names one: the public key is the player's id everywhere.
struct JavaPlayer {
    static constexpr std::string_view kTypeName = "JavaPlayer";
    std::string Name;
    std::string PublicKey;
};

/// One player's entry in a world's access list.
struct WorldDataAccess {
    static constexpr std::string_view kTypeName = "WorldDataAccess";
    JavaPlayer Player;
    vm::AccessMode AccessMode = vm::AccessMode::None;
};

/// The online service's record of one world. Absent fields are absent on the wire too; readers fill
/// their own defaults.
struct InitWorldData {
    static constexpr std::string_view kTypeName = "InitWorldData";
    std::int32_t WorldId = 0;
    std::string WorldName;
    std::optional<std::int32_t> DataVersion;
    std::optional<std::int32_t> BiomeMapVersion;
    std::optional<vm::GameType> GameType;
    std::optional<vm::WorldType> WorldType;
    std::optional<vm::WorldStatus> WorldStatus;
    std::optional<std::int64_t> Seed;
    std::optional<vm::LevelDifficulty> LevelDifficulty;
    std::optional<bool> IsNew;
    std::optional<vm::WorldAccessLevel> WorldAccessLevel;
    std::optional<std::vector<WorldDataAccess>> WorldAccesses;
    std::optional<std::int32_t> OnlineCount;
    std::optional<std::int32_t> MaxOnlineCount;
    std::optional<JavaPlayer> Owner;
    /// In the service's order to a world's server: the key of the tickets it hands that world's players.
    std::optional<std::string> JoinKey;
};

/// What the online service keeps for a linked store account.
struct CloudData {
    static constexpr std::string_view kTypeName = "CloudData";
    std::string Name;
    std::int32_t Coins = 0;
    std::optional<std::int64_t> WorldId;
};

/// Identity and sign-in.
struct AuthData {
    static constexpr std::string_view kTypeName = "AuthData";
    std::string PublicKey;
    std::string Name;
    vm::Provider Provider = vm::Provider::None;
    std::string PrivateKey;
    std::optional<CloneId> GameType;
    std::string Version;
    bool Forced = false;
    std::optional<vm::SyncAction> SyncAction;
    std::optional<vm::CloudData> CloudData;
};

/// Worlds found, and what to find them by.
struct FindWorldsData {
    static constexpr std::string_view kTypeName = "FindWorldsData";
    std::optional<std::vector<InitWorldData>> WorldsData;
    std::int32_t WorldId = 0;
    std::string WorldName;
};

struct DeleteWorldData {
    static constexpr std::string_view kTypeName = "DeleteWorldData";
    std::int32_t WorldId = 0;
    std::string WorldName;
    std::string PublicKey;  // of the player who deleted the world
};

/// Where a world's server runs: its host and its channel ports.
struct WorldAddress {
    static constexpr std::string_view kTypeName = "WorldAddress";
    std::string Host;
    std::vector<std::int32_t> Ports;
};

struct ServerGameData {
    static constexpr std::string_view kTypeName = "ServerGameData";
    std::int32_t WorldId = 0;
    vm::WorldStatus WorldStatus = vm::WorldStatus::Offline;
    vm::WorldAddress WorldAddress;
    /// The player's ticket for that world's server, which vouches for its id there.
    std::optional<std::string> JoinTicket;
};

struct OpenData {
    static constexpr std::string_view kTypeName = "OpenData";
    std::int32_t WorldId = 0;
};

struct OnlineData {
    static constexpr std::string_view kTypeName = "OnlineData";
    std::uint32_t PlayersOnline = 0;
    std::optional<std::vector<std::string>> PublicKeys;
};

struct PermissionsData {
    static constexpr std::string_view kTypeName = "PermissionsData";
    std::int32_t WorldId = 0;
    std::optional<JavaPlayer> Player;
    vm::AccessMode AccessMode = vm::AccessMode::None;
    std::optional<bool> IsLocal;
};

struct SearchData {
    static constexpr std::string_view kTypeName = "SearchData";
    std::string Entry;
    std::optional<std::vector<JavaPlayer>> Players;
};

struct NotificationData {
    static constexpr std::string_view kTypeName = "NotificationData";
    vm::NotificationAction NotificationAction = vm::NotificationAction::AccessRequest;
    std::string WorldName;
    std::int32_t WorldId = 0;
    std::string PlayerName;
    std::string PlayerPublicKey;
    vm::AccessMode AccessMode = vm::AccessMode::None;
};

struct FriendData {
    static constexpr std::string_view kTypeName = "FriendData";
    JavaPlayer PlayerData;
    std::optional<vm::FriendStatus> FriendStatus;
    bool IsOnline = false;
    /// 100 ns ticks since the first instant of year 1, UTC.
    std::int64_t LastOnline = 0;
    std::optional<InitWorldData> OnlineWorld;
    std::optional<std::vector<InitWorldData>> WorldsData;
};

struct FriendsData {
    static constexpr std::string_view kTypeName = "FriendsData";
    std::vector<FriendData> Friends;
};

/// Nick names the service proposes.
struct NickNameData {
    static constexpr std::string_view kTypeName = "NickNameData";
    std::vector<std::string> Names;
};

struct NewsData {
    static constexpr std::string_view kTypeName = "NewsData";
    std::int64_t Key = 0;
    std::string Language;
    std::string Info;
};

struct CoinsData {
    static constexpr std::string_view kTypeName = "CoinsData";
    std::uint32_t CoinsCount = 0;
};

/// A stack the in-game shop sells for coins: the item kind and variant, the stack size, the price.
struct ShopItemData {
    static constexpr std::string_view kTypeName = "ShopItemData";
    vm::ItemId ItemId = vm::ItemId::Air;
    std::uint8_t DecorId = 0;
    std::int32_t Count = 0;
    std::int32_t Price = 0;
    bool TopSeller = false;
};

/// An avatar skin for sale: its place in the male or female list and its price in coins. A purchase
/// request carries only the gender and the index.
struct ShopSkinData {
    static constexpr std::string_view kTypeName = "ShopSkinData";
    std::string ProductName;
    std::int32_t Price = 0;
    std::optional<CloneId> GameType;
    bool IsWoman = false;
    std::int32_t SkinIndex = 0;
};

/// A purchase for coins, and its answer: exactly one of the two goods in a request.
struct PurchaseData {
    static constexpr std::string_view kTypeName = "PurchaseData";
    std::optional<vm::ShopItemData> ShopItemData;
    std::optional<vm::ShopSkinData> ShopSkinData;
};

/// A blueprint bought, or its instant build, by the blueprint's id; the service prices it.
struct PurchaseBlueprintData {
    static constexpr std::string_view kTypeName = "PurchaseBlueprintData";
    std::string BlueprintId;
};

/// What a day of the daily reward's cycle gives.
#define VM_PRODUCT_TYPES(X) \
    X(Unknown, 0)           \
    X(Skins, 1)             \
    X(Coins, 2)             \
    X(RandomCoins, 3)       \
    X(Resource, 4)
VM_ENUM(ProductType, std::int32_t, VM_PRODUCT_TYPES)

struct RewardData {
    static constexpr std::string_view kTypeName = "RewardData";
    vm::ProductType ProductType = ProductType::Unknown;
    std::int32_t Value = 0;
};

/// The daily reward's state: whether one can be claimed now, the player's day of the cycle (from 1),
/// the seconds until the next one, and every day's reward in order.
struct DailyRewardData {
    static constexpr std::string_view kTypeName = "DailyRewardData";
    bool CanClaim = false;
    std::int32_t CurrentDay = 0;
    std::int64_t TimeLeft = 0;
    std::vector<RewardData> Rewards;
    std::vector<RewardData> FutureRewards;
};

/// The goods still for sale: the item shop's stock, or the skins not yet owned, with the list's
/// version. A request carries only the version.
struct AvailableProductData {
    static constexpr std::string_view kTypeName = "AvailableProductData";
    std::optional<std::vector<ShopItemData>> ResourcesData;
    std::optional<std::vector<ShopSkinData>> SkinsData;
    std::optional<std::int32_t> ShopVersion;
};

/// The edition and the device's performance class, for the advertising settings.
struct CloneData {
    static constexpr std::string_view kTypeName = "CloneData";
    std::optional<CloneId> GameType;
    std::int32_t Performance = 0;
};

/// One server event record, already JSON text.
struct PostgreAdapterData {
    static constexpr std::string_view kTypeName = "PostgreAdapterData";
    std::string Data;
};

/// The advertising settings the service chooses: the network (AdMob 0, Appodeal 1, Editor 2), which
/// kinds are on, and the coins a watched rewarded video earns.
struct AdvertisingData {
    static constexpr std::string_view kTypeName = "AdvertisingData";
    std::int32_t AdvertisingType = 0;
    bool EnableRewardedVideo = false;
    std::int32_t RewardCost = 0;
    bool EnableBanner = false;
    bool InterstitialEnabled = false;
    bool SkipableVideoEnabled = false;
};

/// One promotion of another application: its name, its page picture, its icon and its store link.
struct ClientPromoData {
    static constexpr std::string_view kTypeName = "ClientPromoData";
    std::string Name;
    std::string ImageUrl;
    std::string IconUrl;
    std::string ShopUrl;
};

/// The promotions asked for with a version, and the answer's list (absent when it carries none).
struct NewPromoData {
    static constexpr std::string_view kTypeName = "NewPromoData";
    std::int32_t Version = 0;
    std::optional<std::vector<ClientPromoData>> PromoDatas;
};

}  // namespace vm
