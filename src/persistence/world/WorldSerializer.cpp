#include "persistence/world/WorldSerializer.h"

#include "core/io/ByteReader.h"
#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "persistence/GZipHelper.h"
#include "persistence/files/DamagedFiles.h"
#include "persistence/files/Encryptor.h"
#include "persistence/world/PlayerSerializer.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <span>
#include <string_view>
#include <system_error>

namespace vm {

namespace {

constexpr std::size_t kMaxHeaderFileBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxHeaderBytes = 64 * 1024 * 1024;
constexpr std::int32_t kAbsentBiomeMapVersion = 2;

using nbt::Compound;
using nbt::Tag;
using nbt::TagType;

/// A tag looked up by name and type: none when absent, DataError when it has another type.
template <class T>
std::optional<T> Get(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return std::nullopt;
    if (const T* v = std::get_if<T>(&tag->value)) return *v;
    throw DataError(fmt::format("header tag \"{}\" has the wrong type", name));
}

/// Any integer tag, for fields older files stored in other widths.
std::optional<std::int64_t> GetInteger(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return std::nullopt;
    switch (tag->Type()) {
        case TagType::Byte:
            return std::get<std::int8_t>(tag->value);
        case TagType::Short:
            return std::get<std::int16_t>(tag->value);
        case TagType::Int:
            return std::get<std::int32_t>(tag->value);
        case TagType::Long:
            return std::get<std::int64_t>(tag->value);
        default:
            throw DataError(fmt::format("header tag \"{}\" is not an integer", name));
    }
}

std::optional<bool> GetFlag(const Compound& c, const char* name) {
    if (auto b = Get<std::int8_t>(c, name)) return *b == 1;
    return std::nullopt;
}

const Compound& AsCompound(const Tag& tag, const char* what) {
    const Compound* c = tag.AsCompound();
    if (c == nullptr) throw DataError(fmt::format("{} entry is not a compound", what));
    return *c;
}

std::shared_ptr<nbt::List> GetList(const Compound& c, const char* name) {
    const Tag* tag = c.Find(name);
    if (tag == nullptr) return nullptr;
    if (const auto* list = std::get_if<std::shared_ptr<nbt::List>>(&tag->value)) return *list;
    throw DataError(fmt::format("header tag \"{}\" is not a list", name));
}

Tag Byte(bool v) {
    return Tag{static_cast<std::int8_t>(v ? 1 : 0)};
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// The header file's bytes as NBT, uncompressed or gzip or zlib. Bytes that differ from the digest
/// kept beside them are damaged, however well they parse; a header without one (written before the
/// digests were kept) is read as it is.
nbt::File ReadHeaderFile(const std::filesystem::path& path) {
    std::string error;
    const auto bytes = ReadFileBytes(path, kMaxHeaderFileBytes, &error);
    if (!bytes) throw DataError(error.empty() ? "cannot be read" : error);
    const auto checkPath = WorldSerializer::CheckPath(path);
    std::error_code ec;
    if (std::filesystem::exists(checkPath, ec)) {
        const auto check = ReadFileBytes(checkPath, 256, &error);
        if (!check) throw DataError("its check cannot be read: " + error);
        std::string_view expected = AsText(*check);
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
            expected.remove_suffix(1);
        if (expected != Encryptor::SHA256Hash(AsText(*bytes)))
            throw DataError(
                fmt::format("its bytes do not match their check {}", checkPath.filename().string()));
    }
    return nbt::Read(GZipHelper::Uncompressed(*bytes, kMaxHeaderBytes), path.string());
}

/// Writes one header file, then its digest beside it. A stop between the two leaves a digest that
/// does not match, so that copy counts as damaged and the other one is read.
FileWriteResult WriteHeaderFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    FileWriteResult written = WriteFileAtomically(path, bytes);
    if (!written) return written;
    return WriteFileAtomically(WorldSerializer::CheckPath(path), Encryptor::SHA256Hash(AsText(bytes)) + "\n");
}

std::string StoredPlayerId(const Compound& record) {
    const Tag* tag = record.Find("Id");
    const auto* id = tag ? std::get_if<std::string>(&tag->value) : nullptr;
    return id ? *id : std::string();
}

/// Adds a stored player record, or puts it in place of the record with the same non-empty id: a later
/// one when `replace`, else the earlier one is kept.
void AddPlayerRecord(GameData& data, const Compound& record, const Tag& tag, bool replace) {
    const std::string id = StoredPlayerId(record);
    if (!id.empty()) {
        for (Tag& stored : data._playersData) {
            const Compound* c = stored.AsCompound();
            if (c == nullptr || StoredPlayerId(*c) != id) continue;
            if (replace) stored = tag;
            return;
        }
    }
    data._playersData.push_back(tag);
}

bool PathExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

std::filesystem::path WorldSerializer::CheckPath(const std::filesystem::path& headerFile) {
    std::filesystem::path check = headerFile;
    check += kCheckSuffix;
    return check;
}

std::int64_t WorldSerializer::LocalTimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    constexpr std::int64_t kEpochFromYearOne = 62135596800;  // seconds from 0001-01-01 to 1970-01-01
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    return (kEpochFromYearOne + local.tm_gmtoff) * 10'000'000 + sinceEpoch * 10;
}

nbt::File WorldSerializer::ToNbt(const GameData& data, std::int64_t tick, std::int64_t lastPlayed,
                                 bool wasCreative) {
    const WorldData& w = data.WorldData;
    nbt::File file;
    file.rootName = "WorldData";
    Compound& root = *file.root.AsCompound();
    root.Set("DataVersion", Tag{w.DataVersion});
    root.Set("WorldId", Tag{w.WorldId});
    root.Set("IsNew", Byte(w.IsNew));
    root.Set("Time", Tag{tick});
    root.Set("DayTime", Tag{((tick % kDayTicks) + kDayTicks) % kDayTicks});
    root.Set("Seed", Tag{w.RandomSeed});
    root.Set("WorldType", Tag{static_cast<std::int32_t>(w.WorldType)});
    root.Set("GameType", Tag{static_cast<std::int32_t>(w.GameType)});
    root.Set("Size", Tag{w.Size});
    root.Set("Players", Tag::MakeCompoundList(data.GetPlayers()));
    root.Set("Last_played", Tag{lastPlayed});
    Tag weather = Tag::MakeCompound();
    weather.AsCompound()->Set("WeatherType", Tag{static_cast<std::int32_t>(w.WeatherData.WeatherType)});
    weather.AsCompound()->Set("WeatherTimeToStart", Tag{w.WeatherData.TimeWhenStartWeatherEvent});
    weather.AsCompound()->Set("WeatherTimeToEnd", Tag{w.WeatherData.TimeWhenEndWeatherEvent});
    root.Set("WeatherData", weather);
    root.Set("IsMultiplayer", Byte(w.IsMultiplayer));
    root.Set("SpawnPosX", Tag{w.WorldSpawnPosition.x});
    root.Set("SpawnPosY", Tag{w.WorldSpawnPosition.y});
    root.Set("SpawnPosZ", Tag{w.WorldSpawnPosition.z});
    root.Set("WasCreative", Byte(wasCreative));
    std::vector<Tag> portals;
    for (const PortalData& p : w.Portals) {
        Tag portal = Tag::MakeCompound();
        Compound& c = *portal.AsCompound();
        c.Set("X", Tag{p.Position.x});
        c.Set("Y", Tag{p.Position.y});
        c.Set("Z", Tag{p.Position.z});
        c.Set("IsDirectionX", Byte(p.IsDirectionX));
        c.Set("DimensionType", Tag{static_cast<std::int8_t>(p.DimensionType)});
        portals.push_back(std::move(portal));
    }
    root.Set("Portals", Tag::MakeCompoundList(std::move(portals)));
    root.Set("BiomeMapVersion", Tag{w.BiomeMapVersion});
    root.Set("Difficulty", Tag{static_cast<std::int32_t>(w.LevelDifficulty)});
    return file;
}

void WorldSerializer::FromNbt(const nbt::File& file, GameData& data) {
    const Compound* rootPtr = file.root.AsCompound();
    if (rootPtr == nullptr) throw DataError("header without a root compound");
    const Compound& root = *rootPtr;
    WorldData& w = data.WorldData;
    if (auto v = Get<std::int32_t>(root, "DataVersion")) w.DataVersion = *v;
    w.BiomeMapVersion = Get<std::int32_t>(root, "BiomeMapVersion").value_or(kAbsentBiomeMapVersion);
    if (auto v = Get<std::int32_t>(root, "WorldId")) w.WorldId = *v;
    if (auto v = GetFlag(root, "IsMultiplayer")) w.IsMultiplayer = *v;
    w.WorldSpawnPosition = Vector3i(Get<std::int32_t>(root, "SpawnPosX").value_or(0),
                                    Get<std::int32_t>(root, "SpawnPosY").value_or(0),
                                    Get<std::int32_t>(root, "SpawnPosZ").value_or(0));
    if (auto v = Get<std::int64_t>(root, "Time")) w.Time = *v;
    if (auto v = Get<std::int64_t>(root, "DayTime")) w.DayTime = *v;
    if (auto v = Get<std::int64_t>(root, "Seed")) w.RandomSeed = *v;
    if (auto v = Get<std::int32_t>(root, "GameType")) {
        w.GameType = static_cast<GameType>(*v);
        w.WasCreative = w.GameType == GameType::Creative;
    }
    if (auto v = GetFlag(root, "WasCreative")) w.WasCreative = *v;
    if (auto v = Get<std::int32_t>(root, "WorldType")) w.WorldType = static_cast<WorldType>(*v);
    if (auto v = GetFlag(root, "IsNew")) w.IsNew = *v;
    if (auto v = Get<double>(root, "Size")) w.Size = *v;
    if (auto v = Get<std::int64_t>(root, "Last_played")) w.LastTimePlayed = *v;
    if (auto v = Get<std::int32_t>(root, "Difficulty")) w.LevelDifficulty = static_cast<LevelDifficulty>(*v);
    if (const Tag* weatherTag = root.Find("WeatherData")) {
        const Compound& weather = AsCompound(*weatherTag, "WeatherData");
        WeatherData value;
        value.WeatherType = static_cast<WeatherType>(Get<std::int32_t>(weather, "WeatherType").value_or(0));
        value.TimeWhenStartWeatherEvent = GetInteger(weather, "WeatherTimeToStart").value_or(0);
        value.TimeWhenEndWeatherEvent = GetInteger(weather, "WeatherTimeToEnd").value_or(0);
        w.WeatherData = value;
    }
    // A later record of a player takes the place of an earlier one with the same id. The older single
    // "Player" record goes after the list, so the newer records are the ones a world plays with; it is
    // dropped when the list holds its player.
    if (auto players = GetList(root, "Players")) {
        for (const Tag& entry : players->items)
            AddPlayerRecord(data, AsCompound(entry, "Players"), entry, true);
    }
    if (const Tag* player = root.Find("Player"))
        AddPlayerRecord(data, AsCompound(*player, "Player"), *player, false);
    if (auto portals = GetList(root, "Portals")) {
        for (const Tag& entry : portals->items) {
            const Compound& c = AsCompound(entry, "Portals");
            PortalData p;
            auto need = [&](const char* name) {
                auto v = GetInteger(c, name);
                if (!v) throw DataError(fmt::format("portal without \"{}\"", name));
                return *v;
            };
            p.Position = Vector3i(static_cast<int>(need("X")), static_cast<int>(need("Y")),
                                  static_cast<int>(need("Z")));
            p.IsDirectionX = need("IsDirectionX") == 1;
            p.DimensionType = static_cast<DimensionType>(need("DimensionType"));
            w.Portals.push_back(p);
        }
    }
}

namespace {

/// One stored header file as it lies in the folder.
struct StoredHeader {
    std::filesystem::path path;
    bool present = false;
    std::optional<GameData> data;  // none when the file cannot be read
    std::string error;
};

StoredHeader ReadStored(const std::filesystem::path& path) {
    StoredHeader stored;
    stored.path = path;
    stored.present = PathExists(path);
    if (!stored.present) return stored;
    try {
        GameData data;
        WorldSerializer::FromNbt(ReadHeaderFile(path), data);
        stored.data = std::move(data);
    } catch (const std::exception& error) {
        stored.error = error.what();
    }
    return stored;
}

/// The record of the same player in another header's list: by its stored id, or by its place in the
/// list when it carries no id (both headers are written from one list).
const Tag* Counterpart(const std::vector<Tag>& records, const Tag& record, std::size_t index) {
    const Compound* c = record.AsCompound();
    const std::string id = c ? StoredPlayerId(*c) : std::string();
    if (id.empty()) return index < records.size() ? &records[index] : nullptr;
    for (const Tag& other : records) {
        const Compound* o = other.AsCompound();
        if (o != nullptr && StoredPlayerId(*o) == id) return &other;
    }
    return nullptr;
}

std::string PlayerName(const Tag& record, std::size_t index) {
    const Compound* c = record.AsCompound();
    const std::string id = c ? StoredPlayerId(*c) : std::string();
    return id.empty() ? fmt::format("#{}", index + 1) : fmt::format("\"{}\"", id);
}

/// Puts in place of each unreadable player record the readable record of the same player that
/// `other` holds; returns how many were mended.
int MendRecords(std::vector<Tag>& records, const GameData& other, const std::filesystem::path& from,
                const std::filesystem::path& otherPath) {
    int mended = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (PlayerSerializer::IsReadable(records[i])) continue;
        const Tag* found = Counterpart(other._playersData, records[i], i);
        if (found == nullptr || !PlayerSerializer::IsReadable(*found)) continue;
        engine::LogWarning("World header {}: the record of player {} is damaged; the one in {} is used",
                           from.string(), PlayerName(records[i], i), otherPath.string());
        records[i] = *found;
        ++mended;
    }
    return mended;
}

bool SameBytes(const Tag& a, const Tag& b) {
    nbt::File x, y;
    x.root = a;
    y.root = b;
    return nbt::Write(x) == nbt::Write(y);
}

}  // namespace

