/*
 * Stores one biome table as an NBT file and reads it back. BIOME() supplies both the file name and
 * the table's tag, so Save and Load agree as long as the biome map version is the same. Save
 * writes plain NBT, while Load also accepts gzip or zlib.
 */
#include "persistence/PixelToNbt.h"

#include "core/io/ByteReader.h"
#include "core/io/FileRead.h"
#include "persistence/GZipHelper.h"
#include "persistence/nbt/Nbt.h"

#include <system_error>

namespace vm {
namespace {
// 1 MiB (1048576 bytes), applied to the file as read and again to its inflated content.
constexpr std::size_t kMaxFileBytes = 1 << 20;
}  // namespace

PixelToNbt::PixelToNbt(std::filesystem::path saveRoot, std::int32_t biomeMapVersion, std::int32_t dataVersion)
    : _saveRoot(std::move(saveRoot)), _biomeMapVersion(biomeMapVersion), _dataVersion(dataVersion) {}

std::string PixelToNbt::BIOME() const {
    return "Biome_v" + std::to_string(_biomeMapVersion);
}

std::filesystem::path PixelToNbt::GetName() const {
    return _saveRoot / BIOME();
}

FileWriteResult PixelToNbt::Save(const std::vector<std::int8_t>& pixels) {
    nbt::File file;
    file.rootName = ROOT;
    file.root.AsCompound()->Set(DATA_VERSION, nbt::Tag{_dataVersion});
    file.root.AsCompound()->Set(BIOME(), nbt::Tag{pixels});
    return WriteFileAtomically(GetName(), nbt::Write(file));
}

bool PixelToNbt::Load(std::vector<std::int8_t>& biome) {
    std::error_code ec;
    // A failure is not reported here; the file is then simply not found below.
    std::filesystem::create_directories(_saveRoot, ec);
    const auto path = GetName();
    if (!std::filesystem::exists(path, ec)) return false;
    std::string error;
    const auto bytes = ReadFileBytes(path, kMaxFileBytes, &error);
    if (!bytes) throw DataError(error.empty() ? "cannot be read" : error);
    const nbt::File file = nbt::Read(GZipHelper::Uncompressed(*bytes, kMaxFileBytes), path.string());
    const nbt::Tag* tag = file.root.AsCompound()->Find(BIOME());
    // A tag of another type counts as no table, and the caller's vector is left unchanged on each
    // false return.
    const auto* table = tag ? tag->AsByteArray() : nullptr;
    if (table == nullptr) return false;
    biome = *table;
    return true;
}

}  // namespace vm
