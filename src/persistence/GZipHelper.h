#pragma once

#include "core/io/FileWrite.h"
#include "persistence/nbt/Nbt.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vm {

/// The gzip around the storage code's files, NBT documents and byte arrays. Stateless; any thread.
/// Files are written through WriteFileAtomically, so a failure leaves the old file whole and is
/// returned; reads throw DataError for a file that cannot be read, a damaged stream or one that
/// inflates past `maxBytes`.
class GZipHelper {
  public:
    GZipHelper() = delete;

    /// A gzip stream of the bytes (deflate, level 6).
    static std::vector<uint8_t> Compress(std::span<const uint8_t> bytes);
    /// The content of a gzip stream.
    static std::vector<uint8_t> Decompress(std::span<const uint8_t> compressedData, size_t maxBytes);
    /// The stream starts with the gzip magic.
    static bool IsGzip(std::span<const uint8_t> bytes);
    /// The stream starts with a valid zlib header.
    static bool IsZlib(std::span<const uint8_t> bytes);
    /// The bytes as they are, or inflated when they are a gzip or zlib stream (an uncompressed NBT
    /// file starts with the compound tag 10, which is neither).
    static std::vector<uint8_t> Uncompressed(std::span<const uint8_t> bytes, size_t maxBytes);

    /// Writes the document to the file as gzip.
    static FileWriteResult CompressNbt(const nbt::File& nbtFile, const std::filesystem::path& fileName);
    /// The document of a gzip file.
    static nbt::File DecompressNbt(const std::filesystem::path& fileName, size_t maxBytes);
    /// Writes the gzip of the whole file to the file of the same name with ".gz" appended; the source
    /// stays.
    static FileWriteResult CompressFile(const std::filesystem::path& fileName, size_t maxBytes);
    /// Writes the gzip of the bytes to `path` with ".gz" appended.
    static FileWriteResult CompressFile(std::span<const uint8_t> file, const std::filesystem::path& path);
    /// The gzip bytes of the document; with `save` the same bytes are written to `path` too, and a
    /// failed write is returned in `saved`.
    static std::vector<uint8_t> CompressNbt(const nbt::File& nbtFile, bool save,
                                            const std::filesystem::path& path,
                                            FileWriteResult* saved = nullptr);
    /// Writes the bytes to `pathTo` as they are.
    static FileWriteResult CopyFile(std::span<const uint8_t> s, const std::filesystem::path& pathTo);
    /// The gzip of the whole file at `path`, made in memory.
    static std::vector<uint8_t> CompressRcsFile(const std::filesystem::path& path, size_t maxBytes);
    /// Writes the content of the gzip file to the file of the same name less its last three
    /// characters (the ".gz" CompressFile adds).
    static FileWriteResult DecompressFile(const std::filesystem::path& fileName, size_t maxBytes);
    /// Writes the content of the gzip bytes to `path`.
    static FileWriteResult DecompressFile(std::span<const uint8_t> file, const std::filesystem::path& path,
                                          size_t maxBytes);
    /// Every byte of the file, unchanged.
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& path, size_t maxBytes);

  private:
    /// The gzip of the bytes, as CompressRcsFile hands them over.
    static std::vector<uint8_t> CreateFromMemoryStream(std::span<const uint8_t> memStreamIn);
};

}  // namespace vm
