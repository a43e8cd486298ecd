#include "online/ServiceJson.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace vm::online_json {
namespace {

/// How an enumeration field travels.
enum class As { Name, Number };

template <class E>
constexpr bool kIsFlags =
    std::is_same_v<E, AccessMode> || std::is_same_v<E, Provider> || std::is_same_v<E, CloneId>;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class E>
std::uint64_t Bits(E value) {
    return static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<std::underlying_type_t<E>>>(value));
}

/// A flags value that has no name of its own is its set names joined, as the services write them.
template <class E>
std::string EnumName(E value) {
    if (const std::string_view name = ToString(value); !name.empty()) return std::string(name);
    if constexpr (kIsFlags<E>) {
        std::string joined;
        const std::uint64_t bits = Bits(value);
        for (const auto& row : EnumRows(E{})) {
            const std::uint64_t rowBits = Bits(row.value);
            if (rowBits == 0 || (rowBits & (rowBits - 1)) != 0 || (bits & rowBits) == 0) continue;
            if (!joined.empty()) joined += ", ";
            joined += row.name;
        }
        if (!joined.empty()) return joined;
    }
    return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

template <class E>
E EnumFromJson(const Json& in, const char* key) {
    using U = std::underlying_type_t<E>;
    if (in.is_string()) {
        const std::string& text = in.get_ref<const std::string&>();
        std::string_view rest = text;
        std::uint64_t bits = 0;
        int names = 0;
        while (true) {
            const std::size_t comma = rest.find(',');
            E value{};
            if (!ParseName(Trim(rest.substr(0, comma)), value))
                throw ReadError(std::string("unknown name in ") + key + ": " + text);
            bits |= Bits(value);
            ++names;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (names > 1 && !kIsFlags<E>) throw ReadError(std::string("several names in ") + key);
        return static_cast<E>(static_cast<U>(bits));
    }
    if (in.is_number_integer()) {
        const bool negative =
            in.is_number_integer() && !in.is_number_unsigned() && in.get<std::int64_t>() < 0;
        if (negative && std::is_unsigned_v<U>) throw ReadError(std::string("negative ") + key);
        const std::int64_t number = negative ? in.get<std::int64_t>() : 0;
        const std::uint64_t positive = negative ? 0 : in.get<std::uint64_t>();
        if (!negative && positive > static_cast<std::uint64_t>(std::numeric_limits<U>::max()))
            throw ReadError(std::string("out of range: ") + key);
        if (negative && number < static_cast<std::int64_t>(std::numeric_limits<U>::min()))
            throw ReadError(std::string("out of range: ") + key);
        const E value = static_cast<E>(negative ? static_cast<U>(number) : static_cast<U>(positive));
        if constexpr (kIsFlags<E>) {
            std::uint64_t known = 0;
            for (const auto& row : EnumRows(E{})) known |= Bits(row.value);
            if ((Bits(value) & ~known) != 0) throw ReadError(std::string("unknown flags in ") + key);
        } else {
            if (ToString(value).empty()) throw ReadError(std::string("unknown value in ") + key);
        }
        return value;
    }
    throw ReadError(std::string("not an enumeration: ") + key);
}

template <class T>
T IntegerFromJson(const Json& in, const char* key) {
    if (!in.is_number_integer()) throw ReadError(std::string("not an integer: ") + key);
    if (in.is_number_unsigned()) {
        const auto value = in.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            throw ReadError(std::string("out of range: ") + key);
        return static_cast<T>(value);
    }
    const auto value = in.get<std::int64_t>();
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 &&
         static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        throw ReadError(std::string("out of range: ") + key);
    return static_cast<T>(value);
}

template <class T>
Json ValueToJson(const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_integral_v<T>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        Json list = Json::array();
        for (const auto& item : value) list.push_back(ValueToJson(item));
        return list;
    } else {
        Json object = Json::object();
        Put(object, value);
        return object;
    }
}

template <class T>
void ValueFromJson(const Json& in, const char* key, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) throw ReadError(std::string("not a text: ") + key);
        out = in.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) throw ReadError(std::string("not a bool: ") + key);
        out = in.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        out = IntegerFromJson<T>(in, key);
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) throw ReadError(std::string("not a list: ") + key);
        out.clear();
        out.reserve(in.size());
        for (const Json& item : in) {
            typename T::value_type value{};
            if (item.is_null()) {
                if constexpr (std::is_same_v<typename T::value_type, std::string>) {
                    out.push_back(std::move(value));
                    continue;
                }
                throw ReadError(std::string("empty entry in ") + key);
            }
            ValueFromJson(item, key, value);
            out.push_back(std::move(value));
        }
    } else {
        if (!in.is_object()) throw ReadError(std::string("not an object: ") + key);
        out = T{};
        Take(in, out);
    }
}

