/*
 * Tests the TCP pair that survives a lost socket: within a time window the client comes back under
 * its old id, and messages sent in between are still delivered. Most tests begin with a connected
 * Pair, then drop a socket, destroy one end or misuse the calls, and poll both ends until the
 * records show the result. Ids start at 1 here, and a regained connection is logged but not
 * reported as a new one.
 */
#include "net/transport/TcpClient2.h"
#include "net/transport/TcpServer2.h"
#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace vm::test {
namespace TcpReconnectCases {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// The extra 300 ms give a wrongly kept deadline time to fire and be recorded before a test checks
// that nothing ended.
const auto kPastWindow = TcpServer2::kReconnectWindow + std::chrono::milliseconds(300);

/// A started server with one client connected to it.
struct Pair {
    // The members below are already built when this body runs, so the records see the server's
    // start and the connection. EXPECT_TRUE is used because the ASSERT macros return from the
    // function, which a constructor doesn't allow.
    Pair() {
        server->Start(0);
        client->Connect(kLoopback, server->LocalPort());
        EXPECT_TRUE(PollUntil([&] { return served.connected.size() == 1 && joined.connected.size() == 1; },
                              *server, *client));
    }
    std::unique_ptr<TcpServer2> server = std::make_unique<TcpServer2>(kLoopback);
    std::unique_ptr<TcpClient2> client = std::make_unique<TcpClient2>();
    // The records bind to the objects above, and members are initialised in the order of
    // declaration, so they must stay below the server and the client.
    ServerRecord served{*server};
    ClientRecord joined{*client};
};

TEST(TcpReconnectTest, ConnectsAndExchangesPlainFramesIncludingEmptyOnes) {
    Pair pair;
    EXPECT_EQ(pair.served.connected, std::vector<ConnectionId>{1});
    EXPECT_EQ(pair.joined.connected, std::vector<ConnectionId>{1});
    EXPECT_TRUE(pair.client->Connected());

    const Bytes large(100'000, 0x5A);  // many receives
    pair.client->SendMessage(Text("hello"));
    // An empty message is a message of its own here: it counts towards the three awaited below and
    // arrives with an empty payload.
    pair.client->SendMessage(Bytes{});
    pair.client->SendMessage(large);
    pair.server->SendMessage(1, Text("welcome"));
    ASSERT_TRUE(
        PollUntil([&] { return pair.served.messages.size() == 3 && pair.joined.messages.size() == 1; },
                  *pair.server, *pair.client));
    EXPECT_EQ(pair.served.messages[0].second, Text("hello"));
    EXPECT_TRUE(pair.served.messages[1].second.empty());
    EXPECT_EQ(pair.served.messages[2].second, large);
    EXPECT_EQ(pair.joined.messages[0], Text("welcome"));

    // Stop ends the connection on both sides; a restarted server numbers from 1 again.
    pair.server->Stop();
    EXPECT_EQ(pair.served.history.back(), "stopped");
    EXPECT_EQ(pair.served.disconnected, std::vector<ConnectionId>{1});
    pair.server->Start(0);
    TcpClient2 second;
    ClientRecord secondJoined(second);
    // The port is asked for again because the restart on port 0 may have got a different one.
    second.Connect(kLoopback, pair.server->LocalPort());
    ASSERT_TRUE(PollUntil([&] { return secondJoined.connected.size() == 1; }, *pair.server, second));
    EXPECT_EQ(secondJoined.connected, std::vector<ConnectionId>{1});
}

TEST(TcpReconnectTest, ALostConnectionComesBackUnderItsIdWithWhatWasSentMeanwhile) {
    LogCapture log;
    Pair pair;
    // The server's socket drops; what it sends meanwhile waits for the client to come back.
    pair.server->ImitateDisconnection(1);
    // Sent right after the drop with no poll in between; the three must arrive later in the order
    // they were sent.
    for (const char* text : {"one", "two", "three"}) pair.server->SendMessage(1, Text(text));
    ASSERT_TRUE(PollUntil([&] { return pair.joined.messages.size() == 3; }, *pair.server, *pair.client));
    EXPECT_EQ(pair.joined.messages, (std::vector<Bytes>{Text("one"), Text("two"), Text("three")}));

    // The client's socket drops; it comes back by itself and its message still arrives.
    pair.client->ImitateDisconnection();
    pair.client->SendMessage(Text("four"));
    ASSERT_TRUE(PollUntil([&] { return pair.served.messages.size() == 1; }, *pair.server, *pair.client));
    EXPECT_EQ(pair.served.messages[0], std::make_pair(ConnectionId{1}, Text("four")));

    // Polls past the window counted from the last reconnection, to show that neither side still
    // gives up on a connection that came back.
    PollThroughWindow(kPastWindow, *pair.server, *pair.client);
    // Two drops and two returns leave one connect entry on each side: the owner is not told of a
    // reconnection as if it were a new client.
    EXPECT_EQ(pair.served.connected, std::vector<ConnectionId>{1});
    EXPECT_EQ(pair.joined.connected, std::vector<ConnectionId>{1});
    EXPECT_TRUE(pair.served.disconnected.empty());
    EXPECT_TRUE(pair.joined.reasons.empty());
    EXPECT_GE(log.Count("Server: 1 connection lost. Waiting for reconnection."), 1);
    EXPECT_EQ(log.Count("Server: 1 reconnected."), 2);
    EXPECT_EQ(log.Count("Client 1: Connection lost. Trying to reconnect."), 2);
    EXPECT_EQ(log.Count("Client 1: Reconnected."), 2);
}

TEST(TcpReconnectTest, EachSideGivesUpWhenThePeerStaysAwayPastTheWindow) {
    Pair clientGone;  // its client vanishes: the server waits out the window
    Pair serverGone;  // its server vanishes: the client tries until the window closes
    // Both peers go without a Disconnect or Stop from the test, and both windows run side by side,
    // so the test waits for about one window instead of two.
    clientGone.client.reset();
    serverGone.server.reset();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PollUntil(
        [&] { return clientGone.served.disconnected.size() == 1 && serverGone.joined.reasons.size() == 1; },
        *clientGone.server, *serverGone.client));
    // The wait ends when the slower side has given up. The 50 ms of slack allow for a window that
    // opened shortly before the clock was read.
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              TcpServer2::kReconnectWindow - std::chrono::milliseconds(50));
    EXPECT_EQ(clientGone.served.disconnected, std::vector<ConnectionId>{1});
    EXPECT_EQ(serverGone.joined.reasons, std::vector{ClientDisconnectReason::ConnectTimeout});
    EXPECT_FALSE(serverGone.client->Connected());
    // The id is forgotten: a send now fails instead of waiting.
    int failed = 0;
    auto subscription = serverGone.client->SendMessageFail.Subscribe([&](const Bytes&) { ++failed; });
    serverGone.client->SendMessage(Text("late"));
    // The failure is raised inside SendMessage, so no poll is needed before the check.
    EXPECT_EQ(failed, 1);
}

