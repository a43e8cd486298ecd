/*
 * Tests the plain TCP server and client on real loopback sockets: numbering of connections,
 * framing, failed connects, size limits, back-pressure and a port already in use. Where the client
 * class could not produce the traffic, the tests write bytes through raw sockets of their own.
 * Reading goes on without the owner, but events reach the records through Poll, so several tests
 * hold polling back on purpose and check what has piled up, and in what order, once it starts.
 */
#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TransportTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>

#include <gtest/gtest.h>

namespace vm::test {
namespace TcpTransportCases {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Given to the client as its connect timeout, so that an unanswered attempt ends within the test.
constexpr auto kShortTimeout = std::chrono::milliseconds(300);

// Port and address are stored in network byte order, as the socket calls require. Port 0 is
// allowed and makes bind choose a free one.
sockaddr_in LoopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

/// A plain loopback socket, for byte streams that no provider of ours would send.
class RawConnection {
  public:
    explicit RawConnection(int port) : _fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        const sockaddr_in address = LoopbackAddress(port);
        connected = ::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Turns off Nagle's algorithm, which could otherwise hold back small sends and join them
        // into one segment.
        const int on = 1;
        ::setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~RawConnection() { ::close(_fd); }

    /// Whether everything sent has been taken in by the other end (nothing waits to be acknowledged).
    bool Delivered() const {
        int waiting = 0;
        // SIOCOUTQ gives the bytes in the send queue that the peer has not acknowledged. That
        // covers arrival in the peer's system, not reading by its program. A failed call counts as
        // not delivered.
        return ::ioctl(_fd, SIOCOUTQ, &waiting) == 0 && waiting == 0;
    }