/// Writes the fields a record lists.
struct Writer {
    Json& out;

    template <class T>
    void Plain(const char* key, const T& value) {
        out[key] = ValueToJson(value);
    }
    template <class T>
    void Omit(const char* key, const std::optional<T>& value) {
        if (value) out[key] = ValueToJson(*value);
    }
    /// A text that may be absent, held as empty.
    void OmitText(const char* key, const std::string& value) {
        if (!value.empty()) out[key] = value;
    }
    template <class E>
    void Enum(const char* key, const E& value, As as) {
        out[key] = EnumJson(value, as);
    }
    template <class E>
    void OmitEnum(const char* key, const std::optional<E>& value, As as) {
        if (value) out[key] = EnumJson(*value, as);
    }
    /// Written as null when absent.
    template <class E>
    void NullEnum(const char* key, const std::optional<E>& value, As as) {
        out[key] = value ? EnumJson(*value, as) : Json(nullptr);
    }
    /// Always written: its first value when absent.
    template <class E>
    void AlwaysEnum(const char* key, const std::optional<E>& value, As as) {
        out[key] = EnumJson(value.value_or(E{}), as);
    }
    void Date(const char* key, const std::int64_t& ticks) { out[key] = FormatDate(ticks); }

    template <class E>
    static Json EnumJson(E value, As as) {
        if (as == As::Name) return EnumName(value);
        return static_cast<std::underlying_type_t<E>>(value);
    }
};

/// Reads the fields a record lists; a missing or null member keeps its default.
struct Reader {
    const Json& in;

    const Json* Find(const char* key) const {
        const auto it = in.find(key);
        if (it == in.end() || it->is_null()) return nullptr;
        return &*it;
    }
    template <class T>
    void Plain(const char* key, T& value) {
        if (const Json* member = Find(key)) ValueFromJson(*member, key, value);
    }
    template <class T>
    void Omit(const char* key, std::optional<T>& value) {
        if (const Json* member = Find(key)) {
            T read{};
            ValueFromJson(*member, key, read);
            value = std::move(read);
        }
    }
    void OmitText(const char* key, std::string& value) { Plain(key, value); }
    template <class E>
    void Enum(const char* key, E& value, As) {
        if (const Json* member = Find(key)) value = EnumFromJson<E>(*member, key);
    }
    template <class E>
    void OmitEnum(const char* key, std::optional<E>& value, As) {
        if (const Json* member = Find(key)) value = EnumFromJson<E>(*member, key);
    }
    template <class E>
    void NullEnum(const char* key, std::optional<E>& value, As as) {
        OmitEnum(key, value, as);
    }
    template <class E>
    void AlwaysEnum(const char* key, std::optional<E>& value, As as) {
        OmitEnum(key, value, as);
    }
    void Date(const char* key, std::int64_t& ticks) {
        if (const Json* member = Find(key)) {
            if (!member->is_string()) throw ReadError(std::string("not a date: ") + key);
            const auto parsed = ParseDate(member->get_ref<const std::string&>());
            if (!parsed) throw ReadError(std::string("not a date: ") + key);
            ticks = *parsed;
        }
    }
};

// The fields of each record, in the order they are written. One list serves writer and reader.
#define VM_FIELDS_(Record)      \
    template <class V, class R> \
    std::enable_if_t<std::is_same_v<std::remove_const_t<R>, Record>> Fields(V& v, R& r)

VM_FIELDS_(JavaPlayer) {
    v.Plain("Name", r.Name);
    v.Plain("PublicKey", r.PublicKey);
}

VM_FIELDS_(WorldDataAccess) {
    v.Plain("Player", r.Player);
    v.Enum("AccessMode", r.AccessMode, As::Name);
}

VM_FIELDS_(InitWorldData) {
    v.Plain("WorldId", r.WorldId);
    v.Omit("DataVersion", r.DataVersion);
    v.Omit("BiomeMapVersion", r.BiomeMapVersion);
    v.OmitText("WorldName", r.WorldName);
    v.OmitEnum("GameType", r.GameType, As::Name);
    v.OmitEnum("WorldType", r.WorldType, As::Name);
    v.OmitEnum("WorldStatus", r.WorldStatus, As::Name);
    v.Omit("Seed", r.Seed);
    v.AlwaysEnum("WorldAccessLevel", r.WorldAccessLevel, As::Name);
    v.Omit("WorldAccesses", r.WorldAccesses);
    v.Omit("IsNew", r.IsNew);
    v.Omit("OnlineCount", r.OnlineCount);
    v.Omit("MaxOnlineCount", r.MaxOnlineCount);
    v.OmitEnum("LevelDifficulty", r.LevelDifficulty, As::Name);
    v.Omit("Owner", r.Owner);
    v.Omit("JoinKey", r.JoinKey);
}

