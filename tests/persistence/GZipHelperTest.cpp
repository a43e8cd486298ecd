/*
 * Checks gzip and zlib handling, first on byte buffers in memory and then on files in a temporary
 * folder. Decompress accepts gzip alone, while Uncompressed also accepts zlib and hands plain NBT
 * back unchanged. The readers take a limit in bytes, and bad or oversized input ends in a
 * DataError. NBT documents are compared through their written bytes.
 */
#include <gtest/gtest.h>

#include "core/io/ByteReader.h"
#include "persistence/GZipHelper.h"
#include "persistence/nbt/Nbt.h"
#include "support/TempFolder.h"

#include <filesystem>

#include <zlib.h>

#include <vector>

namespace vm {
namespace {

// compressBound gives the worst-case size for the buffer, and compress then stores the real length
// in size. Without the final resize, unused bytes would trail the stream.
std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
    out.resize(size);
    return out;
}

TEST(GZipHelperTest, StreamsComeBackWholeAndPlainNbtPassesThrough) {
    nbt::File file;
    file.rootName = "WorldData";
    file.root.AsCompound()->Set("Seed", nbt::Tag{std::int64_t{-42}});
    const std::vector<std::uint8_t> plain = nbt::Write(file);
    // The empty buffer is a case of its own: it still packs to a stream with a gzip header, and
    // must unpack to nothing rather than fail.
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, plain}) {
        const auto packed = GZipHelper::Compress(bytes);
        EXPECT_TRUE(GZipHelper::IsGzip(packed));
        EXPECT_EQ(GZipHelper::Decompress(packed, 1 << 20), bytes);
        EXPECT_EQ(GZipHelper::Uncompressed(packed, 1 << 20), bytes);
    }
    EXPECT_TRUE(GZipHelper::IsZlib(Zlib(plain)));
    EXPECT_EQ(GZipHelper::Uncompressed(Zlib(plain), 1 << 20), plain);
    // An uncompressed file starts with the compound tag, which is neither header.
    EXPECT_FALSE(GZipHelper::IsGzip(plain) || GZipHelper::IsZlib(plain));
    EXPECT_EQ(GZipHelper::Uncompressed(plain, 1 << 20), plain);
    // The gzip reader takes gzip only.
    EXPECT_THROW(GZipHelper::Decompress(plain, 1 << 20), DataError);
}

TEST(GZipHelperTest, AStreamThatInflatesPastItsLimitOrIsCutIsRefused) {
    // Sixteen MiB of zeros pack into a few KiB: a file from outside must not decide what is allocated.
    const auto bomb = GZipHelper::Compress(std::vector<std::uint8_t>(16 << 20, 0));
    ASSERT_LT(bomb.size(), 64u << 10);
    EXPECT_THROW(GZipHelper::Decompress(bomb, 1 << 20), DataError);
    EXPECT_THROW(GZipHelper::Uncompressed(Zlib(std::vector<std::uint8_t>(16 << 20, 0)), 1 << 20), DataError);
    // The limit is inclusive: 16 << 20 is 16777216 bytes, exactly what the stream holds, so the
    // same data refused at 1 MiB passes here.
    EXPECT_EQ(GZipHelper::Decompress(bomb, 16 << 20).size(), std::size_t{16} << 20);

    auto cut = GZipHelper::Compress(std::vector<std::uint8_t>(1000, 7));
    // Half the stream loses the end of the packed data and the trailer, so the reader must notice
    // that input ran out instead of returning what it had inflated so far.
    cut.resize(cut.size() / 2);
    EXPECT_THROW(GZipHelper::Uncompressed(cut, 1 << 20), DataError);
    auto flipped = GZipHelper::Compress(std::vector<std::uint8_t>(1000, 7));
    // A gzip stream ends in four bytes of CRC-32 and four of length, so the sixth byte from the
    // end lies inside the CRC. The packed data stays intact, and only the comparison after
    // inflating can fail.
    flipped[flipped.size() - 6] ^= 0xFF;  // the check sum no longer matches
    EXPECT_THROW(GZipHelper::Decompress(flipped, 1 << 20), DataError);
}

