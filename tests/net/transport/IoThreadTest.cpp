#include "net/transport/TcpSession.h"
#include "net/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vm::test {
namespace {

using TransportLayer::TcpIo::IoThread;

TEST(IoThreadTest, CallRunsOnTheIoThreadAndWaitsForIt) {
    IoThread io;
    std::thread::id ranOn;
    EXPECT_TRUE(io.Call([&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// A handler that throws ends the thread; a later call must not wait for ever on it (as stopping a
// reconnecting server did), and what it asked is not run at all.
TEST(IoThreadTest, CallAfterTheThreadEndedOnAFailureReturnsWithoutRunning) {
    LogCapture log;
    IoThread io;
    boost::asio::post(io.Context(), [] { throw std::runtime_error("handler failed"); });
    bool ran = false;
    EXPECT_FALSE(io.Call([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(io.Call([&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Has("handler failed")) << log.All();
}

TEST(IoThreadTest, CallAfterStopReturnsWithoutRunning) {
    IoThread io;
    io.Stop();
    bool ran = false;
    EXPECT_FALSE(io.Call([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace vm::test
