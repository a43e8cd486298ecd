/*
 * Holds the JSON conversion of the service's records to exact wire texts, in both directions.
 * Records are written and compared as whole strings, a nested record is written, parsed and read
 * back, and malformed messages must end in ReadError. Dates are tested apart, as tick counts
 * against their text. A message's head and its body are read by separate calls on the same parsed
 * document.
 */
#include "online/ServiceJson.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using online_json::Json;

// Expected texts list their keys alphabetically. Unset members are not treated alike: BaseData
// drops an empty Error and Description, while CloneData writes an unset GameType as null.
TEST(ServiceJson, RecordsTravelInTheirWireForms) {
    InitWorldData onlyId;
    onlyId.WorldId = 7;
    AuthData auth;
    auth.GameType = CloneId::Vellmark;
    auth.Provider = Provider::Google;
    CloneData clone;
    // The same CloneId goes out as the name "Vellmark" in AuthData but as the number 16 in
    // CloneData.
    clone.GameType = CloneId::Vellmark;
    PermissionsData removal;
    removal.WorldId = 3;
    FriendData friendData;
    WorldDataAccess both;
    both.AccessMode =
        static_cast<AccessMode>(static_cast<int>(AccessMode::Owner) | static_cast<int>(AccessMode::Admin));
    CloneData noClone;
    PurchaseData torches;
    torches.ShopItemData = ShopItemData{ItemId::Torch, 0, 16, 20, true};

    const struct {
        std::string written;
        std::string expected;
    } cases[] = {
        {online_json::Write(BaseData{Actions::Ping, {}, {}}), R"({"Action":"Ping"})"},
        {online_json::Write(Actions::LoadWorld, onlyId),
         R"({"Action":"LoadWorld","WorldAccessLevel":"Public","WorldId":7})"},
        {online_json::Write(Actions::GetAdvertisingProvider, clone),
         R"({"Action":"GetAdvertisingProvider","GameType":16,"Performance":0})"},
        {online_json::Write(Actions::GetAdvertisingProvider, noClone),
         R"({"Action":"GetAdvertisingProvider","GameType":null,"Performance":0})"},
        {online_json::Write(Actions::Registration, auth),
         R"({"Action":"Registration","Forced":false,"GameType":"Vellmark","Name":"","PrivateKey":"","Provider":"Google","PublicKey":"","Version":""})"},
        {online_json::Write(Actions::RemovePermission, removal),
         R"({"AccessMode":"None","Action":"RemovePermission","WorldId":3})"},
        {online_json::Write(Actions::GetFriendInfo, friendData),
         R"({"Action":"GetFriendInfo","IsOnline":false,"LastOnline":"0001-01-01T00:00:00Z","PlayerData":{"Name":"","PublicKey":""}})"},
        {[&] {
             // Put fills an object the caller supplies, so this text has no Action member, unlike
             // those from Write.
             Json out = Json::object();
             online_json::Put(out, both);
             return out.dump();
         }(),
         R"({"AccessMode":"Owner, Admin","Player":{"Name":"","PublicKey":""}})"},
        {online_json::Write(Actions::BuyProduct, torches),
         R"({"Action":"BuyProduct","ShopItemData":{"Count":16,"DecorId":0,"ItemId":"Torch","Price":20,"TopSeller":true}})"},
        {online_json::Write(BaseData{Actions::News, Error::None, "fine"}),
         R"({"Action":"News","Description":"fine","Error":"None"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(ServiceJson, ReadsWhatItWritesAndTakesEnumerationsByNameOrNumber) {
    FriendsData friends;
    FriendData one;
    one.PlayerData = {"Wren", "k1"};
    one.FriendStatus = FriendStatus::Request;
    // A tick is 100 ns, so the last seven digits, 1234500, are 0.12345 s; rounding to whole
    // milliseconds would fail the comparison below.
    one.LastOnline = 638'400'000'001'234'500;  // a date with a fraction of a second
    InitWorldData world;
    world.WorldId = 12;
    world.WorldName = "Cliffs";
    world.Seed = -5;
    world.WorldAccesses = std::vector<WorldDataAccess>{{{"Wren", "k1"}, AccessMode::Write}};
    one.OnlineWorld = world;
    friends.Friends.push_back(one);
    const Json parsed = *online_json::Parse(online_json::Write(Actions::GetFriends, friends));
    const auto back = online_json::Read<FriendsData>(parsed);
    ASSERT_EQ(back.Friends.size(), 1u);
    EXPECT_EQ(back.Friends[0].PlayerData.Name, "Wren");
    EXPECT_EQ(back.Friends[0].FriendStatus, FriendStatus::Request);
    EXPECT_EQ(back.Friends[0].LastOnline, one.LastOnline);
    ASSERT_TRUE(back.Friends[0].OnlineWorld);
    EXPECT_EQ(back.Friends[0].OnlineWorld->Seed, -5);
    EXPECT_EQ((*back.Friends[0].OnlineWorld->WorldAccesses)[0].AccessMode, AccessMode::Write);
    EXPECT_EQ(online_json::ReadHead(parsed).Action, Actions::GetFriends);

    // Action 34 reads as Ping and Error 0 as None. The names listed in AccessMode are combined as
    // flags: Owner and Read give 9.
    const Json byNumber = Json::parse(R"({"Action":34,"Error":0,"AccessMode":"Owner, Read","WorldId":1})");
    EXPECT_EQ(online_json::ReadHead(byNumber).Action, Actions::Ping);
    EXPECT_EQ(online_json::ReadHead(byNumber).Error, Error::None);
    EXPECT_EQ(static_cast<int>(online_json::Read<PermissionsData>(byNumber).AccessMode), 9);
}

TEST(ServiceJson, RefusesMessagesThatDoNotRead) {
    // These texts are all well-formed JSON, so the refusal has to come from the readers.
    // 4294967296 is 2^32, one past the unsigned 32-bit range, and must not wrap to 0.
    // NotificationAction refuses a comma list, which AccessMode accepts.
    const char* bad[] = {
        R"([1,2])",
        R"("Ping")",
        R"({"Action":"Pong"})",
        R"({"Action":"Ping","Error":"Oops"})",
        R"({"Action":99})",
        R"({"Action":"Game","WorldId":"one"})",
        R"({"Action":"Game","WorldId":4294967296})",
        R"({"Action":"Game","WorldStatus":7})",
        R"({"Action":"Game","WorldAddress":{"Host":"h","Ports":[1,"x"]}})",
        R"({"Action":"GetFriends","Friends":[{"LastOnline":"yesterday"}]})",
        R"({"Action":"Notification","NotificationAction":"AccessRequest, Removed"})",
    };
    for (const char* text : bad) {
        const Json message = Json::parse(text);
        // One throw from any of the four reads passes the row, and the reads after it do not run.
        // A row with a good head, such as the Friends one, gets as far as the record that holds
        // the bad member.
        EXPECT_THROW(
            {
                online_json::ReadHead(message);
                online_json::Read<ServerGameData>(message);
                online_json::Read<FriendsData>(message);
                online_json::Read<NotificationData>(message);
            },
            online_json::ReadError)
            << text;
    }
    // Members that are missing or null keep their defaults; unknown members are ignored.
    const auto game =
        online_json::Read<ServerGameData>(Json::parse(R"({"Action":"Game","WorldAddress":null,"Extra":1})"));
    EXPECT_EQ(game.WorldStatus, WorldStatus::Offline);
    EXPECT_TRUE(game.WorldAddress.Host.empty());
}

TEST(ServiceJson, DatesAreUtcTicksFromYearOne) {
    const struct {
        // Counts 100 ns steps: 15'000'000 more than the 1970 value is 1.5 s, written without
        // trailing zeros.
        std::int64_t ticks;
        const char* text;
    } cases[] = {
        {0, "0001-01-01T00:00:00Z"},
        {621'355'968'000'000'000, "1970-01-01T00:00:00Z"},
        {621'355'968'000'000'000 + 15'000'000, "1970-01-01T00:00:01.5Z"},
        {638'396'640'001'234'567, "2024-01-01T00:00:00.1234567Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(online_json::FormatDate(c.ticks), c.text);
        EXPECT_EQ(online_json::ParseDate(c.text), c.ticks);
    }
    // February 2024 has 29 days, so the 30th is refused instead of rolling into March. The next
    // text has a space for the T and no Z.
    EXPECT_EQ(online_json::ParseDate("2024-02-30T00:00:00Z"), std::nullopt);
    EXPECT_EQ(online_json::ParseDate("2024-01-01 00:00:00"), std::nullopt);
}

}  // namespace
}  // namespace vm