VM_FIELDS_(CloudData) {
    v.OmitText("Name", r.Name);
    v.Plain("Coins", r.Coins);
    v.Omit("WorldId", r.WorldId);
}

VM_FIELDS_(AuthData) {
    v.Plain("PublicKey", r.PublicKey);
    v.Plain("Name", r.Name);
    v.Enum("Provider", r.Provider, As::Name);
    v.Plain("PrivateKey", r.PrivateKey);
    v.OmitEnum("GameType", r.GameType, As::Name);
    v.Plain("Version", r.Version);
    v.Plain("Forced", r.Forced);
    v.OmitEnum("SyncAction", r.SyncAction, As::Number);
    v.Omit("CloudData", r.CloudData);
}

VM_FIELDS_(FindWorldsData) {
    v.Omit("WorldsData", r.WorldsData);
    v.Plain("WorldId", r.WorldId);
    v.OmitText("WorldName", r.WorldName);
}

VM_FIELDS_(DeleteWorldData) {
    v.Plain("WorldId", r.WorldId);
    v.Plain("WorldName", r.WorldName);
    v.Plain("PublicKey", r.PublicKey);
}

VM_FIELDS_(WorldAddress) {
    v.Plain("Host", r.Host);
    v.Plain("Ports", r.Ports);
}

VM_FIELDS_(ServerGameData) {
    v.Plain("WorldId", r.WorldId);
    v.Enum("WorldStatus", r.WorldStatus, As::Number);
    v.Plain("WorldAddress", r.WorldAddress);
    v.Omit("JoinTicket", r.JoinTicket);
}

VM_FIELDS_(OpenData) {
    v.Plain("WorldId", r.WorldId);
}

VM_FIELDS_(OnlineData) {
    v.Plain("PlayersOnline", r.PlayersOnline);
    v.Omit("PublicKeys", r.PublicKeys);
}

VM_FIELDS_(PermissionsData) {
    v.Plain("WorldId", r.WorldId);
    v.Omit("Player", r.Player);
    v.Enum("AccessMode", r.AccessMode, As::Name);
    v.Omit("IsLocal", r.IsLocal);
}

VM_FIELDS_(SearchData) {
    v.Plain("Entry", r.Entry);
    v.Omit("Players", r.Players);
}

VM_FIELDS_(NotificationData) {
    v.Enum("NotificationAction", r.NotificationAction, As::Number);
    v.Plain("WorldName", r.WorldName);
    v.Plain("WorldId", r.WorldId);
    v.Plain("PlayerName", r.PlayerName);
    v.Plain("PlayerPublicKey", r.PlayerPublicKey);
    v.Enum("AccessMode", r.AccessMode, As::Number);
}

VM_FIELDS_(FriendData) {
    v.Plain("PlayerData", r.PlayerData);
    v.OmitEnum("FriendStatus", r.FriendStatus, As::Number);
    v.Plain("IsOnline", r.IsOnline);
    v.Date("LastOnline", r.LastOnline);
    v.Omit("OnlineWorld", r.OnlineWorld);
    v.Omit("WorldsData", r.WorldsData);
}

VM_FIELDS_(FriendsData) {
    v.Plain("Friends", r.Friends);
}

VM_FIELDS_(NickNameData) {
    v.Plain("Names", r.Names);
}

VM_FIELDS_(NewsData) {
    v.Plain("Key", r.Key);
    v.OmitText("Language", r.Language);
    v.OmitText("Info", r.Info);
}

VM_FIELDS_(CoinsData) {
    v.Plain("CoinsCount", r.CoinsCount);
}

VM_FIELDS_(ShopItemData) {
    v.Enum("ItemId", r.ItemId, As::Name);
    v.Plain("DecorId", r.DecorId);
    v.Plain("Count", r.Count);
    v.Plain("Price", r.Price);
    v.Plain("TopSeller", r.TopSeller);
}

VM_FIELDS_(ShopSkinData) {
    v.OmitText("ProductName", r.ProductName);
    v.Plain("Price", r.Price);
    v.OmitEnum("GameType", r.GameType, As::Name);
    v.Plain("IsWoman", r.IsWoman);
    v.Plain("SkinIndex", r.SkinIndex);
}

VM_FIELDS_(PurchaseData) {
    v.Omit("ShopItemData", r.ShopItemData);
    v.Omit("ShopSkinData", r.ShopSkinData);
}

VM_FIELDS_(PurchaseBlueprintData) {
    v.Plain("BlueprintId", r.BlueprintId);
}

