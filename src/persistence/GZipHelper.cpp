/*
 * Turns byte arrays, files and NBT documents into gzip and back through zlib, holding the whole
 * content in memory. Compress and the local Inflate do the zlib work; the file and document
 * methods chain them with ReadFile and the NBT reader or writer and pass results to
 * WriteFileAtomically. Unreadable files and bad streams surface as DataError, a compressor that
 * cannot start or finish as std::runtime_error, and a failed write as the FileWriteResult.
 */
#include "persistence/GZipHelper.h"

#include <zlib.h>

#include <stdexcept>

#include "core/io/ByteReader.h"
#include "core/io/FileRead.h"

namespace vm {

std::vector<uint8_t> GZipHelper::Compress(std::span<const uint8_t> bytes) {
    z_stream s{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own,
    // the form IsGzip and Decompress expect.
    if (deflateInit2(&s, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start compressing");
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH below can
    // end the stream without a loop that grows the buffer.
    std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(bytes.size())) + 32);
    s.next_in = const_cast<Bytef*>(bytes.data());
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&s, Z_FINISH);
    const size_t written = s.total_out;
    // Freed before rc is tested, so the throw below does not leak zlib's state.
    deflateEnd(&s);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: compression failed");
    out.resize(written);
    return out;
}

namespace {

// windowBits 15 + 16 takes gzip only, 15 + 32 gzip or zlib by their headers.
std::vector<uint8_t> Inflate(std::span<const uint8_t> bytes, size_t maxBytes, int windowBits) {
    z_stream s{};
    if (inflateInit2(&s, windowBits) != Z_OK) throw DataError("gzip: cannot start inflating");
    std::vector<uint8_t> out;
    uint8_t buffer[65536];
    s.next_in = const_cast<Bytef*>(bytes.data());
    s.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    // Each turn drains up to 64 KiB: 150000 bytes of content come out as 65536, 65536 and 18928.
    while (rc != Z_STREAM_END) {
        s.next_out = buffer;
        s.avail_out = sizeof buffer;
        rc = inflate(&s, Z_NO_FLUSH);
        // Z_BUF_ERROR, zlib's answer when it can make no progress, lands here too, so a stream cut
        // short cannot keep the loop turning.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&s);
            throw DataError("gzip: damaged stream");
        }
        const size_t produced = sizeof buffer - s.avail_out;
        // Tested before the append, so the result never grows past the limit, however far a small
        // input would inflate. With maxBytes 100000 the first 65536 bytes are kept and a second
        // full buffer throws; exactly maxBytes is accepted.
        if (out.size() + produced > maxBytes) {
            inflateEnd(&s);
            throw DataError("gzip: content larger than allowed");
        }
        out.insert(out.end(), buffer, buffer + produced);
        // Input that ends inside the header, such as the first five bytes of a gzip file, is
        // consumed with Z_OK and yields nothing.
        if (rc == Z_OK && s.avail_in == 0 && produced == 0) {
            inflateEnd(&s);
            throw DataError("gzip: truncated stream");
        }
    }
    inflateEnd(&s);
    return out;
}

}  // namespace

std::vector<uint8_t> GZipHelper::Decompress(std::span<const uint8_t> compressedData, size_t maxBytes) {
    return Inflate(compressedData, maxBytes, 15 + 16);
}

// For example 0x78 0x9C passes: the low four bits are 8, the high four 7, and 0x789C is 30876,
// which is 31 * 996.
bool GZipHelper::IsZlib(std::span<const uint8_t> bytes) {
    // A zlib header: deflate with a window of at most 32 KiB, and a check sum of the two bytes.
    return bytes.size() >= 2 && (bytes[0] & 0x0F) == 8 && (bytes[0] >> 4) <= 7 &&
           ((bytes[0] << 8) | bytes[1]) % 31 == 0;
}

std::vector<uint8_t> GZipHelper::Uncompressed(std::span<const uint8_t> bytes, size_t maxBytes) {
    if (IsGzip(bytes) || IsZlib(bytes)) return Inflate(bytes, maxBytes, 15 + 32);
    // Plain bytes keep to the same limit as inflated ones, so the caller's bound holds either way.
    if (bytes.size() > maxBytes) throw DataError("content larger than allowed");
    return {bytes.begin(), bytes.end()};
}

bool GZipHelper::IsGzip(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

FileWriteResult GZipHelper::CompressNbt(const nbt::File& nbtFile, const std::filesystem::path& fileName) {
    return WriteFileAtomically(fileName, Compress(nbt::Write(nbtFile)));
}

nbt::File GZipHelper::DecompressNbt(const std::filesystem::path& fileName, size_t maxBytes) {
    // The limit applies twice: to the compressed file as read and to its inflated content.
    return nbt::Read(Decompress(ReadFile(fileName, maxBytes), maxBytes), fileName.string());
}

FileWriteResult GZipHelper::CompressFile(const std::filesystem::path& fileName, size_t maxBytes) {
    std::filesystem::path target = fileName;
    // Appends to the name itself, so "a.dat" becomes "a.dat.gz"; the / operator would name a file
    // inside a folder "a.dat".
    target += ".gz";
    return WriteFileAtomically(target, Compress(ReadFile(fileName, maxBytes)));
}

FileWriteResult GZipHelper::CompressFile(std::span<const uint8_t> file, const std::filesystem::path& path) {
    std::filesystem::path target = path;
    target += ".gz";
    return WriteFileAtomically(target, Compress(file));
}

std::vector<uint8_t> GZipHelper::CompressNbt(const nbt::File& nbtFile, bool save,
                                             const std::filesystem::path& path, FileWriteResult* saved) {
    std::vector<uint8_t> bytes = Compress(nbt::Write(nbtFile));
    if (save) {
        FileWriteResult written = WriteFileAtomically(path, bytes);
        // A failed write does not stop the bytes from being returned; only this result tells of
        // it. Without a save, the caller's object is left untouched.
        if (saved != nullptr) *saved = std::move(written);
    }
    return bytes;
}

FileWriteResult GZipHelper::CopyFile(std::span<const uint8_t> s, const std::filesystem::path& pathTo) {
    return WriteFileAtomically(pathTo, s);
}

std::vector<uint8_t> GZipHelper::CompressRcsFile(const std::filesystem::path& path, size_t maxBytes) {
    return CreateFromMemoryStream(ReadFile(path, maxBytes));
}

std::vector<uint8_t> GZipHelper::CreateFromMemoryStream(std::span<const uint8_t> memStreamIn) {
    return Compress(memStreamIn);
}

FileWriteResult GZipHelper::DecompressFile(const std::filesystem::path& fileName, size_t maxBytes) {
    const std::string name = fileName.string();
    // For a shorter name the unsigned size() - 3 would wrap round to a huge count, and substr
    // would return the source's own name as the target.
    if (name.size() < 3) return {name + ": no name is left without its last three characters"};
    return DecompressFile(ReadFile(fileName, maxBytes), name.substr(0, name.size() - 3), maxBytes);
}

FileWriteResult GZipHelper::DecompressFile(std::span<const uint8_t> file, const std::filesystem::path& path,
                                           size_t maxBytes) {
    return WriteFileAtomically(path, Decompress(file, maxBytes));
}

std::vector<uint8_t> GZipHelper::ReadFile(const std::filesystem::path& path, size_t maxBytes) {
    std::string error;
    auto bytes = ReadFileBytes(path, maxBytes, &error);
    // The reader's own message is preferred; the path stands in when it gave none.
    if (!bytes) throw DataError(error.empty() ? path.string() + " cannot be read" : error);
    return std::move(*bytes);
}

}  // namespace vm
