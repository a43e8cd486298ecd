/*
 * Runs one set of tests over TCP and UDP, with servers and clients got from the factory, and
 * checks that both kinds behave alike. Most tests attach a recorder, start the server on port 0,
 * connect clients to the port it reports and poll until the recorded events match. Events from the
 * other end wait for the owner's Poll, while Start, Stop and a client's own Disconnect report
 * within the call, and several checks depend on that difference. A separate test asks the factory
 * for a kind it doesn't have.
 */
#include "net/transport/SocketProviders.h"
#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>

namespace vm::test {
namespace {

constexpr const char* kLoopback = "127.0.0.1";

/// What every provider kind must do alike, so that the RPC layer runs unchanged over either.
class ProviderContractTest : public ::testing::TestWithParam<TransportLayerProviderType> {
  protected:
    // The kind comes from the running test's parameter, so this works only inside a TEST_P body.
    // The server is returned unstarted, which leaves time to attach recorders and handlers first.
    std::unique_ptr<ISocketServer> MakeServer() {
        return TransportLayerProviderFactory::GetSocketServerProvider(GetParam(), kLoopback);
    }
    std::unique_ptr<ISocketClient> MakeClient() {
        return TransportLayerProviderFactory::GetSocketClientProvider(GetParam());
    }

    // A fixture member outlives the locals of a test body, so it is still there while the servers
    // and clients made in the body shut down.
    LogCapture log;
};

TEST_P(ProviderContractTest, ConnectsExchangesAndEndsEveryConnectionOnce) {
    auto server = MakeServer();
    // Attached before Start, because the "started" entry checked below is raised inside that call.
    ServerRecord served(*server);
    // A send from the connection handler already reaches the new client.
    auto welcome =
        server->ClientConnected.Subscribe([&](ConnectionId id) { server->SendMessage(id, Text("welcome")); });
    // Port 0 lets the system choose a free port, so runs side by side don't collide; clients must
    // then ask LocalPort for the number.
    server->Start(0);
    ASSERT_EQ(served.history, std::vector<std::string>{"started"});
    ASSERT_NE(server->LocalPort(), 0);

    auto first = MakeClient();
    auto second = MakeClient();
    ClientRecord one(*first), two(*second);
    first->Connect(kLoopback, server->LocalPort());
    second->Connect(kLoopback, server->LocalPort());
    // All three are polled: the server's Poll runs the handler that sends the welcome, and each
    // client's Poll delivers it.
    ASSERT_TRUE(PollUntil([&] { return one.messages.size() == 1 && two.messages.size() == 1; }, *server,
                          *first, *second));
    EXPECT_EQ(one.messages[0], Text("welcome"));
    EXPECT_TRUE(first->Connected());
    ASSERT_EQ(served.connected.size(), 2u);
    EXPECT_NE(served.connected[0], served.connected[1]);

    // Messages arrive whole, with the sender's id, in both directions.
    const Bytes large(300'000, 0xA5);
    first->SendMessage(Text("from one"));
    second->SendMessage(large);
    ASSERT_TRUE(PollUntil([&] { return served.messages.size() == 2; }, *server));
    // The two messages travel on separate connections and may arrive in either order, so the
    // payload is the key by which each sender's id is found.
    std::map<Bytes, ConnectionId> from;
    for (const auto& [id, data] : served.messages) from[data] = id;
    const ConnectionId idOne = from[Text("from one")];
    const ConnectionId idTwo = from[large];
    EXPECT_NE(idOne, idTwo);
    server->SendMessage(idTwo, Text("to two"));
    ASSERT_TRUE(PollUntil([&] { return two.messages.size() == 2; }, *second));
    // Index 0 is still the welcome, so the reply is the second message.
    EXPECT_EQ(two.messages[1], Text("to two"));

    // A client's own disconnect is reported to it once, at once; the server forgets the id.
    first->Disconnect();
    EXPECT_EQ(one.reasons, std::vector<ClientDisconnectReason>{ClientDisconnectReason::ByUser});
    EXPECT_FALSE(first->Connected());
    ASSERT_TRUE(PollUntil([&] { return served.disconnected.size() == 1; }, *server));
    EXPECT_EQ(served.disconnected[0], idOne);
    server->SendMessage(idOne, Text("late"));
    EXPECT_TRUE(log.Has("Client doesn't exist!"));
    first->SendMessage(Text("late"));
    EXPECT_TRUE(log.Has("Socket isn't connected!"));
    // Keeps polling for 200 ms so that a second report of the same disconnect would have time to
    // show up.
    PollThroughWindow(std::chrono::milliseconds(200), *first);
    EXPECT_EQ(one.reasons.size(), 1u);

    // Stop ends the connections still open, then reports itself stopped, and nothing after.
    server->Stop();
    EXPECT_EQ(served.history.back(), "stopped");
    // The first client is already gone, so the second is the one connection left for Stop to end,
    // and its entry must stand just before "stopped".
    EXPECT_EQ(served.history[served.history.size() - 2], "disconnected " + std::to_string(idTwo));
    ASSERT_TRUE(PollUntil([&] { return !two.reasons.empty(); }, *second));
    // Reliable UDP carries the server's word that it stopped in order; TCP has none.
    const ClientDisconnectReason stopped = GetParam() == TransportLayerProviderType::Udp
                                               ? ClientDisconnectReason::HostStopped
                                               : ClientDisconnectReason::ConnectionEnded;
    EXPECT_EQ(two.reasons, std::vector<ClientDisconnectReason>{stopped});
    // The count is taken before one more Poll; an event left in the queue by Stop would make it
    // grow.
    const std::size_t events = served.history.size();
    server->Poll();
    EXPECT_EQ(served.history.size(), events);
}

TEST_P(ProviderContractTest, AClientWithoutAConnectionSendsNothingAndDisconnectsQuietly) {
    auto client = MakeClient();
    ClientRecord record(*client);
    // Nothing was ever connected, so this must not produce a disconnect reason, neither now nor on
    // the Poll further down.
    client->Disconnect();
    client->SendMessage(Text("early"));
    EXPECT_TRUE(log.Has("Socket isn't connected!"));
    client->Poll();
    EXPECT_TRUE(record.reasons.empty());
    EXPECT_FALSE(client->Connected());
}

TEST_P(ProviderContractTest, ManyClientsConnectSendAndDropAtOnce) {
    constexpr int kClients = 8;
    constexpr int kMessages = 20;
    auto server = MakeServer();
    ServerRecord served(*server);
    // Echoes in reliable order, which lets each client compare its m-th reply with the m-th
    // message it sent.
    auto echo = server->MessageReceived.Subscribe([&](ConnectionId id, const Bytes& data) {
        server->SendMessage(id, data, MessageDeliveryType::ReliableOrdered);
    });
    // Each is taken in as its owner takes a linked player in: eight connections of one address that end
    // unlinked would cost that address its cool-down, a slow run's clients refused before they connect.
    auto admit = server->ClientConnected.Subscribe([&](ConnectionId id) { server->Admit(id); });
    server->Start(0);
    const int port = server->LocalPort();

    // Each client is owned and polled by a thread of its own; half leave by Disconnect, half are dropped.
    std::atomic<int> finished{0};
    // Raised by the client threads and checked by the test thread after the joins, so that a
    // failure in a thread is counted there and asserted in one place.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // The loop counter is copied because it changes while the threads run; the rest is
        // captured by reference, which holds because the threads are joined before those locals go
        // away.
        threads.emplace_back([&, c] {
            auto client = MakeClient();
            ClientRecord record(*client);
            client->Connect(kLoopback, port);
            // Each thread polls just its own client. The connection completes because the test
            // thread polls the server at the same time.
            if (!PollUntil([&] { return client->Connected(); }, *client)) ++failures;
            for (int m = 0; m < kMessages; ++m) {
                Bytes data = Text("client " + std::to_string(c) + " message " + std::to_string(m));
                client->SendMessage(data, MessageDeliveryType::ReliableOrdered);
            }
            if (!PollUntil([&] { return record.messages.size() == kMessages; }, *client)) ++failures;
            // Bounded by what really arrived as well, so a timed-out wait doesn't index past the
            // end of the record.
            for (int m = 0; m < kMessages && m < static_cast<int>(record.messages.size()); ++m) {
                if (record.messages[m] !=
                    Text("client " + std::to_string(c) + " message " + std::to_string(m)))
                    ++failures;
            }
            // Clients 0, 2, 4 and 6 disconnect first; 1, 3, 5 and 7 are ended by destruction
            // alone.
            if (c % 2 == 0) client->Disconnect();
            client.reset();
            ++finished;
        });
    }
    // Both conditions are needed: the first says the threads are through, the second that the
    // server's owner has been told of all eight endings.
    const bool done = PollUntil(
        [&] {
            return finished == kClients && served.disconnected.size() == static_cast<std::size_t>(kClients);
        },
        *server);
    // Joined before the assertion, since ASSERT_TRUE returns on failure and destroying a joinable
    // std::thread terminates the program.
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(done) << log.All();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(served.connected.size(), static_cast<std::size_t>(kClients));
    EXPECT_EQ(served.messages.size(), static_cast<std::size_t>(kClients * kMessages));
    // Clients come and go in no fixed order. Once sorted, equal lists mean that each id that
    // connected was reported gone exactly as often.
    std::sort(served.connected.begin(), served.connected.end());
    std::sort(served.disconnected.begin(), served.disconnected.end());
    EXPECT_EQ(served.connected, served.disconnected);
    server->Stop();
}

TEST_P(ProviderContractTest, ASendToAClientThatLeftBeforeTheOwnerWasToldIsDroppedQuietly) {
    auto server = MakeServer();
    ServerRecord served(*server);
    server->Start(0);
    auto client = MakeClient();
    client->Connect(kLoopback, server->LocalPort());
    ASSERT_TRUE(
        PollUntil([&] { return !served.connected.empty() && client->Connected(); }, *server, *client));
    const ConnectionId id = served.connected[0];
    client->Disconnect();
    // The server's thread has seen the link close (or the farewell); its owner has not polled since.
    const char* seen =
        GetParam() == TransportLayerProviderType::Tcp ? "Disconnect!" : "Disconnect! (Requested by user!)";
    // WaitFor is given no endpoint to poll, so the disconnect stays unknown to the owner while the
    // log shows that the server's thread has seen it.
    ASSERT_TRUE(WaitFor([&] { return log.Has(seen); })) << log.All();
    server->SendMessage(id, Text("late"));
    server->DisconnectClient(id);
    EXPECT_FALSE(log.Has("Client doesn't exist!")) << "the owner could not have known";
    // Comparing with the whole list also shows that the extra DisconnectClient did not cause a
    // second report.
    ASSERT_TRUE(PollUntil([&] { return served.disconnected == std::vector<ConnectionId>{id}; }, *server));
    server->SendMessage(id, Text("later"));
    EXPECT_EQ(log.Count("Client doesn't exist!"), 1) << "once told, a send to it is the owner's fault";
    server->Stop();
}

TEST_P(ProviderContractTest, WhatAClientSendsJustBeforeItLeavesReachesTheServerBeforeItsFarewell) {
    auto server = MakeServer();
    ServerRecord served(*server);
    server->Start(0);
    // Passes a way to make clients instead of a client, so the shared check can create its own, of
    // the kind under test.
    ExpectLastWordsBeforeEachFarewell(*server, served, kLoopback, [&] { return MakeClient(); });
    server->Stop();
}

// The last argument turns the parameter into the test name's suffix, Tcp or Udp; googletest needs
// these suffixes to be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, ProviderContractTest,
                         ::testing::Values(TransportLayerProviderType::Tcp, TransportLayerProviderType::Udp),
                         [](const auto& info) {
                             return info.param == TransportLayerProviderType::Tcp ? std::string("Tcp")
                                                                                  : std::string("Udp");
                         });

TEST(TransportLayerProviderFactoryTest, RefusesAnUnknownKind) {
    const auto unknown = static_cast<TransportLayerProviderType>(2);
    // Side 0 asks for a server and side 1 for a client, as each goes through its own factory
    // method.
    for (int side = 0; side < 2; ++side) {
        try {
            if (side == 0) {
                (void)TransportLayerProviderFactory::GetSocketServerProvider(unknown);
            } else {
                (void)TransportLayerProviderFactory::GetSocketClientProvider(unknown);
            }
            // Reached only if the call returned instead of throwing. ADD_FAILURE doesn't leave the
            // function, so the other side is still tried.
            ADD_FAILURE() << "a provider of kind 2 was made";
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find("providerType"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vm::test
