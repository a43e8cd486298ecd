/*
 * Tests three developer tools: the comparison of two serializers, the writer of tile table lines,
 * and the echo test over a WebSocket. The first two are judged by the log lines and the file they
 * produce. For the echo test a small server runs on its own thread, while the test thread runs
 * both the stage's frames and the main-thread queue until the client has finished. The client has
 * to be gone before the server is destroyed, since the server's destructor waits for its read loop
 * to end.
 */
#include "../support/TempFolder.h"
#include "LevelLog.h"
#include "StageFrames.h"
#include "blocks/tiles/TileMap.h"
#include "core/threading/ThreadProcessor.h"
#include "devtools/net/EchoTest.h"
#include "devtools/net/TestSerializer.h"
#include "devtools/tiles/Maper.h"
#include "engine/scene/SceneObject.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences; handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <fstream>
#include <thread>

namespace vm::devtools {
namespace {

using Strings = std::vector<std::string>;

TEST(TestSerializer, BothEncodersGiveTheSampleBackAndAreTimed) {
    test::LevelLog log;
    TestSerializer serializer;
    serializer.repetitions = 50;
    serializer.RunTest();
    EXPECT_TRUE(log.Errors().empty());
    const Strings lines = log.Infos();
    // Four result lines come first and the four timings after them. The results alternate between
    // the encoders, which is why the first and third are equal and the first and second are not.
    ASSERT_EQ(lines.size(), 8u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].rfind("2 -> 2 / ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[0], lines[2]);
    EXPECT_NE(lines[0], lines[1]);  // the two encoders make different byte counts
    const char* timings[] = {"TestSerializeBinary ", "TestSerializeCustom ", "TestDeserializeBinary ",
                             "TestDeserializeCustom "};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[4 + i].rfind(timings[i], 0), 0u) << lines[4 + i];
}

TEST(Maper, AppendsOneSourceLinePerRowAndRefusesRowsOutsideTheTable) {
    test::TempFolder folder("maper");
    const auto& table = TileMap::Native().tile_map_array_new_32();
    // A row takes 12 numbers, so row 1 covers entries 12 to 23 and the table must hold at least
    // 24.
    ASSERT_GE(table.size(), 24u);
    Maper stone(folder.Path(), "Stone", 1);
    ASSERT_TRUE(stone.Convert());
    // A second object for the same folder adds to the file instead of replacing it. The failing
    // third read below shows that two calls leave exactly two lines.
    ASSERT_TRUE(Maper(folder.Path(), "", 1).Convert());
    std::ifstream in(stone.OutputPath());
    std::string first, second, none;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, none));
    auto b = [&](int i) { return std::to_string(table[12 + i]); };
    EXPECT_EQ(first, "private static readonly Vector2i[] StoneHigh ={new Vector2i(" + b(0) + ", " + b(1) +
                         "), new Vector2i(" + b(2) + ", " + b(3) + "), new Vector2i(" + b(4) + ", " + b(5) +
                         "),new Vector2i(" + b(6) + ", " + b(7) + "), new Vector2i(" + b(8) + ", " + b(9) +
                         "), new Vector2i(" + b(10) + ", " + b(11) + ")};");
    EXPECT_EQ(second.rfind("private static readonly Vector2i[] High ={", 0), 0u);

    test::LevelLog log;
    EXPECT_FALSE(Maper(folder.Path(), "X", -1).Convert());
    // Dividing the size by 12 gives the first row past the end: with 24 numbers there are rows 0
    // and 1, and row 2 is refused.
    EXPECT_FALSE(Maper(folder.Path(), "X", static_cast<int>(table.size() / 12)).Convert());
    EXPECT_EQ(log.Errors().size(), 2u);
}

/// A WebSocket server on a free loopback port that answers every text with the same text.
class EchoServer {
  public:
    // Port 0 lets the system pick a free one, which is then read back for the address. The
    // acceptor listens before the thread starts, so a client may connect at once. The thread
    // starts in the body, when the flags declared after it already exist.
    EchoServer() : _acceptor(_io, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        _port = _acceptor.local_endpoint().port();
        _thread = std::thread([this] { Serve(); });
    }
    ~EchoServer() {
        // The flag is raised before the waking connection is made, so Serve returns after accept
        // and does not wait for a handshake that would not come.
        _stop = true;
        boost::system::error_code ignored;
        if (!_accepted) {
            // Wakes the waiting accept: the client never came.
            boost::asio::ip::tcp::socket wake(_io);
            wake.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(_port)},
                         ignored);
            _thread.join();
        } else {
            _thread.join();  // the client has closed: the read loop has ended
        }
        _acceptor.close(ignored);
    }
    std::string Url() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/vmark"; }
    int Echoed() const { return _echoed.load(); }

  private:
    // Serves a single client with blocking calls. Errors arrive in ec and end the loop; a client
    // that closes makes the read fail, which is the normal way out.
    void Serve() {
        namespace websocket = boost::beast::websocket;
        boost::system::error_code ec;
        boost::asio::ip::tcp::socket socket(_io);
        _acceptor.accept(socket, ec);
        _accepted = true;
        if (ec || _stop) return;
        websocket::stream<boost::asio::ip::tcp::socket> ws(std::move(socket));
        ws.accept(ec);
        while (!ec && !_stop) {
            // A fresh buffer for each message keeps the previous text out of the next answer.
            boost::beast::flat_buffer buffer;
            ws.read(buffer, ec);
            if (ec) break;
            ws.text(true);
            ws.write(buffer.data(), ec);
            ++_echoed;
        }
    }
    boost::asio::io_context _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _accepted{false};
    std::atomic<int> _echoed{0};
};

TEST(EchoTest, SendsItsTextsOnTheTickAndReportsWhatCameBack) {
    EXPECT_EQ(EchoTest::EchoSample().size(), 4353u);
    EXPECT_EQ(EchoTest::EchoSample().rfind("Received: {'Action':'FindAllWorlds'", 0), 0u);

    ThreadProcessor& threads = ThreadProcessor::Instance();
    threads.StarPool();
    // Declared outside the block that holds the stage, so the server outlives the client.
    EchoServer server;
    test::LevelLog log;
    {
        engine::Stage stage;
        auto& echo = stage.CreateObject("Echo").AddComponent<EchoTest>(server.Url(), 20);
        // Real time for the socket, frame time for the routine: each frame waits a little.
        vm::test::WaitFor(
            [&] {
                if (echo.Finished()) return true;
                test::RunFrames(stage, 1);
                threads.RunMainThreadQueue(0);
                return false;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(2));
        ASSERT_TRUE(echo.Finished());
        EXPECT_EQ(echo.SentCount(), 20);
        // Echoes may still be under way when the report is made, so the number received has an
        // upper bound here and no exact value.
        EXPECT_LE(echo.RecievedCount(), 20);
        const Strings infos = log.Infos();
        const auto report = std::find_if(infos.begin(), infos.end(), [](const std::string& l) {
            return l.rfind("Sent 20, recieved ", 0) == 0;
        });
        ASSERT_NE(report, infos.end());
        // The text before the number, "Sent 20, recieved ", is 18 characters long.
        EXPECT_LE(std::stoi(report->substr(18)), 20);
    }
    // The stage is gone, but worker threads may still have work that ends on the main thread.
    // Running that queue until the threads are clear lets the connection finish before the
    // server's destructor joins its thread.
    vm::test::WaitFor(
        [&] {
            if (threads.AllThreadsIsClear()) return true;
            threads.RunMainThreadQueue(0);
            return false;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(5));
    EXPECT_GT(server.Echoed(), 0);
}

}  // namespace
}  // namespace vm::devtools
