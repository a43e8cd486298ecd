#pragma once

#include "core/io/FileWrite.h"
#include "persistence/world/GameData.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace vm {

/// The outcome of reading a world header.
struct HeaderRead {
    enum class Status { Read, Missing, Corrupted };
    Status status = Status::Missing;
    std::string error;  // why the files present could not be read
};

/// Writes a world's header ("level", with its backup "level_buff") and reads it back. NBT, root
/// "WorldData". Owned by the save manager; any thread. Writes of one serializer are serialised, so a
/// periodic save and a save on leaving never interleave their two files.
class WorldSerializer {
  public:
    static constexpr const char* PRIMARY = "level";
    static constexpr const char* SECONDARY = "level_buff";
    /// Beside each header file, the SHA-256 digest of its bytes as 64 hexadecimal digits and a line end:
    /// a header whose bytes differ from it counts as damaged.
    static constexpr const char* kCheckSuffix = ".sha256";
    static std::filesystem::path CheckPath(const std::filesystem::path& headerFile);
    /// Ticks in one day.
    static constexpr std::int64_t kDayTicks = 24000;

    /// Writes the header into the world folder. `liveTick` is the running game's tick (none in the
    /// menu: the record's Time is written). A world's first write makes "level" only; later ones renew
    /// "level_buff" first and "level" second. Fails only when "level" could not be written; a
    /// "level_buff" that could not be renewed is removed, so the older copy never wins on reading.
    /// Each file is followed by its check (`CheckPath`).
    FileWriteResult Serialize(const std::filesystem::path& worldFolder, const GameData& data,
                              std::optional<std::int64_t> liveTick);

    /// Reads the header, "level_buff" first and "level" when that fails for any reason. With both
    /// missing `data` gets the empty header (the name, map version 2, spawn at the origin); with files
    /// present but none readable it is left untouched and the result says Corrupted.
    HeaderRead Deserialize(const std::filesystem::path& worldFolder, const std::string& worldName,
                           GameData& data);

    /// Whether the world has its header "level" yet; makes the world folder when it is missing.
    static bool WorldExists(const std::filesystem::path& worldFolder);

    /// The NBT form; FromNbt throws DataError for a tag of the wrong type or a malformed list entry.
    static nbt::File ToNbt(const GameData& data, std::int64_t tick, std::int64_t lastPlayed,
                           bool wasCreative);
    static void FromNbt(const nbt::File& file, GameData& data);
    /// Now, as local time in 100 ns units since 1 January of the year 1.
    static std::int64_t LocalTimeStamp();

  private:
    std::mutex _writeLock;
};

}  // namespace vm
