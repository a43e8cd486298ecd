/*
 * Wraps the store encoder and decoder in free functions around a record the caller holds. Opening
 * puts either an encoder or a decoder into the state behind `do_not_touch`; the coding calls
 * append to the encoder, the reading calls draw on the decoder, and closing frames what was built
 * and clears the state. Failures met while opening or closing become -1 plus a kept text, while a
 * coding or reading call made in the wrong mode throws DataError.
 */
#include "native/StoreX.h"

#include "core/io/ByteReader.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace vm::store {

// Replaced whole on open and close, so at most one of the encoder and the decoder is set.
struct StoreXState {
    std::optional<StoreEncoder> encoder;
    std::optional<StoreDecoder> decoder;
    std::map<int, std::size_t> read;  // entries of each type handed out so far
    std::string error;
};

namespace {

// Makes the state on first use; copies of the record taken after that share it, because the
// pointer is shared.
StoreXState& State(StoreXCfg& record) {
    if (!record.do_not_touch) record.do_not_touch = std::make_shared<StoreXState>();
    return *record.do_not_touch;
}

StoreEncoder& Writing(StoreXCfg& record) {
    StoreXState& state = State(record);
    if (!state.encoder) throw DataError("store not open for writing");
    return *state.encoder;
}

int Fail(StoreXState& state, std::string why) {
    state.error = std::move(why);
    return -1;
}

}  // namespace

int OpenStore(StoreXCfg& record, const char* name) {
    StoreXState& state = State(record);
    // Assigning in place drops an earlier encoder or decoder, the read positions and the old
    // error, so a record can be opened again.
    state = StoreXState{};
    if (record.store_size == 0 && name == nullptr) {
        state.encoder.emplace();
        return 0;
    }
    if (record.store_size <= 0) {
        if (name == nullptr) return Fail(state, "no store file named");
        std::string readError;
        const auto bytes = ReadFileBytes(name, kMaxStoreBytes, &readError);
        if (!bytes) return Fail(state, readError.empty() ? std::string(name) + " cannot be read" : readError);
        std::copy(bytes->begin(), bytes->end(), record.store_ptr);
        // Taken before the size is overwritten with the byte count, since the sign of the old size
        // is the request itself.
        const bool rawOnly = record.store_size < 0;
        record.store_size = static_cast<std::int32_t>(bytes->size());
        if (rawOnly) return 0;
    }
    // Reached both with bytes just loaded and with a store the caller put in the buffer; a failure
    // from here on leaves buffer and size as they are.
    if (record.store_size < 9) return Fail(state, "chunk store too short");
    try {
        state.decoder.emplace(
            std::span<const std::uint8_t>(record.store_ptr, static_cast<std::size_t>(record.store_size)));
    } catch (const DataError& error) {
        return Fail(state, error.what());
    }
    return 0;
}

int CloseStore(StoreXCfg& record, const char* name) {
    StoreXState& state = State(record);
    int result = 0;
    if (state.encoder) {
        try {
            // Framing comes first because it throws on a store that is too large, before buffer,
            // size or file is touched. A failed file write comes after the copy, so the finished
            // store is then still in the buffer.
            const std::vector<std::uint8_t> file = state.encoder->CloseStore();
            std::copy(file.begin(), file.end(), record.store_ptr);
            record.store_size = static_cast<std::int32_t>(file.size());
            if (name != nullptr) {
                if (const FileWriteResult written = WriteFileAtomically(name, file); !written)
                    result = Fail(state, written.error);
            }
        } catch (const DataError& error) {
            result = Fail(state, error.what());
        }
    }
    // The text is carried over the reset so that StoreError can still tell it once the rest of the
    // state is gone.
    std::string error = std::move(state.error);
    state = StoreXState{};
    state.error = std::move(error);
    return result;
}

void CodeBlob(StoreXCfg& record, const std::uint8_t* bytes, int length, int type) {
    Writing(record).CodeBlob({bytes, static_cast<std::size_t>(length)}, static_cast<std::uint8_t>(type));
}

void ResetShortCoder(StoreXCfg& record, int first, int /*offset*/, int type) {
    Writing(record).ResetShortCoder(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(type));
}

void CodeShort(StoreXCfg& record, int value) {
    Writing(record).CodeShort(static_cast<std::uint8_t>(value));
}

void CompleteShortCoder(StoreXCfg& record) {
    Writing(record).CompleteShortCoder();
}

void Code16x16Int(StoreXCfg& record, const std::int32_t* values, int type) {
    Writing(record).Code16x16Int(std::span<const std::int32_t, 256>(values, 256),
                                 static_cast<std::uint8_t>(type));
}

void CodeBlockData(StoreXCfg& record, const std::uint64_t* cells, std::int64_t type) {
    Writing(record).CodeBlockData(std::span<const std::uint64_t, kCellCount>(cells, kCellCount),
                                  static_cast<std::uint8_t>(type));
}

int DecodeData(StoreXCfg& record, void* destination, int size, int type) {
    const StoreDecoder& decoder = OpenedStore(record);
    StoreXState& state = State(record);
    auto* out = static_cast<std::uint8_t*>(destination);
    const auto limit = static_cast<std::size_t>(std::max(size, 0));
    // The merged read takes the first two entries of the type and leaves the read positions alone,
    // so repeating it gives the same bytes. 0x3A from the first and 0xC5 from the second give
    // 0xCA.
    if ((type & kMergedLightFlag) != 0) {
        const auto streams = decoder.DecodeData(static_cast<std::uint8_t>(type & ~kMergedLightFlag));
        if (streams.size() < 2) return -1;
        const std::size_t n = std::min({limit, streams[0].bytes.size(), streams[1].bytes.size()});
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<std::uint8_t>((streams[0].bytes[i] & 15) | (streams[1].bytes[i] & 0xF0));
        return static_cast<int>(n);
    }
    const auto entries = decoder.DecodeData(static_cast<std::uint8_t>(type));
    // A type not read before starts at 0. Three plain entries return 2, 1, 0 and then -1.
    std::size_t& next = state.read[type];
    if (next >= entries.size()) return -1;
    const StoreEntry& entry = entries[next++];
    const std::size_t n = std::min(limit, entry.bytes.size());
    std::memcpy(out, entry.bytes.data(), n);
    // The stream's full length is returned even when `size` cut the copy short.
    if (entry.form == EntryForm::Values) return static_cast<int>(entry.bytes.size());
    return static_cast<int>(entries.size() - next);
}

void CopyBuf(void* destination, const void* source, int count) {
    std::memcpy(destination, source, static_cast<std::size_t>(std::max(count, 0)));
}

const StoreDecoder& OpenedStore(const StoreXCfg& record) {
    if (!record.do_not_touch || !record.do_not_touch->decoder) throw DataError("no store opened for reading");
    return *record.do_not_touch->decoder;
}

const std::string& StoreError(const StoreXCfg& record) {
    static const std::string none;
    return record.do_not_touch ? record.do_not_touch->error : none;
}

}  // namespace vm::store
