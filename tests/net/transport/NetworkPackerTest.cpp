/*
 * Checks the byte framing of TCP messages at two levels: NetworkPacker alone, and the connection
 * records that hand it what their receives bring in. Frames built by Serialize or by hand go
 * through Deserialize whole, cut up, damaged or joined together, and the delivered messages are
 * compared with the payloads. The fixture keeps one packer per test, so bytes left over from one
 * call count in the next, and it collects log lines, since a damaged frame shows up there and not
 * in the return value. The last two tests feed a stream in buffer-sized pieces and expect the
 * messages in sending order.
 */
#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpConnection.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace vm {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class NetworkPackerTest : public ::testing::Test {
  protected:
    // The sink captures this fixture, so TearDown has to remove it before `log` is destroyed;
    // otherwise a later log line would write into a dead object.
    void SetUp() override {
        engine::SetLogSink(
            [this](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    }
    void TearDown() override { engine::SetLogSink(nullptr); }

    // Returns just the messages this call completed; an unfinished frame stays in `packer` for the
    // next call. It also expects Deserialize to answer true, which holds even for damaged frames,
    // so input over the size limit has to call Deserialize directly.
    std::vector<Bytes> Feed(const Bytes& bytes) {
        std::vector<Bytes> messages;
        EXPECT_TRUE(packer.Deserialize(bytes, messages));
        return messages;
    }

    NetworkPacker packer;
    std::string log;
};

TEST_F(NetworkPackerTest, FramesCarryLengthPayloadCheckByteAndStopSequence) {
    EXPECT_EQ(NetworkPacker::Serialize(Text("abc")),
              (Bytes{0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x99, 0xFF, 0x07, 0xFE, 0x07, 0xFD, 0x07, 0xFC,
                     0x07, 0xFB}));

    // The check byte is (first byte + 175) x last byte, mod 255. For "abc" above: (97 + 175) x 99
    // = 26928, which leaves 153, or 0x99. Bytes in between don't affect it.
    struct Case {
        Bytes payload;
        std::uint8_t check;
    };
    const Case cases[] = {
        {{0x50, 0x12, 0x34}, 0},  // first byte 80: (80 + 175) is 255
        {{0x12, 0x34, 0x00}, 0},  // last byte 0
        {{0x01}, 176},
        {{0xFF, 0xFF}, 0},  // (255 + 175) x 255 = 0 mod 255
    };
    for (const Case& c : cases) {
        const Bytes frame = NetworkPacker::Serialize(c.payload);
        // The 14 extra bytes are 4 of length (lowest byte first), 1 check byte and 9 of stop
        // sequence, which puts the check byte at index 4 + payload size.
        ASSERT_EQ(frame.size(), c.payload.size() + 14);
        EXPECT_EQ(frame[4 + c.payload.size()], c.check) << testing::PrintToString(c.payload);
        EXPECT_EQ(Feed(frame), std::vector<Bytes>{c.payload});
    }
}

TEST_F(NetworkPackerTest, RefusesEmptyAndOversizedMessages) {
    // Caught by hand because the message text is compared too, which EXPECT_THROW can't do.
    try {
        (void)NetworkPacker::Serialize({});
        FAIL() << "an empty message was framed";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Can't serialize empty tcp message!");
    }
    const Bytes tooLong(NetworkPacker::kMaxPayloadSize + 1, 1);
    EXPECT_THROW((void)NetworkPacker::Serialize(tooLong), std::length_error);
}

TEST_F(NetworkPackerTest, ReassemblesFramesWhateverTheCallsCutThem) {
    const Bytes first = NetworkPacker::Serialize(Text("first"));
    const Bytes second = NetworkPacker::Serialize(Text("second"));
    const Bytes third = NetworkPacker::Serialize(Text("third frame"));

    // One byte a call: the message comes with the last stop byte and not before.
    for (std::size_t i = 0; i + 1 < first.size(); ++i) EXPECT_TRUE(Feed({first[i]}).empty()) << i;
    EXPECT_EQ(Feed({first.back()}), std::vector<Bytes>{Text("first")});

    // Two and a half frames in one call: two now, the third when its rest comes.
    const std::size_t half = third.size() / 2;
    // 19 + 20 + 12 bytes: "third frame" makes a frame of 25, so half of it is 12, and those 12
    // must still be buffered after the call.
    Bytes bulk = Join({first, second});
    bulk.insert(bulk.end(), third.begin(), third.begin() + static_cast<std::ptrdiff_t>(half));
    EXPECT_EQ(Feed(bulk), (std::vector<Bytes>{Text("first"), Text("second")}));
    EXPECT_EQ(packer.BufferedCount(), half);
    EXPECT_EQ(Feed(Bytes(third.begin() + static_cast<std::ptrdiff_t>(half), third.end())),
              std::vector<Bytes>{Text("third frame")});
    EXPECT_TRUE(log.empty()) << log;
}

TEST_F(NetworkPackerTest, DropsDamagedFramesAndKeepsTheFramesAfterThem) {
    const Bytes good = NetworkPacker::Serialize(Text("after"));
    Bytes badCheck = NetworkPacker::Serialize(Text("abc"));
    // Index 7 is the check byte, after 4 length bytes and 3 of payload; it turns from 0x99 into
    // 0x98.
    badCheck[7] ^= 0x01;
    Bytes badLength = NetworkPacker::Serialize(Text("abc"));
    // The check byte still fits the three payload bytes that are there, so the wrong length is
    // what gets reported.
    badLength[0] = 4;
    // The strays shift everything: the payload now reads 0, 0, 0, 'a', 'b', 'c', whose check would
    // be 175 x 99 mod 255 = 240, not 0x99. The length is wrong as well, but the check byte is the
    // error logged.
    const Bytes strayInFront = Join({{0, 0, 0}, NetworkPacker::Serialize(Text("abc"))});
    Bytes emptyBadCheck = Join(
        {{0, 0, 0, 0, 7}, Bytes(NetworkPacker::kStopSequence.begin(), NetworkPacker::kStopSequence.end())});

    struct Case {
        const char* name;
        Bytes damaged;
        const char* line;
    };
    const Case cases[] = {
        {"altered check byte", badCheck, "Message corrupted: crc mismatch!"},
        {"altered length", badLength, "Message corrupted: invalid size!"},
        {"three stray bytes in front", strayInFront, "Message corrupted: crc mismatch!"},
        {"empty frame with a wrong check byte", emptyBadCheck, "Message corrupted: crc mismatch!"},
    };
    for (const Case& c : cases) {
        log.clear();
        // Both frames go in with one call, so the packer has to drop the damaged one at its stop
        // sequence and start afresh on the next byte. The exact log comparison also proves a
        // single line per damaged frame.
        EXPECT_EQ(Feed(Join({c.damaged, good})), std::vector<Bytes>{Text("after")}) << c.name;
        EXPECT_EQ(log, std::string(c.line) + "\n") << c.name;
        EXPECT_EQ(packer.BufferedCount(), 0u) << c.name;
    }
}

TEST_F(NetworkPackerTest, AStopSequenceInsideAPayloadCutsItButNotAtItsFirstByte) {
    const Bytes stop(NetworkPacker::kStopSequence.begin(), NetworkPacker::kStopSequence.end());

    // At the first byte the stop test has not yet begun (fewer than 14 bytes held).
    const Bytes leading = Join({stop, Text("tail")});
    EXPECT_EQ(Feed(NetworkPacker::Serialize(leading)), std::vector<Bytes>{leading});

    // From the second byte on it ends the frame early; the long remainder fails on its own.
    const Bytes inside = Join({Text("x"), stop, Text("a remainder long enough")});
    const Bytes good = NetworkPacker::Serialize(Text("next"));
    log.clear();
    // The first cut comes after 4 + 1 + 9 = 14 bytes, an empty frame whose check byte is 'x'
    // instead of 0. The remainder then has its own first four bytes taken as a length and fails
    // the check too. With fewer than 4 payload bytes it would reach its stop sequence below 14
    // bytes held and run on into the good frame.
    EXPECT_EQ(Feed(Join({NetworkPacker::Serialize(inside), good})), std::vector<Bytes>{Text("next")});
    EXPECT_EQ(log, "Message corrupted: crc mismatch!\nMessage corrupted: crc mismatch!\n");
}

// Exactly 14 bytes, the shortest frame there is: length 0, check byte 0 and the stop sequence. It
// delivers an empty message rather than nothing.
TEST_F(NetworkPackerTest, AcceptsTheEmptyFrameThatSerializeNeverMakes) {
    const Bytes empty = Join(
        {{0, 0, 0, 0, 0}, Bytes(NetworkPacker::kStopSequence.begin(), NetworkPacker::kStopSequence.end())});
    EXPECT_EQ(Feed(empty), std::vector<Bytes>{Bytes{}});
}

TEST_F(NetworkPackerTest, GrowsItsBufferOnlyAsFramesNeedAndStopsAtTheLimit) {
    EXPECT_EQ(packer.BufferCapacity(), 0u);

    // The longest payload arrives whole, and its memory is given back afterwards.
    Bytes longest(NetworkPacker::kMaxPayloadSize, 0x5A);
    EXPECT_EQ(Feed(NetworkPacker::Serialize(longest)), std::vector<Bytes>{longest});
    // Without this a connection that once carried a huge message would go on holding about 10 MiB.
    EXPECT_LT(packer.BufferCapacity(), 1024u * 1024u);

    // One byte more (a frame no sender of ours makes) is refused, and nothing is delivered.
    Bytes tooLong = NetworkPacker::Serialize(longest);
    const auto length = static_cast<std::uint32_t>(longest.size() + 1);
    // Rewrites the length in place, lowest byte first, to match the byte inserted next. That byte
    // equals the payload's first and last, so the check byte stays right and size is the frame's
    // one fault.
    for (int i = 0; i < 4; ++i) tooLong[i] = static_cast<std::uint8_t>(length >> (8 * i));
    tooLong.insert(tooLong.begin() + 4, 0x5A);
    const Bytes frame = NetworkPacker::Serialize(Bytes{1});
    log.clear();
    std::vector<Bytes> messages;
    EXPECT_FALSE(packer.Deserialize(tooLong, messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_NE(log.find("longer than 10485760 bytes"), std::string::npos) << log;
    EXPECT_EQ(packer.BufferedCount(), 0u);
    // A refusal leaves the packer empty but usable: the next frame is read normally.
    EXPECT_EQ(Feed(frame), std::vector<Bytes>{Bytes{1}});
}

/// Hands `stream` to `connection` as its receives do, `BufferSize` bytes at most at a time into its
/// `Buffer`, and takes the complete messages after each.
template <typename Connection, typename Message>
std::vector<Message> ReceiveInPieces(Connection& connection, const Bytes& stream) {
    std::vector<Message> messages;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min(Connection::BufferSize, stream.size() - at);
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), n, connection.Buffer.begin());
        // AppendData gets the whole buffer plus the count filled, as the last piece is usually
        // shorter. One piece may complete several messages or none, hence the draining loop after
        // it.
        EXPECT_TRUE(connection.AppendData(connection.Buffer, n));
        while (connection.CheckEndMessage()) messages.push_back(connection.ExtractData());
        at += n;
    }
    return messages;
}

