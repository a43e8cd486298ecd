#include <gtest/gtest.h>

#include "core/io/ByteReader.h"
#include "persistence/GZip.h"
#include "persistence/nbt/Nbt.h"

#include <zlib.h>

#include <vector>

namespace vm {
namespace {

std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())), Z_OK);
    out.resize(size);
    return out;
}

TEST(GZipTest, StreamsComeBackWholeAndPlainNbtPassesThrough) {
    nbt::File file;
    file.rootName = "WorldData";
    file.root.AsCompound()->Set("Seed", nbt::Tag{std::int64_t{-42}});
    const std::vector<std::uint8_t> plain = nbt::Write(file);
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, plain}) {
        const auto packed = gzip::Compress(bytes);
        EXPECT_TRUE(gzip::IsGzip(packed));
        EXPECT_EQ(gzip::Decompress(packed, 1 << 20), bytes);
        EXPECT_EQ(gzip::Uncompressed(packed, 1 << 20), bytes);
    }
    EXPECT_TRUE(gzip::IsZlib(Zlib(plain)));
    EXPECT_EQ(gzip::Uncompressed(Zlib(plain), 1 << 20), plain);
    // An uncompressed file starts with the compound tag, which is neither header.
    EXPECT_FALSE(gzip::IsGzip(plain) || gzip::IsZlib(plain));
    EXPECT_EQ(gzip::Uncompressed(plain, 1 << 20), plain);
    // The gzip reader takes gzip only.
    EXPECT_THROW(gzip::Decompress(plain, 1 << 20), DataError);
}

TEST(GZipTest, AStreamThatInflatesPastItsLimitOrIsCutIsRefused) {
    // Sixteen MiB of zeros pack into a few KiB: a file from outside must not decide what is allocated.
    const auto bomb = gzip::Compress(std::vector<std::uint8_t>(16 << 20, 0));
    ASSERT_LT(bomb.size(), 64u << 10);
    EXPECT_THROW(gzip::Decompress(bomb, 1 << 20), DataError);
    EXPECT_THROW(gzip::Uncompressed(Zlib(std::vector<std::uint8_t>(16 << 20, 0)), 1 << 20), DataError);
    EXPECT_EQ(gzip::Decompress(bomb, 16 << 20).size(), std::size_t{16} << 20);

    auto cut = gzip::Compress(std::vector<std::uint8_t>(1000, 7));
    cut.resize(cut.size() / 2);
    EXPECT_THROW(gzip::Uncompressed(cut, 1 << 20), DataError);
    auto flipped = gzip::Compress(std::vector<std::uint8_t>(1000, 7));
    flipped[flipped.size() - 6] ^= 0xFF;  // the check sum no longer matches
    EXPECT_THROW(gzip::Decompress(flipped, 1 << 20), DataError);
}

}  // namespace
}  // namespace vm
