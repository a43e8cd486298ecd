/*
 * Runs a real server against clients over loopback UDP: connecting, sending, refusal, dropping,
 * memory bounds, stopping and restarting. The fixture supplies a started server, a record of its
 * events and a log capture; a test advances the ends itself through PollUntil, then compares the
 * records and the log. Records grow through the whole test, so the expected counts include earlier
 * connects and messages. One test uses ENet hosts directly in place of UdpClient, because it has
 * to leave messages half sent.
 */
#include "net/transport/TransportTestSupport.h"
#include "net/transport/UdpClient.h"
#include "net/transport/UdpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vm::test {
namespace UdpTransportCases {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Serves both as the client's connect time-out and as the base of the wait that follows it, so the
// two change together.
constexpr auto kShortTimeout = std::chrono::milliseconds(400);

/// A bound loopback UDP port that reads nothing and answers nothing.
class SilentPort {
  public:
    // The port in the zeroed address stays 0, so the system picks a free one on bind; getsockname
    // then reads back which it was. The socket stays open for the object's life, which keeps the
    // port taken.
    SilentPort() : _fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~SilentPort() { ::close(_fd); }

    int port = 0;

  private:
    int _fd;
};

// Members are built in the order declared and destroyed in reverse. The log capture comes first,
// so it is there for lines written while the server is built or torn down; the record comes last
// because it subscribes to the server.
class UdpTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Port 0 leaves the choice to the system, so tests ask LocalPort() for the address instead
        // of assuming a number. The record is already subscribed here, so its history begins with
        // this start.
        server.Start(0);
        ASSERT_NE(server.LocalPort(), 0);
    }

    LogCapture log;
    // Every client here comes from the one loopback address; an address's share and its cool-down are
    // tried beside the host (HostileClient).
    UdpServer server{kLoopback, 2 * UdpServer::MaxConcurentClients, std::chrono::seconds(0)};
    ServerRecord served{server};
};

TEST_F(UdpTransportTest, CarriesEveryDeliveryKindAndLargeMessagesWhole) {
    UdpClient client;
    ClientRecord record(client);
    client.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return !served.connected.empty(); }, server, client));
    // The server has already accepted, so polling the client alone must be enough to bring up its
    // own event.
    ASSERT_TRUE(PollUntil([&] { return !record.connected.empty(); }, client));
    EXPECT_EQ(record.connected[0], served.connected[0]);

    const Bytes chunkRecord(200'000, 0x3C);  // far above one datagram: it travels in fragments
    const MessageDeliveryType kinds[] = {MessageDeliveryType::Unreliable,
                                         MessageDeliveryType::UnreliableSequenced,
                                         MessageDeliveryType::Reliable, MessageDeliveryType::ReliableOrdered};
    // Each payload is the number of its delivery kind as text, which lets the comparison below
    // tell which kind went missing.
    for (MessageDeliveryType kind : kinds)
        client.SendMessage(Text(std::to_string(static_cast<int>(kind))), kind);
    client.SendMessage(chunkRecord);
    server.SendMessage(served.connected[0], chunkRecord, MessageDeliveryType::ReliableOrdered);
    // Five at the server are the four kinds and the large message; the client gets just the large
    // one.
    ASSERT_TRUE(PollUntil([&] { return served.messages.size() == 5 && record.messages.size() == 1; }, server,
                          client));
    std::vector<Bytes> got;
    for (const auto& [id, data] : served.messages) got.push_back(data);
    // Different delivery kinds may overtake one another, so arrival order is not compared. Sorting
    // is bytewise: "0" to "3" are 0x30 to 0x33 and the large message begins with 0x3C, so it comes
    // last.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<Bytes>{Text("0"), Text("1"), Text("2"), Text("3"), chunkRecord}));
    EXPECT_EQ(record.messages[0], chunkRecord);

    EXPECT_THROW(client.SendMessage(Text("x"), static_cast<MessageDeliveryType>(7)), std::out_of_range);
    EXPECT_THROW(server.SendMessage(served.connected[0], Text("x"), static_cast<MessageDeliveryType>(7)),
                 std::out_of_range);
    // Nothing of the refused sends arrives before a message sent after them.
    client.SendMessage(Text("end"), MessageDeliveryType::ReliableOrdered);
    // Waiting for at least six, then checking for exactly six, makes a refused message that
    // slipped through show up as a wrong count instead of a wait that runs out.
    ASSERT_TRUE(PollUntil([&] { return served.messages.size() >= 6; }, server, client));
    EXPECT_EQ(served.messages.size(), 6u);
    EXPECT_EQ(served.messages.back().second, Text("end"));
}

