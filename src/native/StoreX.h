#pragma once

#include "native/StoreCoder.h"

#include <cstdint>
#include <memory>

namespace vm::store {

/// What the coder keeps behind a record: the store being built, or the one opened for reading and
/// how far each type has been read.
struct StoreXState;

/// The record every store call takes. `store_ptr` is the caller's buffer of kMaxStoreBytes (its
/// capacity is not passed); `store_size` says what it holds: 0 empty (open for writing, or read the
/// named file), -1 load the named file's bytes as they are, 9 or more a store of that many bytes.
/// `do_not_touch` is the coder's state, empty before opening; the caller never reads it. One thread
/// at a time.
struct StoreXCfg {
    std::uint8_t* store_ptr = nullptr;
    std::int32_t store_size = 0;
    std::shared_ptr<StoreXState> do_not_touch;
};

/// Opens the store: for writing (size 0, no name), from the named file (size 0), the named file's raw
/// bytes only (size -1, which becomes their count), or the store already in the buffer (9 or more).
/// Negative when the file cannot be read, is larger than kMaxStoreBytes or is no store.
int OpenStore(StoreXCfg& record, const char* name);
/// Ends the store. One being written is framed into the buffer and `store_size` set, and with a name
/// also written to that file; negative when it would not fit kMaxStoreBytes (nothing is written then)
/// or the file cannot be written. Releases the coder's state.
int CloseStore(StoreXCfg& record, const char* name);

void CodeBlob(StoreXCfg& record, const std::uint8_t* bytes, int length, int type);
/// A stream of values 0 to 255: its first value, then CodeShort for each next, then CompleteShortCoder.
void ResetShortCoder(StoreXCfg& record, int first, int offset, int type);
void CodeShort(StoreXCfg& record, int value);
void CompleteShortCoder(StoreXCfg& record);
void Code16x16Int(StoreXCfg& record, const std::int32_t* values, int type);
/// The 32768 cells of a column, each the low six bytes of a 64-bit word.
void CodeBlockData(StoreXCfg& record, const std::uint64_t* cells, std::int64_t type);

/// The flag that asks DecodeData of the light type for both light streams merged into light bytes:
/// block light in the low four bits, sky light in the high four.
constexpr int kMergedLightFlag = 0x8000000;

/// Copies the next unread entry of the type into `destination` (at most `size` bytes). Above 0 when
/// more of the type follow, 0 for the last, below 0 when none is left; for a value stream its count.
int DecodeData(StoreXCfg& record, void* destination, int size, int type);
void CopyBuf(void* destination, const void* source, int count);

/// The opened store's decoder, for reads that check an entry's form; throws DataError when the record
/// holds no opened store.
const StoreDecoder& OpenedStore(const StoreXCfg& record);
/// Why the last OpenStore or CloseStore of the record failed.
const std::string& StoreError(const StoreXCfg& record);

}  // namespace vm::store
