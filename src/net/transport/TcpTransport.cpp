// The TCP providers over Boost.Asio. Each provider runs one io thread, which alone touches its sockets;
// what the sockets bring is only queued there, and the owner raises it with Poll.

#include "engine/base/Log.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/ProviderQueue.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TransportLog.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences. Handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio.hpp>

#include <array>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace vm {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

constexpr int kListenBacklog = 100;
/// One receive; a frame longer than this simply takes several.
constexpr std::size_t kReceiveSize = 16 * 1024;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

/// One open TCP connection: its socket, its reassembly and its sends waiting to go out. Touched only
/// on its provider's io thread once it is made.
struct TcpSession {
    explicit TcpSession(tcp::socket s) : socket(std::move(s)) {}

    ConnectionId id = 0;
    tcp::socket socket;
    NetworkPacker packer;
    std::array<std::uint8_t, kReceiveSize> buffer{};
    std::deque<Bytes> outgoing;
    bool closeWhenSent = false;
    bool ended = false;
};

void Close(TcpSession& session) {
    boost::system::error_code ignored;
    session.socket.shutdown(tcp::socket::shutdown_both, ignored);
    session.socket.close(ignored);
}

/// Frames go out one after another in the order queued, so two sends never interleave on the wire.
void WriteNext(const std::shared_ptr<TcpSession>& session) {
    asio::async_write(session->socket, asio::buffer(session->outgoing.front()),
                      [session](const boost::system::error_code& error, std::size_t) {
                          if (error) {
                              // A failed send does not end the connection; its receive notices a drop.
                              if (error != asio::error::operation_aborted)
                                  ReportTransportFailure(error.message(), "TCP send");
                              session->outgoing.clear();
                              return;
                          }
                          session->outgoing.pop_front();
                          if (!session->outgoing.empty()) {
                              WriteNext(session);
                          } else if (session->closeWhenSent) {
                              Close(*session);
                          }
                      });
}

void Enqueue(const std::shared_ptr<TcpSession>& session, Bytes frame) {
    if (session->closeWhenSent || !session->socket.is_open()) return;
    session->outgoing.push_back(std::move(frame));
    if (session->outgoing.size() == 1) WriteNext(session);
}

void CloseWhenSent(const std::shared_ptr<TcpSession>& session) {
    session->closeWhenSent = true;
    if (session->outgoing.empty()) Close(*session);
}

/// The frame of a message, or nothing (logged) when it is too long for one. Empty throws.
std::optional<Bytes> FrameToSend(std::span<const std::uint8_t> data) {
    if (data.size() > NetworkPacker::kMaxPayloadSize) {
        engine::LogError("Message of {} bytes not sent: a frame carries at most {} bytes", data.size(),
                         NetworkPacker::kMaxPayloadSize);
        return std::nullopt;
    }
    return NetworkPacker::Serialize(data);
}

void RunIo(asio::io_context& io) {
    try {
        io.run();
    } catch (const std::exception& error) {
        ReportTransportFailure(error);
    }
}

}  // namespace

// --- Server ---------------------------------------------------------------------------------------

struct TcpServer::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    std::string bindAddress;
    std::thread thread;
    enum class State { Idle, Listening, Stopped } state = State::Idle;  // owner's thread
    std::atomic<int> port{0};
    std::atomic<ConnectionId> lastId{1};
    ProviderQueue<ServerEvent> queue;

    std::mutex mutex;  // guards sessions; a leaf
    std::unordered_map<ConnectionId, std::shared_ptr<TcpSession>> sessions;

    std::shared_ptr<TcpSession> Find(ConnectionId id) {
        std::lock_guard lock(mutex);
        auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : it->second;
    }

    void Accept() {
        acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
            if (error) {
                if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
                // Out of descriptors, say: try again shortly rather than fail in a tight loop.
                ReportTransportFailure(error.message(), "TCP accept");
                acceptRetry.expires_after(kAcceptRetry);
                acceptRetry.async_wait([this](const boost::system::error_code& e) {
                    if (!e && acceptor.is_open()) Accept();
                });
                return;
            }
            auto session = std::make_shared<TcpSession>(std::move(socket));
            session->id = ++lastId;
            boost::system::error_code ignored;
            session->socket.set_option(tcp::no_delay(true), ignored);
            {
                std::lock_guard lock(mutex);
                sessions.emplace(session->id, session);
            }
            queue.Push({ServerEvent::Kind::Connected, session->id, {}});
            Receive(session);
            Accept();
        });
    }

    void Receive(const std::shared_ptr<TcpSession>& session) {
        session->socket.async_read_some(
            asio::buffer(session->buffer),
            [this, session](const boost::system::error_code& error, std::size_t n) {
                if (error || n == 0) {
                    End(session);
                    return;
                }
                std::vector<Bytes> messages;
                const bool intact = session->packer.Deserialize({session->buffer.data(), n}, messages);
                for (Bytes& message : messages)
                    queue.Push({ServerEvent::Kind::Message, session->id, std::move(message)});
                if (!intact) {
                    End(session);  // the stream cannot be read on after an overlong frame
                    return;
                }
                Receive(session);
            });
    }

    void End(const std::shared_ptr<TcpSession>& session) {
        if (session->ended) return;
        session->ended = true;
        Close(*session);
        engine::LogWarning("Disconnect!");
        {
            std::lock_guard lock(mutex);
            sessions.erase(session->id);
        }
        queue.Push({ServerEvent::Kind::Disconnected, session->id, {}});
    }

    /// Closes the listener and every connection, and waits for the io thread to finish with them.
    void Shutdown() {
        if (!thread.joinable()) return;
        asio::post(io, [this] {
            boost::system::error_code ignored;
            acceptor.close(ignored);
            acceptRetry.cancel();
            std::vector<std::shared_ptr<TcpSession>> open;
            {
                std::lock_guard lock(mutex);
                for (auto& [id, session] : sessions) open.push_back(session);
            }
            for (auto& session : open) Close(*session);
        });
        thread.join();
        port = 0;
    }
};