TEST_F(UdpTransportTest, RefusesTheHundredAndFirstClient) {
    std::vector<std::unique_ptr<UdpClient>> clients;
    for (int i = 0; i < UdpServer::MaxConcurentClients; ++i) {
        clients.push_back(std::make_unique<UdpClient>());
        clients.back()->Connect(kLoopback, server.LocalPort());
    }
    // The clients are not polled here: the server must be able to admit them all without their
    // owners calling Poll.
    ASSERT_TRUE(PollUntil([&] { return served.connected.size() == 100; }, server)) << served.connected.size();

    UdpClient extra;
    ClientRecord record(extra);
    extra.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return !record.reasons.empty(); }, server, extra));
    EXPECT_EQ(record.reasons, std::vector<ClientDisconnectReason>{ClientDisconnectReason::ConnectionEnded});
    EXPECT_TRUE(record.connected.empty());
    EXPECT_TRUE(log.Has("Could not connect: Refused: the server is full")) << log.All();
    EXPECT_EQ(served.connected.size(), 100u);

    // Once one leaves, the next is let in.
    clients.front()->Disconnect();
    // The server has to notice the departure before the next attempt, or it could still count
    // itself full and refuse again.
    ASSERT_TRUE(PollUntil([&] { return served.disconnected.size() == 1; }, server));
    extra.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return record.connected.size() == 1; }, server, extra));
}

TEST_F(UdpTransportTest, AConnectThatIsRefusedOrUnansweredEndsAsLost) {
    SilentPort silent;
    struct Case {
        const char* name;
        int port;
        std::string_view key;
        // The log is shared by both cases, but their expected lines differ, so the first case's
        // line cannot satisfy the second.
        const char* why;
    };
    const Case cases[] = {
        {"another application", server.LocalPort(), "abcd-efgh-ijkl-mnop-qrst-uvwx",
         "Could not connect: Refused: the server serves another application"},
        {"no answer", silent.port, {}, "Could not connect: No answer from the server"},
    };
    for (const Case& c : cases) {
        UdpClient client(kShortTimeout, c.key);
        ClientRecord record(client);
        client.Connect(kLoopback, c.port);
        if (c.port == silent.port) {
            client.Connect(kLoopback, c.port);  // pending: does nothing
            client.Disconnect();                // not connected: does nothing, the attempt goes on
        }
        ASSERT_TRUE(PollUntil([&] { return !record.reasons.empty(); }, server, client)) << c.name;
        // Past the attempt's own time-out: nothing more comes of it.
        PollThroughWindow(kShortTimeout + std::chrono::milliseconds(100), server, client);
        // Exactly one reason also shows that the repeated Connect started no second attempt and
        // that the early Disconnect raised nothing of its own.
        EXPECT_EQ(record.reasons,
                  std::vector<ClientDisconnectReason>{ClientDisconnectReason::ConnectionEnded})
            << c.name;
        EXPECT_TRUE(record.connected.empty()) << c.name;
        EXPECT_TRUE(log.Has(c.why)) << c.name << "\n" << log.All();
    }
    EXPECT_TRUE(served.connected.empty());
}