bool WorldSerializer::WorldExists(const std::filesystem::path& worldFolder) {
    std::error_code ec;
    std::filesystem::create_directories(worldFolder, ec);  // a failure shows in the write that follows
    return PathExists(worldFolder / PRIMARY);
}

FileWriteResult WorldSerializer::Serialize(const std::filesystem::path& worldFolder, const GameData& data,
                                           std::optional<std::int64_t> liveTick) {
    std::lock_guard lock(_writeLock);
    const std::int64_t tick = liveTick.value_or(data.WorldData.Time);
    const std::int64_t lastPlayed = liveTick ? LocalTimeStamp() : data.WorldData.LastTimePlayed;
    const auto primary = worldFolder / PRIMARY;
    const auto secondary = worldFolder / SECONDARY;
    StoredHeader stored[] = {ReadStored(secondary), ReadStored(primary)};

    // A world once played in creative keeps the mark as long as its stored header can be read.
    bool wasCreative = false;
    for (const StoredHeader& header : stored) {
        if (!header.data) continue;
        wasCreative = header.data->WorldData.WasCreative;
        break;
    }
    if (data.WorldData.GameType == GameType::Creative) wasCreative = true;

    // No stored header holding a readable record of a player is replaced by one without it; and a
    // record that cannot be read anywhere is copied aside before its file is replaced.
    GameData written = data;
    for (const StoredHeader& header : stored) {
        if (header.data) MendRecords(written._playersData, *header.data, worldFolder, header.path);
    }
    for (const StoredHeader& header : stored) {
        if (header.present && !header.data) {
            engine::LogWarning("World header {} is damaged ({}) and is replaced", header.path.string(),
                               header.error);
            continue;
        }
        if (!header.data) continue;
        const std::vector<Tag>& records = header.data->_playersData;
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (PlayerSerializer::IsReadable(records[i])) continue;
            const Tag* next = Counterpart(written._playersData, records[i], i);
            if (next != nullptr && SameBytes(*next, records[i])) continue;  // written again as it is
            const auto aside = KeepCopy(header.path);
            engine::LogError(
                "World header {}: the record of player {} cannot be read in any header; the "
                "file is kept as {}",
                header.path.string(), PlayerName(records[i], i), aside.string());
            break;
        }
    }

    const std::vector<std::uint8_t> bytes = nbt::Write(ToNbt(written, tick, lastPlayed, wasCreative));
    if (!WorldExists(worldFolder)) {
        FileWriteResult result = WriteHeaderFile(primary, bytes);
        if (!result) engine::LogError("Cant save primary{}", result.error);
        return result;
    }
    if (stored[1].present && !stored[1].data && stored[0].data) {
        // "level_buff" is the one whole copy: it is kept until "level" is whole again, so a stop at
        // any moment of this write leaves a readable header.
        FileWriteResult result = WriteHeaderFile(primary, bytes);
        if (!result) {
            engine::LogError("Cant save primary{}", result.error);
            return result;
        }
        if (const FileWriteResult backup = WriteHeaderFile(secondary, bytes); !backup) {
            engine::LogError("Cant save secondary{}", backup.error);
            std::error_code ec;
            std::filesystem::remove(secondary, ec);
            std::filesystem::remove(CheckPath(secondary), ec);
        }
        return result;
    }
    const FileWriteResult backup = WriteHeaderFile(secondary, bytes);
    if (!backup) engine::LogError("Cant save secondary{}", backup.error);
    FileWriteResult result = WriteHeaderFile(primary, bytes);
    if (!result) {
        engine::LogError("Cant save primary{}", result.error);
    } else if (!backup) {
        // The older backup must not win over the newer "level"; while "level" is the older one too,
        // both stay as they were.
        std::error_code ec;
        std::filesystem::remove(secondary, ec);
        std::filesystem::remove(CheckPath(secondary), ec);
    }
    return result;
}