TEST(TcpReconnectTest, MisuseRaisesItsOwnEventsAndLogLines) {
    LogCapture log;
    Pair pair;
    int alreadyStarted = 0, alreadyStopped = 0, alreadyDisconnected = 0, connectionFail = 0;
    std::vector<ConnectionId> alreadyConnected, serverSendFail;
    std::vector<engine::Connection> subscriptions;
    subscriptions.push_back(pair.server->AlreadyStarted.Subscribe([&] { ++alreadyStarted; }));
    subscriptions.push_back(pair.server->AlreadyStopped.Subscribe([&] { ++alreadyStopped; }));
    subscriptions.push_back(pair.server->SendMessageFail.Subscribe(
        [&](ConnectionId id, const Bytes&) { serverSendFail.push_back(id); }));
    subscriptions.push_back(
        pair.client->AlreadyConnected.Subscribe([&](ConnectionId id) { alreadyConnected.push_back(id); }));
    subscriptions.push_back(pair.client->AlreadyDisconnected.Subscribe([&] { ++alreadyDisconnected; }));

    pair.server->Start(0);
    // Just id 1 was handed out, so 7 belongs to nobody.
    pair.server->SendMessage(7, Text("nobody"));
    pair.client->Connect(kLoopback, pair.server->LocalPort());
    // The first Disconnect is a proper one and reports ByUser; the repeat below is the misuse.
    pair.client->Disconnect();
    EXPECT_EQ(pair.joined.reasons, std::vector{ClientDisconnectReason::ByUser});
    pair.client->Disconnect();
    // Read while the server still runs, because the stranger at the end needs the number of a port
    // that has since been closed.
    const int port = pair.server->LocalPort();
    pair.server->Stop();
    pair.server->Stop();

    // Counts of exactly 1 also show that the proper Disconnect and Stop before each repeat did not
    // raise the misuse events.
    EXPECT_EQ(alreadyStarted, 1);
    EXPECT_EQ(alreadyStopped, 1);
    EXPECT_EQ(serverSendFail, std::vector<ConnectionId>{7});
    EXPECT_EQ(alreadyConnected, std::vector<ConnectionId>{1});
    EXPECT_EQ(alreadyDisconnected, 1);
    for (const char* line : {"Server: Already started.", "Server: Already stopped.",
                             "Server: Message sending failed to client 7.", "Client 1: Already connected.",
                             "Client: Already disconnected."})
        EXPECT_TRUE(log.Has(line)) << line << "\n" << log.All();

    // Nothing listens on the stopped server's port any more.
    TcpClient2 stranger;
    ClientRecord strangerRecord(stranger);
    subscriptions.push_back(stranger.ConnectionFail.Subscribe([&] { ++connectionFail; }));
    stranger.Connect(kLoopback, port);
    ASSERT_TRUE(PollUntil([&] { return !strangerRecord.reasons.empty(); }, stranger));
    // A refused attempt is reported in two ways, by ConnectionFail and by a disconnect with the
    // reason ConnectFailed.
    EXPECT_EQ(connectionFail, 1);
    EXPECT_EQ(strangerRecord.reasons, std::vector{ClientDisconnectReason::ConnectFailed});
    EXPECT_TRUE(log.Has("Client: Connection failed."));
}

}  // namespace
}  // namespace TcpReconnectCases
}  // namespace vm::test