TEST_F(UdpTransportTest, ServerDropsAClientAndTellsItWhy) {
    UdpClient client;
    ClientRecord record(client);
    client.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return !served.connected.empty() && client.Connected(); }, server, client));

    // The drop follows the message at once, with no poll between, so the client must still hear
    // the message queued before it.
    server.SendMessage(served.connected[0], Text("goodbye"));
    server.DisconnectClient(served.connected[0]);
    ASSERT_TRUE(
        PollUntil([&] { return !record.reasons.empty() && !served.disconnected.empty(); }, server, client));
    EXPECT_EQ(record.messages, std::vector<Bytes>{Text("goodbye")});
    EXPECT_EQ(record.reasons, std::vector<ClientDisconnectReason>{ClientDisconnectReason::ConnectionEnded});
    EXPECT_TRUE(log.Has("Disconnect! (Disconnected by server)")) << log.All();
    // The id is already gone by now; dropping it again must only log.
    server.DisconnectClient(served.connected[0]);
    EXPECT_TRUE(log.Has("Client doesn't exist!"));

    // The same client connects again.
    client.Connect(kLoopback, server.LocalPort());
    // Two, because the record still holds the first connect.
    ASSERT_TRUE(PollUntil([&] { return record.connected.size() == 2; }, server, client));
}

// Peers that each begin a message nearly as large as one peer may send and never finish it hold the
// server's memory through what it puts by to reassemble them; together they are held to the server's
// bound, the largest dropped first, and an honest client's message still comes through.
TEST_F(UdpTransportTest, MessagesThatPeersBeginAndNeverFinishAreBoundedForAllPeersTogether) {
    constexpr int kPeers = 6;
    // Each message stays 1 MiB under what one peer may queue, so the shared bound is what drops
    // it, not the peer's own. The division rounds down: if the shared bound were 2.5 times one
    // message, 2 would be kept and 4 of the 6 dropped.
    const std::size_t each = UdpServer::kMaxQueuedBytes - (1u << 20);
    const int kept = static_cast<int>(UdpServer::kMaxAllUnfinishedBytes / each);
    // Were all the messages to fit, the expected number of drops would be zero or less and the
    // wait for them would pass without testing anything.
    ASSERT_LT(kept, kPeers);
    // Frees the hosts on each way out, including the early return of a failed ASSERT. Destroying a
    // host frees its peers too, so the peer pointers below need no cleanup.
    struct Hosts {
        std::vector<ENetHost*> all;
        ~Hosts() {
            for (ENetHost* host : all) enet_host_destroy(host);
        }
    } hosts;
    std::vector<ENetPeer*> peers;
    for (int i = 0; i < kPeers; ++i) {
        hosts.all.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
        ASSERT_NE(hosts.all.back(), nullptr);
        ENetAddress to{};
        enet_address_set_host_ip(&to, kLoopback);
        to.port = static_cast<enet_uint16>(server.LocalPort());
        peers.push_back(enet_host_connect(hosts.all.back(), &to, 2, 0));
    }
    // Each greets, then sends its large message; only the library's first window of it goes out.
    std::vector<bool> sent(kPeers, false);
    ASSERT_TRUE(PollUntil(
        [&] {
            for (int i = 0; i < kPeers; ++i) {
                // A host that has sent is not serviced again. It reads no further
                // acknowledgements, so its send window never moves on and its message stays
                // unfinished.
                if (sent[i]) continue;
                ENetEvent event;
                while (enet_host_service(hosts.all[i], &event, 0) > 0) {
                    // A received packet belongs to the caller, who must destroy it.
                    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
                    if (event.type != ENET_EVENT_TYPE_CONNECT) continue;
                    enet_peer_send(
                        peers[i], 1,
                        enet_packet_create(UdpServer::ApplicationKey.data(), UdpServer::ApplicationKey.size(),
                                           ENET_PACKET_FLAG_RELIABLE));
                    // Given no source data, ENet allocates the payload but leaves it unset, so it
                    // is filled before sending.
                    ENetPacket* large = enet_packet_create(nullptr, each, ENET_PACKET_FLAG_RELIABLE);
                    std::fill_n(large->data, each, std::uint8_t{0x5A});
                    enet_peer_send(peers[i], 0, large);
                    // Sending only queues. As no service call follows for this host, the flush is
                    // what puts the greeting and the first fragments on the wire.
                    enet_host_flush(hosts.all[i]);
                    sent[i] = true;
                    break;
                }
            }
            return std::all_of(sent.begin(), sent.end(), [](bool b) { return b; });
        },
        server));
    ASSERT_TRUE(
        PollUntil([&] { return log.Count("bytes of unfinished messages dropped") >= kPeers - kept; }, server))
        << log.All();

    UdpClient honest;
    ClientRecord record(honest);
    honest.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return honest.Connected(); }, server, honest));
    const Bytes blueprint(256 * 1024, 0x42);
    honest.SendMessage(blueprint);
    // EXPECT, not ASSERT, so the count of drops below is checked even if this message does not
    // arrive.
    EXPECT_TRUE(PollUntil(
        [&] {
            return std::any_of(served.messages.begin(), served.messages.end(),
                               [&](const auto& message) { return message.second == blueprint; });
        },
        server, honest));
    // Checked again after the honest transfer: the earlier wait accepted more drops than needed,
    // and this message must not have caused another.
    EXPECT_EQ(log.Count("bytes of unfinished messages dropped"), kPeers - kept) << "only as many as it takes";
}

