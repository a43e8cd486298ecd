#pragma once

#include "core/config/Constants.h"

#include <optional>
#include <string>

namespace vm::test {

/// One choice of chunk storage: the native store switch, and gzip and regions for the NBT format.
struct Storage {
    const char* name;
    bool native;
    std::optional<bool> gzip;
    std::optional<bool> regions;
};

/// The storages a player can choose.
inline constexpr Storage kStorages[] = {
    {"native store", true, std::nullopt, std::nullopt},
    {"nbt chunk files, gzipped", false, std::nullopt, std::nullopt},
    {"nbt chunk files", false, false, false},
    {"nbt regions", false, false, true},
    {"nbt regions, gzipped", false, true, true},
};

/// Sets the storage switches while it lives, and the defaults back after.
class StorageSwitches {
  public:
    explicit StorageSwitches(const Storage& storage) {
        DebugPerf::SetCpp(storage.native);
        Constants::SetGZipEnabled(storage.gzip);
        Constants::SetRegionsEnabled(storage.regions);
    }
    ~StorageSwitches() {
        DebugPerf::SetCpp(true);
        Constants::SetGZipEnabled(std::nullopt);
        Constants::SetRegionsEnabled(std::nullopt);
    }
    StorageSwitches(const StorageSwitches&) = delete;
    StorageSwitches& operator=(const StorageSwitches&) = delete;
};

}  // namespace vm::test
