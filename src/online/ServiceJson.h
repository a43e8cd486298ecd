#pragma once

#include "core/records/ServiceRecords.h"
#include "online/ServiceMessages.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vm::online_json {

using Json = nlohmann::json;

/// A message that does not read as the record asked for: not an object, a member of the wrong kind,
/// an enumeration name or number that names nothing, a number out of range.
class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The records that travel on the online service's connection. Each has its wire form: members keyed
/// by field name; enumerations by name or by number as each field has it (a reader takes either);
/// fields that may be absent left out when they are; dates as ISO 8601 text.
#define VM_ONLINE_RECORDS(X) \
    X(JavaPlayer)            \
    X(WorldDataAccess)       \
    X(InitWorldData)         \
    X(CloudData)             \
    X(AuthData)              \
    X(FindWorldsData)        \
    X(DeleteWorldData)       \
    X(WorldAddress)          \
    X(ServerGameData)        \
    X(OpenData)              \
    X(OnlineData)            \
    X(PermissionsData)       \
    X(SearchData)            \
    X(NotificationData)      \
    X(FriendData)            \
    X(FriendsData)           \
    X(NickNameData)          \
    X(NewsData)              \
    X(CoinsData)             \
    X(ShopItemData)          \
    X(ShopSkinData)          \
    X(PurchaseData)          \
    X(PurchaseBlueprintData) \
    X(RewardData)            \
    X(DailyRewardData)       \
    X(AvailableProductData)  \
    X(CloneData)             \
    X(PostgreAdapterData)    \
    X(AdvertisingData)       \
    X(ClientPromoData)       \
    X(NewPromoData)

#define VM_ONLINE_RECORD_DECLARE_(Record)      \
    void Put(Json& out, const Record& record); \
    void Take(const Json& in, Record& record);
VM_ONLINE_RECORDS(VM_ONLINE_RECORD_DECLARE_)
#undef VM_ONLINE_RECORD_DECLARE_

/// The envelope's members into an object.
void PutHead(Json& out, const BaseData& head);
/// The envelope of a message; throws ReadError when it is not an object or its action or error
/// names nothing known.
BaseData ReadHead(const Json& in);

/// A message made of the envelope and a record's members, as one line of JSON text.
template <class Record>
std::string Write(Actions action, const Record& record) {
    Json out = Json::object();
    Put(out, record);
    PutHead(out, BaseData{action, {}, {}});
    return out.dump();
}
/// A message of the envelope alone.
std::string Write(const BaseData& head);

/// The record a message holds; throws ReadError.
template <class Record>
Record Read(const Json& in) {
    if (!in.is_object()) throw ReadError("not a JSON object");
    Record record;
    Take(in, record);
    return record;
}

/// The text parsed; none for text that is not JSON (an array or a bare value is returned as such).
std::optional<Json> Parse(std::string_view text);

/// 100 ns ticks since the first instant of year 1 as ISO 8601 UTC text, and back (none for text
/// that is not such a date).
std::string FormatDate(std::int64_t ticks);
std::optional<std::int64_t> ParseDate(std::string_view text);

}  // namespace vm::online_json