VM_FIELDS_(RewardData) {
    v.Enum("ProductType", r.ProductType, As::Number);
    v.Plain("Value", r.Value);
}

VM_FIELDS_(DailyRewardData) {
    v.Plain("CanClaim", r.CanClaim);
    v.Plain("CurrentDay", r.CurrentDay);
    v.Plain("TimeLeft", r.TimeLeft);
    v.Plain("Rewards", r.Rewards);
    v.Plain("FutureRewards", r.FutureRewards);
}

VM_FIELDS_(AvailableProductData) {
    v.Omit("ResourcesData", r.ResourcesData);
    v.Omit("SkinsData", r.SkinsData);
    v.Omit("ShopVersion", r.ShopVersion);
}

VM_FIELDS_(CloneData) {
    v.NullEnum("GameType", r.GameType, As::Number);
    v.Plain("Performance", r.Performance);
}

VM_FIELDS_(PostgreAdapterData) {
    v.Plain("Data", r.Data);
}

VM_FIELDS_(AdvertisingData) {
    v.Plain("AdvertisingType", r.AdvertisingType);
    v.Plain("EnableRewardedVideo", r.EnableRewardedVideo);
    v.Plain("RewardCost", r.RewardCost);
    v.Plain("EnableBanner", r.EnableBanner);
    v.Plain("InterstitialEnabled", r.InterstitialEnabled);
    v.Plain("SkipableVideoEnabled", r.SkipableVideoEnabled);
}

VM_FIELDS_(ClientPromoData) {
    v.Plain("Name", r.Name);
    v.Plain("ImageUrl", r.ImageUrl);
    v.Plain("IconUrl", r.IconUrl);
    v.Plain("ShopUrl", r.ShopUrl);
}

VM_FIELDS_(NewPromoData) {
    v.Plain("Version", r.Version);
    v.Omit("PromoDatas", r.PromoDatas);
}

#undef VM_FIELDS_

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;
/// Days from the first day of year 1 to 1970-01-01.
constexpr std::int64_t kDaysToUnixEpoch = 719'162;

}  // namespace

#define VM_ONLINE_RECORD_DEFINE_(Record)                                 \
    void Put(Json& out, const Record& record) {                          \
        Writer writer{out};                                              \
        Fields(writer, record);                                          \
    }                                                                    \
    void Take(const Json& in, Record& record) {                          \
        if (!in.is_object()) throw ReadError("not an object: " #Record); \
        Reader reader{in};                                               \
        Fields(reader, record);                                          \
    }
VM_ONLINE_RECORDS(VM_ONLINE_RECORD_DEFINE_)
#undef VM_ONLINE_RECORD_DEFINE_

void PutHead(Json& out, const BaseData& head) {
    out["Action"] = EnumName(head.Action);
    if (head.Error) out["Error"] = EnumName(*head.Error);
    if (!head.Description.empty()) out["Description"] = head.Description;
}

BaseData ReadHead(const Json& in) {
    if (!in.is_object()) throw ReadError("not a JSON object");
    Reader reader{in};
    BaseData head;
    reader.Enum("Action", head.Action, As::Name);
    reader.OmitEnum("Error", head.Error, As::Name);
    reader.Plain("Description", head.Description);
    return head;
}

std::string Write(const BaseData& head) {
    Json out = Json::object();
    PutHead(out, head);
    return out.dump();
}

std::optional<Json> Parse(std::string_view text) {
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

std::string FormatDate(std::int64_t ticks) {
    if (ticks < 0) ticks = 0;
    const std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rest = ticks % kTicksPerDay;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days - kDaysToUnixEpoch}}};
    const std::int64_t seconds = rest / kTicksPerSecond;
    rest %= kTicksPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    std::string out = text;
    if (rest != 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%07lld", static_cast<long long>(rest));
        std::string digits = fraction;
        while (digits.back() == '0') digits.pop_back();
        out += digits;
    }
    return out + "Z";
}

std::optional<std::int64_t> ParseDate(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) != 6 ||
        used != 19)
        return std::nullopt;
    std::string_view rest = text.substr(19);
    std::int64_t fraction = 0;
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        int digits = 0;
        while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
            if (digits < 7) fraction = fraction * 10 + (rest.front() - '0'), ++digits;
            rest.remove_prefix(1);
        }
        if (digits == 0) return std::nullopt;
        for (; digits < 7; ++digits) fraction *= 10;
    }
    if (rest == "Z") rest.remove_prefix(1);
    if (!rest.empty()) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok() || year < 1 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const std::int64_t days = std::chrono::sys_days{date}.time_since_epoch().count() + kDaysToUnixEpoch;
    return days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond + fraction;
}

}  // namespace vm::online_json
