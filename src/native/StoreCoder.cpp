/*
 * Packs typed entries into one compressed, checksummed store and reads it back. The encoder
 * appends each entry to a single payload behind a small entry header, and CloseStore compresses
 * that payload and puts the file header in front. The decoder's constructor checks the header,
 * checksum and sizes, inflates the payload and splits it into entries; its accessors then look
 * entries up by type. A value stream must be completed before another entry is begun or the store
 * is closed.
 */
#include "native/StoreCoder.h"

#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"

#include <fmt/format.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>

namespace vm::store {

namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'M', 'C', 'S'};
constexpr std::uint16_t kVersion = 1;
// Magic 4, version 2, reserved 2, payload length 4, packed length 4 and checksum 4 bytes make 20.
constexpr std::size_t kHeaderBytes = 20;
// Level 1: a save of 169 columns shares the worker with chunk creation, so speed beats the last percent.
constexpr int kZstdLevel = 1;

// The CRC runs on from the header into the body, so a changed length or version is noticed as well
// as changed data. The checksum field itself is not part of the head.
std::uint32_t Checksum(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, head.data(), static_cast<uInt>(head.size()));
    crc = crc32(crc, body.data(), static_cast<uInt>(body.size()));
    return static_cast<std::uint32_t>(crc);
}

// Writes the highest byte first, whatever the machine's byte order: 0x01020304 becomes 01 02 03
// 04.
void PutU32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

// Writes the six bytes in front of an entry: type, form and a four-byte length. The caller must
// then append exactly that many bytes, or the decoder would read the next entry from the wrong
// place.
void StoreEncoder::BeginEntry(std::uint8_t type, EntryForm form, std::size_t length) {
    if (_inStream) throw DataError("store entry begun inside an open value stream");
    if (length > kMaxPayloadBytes) throw DataError("store entry too large");
    _payload.push_back(type);
    _payload.push_back(static_cast<std::uint8_t>(form));
    const std::size_t at = _payload.size();
    _payload.resize(at + 4);
    PutU32(_payload.data() + at, static_cast<std::uint32_t>(length));
}

void StoreEncoder::CodeBlob(std::span<const std::uint8_t> bytes, std::uint8_t type) {
    BeginEntry(type, EntryForm::Blob, bytes.size());
    _payload.insert(_payload.end(), bytes.begin(), bytes.end());
}

// Values gather in their own buffer because the entry's length, which stands before them, is known
// only at completion. The first value counts towards that length.
void StoreEncoder::ResetShortCoder(std::uint8_t first, std::uint8_t type) {
    if (_inStream) throw DataError("value stream begun inside another");
    _inStream = true;
    _valuesType = type;
    _values.clear();
    _values.push_back(first);
}

void StoreEncoder::CompleteShortCoder() {
    if (!_inStream) throw DataError("value stream completed without a start");
    // Cleared before BeginEntry, which refuses to run while a stream is open.
    _inStream = false;
    BeginEntry(_valuesType, EntryForm::Values, _values.size());
    _payload.insert(_payload.end(), _values.begin(), _values.end());
    _values.clear();
}

// Stores 1024 bytes; the unsigned cast keeps the bit pattern, so -1 is written as FF FF FF FF.
void StoreEncoder::Code16x16Int(std::span<const std::int32_t, 256> values, std::uint8_t type) {
    BeginEntry(type, EntryForm::Ints16x16, 256 * 4);
    const std::size_t at = _payload.size();
    _payload.resize(at + 256 * 4);
    for (std::size_t i = 0; i < 256; ++i)
        PutU32(_payload.data() + at + 4 * i, static_cast<std::uint32_t>(values[i]));
}