HeaderRead WorldSerializer::Deserialize(const std::filesystem::path& worldFolder,
                                        const std::string& worldName, GameData& data) {
    std::string errors;
    bool anyPresent = false;
    const char* names[] = {SECONDARY, PRIMARY};
    for (int n = 0; n < 2; ++n) {
        const auto path = worldFolder / names[n];
        if (!PathExists(path)) continue;
        anyPresent = true;
        GameData attempt = data;  // a file that fails half way leaves nothing behind
        try {
            FromNbt(ReadHeaderFile(path), attempt);
        } catch (const std::exception& error) {
            errors += fmt::format("{}{}: {}", errors.empty() ? "" : "; ", names[n], error.what());
            engine::LogWarning("World header {} cannot be read: {}", path.string(), error.what());
            continue;
        }
        // A player record damaged here is taken from the other header when that one holds it whole.
        const bool damaged = std::any_of(attempt._playersData.begin(), attempt._playersData.end(),
                                         [](const Tag& r) { return !PlayerSerializer::IsReadable(r); });
        if (damaged) {
            if (const StoredHeader other = ReadStored(worldFolder / names[1 - n]); other.data)
                MendRecords(attempt._playersData, *other.data, path, other.path);
        }
        data = std::move(attempt);
        data.WorldData.WorldName = worldName;
        return {HeaderRead::Status::Read, {}};
    }
    if (anyPresent) {
        engine::LogError("World is corrupted: {} ({})", worldFolder.string(), errors);
        return {HeaderRead::Status::Corrupted, errors};
    }
    data.WorldData.WorldName = worldName;
    data.WorldData.BiomeMapVersion = kAbsentBiomeMapVersion;
    data.WorldData.WorldSpawnPosition = Vector3i(0, 0, 0);
    return {HeaderRead::Status::Missing, {}};
}

}  // namespace vm