TcpServer::TcpServer(std::string_view bindAddress) : _impl(std::make_unique<Impl>()) {
    IgnoreBrokenPipeSignal();
    _impl->bindAddress = bindAddress;
}

TcpServer::~TcpServer() {
    _impl->Shutdown();
}

std::string TcpServer::GetLocalIpAddress() {
    asio::io_context io;
    tcp::resolver resolver(io);
    boost::system::error_code error;
    const auto results = resolver.resolve(tcp::v4(), asio::ip::host_name(), "", error);
    if (!error) {
        for (const auto& entry : results) {
            if (entry.endpoint().address().is_v4()) return entry.endpoint().address().to_string();
        }
    }
    throw std::runtime_error("Local IP Address Not Found!");
}

void TcpServer::Start(int port) {
    Impl& impl = *_impl;
    if (impl.state != Impl::State::Idle) {
        engine::LogError("A TCP server starts only once; make a new one to serve again");
        return;
    }
    const std::string address = impl.bindAddress.empty() ? GetLocalIpAddress() : impl.bindAddress;
    try {
        if (port < 0 || port > 65535) throw std::out_of_range("Not a port: " + std::to_string(port));
        const tcp::endpoint endpoint(asio::ip::make_address_v4(address), static_cast<std::uint16_t>(port));
        impl.acceptor.open(endpoint.protocol());
        impl.acceptor.set_option(tcp::acceptor::reuse_address(true));
        impl.acceptor.bind(endpoint);
        impl.acceptor.listen(kListenBacklog);
        impl.port = impl.acceptor.local_endpoint().port();
    } catch (const std::exception& error) {
        ReportTransportFailure(error);
        boost::system::error_code ignored;
        impl.acceptor.close(ignored);
        return;
    }
    impl.state = Impl::State::Listening;
    impl.Accept();
    impl.thread = std::thread([&impl] { RunIo(impl.io); });
    ServerStarted.Raise();
}

void TcpServer::Stop() {
    Impl& impl = *_impl;
    if (impl.state == Impl::State::Stopped) return;
    impl.state = Impl::State::Stopped;
    impl.Shutdown();
    impl.queue.Drain([this](const ServerEvent& event) { event.RaiseOn(*this); });
    ServerStopped.Raise();
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendMessage(id, data, MessageDeliveryType::Unreliable);
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    std::optional<Bytes> frame = FrameToSend(data);
    if (!frame) return;
    std::shared_ptr<TcpSession> session = _impl->Find(id);
    if (!session) {
        engine::LogError("Client doesn't exist!");
        return;
    }
    asio::post(_impl->io,
               [session, frame = std::move(*frame)]() mutable { Enqueue(session, std::move(frame)); });
}

void TcpServer::DisconnectClient(ConnectionId id) {
    std::shared_ptr<TcpSession> session = _impl->Find(id);
    if (!session) {
        engine::LogError("Client doesn't exist!");
        return;
    }
    asio::post(_impl->io, [session] { CloseWhenSent(session); });
}

void TcpServer::Poll() {
    _impl->queue.Drain([this](const ServerEvent& event) { event.RaiseOn(*this); });
}

int TcpServer::LocalPort() const {
    return _impl->port;
}

// --- Client ---------------------------------------------------------------------------------------

struct TcpClient::Impl {
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::steady_timer timer{io};  // io thread
    std::chrono::milliseconds connectTimeout;
    std::thread thread;
    ProviderQueue<ClientEvent> queue;

    mutable std::mutex mutex;  // guards what follows; a leaf
    bool connecting = false;
    bool connected = false;
    std::uint64_t attempt = 0;  // completions of an older attempt are dropped
    std::shared_ptr<TcpSession> session;
    ConnectionId lastId = 1;

