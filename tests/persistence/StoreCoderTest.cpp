/*
 * Writes column stores with the encoder, reads them back with the decoder and with the record
 * calls, and checks which inputs are refused. SampleStore builds one store of blobs, a short
 * stream, a 16x16 integer map and block cells; the round-trip test reads it, and the damage test
 * breaks copies of it. The coder classes refuse by throwing DataError, while the record calls
 * answer with negative numbers. A short stream must be completed before a blob is coded or the
 * store is closed.
 */
#include <gtest/gtest.h>

#include "core/io/ByteReader.h"
#include "native/StoreCoder.h"
#include "native/StoreX.h"
#include "support/TempFolder.h"

#include <numeric>

namespace vm::store {
namespace {

std::vector<std::uint8_t> SampleStore() {
    StoreEncoder encoder;
    const std::uint8_t blob[] = {1, 2, 3, 4, 5};
    encoder.CodeBlob(blob, 7);
    encoder.CodeBlob(std::span<const std::uint8_t>(blob, 2), 7);
    // Opens a stream of type 4 whose first value is 9. The loop adds 0 to 98, so the stream holds
    // 100 values, and asking for 101 must throw.
    encoder.ResetShortCoder(9, 4);
    for (int i = 0; i < 99; ++i) encoder.CodeShort(static_cast<std::uint8_t>(i));
    encoder.CompleteShortCoder();
    std::array<std::int32_t, 256> ints{};
    // 256 values from -100 up end at 155, so negative numbers are covered as well as positive
    // ones.
    std::iota(ints.begin(), ints.end(), -100);
    encoder.Code16x16Int(ints, 2);
    std::vector<std::uint64_t> cells(kCellCount);
    // The multiplier spreads an index over several bytes: cell 1 becomes 0x0102030405, so swapped
    // or lost bytes show up as a wrong value. The mask keeps the cells within 48 bits.
    for (std::size_t i = 0; i < kCellCount; ++i) cells[i] = (i * 0x0102030405ull) & 0xFFFFFFFFFFFFull;
    encoder.CodeBlockData(std::span<const std::uint64_t, kCellCount>(cells.data(), kCellCount), 3);
    return encoder.CloseStore();
}

TEST(StoreCoderTest, EveryEntryFormComesBackInOrder) {
    const auto file = SampleStore();
    const StoreDecoder decoder(file);

    const auto blobs = decoder.DecodeData(7);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(std::vector<std::uint8_t>(blobs[0].bytes.begin(), blobs[0].bytes.end()),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(blobs[1].bytes.size(), 2u);

    const auto values = decoder.Values(4, 100);
    EXPECT_EQ(values.front(), 9);
    EXPECT_EQ(values.back(), 98);
    EXPECT_THROW(decoder.Values(4, 101), DataError);

    const auto ints = decoder.Ints16x16(2);
    EXPECT_EQ(ints.front(), -100);
    EXPECT_EQ(ints.back(), 155);

    const auto cells = decoder.Cells(3);
    for (std::size_t i : {0u, 1u, 4095u, 32767u})
        EXPECT_EQ(cells[i], (i * 0x0102030405ull) & 0xFFFFFFFFFFFFull);
    // Type 5 was not written: the list form answers with nothing, while Single demands an entry
    // and throws.
    EXPECT_TRUE(decoder.DecodeData(5).empty());
    EXPECT_THROW(decoder.Single(5, EntryForm::Blob), DataError);
}

// A save pass holds the stores of every changed column at once: each must keep its own bytes, not the
// room its compression might have needed.
TEST(StoreCoderTest, AStoreHoldsOnlyItsOwnBytes) {
    StoreEncoder encoder;
    const std::vector<std::uint64_t> air(kCellCount);
    encoder.CodeBlockData(std::span<const std::uint64_t, kCellCount>(air.data(), kCellCount), 3);
    const auto file = encoder.CloseStore();
    EXPECT_LT(file.size(), 1024u);
    EXPECT_EQ(file.capacity(), file.size());
}

TEST(StoreCoderTest, DamagedStoresAreRefusedWithAReason) {
    const auto good = SampleStore();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"eight bytes", {good.begin(), good.begin() + 8}});
    cases.push_back({"header only", {good.begin(), good.begin() + 20}});
    cases.push_back({"cut by one", {good.begin(), good.end() - 1}});
    auto padded = good;
    padded.push_back(0);
    cases.push_back({"padded", padded});
    auto flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    cases.push_back({"flipped payload byte", flipped});
    auto magic = good;
    magic[0] = 'X';
    cases.push_back({"wrong magic", magic});
    auto version = good;
    version[5] = 9;
    cases.push_back({"unknown version", version});
    auto length = good;
    length[8] = 0x7F;  // claims a huge payload
    cases.push_back({"huge payload length", length});
    cases.push_back({"larger than a store", std::vector<std::uint8_t>(kMaxStoreBytes + 1, 0)});

