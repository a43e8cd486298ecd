#include "online/socket/SocketBase.h"

#include "engine/base/Log.h"
#include "online/socket/PipeSocketBase.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences; handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace vm {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;

namespace {

struct Address {
    std::string host;
    std::string port;
    std::string path;
};

/// "ws://host[:port][/path]"; throws std::invalid_argument for anything else.
Address ParseUrl(const std::string& url) {
    constexpr std::string_view kScheme = "ws://";
    if (url.rfind(kScheme, 0) != 0) throw std::invalid_argument("not a ws:// address: " + url);
    std::string rest = url.substr(kScheme.size());
    Address address;
    const std::size_t slash = rest.find('/');
    address.path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string authority = rest.substr(0, slash);
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        address.host = authority.substr(0, colon);
        address.port = authority.substr(colon + 1);
    } else {
        address.host = authority;
        address.port = "80";
    }
    if (address.host.empty() || address.port.empty() ||
        address.port.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("no host or port in: " + url);
    return address;
}

struct Outgoing {
    bool binary = false;
    std::vector<std::uint8_t> bytes;
};

}  // namespace

/// The WebSocket client: one thread running its I/O, one session per attempt to connect. Everything
/// on `session` happens on that thread.
struct SocketBase::Client {
    struct Session {
        explicit Session(asio::io_context& context) : ws(context) {}
        websocket::stream<beast::tcp_stream> ws;
        std::deque<Outgoing> outgoing;
        bool open = false;
        bool writing = false;
        bool ended = false;
    };

    Client(SocketBase& owner, Address address, std::string cookie)
        : owner(owner),
          address(std::move(address)),
          cookie(std::move(cookie)),
          work(context.get_executor()),
          thread([this] { context.run(); }) {}

    ~Client() { Stop(); }

    void Stop() {
        silenced = true;
        work.reset();
        context.stop();
        if (thread.joinable()) thread.join();
    }

    void Open() {
        asio::post(context, [this] {
            if (session && !session->ended) return;
            session = std::make_shared<Session>(context);
            asio::co_spawn(context, Run(session), asio::detached);
        });
    }

    void Send(bool binary, std::span<const std::uint8_t> bytes) {
        Outgoing message{binary, {bytes.begin(), bytes.end()}};
        asio::post(context, [this, message = std::move(message)]() mutable {
            if (!session || !session->open) return;
            session->outgoing.push_back(std::move(message));
            if (!session->writing) Write(session);
        });
    }

    /// The closing handshake, waited for a short while; the close report is made before this returns.
    void Close() {
        std::promise<void> done;
        auto finished = done.get_future();
        asio::post(context, [this, &done] {
            if (!session || !session->open) {
                done.set_value();
                return;
            }
            auto closing = session;
            closing->open = false;
            // The closing handshake is waited for a second. The stream's own timer is the websocket's
            // while it reads and writes; setting the socket's timer under both would be refused.
            websocket::stream_base::timeout limits;
            closing->ws.get_option(limits);
            limits.handshake_timeout = std::chrono::seconds(1);
            closing->ws.set_option(limits);
            closing->ws.async_close(websocket::close_code::normal, [this, closing, &done](beast::error_code) {
                End(closing, SocketClosure{1000});
                done.set_value();
            });
        });
        if (finished.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            asio::post(context, [this] {
                if (session) End(session, SocketClosure{1000});
            });
        }
        Stop();
        if (owner.IsConnected()) {
            silenced = false;
            owner.SocketOnClose(SocketClosure{1000});
            silenced = true;
        }
    }

