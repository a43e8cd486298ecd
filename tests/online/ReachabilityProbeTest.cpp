/*
 * Checks how the client asks a web address whether the internet can be reached. `CannedPage` runs
 * a small server on its own thread and gives a fixed answer, which `Answer` puts together as an
 * HTTP response. The first test looks at the text the client gets back for various answers, the
 * second at the yes or no it draws from that text.
 */
#include "engine/base/Log.h"
#include "online/JavaAdapterClient.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include <thread>

namespace vm {
namespace {

/// A loopback web server that gives every request the same answer, until it goes.
class CannedPage {
  public:
    explicit CannedPage(std::string answer) : _answer(std::move(answer)) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one and tests cannot collide on a fixed
        // number. `getsockname` then tells which port it was, for `Url`.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, because `Serve` uses the listening socket from its first step.
        _thread = std::thread([this] { Serve(); });
    }
    ~CannedPage() {
        // The flag comes first, then the shutdown wakes the thread from `accept`, and the join
        // waits for it. The socket is closed only after that, so its number cannot be given to
        // something else while the thread still uses it.
        _stop = true;
        ::shutdown(_fd, SHUT_RDWR);
        _thread.join();
        ::close(_fd);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

  private:
    void Serve() {
        while (!_stop) {
            const int peer = ::accept(_fd, nullptr, nullptr);
            if (peer < 0) return;
            std::string request;
            char buffer[1024];
            // A blank line ends the request's headers. The whole text is searched each time, as
            // the four characters may arrive split over two reads; a peer that closes or fails
            // ends the loop early.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ::send(peer, _answer.data(), _answer.size(), MSG_NOSIGNAL);
            ::close(peer);
        }
    }

    std::string _answer;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

std::string Answer(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

TEST(ReachabilityProbe, APageGivesItsFirstEightyCharactersPaddedAndOtherAnswersGiveNothing) {
    {
        CannedPage page(Answer(200, "0123456789"));
        const std::string read = JavaAdapterClient::GetHtmlFromUri(page.Url());
        // The size is fixed at 80: ten characters of the page and 70 zero bytes after them. A
        // longer page, as in the next block, is cut at the same size.
        ASSERT_EQ(read.size(), 80u);
        EXPECT_EQ(read.substr(0, 10), "0123456789");
        EXPECT_EQ(read.substr(10), std::string(70, '\0'));
    }
    {
        CannedPage page(Answer(200, std::string(200, 'x')));
        EXPECT_EQ(JavaAdapterClient::GetHtmlFromUri(page.Url()), std::string(80, 'x'));
    }
    // Even 299 gives nothing, although it lies in the range HTTP sets aside for success.
    for (const int status : {299, 404, 500}) {
        CannedPage page(Answer(status, "0123456789"));
        EXPECT_EQ(JavaAdapterClient::GetHtmlFromUri(page.Url()), "") << status;
    }

    std::string log;
    engine::SetLogSink([&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    std::string nobody;
    {
        // The page lives only long enough to give its address. Once it is gone nothing listens on
        // that port, and the connection is refused.
        CannedPage page("");
        nobody = page.Url();
    }
    EXPECT_EQ(JavaAdapterClient::GetHtmlFromUri(nobody), "");
    // The sink holds a reference to `log`, so it is taken out before that string goes out of
    // scope.
    engine::SetLogSink(nullptr);
    EXPECT_NE(log.find("Failed ping"), std::string::npos) << log;
}

TEST(ReachabilityProbe, ReachableOnlyWhenTheProbeAddressAnswersWithAWebPage) {
    JavaAdapterClient client;
    EXPECT_FALSE(client.CheckInternetReachability()) << "no address set, nothing asked";
    // Both pages answer with status 200, so the content decides: a text that starts like an HTML
    // page counts as reachable, `pong` does not.
    CannedPage page(Answer(200, "<!DOCTYPE html><html><head>"));
    client.ReachabilityProbeAddress = page.Url();
    EXPECT_TRUE(client.CheckInternetReachability());
    CannedPage plain(Answer(200, "pong"));
    client.ReachabilityProbeAddress = plain.Url();
    EXPECT_FALSE(client.CheckInternetReachability());
}

}  // namespace
}  // namespace vm
