/*
 * Exercises the socket adapters (raw TCP, WebSocket and console pipe) against local peers, and the
 * frame and line cutters beneath them without any connection. An adapter test calls Watch, which
 * turns the adapter's reports into strings in a shared event list, and then opens the connection.
 * Message reports must arrive on the main thread, so the test has to call Pump, which runs the
 * main-thread queue until the awaited event is listed. The list is guarded by a mutex, and the
 * fixture's destructor lets pending reports finish before the list goes away.
 */
#include "core/threading/ThreadProcessor.h"
#include "net/transport/TransportTestSupport.h"
#include "online/TestService.h"
#include "online/socket/PipeSocketBase.h"
#include "online/socket/SocketBase.h"
#include "online/socket/TCPSocket.h"
#include "online/socket/TCPSocketBase.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace vm {
namespace SocketCases {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Delivered {
    int opcode;
    std::string text;
};

// Feeds the receives in order to a single reader, so a frame begun in one can be finished by a
// later one. Stops at the first refusal and still returns what was cut before it. The flag is
// written only on refusal, so the caller must set it to false first.
std::vector<Delivered> Cut(const std::vector<std::vector<std::uint8_t>>& receives, bool* refused = nullptr) {
    TCPFrameReader reader;
    std::vector<Delivered> out;
    for (const auto& receive : receives) {
        if (!reader.ReadMessage(receive, [&](SocketMessage m) {
                out.push_back({m.Opcode, {m.Bytes.begin(), m.Bytes.end()}});
            })) {
            if (refused) *refused = true;
            break;
        }
    }
    return out;
}

// The header is five bytes: kind 0 for text or 1 for binary, then four length bytes, lowest first.
// An empty payload still gives a whole header.
TEST(TcpFrames, AFrameIsAKindByteALittleEndianLengthAndThePayload) {
    EXPECT_EQ(TCPSocket::Frame(false, Bytes("abc")),
              (std::vector<std::uint8_t>{0, 3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(TCPSocket::Frame(true, {}), (std::vector<std::uint8_t>{1, 0, 0, 0, 0}));
}

TEST(TcpFrames, FramesAreCutWhateverTheReceivesBoundaries) {
    auto joined = TCPSocket::Frame(false, Bytes("one"));
    const auto two = TCPSocket::Frame(true, Bytes("two"));
    joined.insert(joined.end(), two.begin(), two.end());
    auto kindSeven = TCPSocket::Frame(false, Bytes("x"));
    // Kind 7 is neither of the two kinds that Frame writes; the reader is expected to hand it on
    // as binary, not to refuse it.
    kindSeven[0] = 7;
    const std::string big(40000, 'b');
    const auto bigFrame = TCPSocket::Frame(false, Bytes(big));
    const std::string accented = "caf\xc3\xa9";
    const auto accentedFrame = TCPSocket::Frame(false, Bytes(accented));

    // Splits a frame at ascending offsets, none beyond its size; the size itself is added as the
    // last cut. A 40005-byte frame cut at 1000 and 30000 gives pieces of 1000, 29000 and 10005
    // bytes.
    auto pieces = [](const std::vector<std::uint8_t>& frame, std::vector<std::size_t> cuts) {
        std::vector<std::vector<std::uint8_t>> out;
        std::size_t from = 0;
        cuts.push_back(frame.size());
        for (std::size_t cut : cuts) {
            out.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(from),
                             frame.begin() + static_cast<std::ptrdiff_t>(cut));
            from = cut;
        }
        return out;
    };
    const auto twoInOne = Cut({joined});
    ASSERT_EQ(twoInOne.size(), 2u);
    EXPECT_EQ(twoInOne[0].text, "one");
    EXPECT_EQ(twoInOne[0].opcode, SocketMessage::kText);
    EXPECT_EQ(twoInOne[1].opcode, SocketMessage::kBinary);
    const auto bigOverThree = Cut(pieces(bigFrame, {1000, 30000}));
    ASSERT_EQ(bigOverThree.size(), 1u);
    EXPECT_EQ(bigOverThree[0].text, big);
    // The joined frames take 8 bytes each. Offset 2 falls inside the first header, and offset 9
    // just after the second frame's kind byte, so both headers are split.
    EXPECT_EQ(Cut(pieces(joined, {2, 9})).size(), 2u);  // a header split between receives
    EXPECT_EQ(Cut({kindSeven})[0].opcode, SocketMessage::kBinary);
    EXPECT_EQ(Cut(pieces(accentedFrame, {8}))[0].text, accented);  // a character split between receives
    EXPECT_EQ(Cut({TCPSocket::Frame(false, {})})[0].text, "");

    // The lengths announced are 0xffffffff, which is -1 if taken as signed, and 0x08000001, one
    // byte more than 128 MiB. Both must be refused although just a few payload bytes ever arrive,
    // so the reader cannot wait for the whole frame before judging its length.
    for (const std::vector<std::uint8_t>& header : {std::vector<std::uint8_t>{0, 0xff, 0xff, 0xff, 0xff},
                                                    std::vector<std::uint8_t>{1, 0x01, 0x00, 0x00, 0x08}}) {
        bool refused = false;
        EXPECT_TRUE(Cut({header, Bytes("payload")}, &refused).empty());
        EXPECT_TRUE(refused);
    }
}

/// Runs the worker service for the adapters' reports, and gathers them.
class Adapters : public ::testing::Test {
  protected:
    Adapters() : threads(ThreadProcessor::Instance()) { threads.StarPool(); }
    ~Adapters() override {
        // The test body's own pointer is already gone here, so this drops the test's last hold on
        // the adapter before the wait. The wait has to pump, not just sleep, because reports
        // queued for the main thread run nowhere else.
        adapter.reset();
        // The workers may still be raising the adapter's last reports into this fixture: they finish first.
        Pump(
            [this] { return threads.AllThreadsIsClear() && threads.GetTaskCount(Priority::MainThread) == 0; },
            std::chrono::seconds(5));
    }

    // Call this before OpenConnection, or an early report could be missed. The fixture keeps its
    // own reference, so a test that wants the adapter destroyed must reset both this one and its
    // local pointer. The error text is dropped, which lets tests compare against a plain "error".
    void Watch(const std::shared_ptr<ISocketBase>& socket) {
        adapter = socket;
        hooks.push_back(socket->OnSocketOpen.Subscribe([this] { Note("open"); }));
        hooks.push_back(socket->OnSocketClose.Subscribe([this] { Note("close"); }));
        hooks.push_back(socket->OnSocketError.Subscribe([this](const std::string&) { Note("error"); }));
        hooks.push_back(socket->OnTextSocketMessage.Subscribe([this](const std::string& text) {
            EXPECT_TRUE(threads.IsMainThread());
            Note("text " + text);
        }));
        hooks.push_back(
            socket->OnBinarySocketMessage.Subscribe([this](const std::vector<std::uint8_t>& bytes) {
                EXPECT_TRUE(threads.IsMainThread());
                Note("bytes " + std::to_string(bytes.size()));
            }));
    }
    // Takes the lock because the open, close and error handlers, unlike the message handlers, are
    // not checked to run on the main thread.
    void Note(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    // Returns a copy, so callers can walk the list while further events are being added.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    bool Saw(const std::string& event) {
        const auto list = Events();
        return std::find(list.begin(), list.end(), event) != list.end();
    }
    // Must be called on the main thread, whose queue it runs. The condition is tested before the
    // queue, so one that already holds runs no queued work, and one met by a queued report is
    // noticed on the next pass.
    template <class Condition>
    bool Pump(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return vm::test::WaitFor(
            [&] {
                if (done()) return true;
                threads.RunMainThreadQueue(0);
                return false;
            },
            limit, std::chrono::milliseconds(1));
    }

    ThreadProcessor& threads;
    std::shared_ptr<ISocketBase> adapter;
    std::vector<engine::Connection> hooks;
    std::mutex mutex;
    std::vector<std::string> events;
};

/// A loopback listener that takes one connection and hands back the raw bytes it gets.
class RawListener {
  public:
    RawListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port is 0 and the system picks a free one. getsockname then
        // reads back which, and tests running side by side do not fight over a fixed number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_fd, 1);
    }
    ~RawListener() {
        if (_peer >= 0) ::close(_peer);
        ::close(_fd);
    }
    int Port() const { return _port; }
    // Blocks until a client connects, so a test runs it on a second thread while its own thread
    // opens the connection.
    void Accept() { _peer = ::accept(_fd, nullptr, nullptr); }
    // Blocks until enough bytes have come, and may return more than asked for, since whatever a
    // receive brings is kept. Fewer come back only when the peer closes or the receive fails.
    std::vector<std::uint8_t> ReadAtLeast(std::size_t count) {
        std::vector<std::uint8_t> got;
        std::uint8_t buffer[256];
        while (got.size() < count) {
            const ssize_t n = ::recv(_peer, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    void Write(const std::vector<std::uint8_t>& bytes) { ::send(_peer, bytes.data(), bytes.size(), 0); }
    // Ends the client's reading side while this socket stays open, so a write by the client does
    // not fail at once.
    void ShutDownWriting() { ::shutdown(_peer, SHUT_WR); }
    void ClosePeer() {
        ::close(_peer);
        // Marks the descriptor as gone, so the destructor does not close the same number again.
        _peer = -1;
    }

  private:
    int _fd = -1;
    int _peer = -1;
    int _port = 0;
};

TEST_F(Adapters, RawTcpCarriesFramesBothWaysAndReportsThePeersClose) {
    RawListener listener;
    auto socket = std::make_shared<TCPSocketBase>("127.0.0.1", listener.Port());
    Watch(socket);
    std::thread accept([&] { listener.Accept(); });
    socket->OpenConnection();
    accept.join();
    EXPECT_TRUE(socket->IsConnected());
    ASSERT_TRUE(Pump([&] { return Saw("open"); }));

    socket->SendMessage(std::string_view("abc"));
    socket->SendMessage(std::span<const std::uint8_t>());
    // 13 bytes are two headers of 5 and the 3 of "abc". The string_view overload sends kind 0 and
    // the span overload kind 1, in the order of the calls.
    EXPECT_EQ(listener.ReadAtLeast(13),
              (std::vector<std::uint8_t>{0, 3, 0, 0, 0, 'a', 'b', 'c', 1, 0, 0, 0, 0}));

    auto reply = TCPSocket::Frame(false, Bytes("hello"));
    const auto binary = TCPSocket::Frame(true, Bytes("xyz"));
    reply.insert(reply.end(), binary.begin(), binary.end());
    listener.Write(reply);
    // Both frames leave in one send. The binary one comes second, so once it is noted the text
    // must have been noted too.
    ASSERT_TRUE(Pump([&] { return Saw("bytes 3"); }));
    EXPECT_TRUE(Saw("text hello"));

    listener.ClosePeer();
    ASSERT_TRUE(Pump([&] { return Saw("close"); }));
    EXPECT_FALSE(socket->IsConnected());
}

TEST_F(Adapters, ARefusedRawTcpConnectIsAnErrorAndAClose) {
    int port = 0;
    {
        RawListener closed;  // a port that nobody listens on once this goes
        port = closed.Port();
    }
    auto socket = std::make_shared<TCPSocketBase>("127.0.0.1", port);
    Watch(socket);
    socket->OpenConnection();
    EXPECT_FALSE(socket->IsConnected());
    ASSERT_TRUE(Pump([&] { return Saw("close"); }));
    // Compares the whole list: one error, then one close, and no open at any point.
    EXPECT_EQ(Events(), (std::vector<std::string>{"error", "close"}));
}

TEST_F(Adapters, AHostNameIsNoRawTcpAddress) {
    // Must exist before the adapter, because the message it counts is logged during construction.
    test::LogCapture log;
    auto socket = std::make_shared<TCPSocketBase>("localhost", 9000);
    EXPECT_FALSE(socket->HasSocket());
    // The failure once, then where it happened, alone and with the failure's text.
    EXPECT_EQ(log.Count("TCPSocketBase.Init(): "), 1) << log.All();
    socket->SendMessage(std::string_view("dropped"));  // must not fail
}

TEST_F(Adapters, AWebSocketSendsItsCookiesAndCarriesTextAndBytes) {
    test::TestService service({test::TestService::Transport::WebSocket, EncryptionMode::None, "", true});
    auto socket = std::make_shared<SocketBase>(service.Url(), std::vector<int>{9702, 9703, 9704}, "id-1");
    Watch(socket);
    socket->OpenConnection();
    ASSERT_TRUE(Pump([&] { return Saw("open"); }));
    EXPECT_EQ(service.LastPath(), "/vmark");
    // The port list travels in a single cookie, joined by underscores.
    EXPECT_EQ(service.LastCookie(), "uuid=id-1; ports=9702_9703_9704");
    ::testing::internal::CaptureStdout();
    socket->SendMessage(std::string_view(R"({"Action":"Ping"})"));
    // This adapter has no ports or id, is never opened and is not watched; sending on it must
    // leave the service's list of received actions at the one Ping.
    std::make_shared<SocketBase>(service.Url())->SendMessage(std::span<const std::uint8_t>{});
    const std::string written = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(written.find(",uuid,ports\n\n"), std::string::npos) << written;
    ASSERT_TRUE(Pump([&] { return Saw(R"(text {"Action":"Ping"})"); }));
    EXPECT_EQ(service.ReceivedActions(), std::vector<std::string>{"Ping"});

    service.DropAll();
    ASSERT_TRUE(Pump([&] { return Saw("close"); }));
    EXPECT_FALSE(socket->IsConnected());
    socket->OpenConnection();  // the same adapter opens again after a close
    // Looks at the last event, since Saw("open") would already be satisfied by the first opening.
    ASSERT_TRUE(Pump([&] { return Events().back() == "open"; }));
    socket->CloseConnection();
    EXPECT_FALSE(socket->IsConnected());
}

/// A WebSocket peer by hand: it answers the opening handshake, then reads nothing more, so that what
/// the client writes after it stays in flight.
class DeafWebSocketPeer {
  public:
    // Blocks in Accept and then in reads, so it needs its own thread while the client opens. Reads
    // until the blank line that ends the request headers, and gives up if the client goes away
    // first.
    void Greet() {
        listener.Accept();
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
            const auto got = listener.ReadAtLeast(1);
            if (got.empty()) return;
            request.append(got.begin(), got.end());
        }
        const std::string field = "Sec-WebSocket-Key: ";
        const std::size_t from = request.find(field) + field.size();
        const std::string key = request.substr(from, request.find("\r\n", from) - from);
        // The WebSocket standard fixes this suffix. The client checks that the reply carries the
        // Base64 of the SHA-1 of its key plus the suffix, and would reject the connection
        // otherwise.
        const std::string proof = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(proof.data()), proof.size(), digest);
        // A 20-byte digest becomes 4 * 7 = 28 Base64 characters; the extra byte is for the
        // terminating zero that EVP_EncodeBlock writes, which the conversion to a string below
        // relies on.
        unsigned char accept[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
        EVP_EncodeBlock(accept, digest, SHA_DIGEST_LENGTH);
        listener.Write(
            Bytes("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " +
                  std::string(reinterpret_cast<const char*>(accept)) + "\r\n\r\n"));
    }
    RawListener listener;
};

TEST_F(Adapters, AWebSocketLostWhileAWriteIsInFlightEndsCleanly) {
    DeafWebSocketPeer peer;
    auto socket =
        std::make_shared<SocketBase>("ws://127.0.0.1:" + std::to_string(peer.listener.Port()) + "/vmark");
    Watch(socket);
    std::thread greet([&] { peer.Greet(); });
    socket->OpenConnection();
    greet.join();
    ASSERT_TRUE(Pump([&] { return Saw("open"); }));
    // More than the loopback's buffers hold: the first write stays in flight, the second waits behind it.
    const std::vector<std::uint8_t> big(64u << 20, 'x');
    socket->SendMessage(std::span<const std::uint8_t>(big));
    socket->SendMessage(std::string_view("after"));
    // The peer's end of the stream ends the read while the write still runs; then the write fails too.
    peer.listener.ShutDownWriting();
    // The close has to be reported while the 64 MiB write is still stuck. The error comes later,
    // once the peer's socket is closed, the reverse of the order seen when a connect fails.
    ASSERT_TRUE(Pump([&] { return Saw("close"); }));
    EXPECT_FALSE(socket->IsConnected());
    peer.listener.ClosePeer();
    ASSERT_TRUE(Pump([&] { return Saw("error"); })) << "the write in flight fails once the peer is gone";
    // The link's thread and its session go with the adapter; nothing the write held is freed twice.
    adapter.reset();
    // Releases the second of the two references, so the adapter is destroyed inside the test body
    // and not in the fixture's destructor.
    socket.reset();
    EXPECT_EQ(Events().front(), "open");
}

TEST_F(Adapters, AWebSocketThatCannotConnectReportsAnErrorAndAClose) {
    int port = 0;
    {
        RawListener closed;
        port = closed.Port();
    }
    auto socket = std::make_shared<SocketBase>("ws://127.0.0.1:" + std::to_string(port) + "/vmark");
    Watch(socket);
    socket->OpenConnection();
    ASSERT_TRUE(Pump([&] { return Saw("close"); }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"error", "close"}));
    // A URL with the http scheme gets no client at all.
    EXPECT_FALSE(std::make_shared<SocketBase>("http://127.0.0.1/")->HasClient());
}

// Breaks are \r\n, \r and \n. A \r at the end of a block ends its line at once, so a \n opening
// the next block counts as another break: "one\r" then "\ntwo\n" gives "one", "" and "two". Text
// without a break yields no line.
TEST(LineBuffer, CutsLinesAtEveryKindOfBreakAcrossPushes) {
    const struct {
        std::vector<std::string> blocks;
        std::vector<std::string> lines;
    } cases[] = {
        {{"ab", "c\r\nd\re", "\n"}, {"abc", "d", "e"}},
        {{"one\r", "\ntwo\n"}, {"one", "", "two"}},  // the empty piece between is a skipped empty line
        {{"no break yet"}, {}},
    };
    for (const auto& c : cases) {
        LineBuffer buffer;
        std::vector<std::string> lines;
        for (const auto& block : c.blocks) {
            // Lines are drained after each push, not at the end, so a break that straddles two
            // blocks is seen half at a time.
            buffer.Push(block);
            while (auto line = buffer.ReadLine()) lines.push_back(*line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(Adapters, TheConsolePipeEchoesEachLineHandsItOnAndClosesOnExit) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    std::mutex written;
    std::vector<std::string> output;
    auto socket = std::make_shared<PipeSocketBase>(input[0], [&](std::string_view line) {
        std::lock_guard lock(written);
        output.emplace_back(line);
    });
    Watch(socket);
    // Sent before the opening, this must leave no output: the first line checked below is the one
    // sent afterwards.
    socket->SendMessage(std::string_view("before open"));
    socket->OpenConnection();
    EXPECT_TRUE(socket->IsConnected());
    ASSERT_TRUE(Pump([&] { return Saw("open"); }));
    socket->SendMessage(std::string_view(R"({"Action":"ServerStarted"})"));
    const std::string longLine(5000, 'L');
    // Covers the line rules: the empty line is skipped, the one of three spaces is handed on
    // unchanged, " exit" with its leading space is ordinary text, and "Exit" closes the adapter
    // without being handed on.
    const std::string text = "abc\n\n   \n exit\n" + longLine + "\nExit\n";
    ASSERT_EQ(::write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Waits for both events, so the checks below do not depend on which of them is noted last.
    ASSERT_TRUE(Pump([&] { return Saw("close") && Saw("text " + longLine); }));
    std::vector<std::string> texts;
    for (const auto& event : Events())
        if (event.rfind("text ", 0) == 0) texts.push_back(event);
    EXPECT_EQ(texts, (std::vector<std::string>{"text abc", "text    ", "text  exit", "text " + longLine}));
    EXPECT_FALSE(socket->IsConnected());
    {
        std::lock_guard lock(written);
        ASSERT_GE(output.size(), 2u);
        // Sent messages are written with the prefix "D: ", and lines read from the pipe are echoed
        // with "I: Raw string: ".
        EXPECT_EQ(output[0], R"(D: {"Action":"ServerStarted"})");
        EXPECT_EQ(output[1], "I: Raw string: abc");
    }
    // The adapter has already closed itself on "Exit", so this also checks that closing again does
    // no harm. It comes before the pipe's descriptors are closed, as the adapter was given the
    // reading end.
    socket->CloseConnection();
    ::close(input[1]);
    ::close(input[0]);
}

}  // namespace
}  // namespace SocketCases
}  // namespace vm