    void OnConnect(const std::shared_ptr<TcpSession>& s, std::uint64_t a,
                   const boost::system::error_code& error) {
        {
            std::lock_guard lock(mutex);
            if (a != attempt || !connecting) return;  // given up by the timeout or by the owner
            connecting = false;
            timer.cancel();
            if (!error) {
                connected = true;
                s->id = ++lastId;
                queue.Push({ClientEvent::Kind::Connected, s->id});
            } else {
                queue.Push({ClientEvent::Kind::Disconnected, 0, ClientDisconnectReason::ConnectFailed});
            }
        }
        if (error) {
            ReportTransportFailure(error.message(), "TCP connect");
            Close(*s);
            return;
        }
        boost::system::error_code ignored;
        s->socket.set_option(tcp::no_delay(true), ignored);
        Receive(s, a);
    }

    void OnTimeout(std::uint64_t a) {
        std::lock_guard lock(mutex);
        if (a != attempt || !connecting) return;
        connecting = false;
        if (session) Close(*session);
        queue.Push({ClientEvent::Kind::Disconnected, 0, ClientDisconnectReason::ConnectTimeout});
    }

    void Receive(const std::shared_ptr<TcpSession>& s, std::uint64_t a) {
        s->socket.async_read_some(asio::buffer(s->buffer), [this, s, a](
                                                               const boost::system::error_code& error,
                                                               std::size_t n) {
            std::vector<Bytes> messages;
            const bool received = !error && n > 0;
            const bool intact = received && s->packer.Deserialize({s->buffer.data(), n}, messages);
            bool ended = false;
            {
                std::lock_guard lock(mutex);
                if (a != attempt) return;  // the owner disconnected: nothing more of this connection
                for (Bytes& message : messages)
                    queue.Push({ClientEvent::Kind::Message, 0, {}, std::move(message)});
                if (!intact && connected) {
                    connected = false;
                    ended = true;
                    queue.Push({ClientEvent::Kind::Disconnected, 0, ClientDisconnectReason::ConnectionEnded});
                }
            }
            if (!intact) {
                Close(*s);
                if (ended) engine::LogWarning("Disconnect!");
                return;
            }
            Receive(s, a);
        });
    }
};

TcpClient::TcpClient(std::chrono::milliseconds connectTimeout) : _impl(std::make_unique<Impl>()) {
    IgnoreBrokenPipeSignal();
    _impl->connectTimeout = connectTimeout;
    _impl->work.emplace(asio::make_work_guard(_impl->io));
    _impl->thread = std::thread([impl = _impl.get()] { RunIo(impl->io); });
}

TcpClient::~TcpClient() {
    {
        std::lock_guard lock(_impl->mutex);
        ++_impl->attempt;
        _impl->connecting = _impl->connected = false;
    }
    _impl->io.stop();
    _impl->thread.join();
}

bool TcpClient::Connected() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->connected;
}

void TcpClient::Connect(std::string_view ip, int port) {
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(std::string(ip), error);
    if (error) throw std::invalid_argument("Not an IP address: " + std::string(ip));
    if (port < 0 || port > 65535) throw std::invalid_argument("Not a port: " + std::to_string(port));
    const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));

    Impl& impl = *_impl;
    std::shared_ptr<TcpSession> session;
    std::uint64_t a = 0;
    {
        std::lock_guard lock(impl.mutex);
        if (impl.connecting || impl.connected) return;
        impl.connecting = true;
        a = ++impl.attempt;
        session = std::make_shared<TcpSession>(tcp::socket(impl.io));
        impl.session = session;
    }
    asio::post(impl.io, [&impl, session, endpoint, a] {
        session->socket.async_connect(endpoint, [&impl, session, a](const boost::system::error_code& e) {
            impl.OnConnect(session, a, e);
        });
        impl.timer.expires_after(impl.connectTimeout);
        impl.timer.async_wait([&impl, a](const boost::system::error_code& e) {
            if (!e) impl.OnTimeout(a);
        });
    });
}

void TcpClient::Disconnect() {
    Impl& impl = *_impl;
    std::shared_ptr<TcpSession> session;
    {
        std::lock_guard lock(impl.mutex);
        if (!impl.connected) return;
        impl.connected = false;
        ++impl.attempt;
        session = std::move(impl.session);
    }
    impl.queue.Clear();
    // What was sent before still goes out; then the socket closes.
    asio::post(impl.io, [session] { CloseWhenSent(session); });
    ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
}

void TcpClient::SendMessage(std::span<const std::uint8_t> data) {
    SendMessage(data, MessageDeliveryType::Unreliable);
}

void TcpClient::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    std::optional<Bytes> frame = FrameToSend(data);
    if (!frame) return;
    std::shared_ptr<TcpSession> session;
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->connected) session = _impl->session;
    }
    if (!session) {
        engine::LogError("Socket isn't connected!");
        return;
    }
    asio::post(_impl->io,
               [session, frame = std::move(*frame)]() mutable { Enqueue(session, std::move(frame)); });
}

void TcpClient::Poll() {
    _impl->queue.Drain([this](const ClientEvent& event) { event.RaiseOn(*this); });
}

}  // namespace vm