TEST(GZipHelperTest, NbtDocumentsAndFilesGoThroughGzipFiles) {
    const test::TempFolder folder("vellmark-gzip");
    nbt::File file;
    file.rootName = "Root";
    file.root.AsCompound()->Set("DataVersion", nbt::Tag{std::int32_t{3}});
    ASSERT_TRUE(GZipHelper::CompressNbt(file, folder.Path() / "c.0.0.gz"));
    const auto packed = GZipHelper::ReadFile(folder.Path() / "c.0.0.gz", 1 << 20);
    EXPECT_TRUE(GZipHelper::IsGzip(packed));
    EXPECT_EQ(nbt::Write(GZipHelper::DecompressNbt(folder.Path() / "c.0.0.gz", 1 << 20)), nbt::Write(file));

    // A plain file is gzipped beside itself and stays; a plain NBT file is no gzip file.
    ASSERT_TRUE(WriteFileAtomically(folder.Path() / "sw_data", nbt::Write(file)));
    ASSERT_TRUE(GZipHelper::CompressFile(folder.Path() / "sw_data", 1 << 20));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "sw_data"));
    EXPECT_EQ(GZipHelper::Decompress(GZipHelper::ReadFile(folder.Path() / "sw_data.gz", 1 << 20), 1 << 20),
              nbt::Write(file));
    // Uncompressed would let these plain bytes through, but DecompressNbt insists on a gzip file.
    EXPECT_THROW(GZipHelper::DecompressNbt(folder.Path() / "sw_data", 1 << 20), DataError);
    EXPECT_THROW(GZipHelper::ReadFile(folder.Path() / "missing", 1 << 20), DataError);
}

TEST(GZipHelperTest, GzipFilesUnpackBesideThemselvesAndSavedBytesMatchTheReturnedOnes) {
    const test::TempFolder folder("vellmark-gzip-files");
    nbt::File file;
    file.rootName = "Root";
    file.root.AsCompound()->Set("Seed", nbt::Tag{std::int64_t{7}});
    const std::vector<std::uint8_t> plain = nbt::Write(file);

    // With false for saving, the path is not written to and the packed bytes are only returned.
    const auto unsaved = GZipHelper::CompressNbt(file, false, folder.Path() / "unsaved.gz");
    EXPECT_EQ(GZipHelper::Decompress(unsaved, 1 << 20), plain);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "unsaved.gz"));
    // Starts out holding an error text, so the assertion below passes only if the call puts its
    // own result here.
    FileWriteResult saved{"not written"};
    const auto bytes = GZipHelper::CompressNbt(file, true, folder.Path() / "level.gz", &saved);
    ASSERT_TRUE(saved);
    EXPECT_EQ(GZipHelper::ReadFile(folder.Path() / "level.gz", 1 << 20), bytes);

    // The ".gz" is dropped from the name, in the same folder.
    ASSERT_TRUE(GZipHelper::DecompressFile(folder.Path() / "level.gz", 1 << 20));
    EXPECT_EQ(GZipHelper::ReadFile(folder.Path() / "level", 1 << 20), plain);
    ASSERT_TRUE(GZipHelper::CopyFile(plain, folder.Path() / "copy"));
    // CompressRcsFile returns the packed bytes of the file it reads, so they are unpacked again to
    // compare with the source.
    EXPECT_EQ(GZipHelper::Decompress(GZipHelper::CompressRcsFile(folder.Path() / "copy", 1 << 20), 1 << 20),
              plain);
    // A refused stream must not leave an empty or partial target behind, which the next check
    // confirms.
    EXPECT_THROW((void)GZipHelper::DecompressFile(plain, folder.Path() / "not-gzip", 1 << 20), DataError);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "not-gzip"));
}

}  // namespace
}  // namespace vm