// Stores the cells as byte planes: the lowest byte of every cell, then the second byte of every
// cell, and so on. A cell of 0x0102 puts 02 in plane 0 and 01 in plane 1, each at the cell's own
// index. Similar bytes then lie side by side, which suits the compressor. Bits above the stored
// bytes are dropped.
void StoreEncoder::CodeBlockData(std::span<const std::uint64_t, kCellCount> cells, std::uint8_t type) {
    BeginEntry(type, EntryForm::Cells, kCellCount * kCellBytes);
    const std::size_t at = _payload.size();
    _payload.resize(at + kCellCount * kCellBytes);
    std::uint8_t* out = _payload.data() + at;
    for (std::size_t plane = 0; plane < kCellBytes; ++plane) {
        const unsigned shift = static_cast<unsigned>(8 * plane);
        std::uint8_t* row = out + plane * kCellCount;
        for (std::size_t i = 0; i < kCellCount; ++i) row[i] = static_cast<std::uint8_t>(cells[i] >> shift);
    }
}

// Leaves the payload as it is, so more entries may follow and the store can be closed again.
std::vector<std::uint8_t> StoreEncoder::CloseStore() const {
    if (_inStream) throw DataError("store closed inside an open value stream");
    return Frame(_payload);
}

std::vector<std::uint8_t> StoreEncoder::Frame(std::span<const std::uint8_t> payload) {
    // The largest size zstd can need for this input, so compression does not fail for lack of
    // room.
    const std::size_t bound = ZSTD_compressBound(payload.size());
    std::vector<std::uint8_t> file(kHeaderBytes + bound);
    const std::size_t packed =
        ZSTD_compress(file.data() + kHeaderBytes, bound, payload.data(), payload.size(), kZstdLevel);
    if (ZSTD_isError(packed))
        throw DataError(fmt::format("store compression failed: {}", ZSTD_getErrorName(packed)));
    if (kHeaderBytes + packed > kMaxStoreBytes)
        throw DataError(
            fmt::format("chunk store of {} bytes exceeds {}", kHeaderBytes + packed, kMaxStoreBytes));
    file.resize(kHeaderBytes + packed);
    // The bound is about the payload's size: kept, a save pass holding the stores of a whole window
    // would hold as much as the raw columns.
    file.shrink_to_fit();
    std::memcpy(file.data(), kMagic, 4);
    file[4] = static_cast<std::uint8_t>(kVersion >> 8);
    file[5] = static_cast<std::uint8_t>(kVersion);
    file[6] = file[7] = 0;
    PutU32(file.data() + 8, static_cast<std::uint32_t>(payload.size()));
    PutU32(file.data() + 12, static_cast<std::uint32_t>(packed));
    // Taken last, since it covers the 16 header bytes written just above.
    PutU32(file.data() + 16, Checksum({file.data(), 16}, {file.data() + kHeaderBytes, packed}));
    return file;
}

StoreDecoder::StoreDecoder(std::span<const std::uint8_t> file) {
    if (file.size() > kMaxStoreBytes)
        throw DataError(fmt::format("chunk store of {} bytes is too large", file.size()));
    ByteReader header(file);
    const auto magic = header.Bytes(4, "store magic");
    if (std::memcmp(magic.data(), kMagic, 4) != 0) throw DataError("not a chunk store (wrong magic)");
    const std::uint16_t version = header.U16();
    if (version != kVersion) throw DataError(fmt::format("chunk store version {} is not known", version));
    header.Skip(2, "reserved");
    const std::uint32_t payloadLength = header.U32();
    const std::uint32_t packedLength = header.U32();
    const std::uint32_t crc = header.U32();
    // Checked before the payload buffer is sized from this number, so a damaged header cannot ask
    // for a huge allocation.
    if (payloadLength > kMaxPayloadBytes)
        throw DataError(fmt::format("chunk store payload of {} bytes", payloadLength));
    // The packed data must fill the rest of the file exactly; both a short file and trailing bytes
    // are refused.
    if (packedLength != header.Remaining())
        throw DataError(
            fmt::format("chunk store is cut or padded: {} of {} bytes", header.Remaining(), packedLength));
    const auto packed = header.Bytes(packedLength, "store payload");
    if (Checksum(file.first(16), packed) != crc) throw DataError("chunk store checksum does not match");

    const unsigned long long declared = ZSTD_getFrameContentSize(packed.data(), packed.size());
    // zstd reports an unknown size or a bad frame as values near the top of 64 bits, which no
    // 32-bit length can equal, so those cases fail here too.
    if (declared != payloadLength) throw DataError("chunk store frame size does not match its header");
    _payload.resize(payloadLength);
    const std::size_t got = ZSTD_decompress(_payload.data(), _payload.size(), packed.data(), packed.size());
    if (ZSTD_isError(got) || got != payloadLength) throw DataError("chunk store payload does not inflate");

    ByteReader entries(_payload);
    while (!entries.AtEnd()) {
        StoreEntry entry;
        entry.type = entries.U8();
        const std::uint8_t form = entries.U8();
        if (form < 1 || form > 4) entries.Fail("unknown store entry form");
        entry.form = static_cast<EntryForm>(form);
        const std::size_t length = entries.Count(entries.U32(), kMaxPayloadBytes, 1, "store entry length");
        entry.bytes = entries.Bytes(length, "store entry");
        // The two fixed-size forms are checked once here, so Ints16x16 and Cells can read their
        // entries without checking the length again.
        if (entry.form == EntryForm::Ints16x16 && length != 256 * 4)
            entries.Fail("height entry of wrong length");
        if (entry.form == EntryForm::Cells && length != kCellCount * kCellBytes)
            entries.Fail("cell entry of wrong length");
        _entries.push_back(entry);
    }
}

