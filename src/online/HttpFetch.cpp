/*
 * Performs one blocking GET and reports failures in the returned HttpAnswer. The address is split
 * and checked first, then resolved, connected, wrapped in TLS for https, and handed to one
 * template that writes the request and reads the reply. The steps share one error code: each later
 * step runs only while it is clear. A second thread limits the time the connection may take, and
 * it is joined before the socket goes away.
 */
#include "online/HttpFetch.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences; handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <openssl/ssl.h>

#include <sys/socket.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <thread>

namespace vm::devtools {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// The scheme is compared in lower case, so "HTTPS" is taken too. The rest splits at its first
// slash: "host:8443/a?b=1" gives host "host", port "8443" and target "/a?b=1".
std::optional<WebAddress> WebAddress::Parse(const std::string& url) {
    WebAddress a;
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return std::nullopt;
    a.scheme = url.substr(0, colon);
    for (char& c : a.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a.scheme != "http" && a.scheme != "https") return std::nullopt;
    const std::string rest = url.substr(colon + 3);
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    a.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    const size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos && authority.find(']') == std::string::npos) {
        a.host = authority.substr(0, portAt);
        a.port = authority.substr(portAt + 1);
        // Only digits pass, so "host:" and "host:80a" are refused.
        if (a.port.empty() || a.port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
    } else {
        a.host = authority;
        a.port = a.scheme == "https" ? "443" : "80";
    }
    if (a.host.empty()) return std::nullopt;
    // The target enters the request line as it stands: a space would end it early and a line break
    // would start a header. The cast keeps bytes above 127 from counting as negative and being
    // refused.
    for (char c : a.target)
        if (static_cast<unsigned char>(c) <= 32 || c == 127) return std::nullopt;
    return a;
}

namespace {

// Leaves the answer untouched until the whole reply has been read, so a failed exchange keeps
// status 0.
template <class Stream>
void Exchange(Stream& stream, const WebAddress& address, std::size_t maxBytes, HttpAnswer& answer,
              beast::error_code& ec) {
    http::request<http::empty_body> request{http::verb::get, address.target, 11};
    request.set(http::field::host, address.host);
    request.set(http::field::user_agent, "vellmark-devtools");
    http::write(stream, request, ec);
    if (ec) return;
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Set before the read, so that a longer body ends the read with an error instead of filling
    // memory.
    parser.body_limit(maxBytes);
    http::read(stream, buffer, parser, ec);
    if (ec) return;
    answer.status = static_cast<int>(parser.get().result_int());
    answer.body = std::move(parser.get().body());
    answer.ok = answer.status >= 200 && answer.status < 300;
    // A 404 or 301 keeps its status and body; ec stays clear, so this text reaches the caller.
    if (!answer.ok) answer.error = "the server answered " + std::to_string(answer.status);
}

}  // namespace

HttpAnswer FetchHttp(const std::string& url, std::chrono::milliseconds timeout, std::size_t maxBytes) {
    HttpAnswer answer;
    const auto address = WebAddress::Parse(url);
    if (!address) {
        answer.error = "not an http or https address: " + url;
        return answer;
    }
    try {
        asio::io_context io;
        asio::ip::tcp::resolver resolver(io);
        beast::error_code ec;
        const auto endpoints = resolver.resolve(address->host, address->port, ec);
        if (ec) {
            answer.error = ec.message();
            return answer;
        }
        // A watchdog shuts the connection when the time is up, which ends any blocking step. It acts
        // on the descriptor alone, never on the socket object the request thread uses.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread watchdog;
        // Opening is split from connecting because the watchdog needs a descriptor before the
        // first blocking call starts.
        auto connect = [&](asio::ip::tcp::socket& socket) {
            const asio::ip::tcp::endpoint endpoint = *endpoints.begin();
            socket.open(endpoint.protocol(), ec);
            if (ec) return;
            const int fd = socket.native_handle();
            watchdog = std::thread([done, fd, timeout] {
                const auto until = std::chrono::steady_clock::now() + timeout;
                while (!done->load() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (!done->load()) ::shutdown(fd, SHUT_RDWR);
            });
            socket.connect(endpoint, ec);
        };
        // Runs while the socket still exists: once it is closed, its descriptor number could be
        // reused and the shutdown would hit a stranger. The thread is not joinable if the socket
        // failed to open.
        auto disarm = [&] {
            done->store(true);
            if (watchdog.joinable()) watchdog.join();
        };
        if (address->scheme == "http") {
            asio::ip::tcp::socket socket(io);
            connect(socket);
            if (!ec) Exchange(socket, *address, maxBytes, answer, ec);
            disarm();
        } else {
            asio::ssl::context tls(asio::ssl::context::tls_client);
            tls.set_default_verify_paths();
            tls.set_verify_mode(asio::ssl::verify_peer);
            beast::ssl_stream<asio::ip::tcp::socket> stream(io, tls);
            stream.set_verify_callback(asio::ssl::host_name_verification(address->host));
            // Names the host in the handshake, so a server with several certificates can pick the
            // matching one.
            SSL_set_tlsext_host_name(stream.native_handle(), address->host.c_str());
            connect(stream.next_layer());
            if (!ec) stream.handshake(asio::ssl::stream_base::client, ec);
            if (!ec) Exchange(stream, *address, maxBytes, answer, ec);
            disarm();
        }
        // A timeout has no text of its own; it shows as the error of the step it interrupted.
        if (ec && answer.error.empty()) answer.error = ec.message();
        if (ec) answer.ok = false;
    } catch (const std::exception& e) {
        answer.ok = false;
        answer.error = e.what();
    }
    return answer;
}

}  // namespace vm::devtools
