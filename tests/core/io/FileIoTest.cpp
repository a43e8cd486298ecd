/*
 * Checks atomic file replacement, size-limited reading and the binary reader and writer. A write
 * must either replace the file completely or leave the old one alone, and in both cases no
 * temporary file may stay behind. The reader must throw DataError instead of running past its
 * data, and it checks a stored count against the bytes that are left before anyone uses it.
 */
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <limits>

namespace vm {
namespace {

// Reads at most 1 MiB. A file that can't be read gives "<missing>", which a comparison can tell
// from an empty file.
std::string ReadText(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path, 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST(FileWrite, ReplacesTheFileAndLeavesNoTemporary) {
    const test::TempFolder folder("vellmark-io");
    // The folder "world" does not exist yet, so the write also has to create it.
    auto target = folder.Path() / "world" / "level.dat";
    ASSERT_TRUE(WriteFileAtomically(target, "first"));
    ASSERT_TRUE(WriteFileAtomically(target, "second"));
    EXPECT_EQ(ReadText(target), "second");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(target.parent_path())) ++entries;
    // Only level.dat may be left after two writes.
    EXPECT_EQ(entries, 1);
}

TEST(FileWrite, AFailedWriteIsReportedAndKeepsTheOldFile) {
    const test::TempFolder folder("vellmark-io");
    auto target = folder.Path() / "level.dat";
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    // A file-size limit makes the write itself fail, as a full disk would, even for root.
    auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // 4096 bytes can't fit under a limit of 16. With SIGXFSZ ignored, the system reports an error
    // to the writer; by default the signal would end the test process.
    auto result = WriteFileAtomically(target, std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Limit and signal handling belong to the whole process, so both are restored before the
    // checks and before other tests write files.
    std::signal(SIGXFSZ, previousSignal);
    EXPECT_FALSE(result);
    // The message has to name the file that could not be written.
    EXPECT_NE(result.error.find("level.dat"), std::string::npos);
    EXPECT_EQ(ReadText(target), "old");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    // The partly written temporary must be gone too, leaving just the old file.
    EXPECT_EQ(entries, 1);
}

TEST(FileRead, RefusesMissingAndOversizedFiles) {
    const test::TempFolder folder("vellmark-io");
    std::string error;
    EXPECT_FALSE(ReadFileBytes(folder.Path() / "none", 10, &error));
    EXPECT_NE(error.find("none"), std::string::npos);
    ASSERT_TRUE(WriteFileAtomically(folder.Path() / "big", std::string(100, 'x')));
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(ReadFileBytes(folder.Path() / "big", 99));
    EXPECT_EQ(ReadFileBytes(folder.Path() / "big", 100)->size(), 100u);
}

TEST(ByteCoding, RoundTripsBothByteOrders) {
    // Values must be read in the order, widths and byte order in which they were written, as the
    // stream itself carries no type marks.
    for (Endian endian : {Endian::Big, Endian::Little}) {
        ByteWriter out(endian);
        out.U8(0xAB);
        out.I16(-2);
        out.I32(-123456);
        out.I64(std::numeric_limits<std::int64_t>::min());
        out.F32(1.5f);
        out.F64(-0.25);
        // Six letters, but twelve bytes in UTF-8; the length in front of the text counts bytes.
        out.TextU16("Привет");
        ByteReader in(out.Data(), endian);
        EXPECT_EQ(in.U8(), 0xAB);
        EXPECT_EQ(in.I16(), -2);
        EXPECT_EQ(in.I32(), -123456);
        EXPECT_EQ(in.I64(), std::numeric_limits<std::int64_t>::min());
        EXPECT_EQ(in.F32(), 1.5f);
        EXPECT_EQ(in.F64(), -0.25);
        EXPECT_EQ(in.TextU16(), "Привет");
        // Shows that the reader used exactly as many bytes as the writer produced.
        EXPECT_TRUE(in.AtEnd());
    }
    // Fixed bytes pin the actual order. The round trip alone would also pass if writer and reader
    // had both swapped it.
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(ByteReader(bytes, Endian::Big).U32(), 0x01020304u);
    EXPECT_EQ(ByteReader(bytes, Endian::Little).U32(), 0x04030201u);
}

TEST(ByteReader, NeverReadsPastTheEnd) {
    // With the default big-endian order the first two bytes are the number 5, which serves as the
    // length of the text.
    const std::uint8_t bytes[] = {0x00, 0x05, 'a', 'b'};
    ByteReader text(bytes);
    EXPECT_THROW(text.TextU16(), DataError);  // claims 5 bytes, 2 are left
    ByteReader numbers(bytes);
    numbers.U16();
    numbers.U16();
    EXPECT_THROW(numbers.U8(), DataError);
    // A refused read does not move the position, which stays at the end.
    EXPECT_EQ(numbers.Offset(), 4u);
}

TEST(ByteReader, ChecksCountsBeforeUse) {
    ByteWriter out;
    out.I32(-1);
    out.I32(1000);
    out.I32(3);
    // Leaves exactly 12 bytes behind the three counts, room for three entries of 4 bytes.
    out.Bytes(std::vector<std::uint8_t>(12, 0));
    ByteReader in(out.Data());
    // A refused count is still consumed, so each call goes on to the next number: -1, then 1000,
    // then 3.
    EXPECT_THROW(in.ReadCount(100, 4, "slots"), DataError);  // negative
    EXPECT_THROW(in.ReadCount(100, 4, "slots"), DataError);  // above the limit
    EXPECT_EQ(in.ReadCount(100, 4, "slots"), 3u);            // fits the 12 bytes left
    // Count checks a number the caller already has and reads nothing, so the same 12 bytes are
    // still left.
    EXPECT_THROW(in.Count(4, 100, 4, "slots"), DataError);   // 16 bytes would be needed
    // Caught by hand to look at the message, which must name the thing being counted.
    try {
        in.Count(-7, 100, 1, "entities");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("entities"), std::string::npos);
    }
}

}  // namespace
}  // namespace vm