// Gives the entries in the order they were written, and an empty list when the type is absent.
std::vector<StoreEntry> StoreDecoder::DecodeData(std::uint8_t type) const {
    std::vector<StoreEntry> found;
    for (const StoreEntry& e : _entries) {
        if (e.type == type) found.push_back(e);
    }
    return found;
}

// Throws when the type is missing, occurs twice, or occurs once in another form.
StoreEntry StoreDecoder::Single(std::uint8_t type, EntryForm form) const {
    const auto found = DecodeData(type);
    if (found.size() != 1 || found.front().form != form)
        throw DataError(fmt::format("chunk store has {} entries of type {}, wanted one", found.size(), type));
    return found.front();
}

// The expected count includes the first value given to ResetShortCoder.
std::vector<std::uint8_t> StoreDecoder::Values(std::uint8_t type, std::size_t expectedCount) const {
    const StoreEntry e = Single(type, EntryForm::Values);
    if (e.bytes.size() != expectedCount)
        throw DataError(
            fmt::format("value stream {} holds {} values, wanted {}", type, e.bytes.size(), expectedCount));
    return {e.bytes.begin(), e.bytes.end()};
}

std::array<std::int32_t, 256> StoreDecoder::Ints16x16(std::uint8_t type) const {
    ByteReader reader(Single(type, EntryForm::Ints16x16).bytes);
    std::array<std::int32_t, 256> values{};
    for (auto& v : values) v = reader.I32();
    return values;
}

std::vector<std::uint64_t> StoreDecoder::Cells(std::uint8_t type) const {
    const StoreEntry e = Single(type, EntryForm::Cells);
    std::vector<std::uint64_t> cells(kCellCount);
    // One pass gathering the six planes, rather than six passes over the words.
    const std::uint8_t* p = e.bytes.data();
    constexpr std::size_t n = kCellCount;
    for (std::size_t i = 0; i < n; ++i) {
        // Undoes CodeBlockData: plane k of cell i lies at k * n + i. Each byte is widened before
        // its shift, since a plain byte would be promoted to int, too narrow for shifts of 32 and
        // 40. The six planes are spelled out, so a change to kCellBytes must be made here too.
        cells[i] = std::uint64_t{p[i]} | std::uint64_t{p[n + i]} << 8 | std::uint64_t{p[2 * n + i]} << 16 |
                   std::uint64_t{p[3 * n + i]} << 24 | std::uint64_t{p[4 * n + i]} << 32 |
                   std::uint64_t{p[5 * n + i]} << 40;
    }
    return cells;
}

}  // namespace vm::store
