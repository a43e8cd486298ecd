/*
 * Checks the TCP variant whose frames carry an extra type byte, first in the packer alone and then
 * between a live server and client. The packer test feeds several frames as one stream, one of
 * them damaged. The transport test sends text and binary messages and follows them from the sender
 * through Poll to the general record and to the event for their kind.
 */
#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpClientExt.h"
#include "net/transport/TcpServerExt.h"
#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace TcpExtCases {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

TEST(NetworkPackerExtTest, FramesCarryATypeByteOutsideTheCheck) {
    const Bytes text = {0x61, 0x00, 0x62, 0x00, 0x63, 0x00};  // "abc" in UTF-16LE
    const Bytes frame = NetworkPackerExt::Serialize(5, text);
    EXPECT_EQ(frame, (Bytes{0x06, 0x00, 0x00, 0x00, 0x05, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00,
                            0x00, 0xFF, 0x07, 0xFE, 0x07, 0xFD, 0x07, 0xFC, 0x07, 0xFB}));

    LogCapture log;
    NetworkPackerExt packer;
    const Bytes large(20'000, 0x11);
    Bytes stream = NetworkPackerExt::Serialize(0, large);
    Bytes damaged = frame;
    // The six text bytes fill indices 5 to 10, so index 11 is the first byte behind them. Changing
    // it leaves the length, type and text as they were and makes just the check fail.
    damaged[11] = 0x42;
    stream.insert(stream.end(), damaged.begin(), damaged.end());
    stream.insert(stream.end(), frame.begin(), frame.end());
    std::vector<TcpMessage> messages;
    // Deserialize still returns true: the damaged middle frame is logged and skipped, and the
    // intact one after it is read, which gives two messages from three frames.
    ASSERT_TRUE(packer.Deserialize(stream, messages));
    EXPECT_EQ(messages, (std::vector<TcpMessage>{{0, large}, {5, text}}));
    EXPECT_EQ(log.Count("Message corrupted: crc mismatch!"), 1);
}

TEST(TcpExtTransportTest, CarriesTextAndBinaryMessagesBothWays) {
    TcpServerExt server(kLoopback);
    ServerRecord served(server);
    std::vector<std::pair<int, std::u16string>> serverTexts;
    auto texts = server.TextMessageReceived.Subscribe(
        [&](ConnectionId, std::uint8_t action, const std::u16string& text) {
            serverTexts.emplace_back(action, text);
        });
    server.Start(0);

    TcpClientExt client;
    ClientRecord record(client);
    std::vector<Bytes> binaries;
    std::vector<std::pair<int, std::u16string>> clientTexts;
    auto binary =
        client.BinaryMessageReceived.Subscribe([&](const Bytes& data) { binaries.push_back(data); });
    auto clientText = client.TextMessageReceived.Subscribe(
        [&](std::uint8_t action, const std::u16string& text) { clientTexts.emplace_back(action, text); });
    client.Connect(kLoopback, server.LocalPort());
    // Both ends know the connection before the client speaks: a slowed client may not yet have seen
    // its own.
    ASSERT_TRUE(
        PollUntil([&] { return !served.connected.empty() && !record.connected.empty(); }, server, client));
    EXPECT_EQ(served.connected[0], 2);

    client.SendTextMessage(5, u"abc");
    ASSERT_TRUE(PollUntil([&] { return !serverTexts.empty(); }, server));
    // A text message also reaches the general record, there as its raw UTF-16LE bytes without the
    // action byte.
    EXPECT_EQ(served.messages[0].second, (Bytes{0x61, 0x00, 0x62, 0x00, 0x63, 0x00}));
    EXPECT_EQ(serverTexts[0], (std::pair<int, std::u16string>{5, u"abc"}));

    server.SendMessage(served.connected[0], Text("raw"));
    server.SendTextMessage(served.connected[0], 9, u"h\u00e9");
    // The record counts binary and text messages together, hence 2, while the two lists below must
    // hold one each.
    ASSERT_TRUE(PollUntil([&] { return record.messages.size() == 2; }, client));
    EXPECT_EQ(binaries, std::vector<Bytes>{Text("raw")});
    EXPECT_EQ(clientTexts, (std::vector<std::pair<int, std::u16string>>{{9, u"h\u00e9"}}));
}

}  // namespace
}  // namespace TcpExtCases
}  // namespace vm::test
