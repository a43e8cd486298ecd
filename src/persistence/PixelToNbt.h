#pragma once

#include "core/io/FileWrite.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vm {

/// The stored biome table of chunk population: the NBT file "Biome_v{version}" in the save root, one
/// per biome map version and shared by every world of it. Root "Root" with the Int "Version" (the data
/// version of the world that saved it) and the table's bytes under the file's own name. Keeps nothing
/// of the world between calls; the caller's thread.
class PixelToNbt {
  public:
    static constexpr const char* ROOT = "Root";
    static constexpr const char* DATA_VERSION = "Version";

    PixelToNbt(std::filesystem::path saveRoot, std::int32_t biomeMapVersion, std::int32_t dataVersion);

    /// "Biome_v{0}" for the biome map version: the file's name and its table's tag.
    std::string BIOME() const;
    std::filesystem::path GetName() const;
    /// Writes the table, replacing the file there; the failure names the cause.
    FileWriteResult Save(const std::vector<std::int8_t>& pixels);
    /// True with `biome` set when a stored table is found; false when there is none or it has no table
    /// of its version's name. A file that is not readable NBT throws DataError.
    bool Load(std::vector<std::int8_t>& biome);

  private:
    std::filesystem::path _saveRoot;
    std::int32_t _biomeMapVersion;
    std::int32_t _dataVersion;
};

}  // namespace vm