    asio::awaitable<void> Run(std::shared_ptr<Session> s) {
        try {
            tcp::resolver resolver(context);
            const auto results =
                co_await resolver.async_resolve(address.host, address.port, asio::use_awaitable);
            beast::get_lowest_layer(s->ws).expires_after(std::chrono::seconds(10));
            co_await beast::get_lowest_layer(s->ws).async_connect(results, asio::use_awaitable);
            beast::get_lowest_layer(s->ws).expires_never();
            s->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
            s->ws.set_option(
                websocket::stream_base::decorator([cookie = cookie](websocket::request_type& request) {
                    if (!cookie.empty()) request.set(beast::http::field::cookie, cookie);
                }));
            s->ws.read_message_max(kMaxServiceMessageBytes);
            co_await s->ws.async_handshake(address.host + ":" + address.port, address.path,
                                           asio::use_awaitable);
        } catch (const boost::system::system_error& e) {
            Report([&] { owner.SocketOnError(SocketFailure{e.code().message()}); });
            End(s, SocketClosure{1006});
            co_return;
        }
        s->open = true;
        Report([&] { owner.SocketOnOpen(); });
        beast::flat_buffer buffer;
        // A close frame from the service carries its status; any other end is abnormal.
        SocketClosure closure{1006};
        for (;;) {
            beast::error_code error;
            co_await s->ws.async_read(buffer, asio::redirect_error(asio::use_awaitable, error));
            if (error) {
                if (error == websocket::error::closed) closure.Code = static_cast<int>(s->ws.reason().code);
                if (error == websocket::error::message_too_big)
                    engine::LogError("A message from the service is over the limit of {} bytes",
                                     kMaxServiceMessageBytes);
                break;
            }
            SocketMessage message;
            message.Opcode = s->ws.got_text() ? SocketMessage::kText : SocketMessage::kBinary;
            const auto data = buffer.cdata();
            const auto* begin = static_cast<const std::uint8_t*>(data.data());
            message.Bytes.assign(begin, begin + data.size());
            buffer.consume(buffer.size());
            Report([&] { owner.SocketOnMessage(std::move(message)); });
        }
        End(s, closure);
    }

    /// Writes the front message; it stays at the front, its bytes alive, until its write completes.
    void Write(const std::shared_ptr<Session>& s) {
        s->writing = true;
        Outgoing& front = s->outgoing.front();
        s->ws.binary(front.binary);
        s->ws.async_write(asio::buffer(front.bytes), [this, s](beast::error_code error, std::size_t) {
            s->outgoing.pop_front();
            if (error) Report([&] { owner.SocketOnError(SocketFailure{error.message()}); });
            if (s->open && !s->outgoing.empty())
                Write(s);
            else
                s->writing = false;
        });
    }

    /// The session's one close report.
    void End(const std::shared_ptr<Session>& s, const SocketClosure& closure) {
        s->open = false;
        if (s->ended) return;
        s->ended = true;
        // What waits is dropped; a message whose write is still under way stays until the write is done
        // with its bytes.
        s->outgoing.erase(s->outgoing.begin() + (s->writing ? 1 : 0), s->outgoing.end());
        Report([&] { owner.SocketOnClose(closure); });
    }

    template <class F>
    void Report(F&& report) {
        if (!silenced) report();
    }

    SocketBase& owner;
    Address address;
    std::string cookie;
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::shared_ptr<Session> session;
    std::atomic<bool> silenced{false};
    std::thread thread;
};

SocketBase::SocketBase(std::string url) {
    Init(std::move(url));
}

SocketBase::SocketBase(std::string url, const std::vector<int>& ports, std::string uuid) {
    std::string joined;
    for (std::size_t i = 0; i < ports.size(); ++i) joined += (i ? "_" : "") + std::to_string(ports[i]);
    _cookies = {{"uuid", std::move(uuid)}, {"ports", std::move(joined)}};
    Init(std::move(url));
}

SocketBase::~SocketBase() {
    _client.reset();
}

void SocketBase::Init(std::string url) {
    try {
        Address address = ParseUrl(url);
        std::string cookie;
        for (const auto& [name, value] : _cookies)
            cookie += (cookie.empty() ? "" : "; ") + name + "=" + value;
        _client = std::make_unique<Client>(*this, std::move(address), std::move(cookie));
        if (!_client) engine::LogError("SocketBase.Init(): Socket == null");
    } catch (const std::exception& e) {
        LogInitFailure("SocketBase.Init()", e);
        _client.reset();
    }
}

std::vector<std::string> SocketBase::CookieNames() const {
    std::vector<std::string> names;
    for (const auto& cookie : _cookies) names.push_back(cookie.first);
    return names;
}

void SocketBase::OpenConnection() {
    if (_client && !_client->silenced) _client->Open();
}

void SocketBase::WriteCookieNames() const {
    std::string line;
    for (const auto& cookie : _cookies) line += "," + cookie.first;
    WriteConsoleLine(line);
}

void SocketBase::SendMessage(std::string_view text) {
    WriteCookieNames();
    if (_client)
        _client->Send(false, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void SocketBase::SendMessage(std::span<const std::uint8_t> bytes) {
    WriteCookieNames();
    if (_client) _client->Send(true, bytes);
}

void SocketBase::CloseConnection() {
    if (_client && !_client->silenced) _client->Close();
}

}  // namespace vm