TEST_F(UdpTransportTest, AConnectWhoseHandlerFailsEndsAsAFailedConnectAndCloses) {
    UdpClient client;
    ClientRecord record(client);
    // Throws from inside the client's own connected event. The test looks at the reasons and at
    // Connected(), not at whether the record also heard the connect.
    engine::Connection failing =
        client.ClientConnected.Subscribe([](ConnectionId) { throw std::runtime_error("handler broke"); });
    client.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return !record.reasons.empty(); }, server, client));
    // A failing handler is told apart from a refusal or a time-out, which end as ConnectionEnded.
    EXPECT_EQ(record.reasons, std::vector<ClientDisconnectReason>{ClientDisconnectReason::ConnectFailed});
    EXPECT_FALSE(client.Connected());
    EXPECT_TRUE(log.Has("handler broke, ")) << log.All();
    ASSERT_TRUE(PollUntil([&] { return served.disconnected.size() == 1; }, server, client))
        << "the server sees the link end";
}

TEST_F(UdpTransportTest, AStoppedServerServesAgainAfterANewStart) {
    EXPECT_EQ(server.GetConnectionIdTest(), std::nullopt) << "none connected";
    UdpClient first;
    UdpClient other;
    // The second client connects only after the server has admitted the first, which settles which
    // id is the earliest.
    first.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return served.connected.size() == 1; }, server, first));
    other.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return served.connected.size() == 2; }, server, other));
    EXPECT_EQ(server.GetConnectionIdTest(), std::to_string(served.connected[0])) << "the earliest";
    server.Stop();
    // No poll comes between Stop and these checks, so Stop itself must raise the disconnects, and
    // "stopped" after them, before it returns. Copies are sorted because the record's own order is
    // needed again below.
    auto ended = served.disconnected;
    auto began = served.connected;
    std::sort(ended.begin(), ended.end());
    std::sort(began.begin(), began.end());
    EXPECT_EQ(ended, began) << "every open connection ends, in no particular order";
    EXPECT_EQ(server.GetConnectionIdTest(), std::nullopt);
    EXPECT_EQ(served.history.back(), "stopped");

    server.Start(0);
    ASSERT_NE(server.LocalPort(), 0);
    EXPECT_EQ(served.history.back(), "started");
    UdpClient second;
    ClientRecord record(second);
    second.Connect(kLoopback, server.LocalPort());
    // Two connects from before the stop plus this one make three, so index 2 is the new client's
    // id.
    ASSERT_TRUE(
        PollUntil([&] { return served.connected.size() == 3 && second.Connected(); }, server, second));
    server.SendMessage(served.connected[2], Text("again"));
    ASSERT_TRUE(PollUntil([&] { return record.messages.size() == 1; }, server, second));
    EXPECT_EQ(record.messages[0], Text("again"));
}

}  // namespace
}  // namespace UdpTransportCases
}  // namespace vm::test