TEST_F(NetworkPackerTest, AConnectionRecordQueuesWhatItsReceivesCompleteInOrder) {
    TcpConnection connection(7);
    EXPECT_EQ(connection.ConnectionId, 7);
    EXPECT_EQ(TcpConnection::BufferSize, 256u);
    EXPECT_EQ(connection.Buffer.size(), TcpConnection::BufferSize);
    EXPECT_FALSE(connection.CheckEndMessage());

    const Bytes large(1000, 0x33);  // spans several receives
    EXPECT_EQ(connection.PackMessage(Text("abc")), NetworkPacker::Serialize(Text("abc")));
    // Frames of 15, 1014, 15 and 15 bytes make 1059, received as four pieces of 256 and one of 35.
    // The large frame ends at byte 1029, so the last piece completes three messages at once and
    // their order matters.
    const Bytes stream = Join({connection.PackMessage(Text("a")), connection.PackMessage(large),
                               connection.PackMessage(Text("b")), connection.PackMessage(Text("c"))});
    EXPECT_EQ((ReceiveInPieces<TcpConnection, Bytes>(connection, stream)),
              (std::vector<Bytes>{Text("a"), large, Text("b"), Text("c")}));
    EXPECT_EQ(connection.BufferedCount(), 0u);

    // Only part of the buffer counts; what lies beyond `length` is not read.
    const Bytes frame = connection.PackMessage(Text("xy"));
    // Leaves 240 bytes of filler, the stop sequence's last byte, behind the 16-byte frame.
    std::fill(connection.Buffer.begin(), connection.Buffer.end(), 0xFB);
    std::copy(frame.begin(), frame.end(), connection.Buffer.begin());
    EXPECT_TRUE(connection.AppendData(connection.Buffer, frame.size()));
    ASSERT_TRUE(connection.CheckEndMessage());
    EXPECT_EQ(connection.ExtractData(), Text("xy"));
    EXPECT_FALSE(connection.CheckEndMessage());
    // Extracting from an empty queue throws, so callers must ask CheckEndMessage first.
    EXPECT_THROW((void)connection.ExtractData(), std::logic_error);

    EXPECT_THROW((void)connection.PackMessage({}), std::invalid_argument);
}

TEST_F(NetworkPackerTest, ATypedConnectionRecordKeepsEachMessagesType) {
    TcpConnectionExt connection(3);
    const Bytes large(600, 0x44);
    // Type 0 is used beside 5 to show that zero is an ordinary type, and the 600-byte payload that
    // a type survives a message spread over several receives.
    const Bytes stream =
        Join({TcpConnectionExt::PackMessage(5, Text("abc")), TcpConnectionExt::PackMessage(0, large)});
    EXPECT_EQ((ReceiveInPieces<TcpConnectionExt, TcpMessage>(connection, stream)),
              (std::vector<TcpMessage>{{5, Text("abc")}, {0, large}}));
}

}  // namespace
}  // namespace vm