    // One send may take just part of the data, so this goes on from where the last one stopped. It
    // gives up silently on an error, which lets a test stream to a server that drops the
    // connection midway.
    void Send(const Bytes& bytes) const {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes a closed peer show up as an error result; without it SIGPIPE
            // would end the whole test program.
            const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    bool connected = false;

  private:
    int _fd;
};

/// A loopback port where a connect is neither refused nor answered: its listener never accepts and
/// its one-place queue is already taken.
class SilentListener {
  public:
    SilentListener()
        : _listener(::socket(AF_INET, SOCK_STREAM, 0)), _filler(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = LoopbackAddress(0);
        ::bind(_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(_listener, 0);
        // In and out: it goes in as the size of the buffer and comes back as the size of the
        // address. The call is needed because bind was given port 0 and just the system knows
        // which port it chose.
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // This connection takes the one place in the queue, and since nothing accepts it, the
        // place stays taken until the destructor closes both sockets.
        const sockaddr_in target = LoopbackAddress(port);
        ::connect(_filler, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
    ~SilentListener() {
        ::close(_filler);
        ::close(_listener);
    }

    int port = 0;

  private:
    int _listener;
    int _filler;
};

/// A loopback port with nothing listening: taken from the system, then given back.
int ClosedPort() {
    // The socket is bound but never listens, and it is closed before the port is returned. A
    // connect to it is refused as long as nobody else has taken the port by then.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

class TcpTransportTest : public ::testing::Test {
  protected:
    LogCapture log;
};

TEST_F(TcpTransportTest, NumbersConnectionsFromTwoOnEachServerAndClient) {
    TcpServer a(kLoopback), b(kLoopback);
    ServerRecord servedA(a), servedB(b);
    a.Start(0);
    b.Start(0);
    ASSERT_NE(a.LocalPort(), b.LocalPort());

    TcpClient first, second, third;
    ClientRecord one(first), two(second), three(third);
    first.Connect(kLoopback, a.LocalPort());
    // The first connection is awaited before the second begins, which settles that they get 2 and
    // 3 in that order.
    ASSERT_TRUE(PollUntil([&] { return servedA.connected.size() == 1; }, a, first));
    second.Connect(kLoopback, a.LocalPort());
    third.Connect(kLoopback, b.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return servedA.connected.size() == 2 && servedB.connected.size() == 1; }, a,
                          b, first, second, third));
    EXPECT_EQ(servedA.connected, (std::vector<ConnectionId>{2, 3}));
    EXPECT_EQ(servedB.connected, (std::vector<ConnectionId>{2}));
    EXPECT_EQ(one.connected, (std::vector<ConnectionId>{2}));
    EXPECT_EQ(a.GetConnectionIdTest(), 2) << "the earliest open connection";
    EXPECT_EQ(TcpServer(kLoopback).GetConnectionIdTest(), 0) << "none open";

    // A client counts its own connections on: the next one is 3.
    first.Disconnect();
    first.Connect(kLoopback, a.LocalPort());
    // Waits for the end of the old connection as well as for the new one, because the earliest
    // open id checked below is 3 only once 2 has been reported gone.
    ASSERT_TRUE(
        PollUntil([&] { return one.connected.size() == 2 && servedA.disconnected.size() == 1; }, a, first));
    EXPECT_EQ(one.connected[1], 3);
    EXPECT_EQ(a.GetConnectionIdTest(), 3) << "2 is gone";
}

TEST_F(TcpTransportTest, ReadsFramesHoweverTheStreamCutsThem) {
    TcpServer server(kLoopback);
    ServerRecord served(server);
    server.Start(0);
    RawConnection raw(server.LocalPort());
    ASSERT_TRUE(raw.connected);

    // Each byte a segment of its own: the next is sent once the server's end has taken the one before.
    const Bytes frame = NetworkPacker::Serialize(Text("in pieces"));
    for (std::uint8_t byte : frame) {
        raw.Send({byte});
        ASSERT_TRUE(WaitFor([&] { return raw.Delivered(); }));
    }
    // The opposite case: three frames go out in one send, so a single receive may hold several
    // messages that have to be cut apart.
    Bytes three;
    for (const char* text : {"one", "two", "three"}) {
        const Bytes f = NetworkPacker::Serialize(Text(text));
        three.insert(three.end(), f.begin(), f.end());
    }
    raw.Send(three);
    ASSERT_TRUE(PollUntil([&] { return served.messages.size() == 4; }, server));
    EXPECT_EQ(served.history.front(), "started");
    // The server was not polled until every byte had been sent, yet the connection must still be
    // reported ahead of its messages.
    EXPECT_EQ(served.history[1], "connected 2");
    std::vector<Bytes> texts;
    for (const auto& [id, data] : served.messages) texts.push_back(data);
    EXPECT_EQ(texts, (std::vector<Bytes>{Text("in pieces"), Text("one"), Text("two"), Text("three")}));
}

TEST_F(TcpTransportTest, AConnectThatIsRefusedOrUnansweredEnds) {
    struct Case {
        const char* name;
        bool silent;
        ClientDisconnectReason reason;
    };
    const Case cases[] = {
        {"refused", false, ClientDisconnectReason::ConnectFailed},
        {"unanswered", true, ClientDisconnectReason::ConnectTimeout},
    };
    for (const Case& c : cases) {
        SilentListener silent;
        // The refused case uses a port with no listener, the unanswered one a listener whose queue
        // is full; the silent listener exists in both rounds but is used in the second.
        const int port = c.silent ? silent.port : ClosedPort();
        TcpClient client(kShortTimeout);
        ClientRecord record(client);
        client.Connect(kLoopback, port);
        if (c.silent) {
            client.Connect(kLoopback, port);  // pending: does nothing
            client.Disconnect();              // not connected: does nothing, the attempt goes on
        }
        ASSERT_TRUE(PollUntil([&] { return !record.reasons.empty(); }, client)) << c.name;
        // Polls for another 400 ms. In the refused case this runs past the 300 ms timeout, so a
        // deadline left over from the ended attempt would add a second reason.
        PollThroughWindow(kShortTimeout + std::chrono::milliseconds(100), client);
        EXPECT_EQ(record.reasons, std::vector<ClientDisconnectReason>{c.reason}) << c.name;
        EXPECT_TRUE(record.connected.empty()) << c.name;
        EXPECT_FALSE(client.Connected()) << c.name;
    }
    EXPECT_TRUE(log.Has("TCP connect"));
}

TEST_F(TcpTransportTest, ServerDropsAClientAfterWhatWasSentToIt) {
    TcpServer server(kLoopback);
    ServerRecord served(server);
    server.Start(0);
    TcpClient client;
    ClientRecord record(client);
    client.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return !served.connected.empty(); }, server, client));

