#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vm::store {

/// The largest encoded store of one chunk column; a bigger one is refused, never cut.
constexpr std::size_t kMaxStoreBytes = 131072;
/// The largest payload a store may inflate to (the cell planes are 196608 bytes of it).
constexpr std::size_t kMaxPayloadBytes = 1024 * 1024;
constexpr std::size_t kCellCount = 32768;
constexpr std::size_t kCellBytes = 6;

/// How an entry's bytes are laid out; stored, so the values never change.
enum class EntryForm : std::uint8_t { Blob = 1, Values = 2, Ints16x16 = 3, Cells = 4 };

/// Builds one chunk store: typed entries appended in order, framed and compressed by `CloseStore`.
/// A stateless value owned by its caller; one thread at a time.
class StoreEncoder {
  public:
    /// One entry of raw bytes.
    void CodeBlob(std::span<const std::uint8_t> bytes, std::uint8_t type);
    /// A stream of values 0 to 255, begun with its first value and ended by CompleteShortCoder.
    void ResetShortCoder(std::uint8_t first, std::uint8_t type);
    void CodeShort(std::uint8_t value) { _values.push_back(value); }
    void CompleteShortCoder();
    void Code16x16Int(std::span<const std::int32_t, 256> values, std::uint8_t type);
    /// The 32768 cells of a column as 64-bit words whose low six bytes are the cell. Stored as six
    /// byte planes, which compress far better than the interleaved cells.
    void CodeBlockData(std::span<const std::uint64_t, kCellCount> cells, std::uint8_t type);
    /// The finished store file. Throws DataError when it would exceed kMaxStoreBytes.
    std::vector<std::uint8_t> CloseStore() const;
    /// A store file around a payload of entries as CloseStore makes one, whatever the entries hold: for
    /// tools that check how readers take any payload behind a valid frame.
    static std::vector<std::uint8_t> Frame(std::span<const std::uint8_t> payload);

  private:
    void BeginEntry(std::uint8_t type, EntryForm form, std::size_t length);

    std::vector<std::uint8_t> _payload;
    std::vector<std::uint8_t> _values;
    std::uint8_t _valuesType = 0;
    bool _inStream = false;
};

/// One entry of a decoded store; `bytes` views the decoder's payload.
struct StoreEntry {
    std::uint8_t type = 0;
    EntryForm form = EntryForm::Blob;
    std::span<const std::uint8_t> bytes;
};

/// Reads one chunk store. The constructor checks the magic, version, lengths and checksum and
/// inflates within kMaxPayloadBytes; every failure throws DataError saying what is wrong. Owns its
/// payload; one thread at a time.
class StoreDecoder {
  public:
    explicit StoreDecoder(std::span<const std::uint8_t> file);

    /// The entries of one type in the order they were written.
    std::vector<StoreEntry> DecodeData(std::uint8_t type) const;
    /// The single entry of a type in the given form; throws DataError when missing or of another form.
    StoreEntry Single(std::uint8_t type, EntryForm form) const;
    std::vector<std::uint8_t> Values(std::uint8_t type, std::size_t expectedCount) const;
    std::array<std::int32_t, 256> Ints16x16(std::uint8_t type) const;
    std::vector<std::uint64_t> Cells(std::uint8_t type) const;

  private:
    std::vector<std::uint8_t> _payload;
    std::vector<StoreEntry> _entries;
};

}  // namespace vm::store