    // The check wraps the decoder's constructor alone, so damage has to be found on opening,
    // before an entry is asked for.
    for (const Case& c : cases) EXPECT_THROW(StoreDecoder{c.bytes}, DataError) << c.what;
}

TEST(StoreCoderTest, AStoreThatWouldNotFitIsRefusedNotCut) {
    StoreEncoder encoder;
    std::vector<std::uint8_t> noise(kMaxStoreBytes);
    std::uint32_t state = 12345;
    for (auto& b : noise) {
        // The seed is fixed, so each run codes the same bytes. The top eight bits are taken
        // because the low ones of such a generator repeat quickly. Bytes like these hardly
        // compress, and kMaxStoreBytes of them bring the store over its limit.
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    encoder.CodeBlob(noise, 6);
    EXPECT_THROW(encoder.CloseStore(), DataError);
}

TEST(StoreCoderTest, MisorderedStreamCallsAreMisuse) {
    StoreEncoder encoder;
    EXPECT_THROW(encoder.CompleteShortCoder(), DataError);
    // The stream opened here stays open, which is what makes both the blob and the close below
    // fail.
    encoder.ResetShortCoder(1, 4);
    EXPECT_THROW(encoder.CodeBlob({}, 7), DataError);
    EXPECT_THROW(encoder.CloseStore(), DataError);
}

TEST(StoreCoderTest, TheRecordCallsWriteReadAndRefuseAsTheCoderDoes) {
    const test::TempFolder folder("vellmark-storex");
    const std::string path = (folder.Path() / "c.0.0.rcs").string();
    std::vector<std::uint8_t> buffer(kMaxStoreBytes);
    StoreXCfg out{buffer.data(), 0, {}};
    ASSERT_EQ(OpenStore(out, nullptr), 0);
    const std::uint8_t blob[] = {1, 2, 3};
    CodeBlob(out, blob, 3, 7);
    CodeBlob(out, blob, 2, 7);
    ResetShortCoder(out, 5, 0, 4);
    CodeShort(out, 0x30);
    CompleteShortCoder(out);
    // A second stream of type 4. The merged read takes the low half of each byte from the first
    // stream and the high half from the second: 5 and 0xA0 give 0xA5, 0x30 and 0xF7 give 0xF0.
    ResetShortCoder(out, 0xA0, 0, 4);
    CodeShort(out, 0xF7);
    CompleteShortCoder(out);
    ASSERT_EQ(CloseStore(out, path.c_str()), 0);
    ASSERT_GE(out.store_size, 9);

    // The named file's bytes as they are, then the store read from the file.
    std::vector<std::uint8_t> raw(kMaxStoreBytes);
    // A second field of -1 asks for the plain file bytes; 0 together with a path opens the store
    // for reading.
    StoreXCfg bytesOnly{raw.data(), -1, {}};
    ASSERT_EQ(OpenStore(bytesOnly, path.c_str()), 0);
    EXPECT_EQ(bytesOnly.store_size, out.store_size);
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + out.store_size, buffer.begin()));
    StoreXCfg in{raw.data(), 0, {}};
    ASSERT_EQ(OpenStore(in, path.c_str()), 0);
    std::uint8_t got[8] = {};
    // Blobs come back in the order they were coded: a call moves on to the next one of the type,
    // the three-byte blob first.
    EXPECT_EQ(DecodeData(in, got, 8, 7), 1);  // one more of the type follows
    EXPECT_EQ(got[2], 3);
    EXPECT_EQ(DecodeData(in, got, 8, 7), 0);  // the last
    EXPECT_LT(DecodeData(in, got, 8, 7), 0);  // none left
    EXPECT_EQ(DecodeData(in, got, 8, 4), 2);  // a value stream gives its count
    EXPECT_EQ(DecodeData(in, got, 8, 4 | kMergedLightFlag), 2);
    EXPECT_EQ(got[0], 0xA5);  // block light low, sky light high
    EXPECT_EQ(got[1], 0xF0);
    CloseStore(in, nullptr);

    // A store in the buffer that is damaged, or a file that is missing, fails to open with a reason.
    buffer[5] ^= 0xFF;
    StoreXCfg damaged{buffer.data(), out.store_size, {}};
    EXPECT_LT(OpenStore(damaged, nullptr), 0);
    EXPECT_FALSE(StoreError(damaged).empty());
    StoreXCfg missing{raw.data(), 0, {}};
    EXPECT_LT(OpenStore(missing, (folder.Path() / "none.rcs").string().c_str()), 0);

    // A store too large for the buffer is refused, and nothing is written.
    std::vector<std::uint8_t> noise(kMaxStoreBytes);
    std::uint32_t state = 777;
    for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    StoreXCfg big{buffer.data(), 0, {}};
    ASSERT_EQ(OpenStore(big, nullptr), 0);
    CodeBlob(big, noise.data(), static_cast<int>(noise.size()), 6);
    const std::string bigPath = (folder.Path() / "big.rcs").string();
    EXPECT_LT(CloseStore(big, bigPath.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(bigPath));
}

}  // namespace
}  // namespace vm::store