    server.SendMessage(served.connected[0], Text("goodbye"));
    // Follows the send with no poll or wait between them, so the goodbye may still be queued; the
    // connection has to close after it, not instead of it.
    server.DisconnectClient(served.connected[0]);
    ASSERT_TRUE(
        PollUntil([&] { return !record.reasons.empty() && !served.disconnected.empty(); }, server, client));
    EXPECT_EQ(record.messages, std::vector<Bytes>{Text("goodbye")});
    EXPECT_EQ(record.reasons, std::vector<ClientDisconnectReason>{ClientDisconnectReason::ConnectionEnded});
    EXPECT_TRUE(log.Has("Disconnect!"));
    // The owner has already been told that this id is gone, so it now counts as unknown.
    server.DisconnectClient(served.connected[0]);
    EXPECT_TRUE(log.Has("Client doesn't exist!"));
}

TEST_F(TcpTransportTest, RefusesMessagesTooLongForAFrameOnBothSides) {
    TcpServer server(kLoopback);
    ServerRecord served(server);
    server.Start(0);
    TcpClient client;
    ClientRecord record(client);
    client.Connect(kLoopback, server.LocalPort());
    ASSERT_TRUE(PollUntil([&] { return !served.connected.empty(); }, server, client));

    // The sender refuses what the reader could never take, says why, and goes on.
    const Bytes tooLong(NetworkPacker::kMaxPayloadSize + 1, 7);
    client.SendMessage(tooLong);
    EXPECT_TRUE(log.Has("not sent: a frame carries at most 10485746 bytes")) << log.All();
    // An empty message is treated differently from one that is too long: it throws instead of
    // being logged.
    EXPECT_THROW(client.SendMessage(Bytes{}), std::invalid_argument);
    // Exactly the limit must still pass. As the first message to arrive, it also shows that the
    // two refused ones sent nothing.
    const Bytes longest(NetworkPacker::kMaxPayloadSize, 7);
    client.SendMessage(longest);
    ASSERT_TRUE(PollUntil([&] { return served.messages.size() == 1; }, server));
    EXPECT_EQ(served.messages[0].second, longest);

    // A peer that streams more than a frame may hold without a stop sequence is dropped.
    RawConnection raw(server.LocalPort());
    raw.Send(Bytes(NetworkPacker::kMaxFrameSize + 1, 0));
    ASSERT_TRUE(PollUntil([&] { return served.disconnected.size() == 1; }, server));
    // The client holds id 2, so 3 is the raw connection; the client must stay connected when the
    // other is dropped.
    EXPECT_EQ(served.disconnected[0], 3);
    EXPECT_TRUE(log.Has("longer than 10485760 bytes"));
    EXPECT_TRUE(client.Connected());
}

// A server whose owner stops polling holds no more of a sender's messages than its bound: its reading
// waits, so the sender's stream stops in the system's buffers; once the owner polls again every
// message arrives whole and in order.
TEST_F(TcpTransportTest, AnOwnerThatFallsBehindSlowsItsSenderInsteadOfHoldingAllItSends) {
    TcpServer server(kLoopback);
    ServerRecord served(server);
    server.Start(0);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(server.LocalPort());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    // Twelve payloads of 4 MiB make 48 MiB, more than the bound checked below. Payload i is filled
    // with the value i + 1, so a lost, mixed or misplaced frame can be told from its bytes.
    constexpr int kFrames = 12;
    std::vector<Bytes> frames;
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(NetworkPacker::Serialize(Bytes(4u << 20, static_cast<std::uint8_t>(i + 1))));
    // Without a poll: send until the stream stands still for a while.
    std::size_t frame = 0, at = 0, accepted = 0;
    // Sends until the socket takes no more, and returns true once every frame is handed over. The
    // position is kept in frame and at, so the next call goes on in the middle of a frame, as a
    // stream must.
    auto push = [&] {
        while (frame < frames.size()) {
            const ssize_t n = ::send(fd, frames[frame].data() + at, frames[frame].size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            accepted += static_cast<std::size_t>(n);
            at += static_cast<std::size_t>(n);
            if (at == frames[frame].size()) ++frame, at = 0;
        }
        return true;
    };
    std::size_t last = 0;
    int still = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (push()) return true;
        // Counts the checks in a row that moved no byte. Any progress sets it back to 0, so a
        // short pause is not taken for a standstill.
        still = accepted == last ? still + 1 : 0;
        last = accepted;
        return still > 500;  // 100 ms with nothing taken
    }));
    EXPECT_LT(frame, frames.size()) << "the server took all of it with nobody polling";
    // The allowance for the system's buffers is 16 MiB, as 16 << 20 = 16777216.
    EXPECT_LT(accepted, TcpServer::kMaxQueuedBytes + NetworkPacker::kMaxFrameSize + (16u << 20))
        << "the queue, one frame being read and the system's buffers";
    // Polled again, the server reads on: every frame arrives, in order.
    ASSERT_TRUE(PollUntil(
        [&] {
            // Sending goes on between the polls because the rest of the frames is still on this
            // side. The result is ignored, as the server's record decides when the wait is over.
            push();
            return served.messages.size() == frames.size();
        },
        server));
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(served.messages[i].second, Bytes(4u << 20, static_cast<std::uint8_t>(i + 1)));
    ::close(fd);
    server.Stop();
}

TEST_F(TcpTransportTest, APortInUseIsReportedWithoutStarting) {
    TcpServer first(kLoopback);
    first.Start(0);
    TcpServer second(kLoopback);
    ServerRecord served(second);
    // A failed Start doesn't throw: it logs the system's error once, raises no event and leaves
    // LocalPort at 0.
    second.Start(first.LocalPort());
    EXPECT_TRUE(served.history.empty());
    EXPECT_EQ(second.LocalPort(), 0);
    EXPECT_EQ(log.Count("Address already in use"), 1) << log.All();
}

}  // namespace
}  // namespace TcpTransportCases
}  // namespace vm::test
