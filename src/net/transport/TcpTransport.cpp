// The TCP providers over Boost.Asio. Each provider runs one io thread, which alone touches its sockets;
// what the sockets bring is only queued there, and the owner raises it with Poll.

#include "engine/base/Log.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/ProviderQueue.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpClientExt.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TcpServerExt.h"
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
    TcpSession(tcp::socket s, bool typedFrames) : socket(std::move(s)), typed(typedFrames) {}

    /// The messages that `n` received bytes complete; false when the stream cannot be read on.
    bool Read(std::size_t n, std::vector<TcpMessage>& messages) {
        const std::span<const std::uint8_t> bytes(buffer.data(), n);
        if (typed) return packerExt.Deserialize(bytes, messages);
        std::vector<Bytes> plain;
        const bool intact = packer.Deserialize(bytes, plain);
        for (Bytes& message : plain) messages.push_back({0, std::move(message)});
        return intact;
    }

    ConnectionId id = 0;
    tcp::socket socket;
    bool typed;
    NetworkPacker packer;
    NetworkPackerExt packerExt;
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
std::optional<Bytes> FrameToSend(bool typed, std::uint8_t type, std::span<const std::uint8_t> data) {
    const std::size_t limit = typed ? NetworkPackerExt::kMaxPayloadSize : NetworkPacker::kMaxPayloadSize;
    if (data.size() > limit) {
        engine::LogError("Message of {} bytes not sent: a frame carries at most {} bytes", data.size(),
                         limit);
        return std::nullopt;
    }
    return typed ? NetworkPackerExt::Serialize(type, data) : NetworkPacker::Serialize(data);
}

void RunIo(asio::io_context& io) {
    try {
        io.run();
    } catch (const std::exception& error) {
        ReportTransportFailure(error);
    }
}

/// The UTF-16 little-endian bytes of a text, and back (an odd last byte is dropped).
Bytes Utf16Bytes(std::u16string_view text) {
    Bytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string Utf16Text(const Bytes& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

}  // namespace

// --- Server ---------------------------------------------------------------------------------------

/// Everything of a TCP server but the events it raises, shared by the plain and the typed one.
struct TcpServerCore {
    TcpServerCore(std::string_view address, bool typedFrames) : bindAddress(address), typed(typedFrames) {
        IgnoreBrokenPipeSignal();
    }
    ~TcpServerCore() { Shutdown(); }

    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    std::string bindAddress;
    bool typed;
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

    /// True once listening; a failure is logged.
    bool Start(int listenPort) {
        if (state != State::Idle) {
            engine::LogError("A TCP server starts only once; make a new one to serve again");
            return false;
        }
        const std::string address = bindAddress.empty() ? TcpServer::GetLocalIpAddress() : bindAddress;
        try {
            if (listenPort < 0 || listenPort > 65535)
                throw std::out_of_range("Not a port: " + std::to_string(listenPort));
            const tcp::endpoint endpoint(asio::ip::make_address_v4(address),
                                         static_cast<std::uint16_t>(listenPort));
            acceptor.open(endpoint.protocol());
            acceptor.set_option(tcp::acceptor::reuse_address(true));
            acceptor.bind(endpoint);
            acceptor.listen(kListenBacklog);
            port = acceptor.local_endpoint().port();
        } catch (const std::exception& error) {
            ReportTransportFailure(error);
            boost::system::error_code ignored;
            acceptor.close(ignored);
            return false;
        }
        state = State::Listening;
        Accept();
        thread = std::thread([this] { RunIo(io); });
        return true;
    }

    /// False when already stopped; else every connection is closed and its ending queued.
    bool Stop() {
        if (state == State::Stopped) return false;
        state = State::Stopped;
        Shutdown();
        return true;
    }

    void Send(ConnectionId id, std::uint8_t type, std::span<const std::uint8_t> data) {
        std::optional<Bytes> frame = FrameToSend(typed, type, data);
        if (!frame) return;
        std::shared_ptr<TcpSession> session = Find(id);
        if (!session) {
            engine::LogError("Client doesn't exist!");
            return;
        }
        asio::post(io,
                   [session, frame = std::move(*frame)]() mutable { Enqueue(session, std::move(frame)); });
    }

    void Disconnect(ConnectionId id) {
        std::shared_ptr<TcpSession> session = Find(id);
        if (!session) {
            engine::LogError("Client doesn't exist!");
            return;
        }
        asio::post(io, [session] { CloseWhenSent(session); });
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
            auto session = std::make_shared<TcpSession>(std::move(socket), typed);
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
                std::vector<TcpMessage> messages;
                const bool intact = session->Read(n, messages);
                for (TcpMessage& message : messages)
                    queue.Push({ServerEvent::Kind::Message, session->id, std::move(message.RawMessage),
                                message.MessageType});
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

TcpServer::TcpServer(std::string_view bindAddress)
    : _core(std::make_unique<TcpServerCore>(bindAddress, false)) {}
TcpServer::~TcpServer() = default;

void TcpServer::Start(int port) {
    if (_core->Start(port)) ServerStarted.Raise();
}

void TcpServer::Stop() {
    if (!_core->Stop()) return;
    Poll();
    ServerStopped.Raise();
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendMessage(id, data, MessageDeliveryType::Unreliable);
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(id, 0, data);
}

void TcpServer::DisconnectClient(ConnectionId id) {
    _core->Disconnect(id);
}

void TcpServer::Poll() {
    _core->queue.Drain([this](const ServerEvent& event) { event.RaiseOn(*this); });
}

int TcpServer::LocalPort() const {
    return _core->port;
}

TcpServerExt::TcpServerExt(std::string_view bindAddress)
    : _core(std::make_unique<TcpServerCore>(bindAddress, true)) {}
TcpServerExt::~TcpServerExt() = default;

void TcpServerExt::Start(int port) {
    if (_core->Start(port)) ServerStarted.Raise();
}

void TcpServerExt::Stop() {
    if (!_core->Stop()) return;
    Poll();
    ServerStopped.Raise();
}

void TcpServerExt::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendRawMessage(id, 0, data);
}

void TcpServerExt::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    SendRawMessage(id, 0, data);
}

void TcpServerExt::SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text) {
    SendRawMessage(id, action, Utf16Bytes(text));
}

void TcpServerExt::SendTextMessage(ConnectionId id, std::uint8_t action, std::u16string_view text,
                                   MessageDeliveryType) {
    SendRawMessage(id, action, Utf16Bytes(text));
}

void TcpServerExt::SendRawMessage(ConnectionId id, std::uint8_t type, std::span<const std::uint8_t> data) {
    engine::LogInfo("GetConnection: {}", id);
    _core->Send(id, type, data);
}

void TcpServerExt::DisconnectClient(ConnectionId id) {
    _core->Disconnect(id);
}

void TcpServerExt::Poll() {
    _core->queue.Drain([this](const ServerEvent& event) {
        event.RaiseOn(*this);
        if (event.kind != ServerEvent::Kind::Message) return;
        if (event.type != 0) {
            TextMessageReceived.Raise(event.id, event.type, Utf16Text(event.data));
        } else {
            BinaryMessageReceived.Raise(event.id, event.data);
        }
    });
}

int TcpServerExt::LocalPort() const {
    return _core->port;
}

// --- Client ---------------------------------------------------------------------------------------

/// Everything of a TCP client but the events it raises, shared by the plain and the typed one.
struct TcpClientCore {
    TcpClientCore(std::chrono::milliseconds timeout, bool typedFrames)
        : connectTimeout(timeout), typed(typedFrames) {
        IgnoreBrokenPipeSignal();
        work.emplace(asio::make_work_guard(io));
        thread = std::thread([this] { RunIo(io); });
    }

    ~TcpClientCore() {
        {
            std::lock_guard lock(mutex);
            ++attempt;
            connecting = connected = false;
        }
        io.stop();
        thread.join();
    }

    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::steady_timer timer{io};  // io thread
    std::chrono::milliseconds connectTimeout;
    bool typed;
    std::thread thread;
    ProviderQueue<ClientEvent> queue;

    mutable std::mutex mutex;  // guards what follows; a leaf
    bool connecting = false;
    bool connected = false;
    std::uint64_t attempt = 0;  // completions of an older attempt are dropped
    std::shared_ptr<TcpSession> session;
    ConnectionId lastId = 1;

    bool Connected() const {
        std::lock_guard lock(mutex);
        return connected;
    }

    void Connect(std::string_view ip, int port) {
        boost::system::error_code error;
        const asio::ip::address address = asio::ip::make_address(std::string(ip), error);
        if (error) throw std::invalid_argument("Not an IP address: " + std::string(ip));
        if (port < 0 || port > 65535) throw std::invalid_argument("Not a port: " + std::to_string(port));
        const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));

        std::shared_ptr<TcpSession> s;
        std::uint64_t a = 0;
        {
            std::lock_guard lock(mutex);
            if (connecting || connected) return;
            connecting = true;
            a = ++attempt;
            s = std::make_shared<TcpSession>(tcp::socket(io), typed);
            session = s;
        }
        asio::post(io, [this, s, endpoint, a] {
            s->socket.async_connect(endpoint,
                                    [this, s, a](const boost::system::error_code& e) { OnConnect(s, a, e); });
            timer.expires_after(connectTimeout);
            timer.async_wait([this, a](const boost::system::error_code& e) {
                if (!e) OnTimeout(a);
            });
        });
    }

    /// True when it was connected: nothing more comes of that connection, and what was queued is dropped.
    bool Disconnect() {
        std::shared_ptr<TcpSession> s;
        {
            std::lock_guard lock(mutex);
            if (!connected) return false;
            connected = false;
            ++attempt;
            s = std::move(session);
        }
        queue.Clear();
        // What was sent before still goes out; then the socket closes.
        asio::post(io, [s] { CloseWhenSent(s); });
        return true;
    }

    void Send(std::uint8_t type, std::span<const std::uint8_t> data) {
        std::optional<Bytes> frame = FrameToSend(typed, type, data);
        if (!frame) return;
        std::shared_ptr<TcpSession> s;
        {
            std::lock_guard lock(mutex);
            if (connected) s = session;
        }
        if (!s) {
            engine::LogError("Socket isn't connected!");
            return;
        }
        asio::post(io, [s, frame = std::move(*frame)]() mutable { Enqueue(s, std::move(frame)); });
    }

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
            std::vector<TcpMessage> messages;
            const bool received = !error && n > 0;
            const bool intact = received && s->Read(n, messages);
            bool ended = false;
            {
                std::lock_guard lock(mutex);
                if (a != attempt) return;  // the owner disconnected: nothing more of this connection
                for (TcpMessage& message : messages)
                    queue.Push({ClientEvent::Kind::Message,
                                0,
                                {},
                                std::move(message.RawMessage),
                                message.MessageType});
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

TcpClient::TcpClient(std::chrono::milliseconds connectTimeout)
    : _core(std::make_unique<TcpClientCore>(connectTimeout, false)) {}
TcpClient::~TcpClient() = default;

bool TcpClient::Connected() const {
    return _core->Connected();
}

void TcpClient::Connect(std::string_view ip, int port) {
    _core->Connect(ip, port);
}

void TcpClient::Disconnect() {
    if (_core->Disconnect()) ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
}

void TcpClient::SendMessage(std::span<const std::uint8_t> data) {
    _core->Send(0, data);
}

void TcpClient::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(0, data);
}

void TcpClient::Poll() {
    _core->queue.Drain([this](const ClientEvent& event) { event.RaiseOn(*this); });
}

TcpClientExt::TcpClientExt(std::chrono::milliseconds connectTimeout)
    : _core(std::make_unique<TcpClientCore>(connectTimeout, true)) {}
TcpClientExt::~TcpClientExt() = default;

bool TcpClientExt::Connected() const {
    return _core->Connected();
}

void TcpClientExt::Connect(std::string_view ip, int port) {
    _core->Connect(ip, port);
}

void TcpClientExt::Disconnect() {
    if (_core->Disconnect()) ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
}

void TcpClientExt::SendMessage(std::span<const std::uint8_t> data) {
    _core->Send(0, data);
}

void TcpClientExt::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(0, data);
}

void TcpClientExt::SendTextMessage(std::uint8_t action, std::u16string_view text) {
    _core->Send(action, Utf16Bytes(text));
}

void TcpClientExt::SendTextMessage(std::uint8_t action, std::u16string_view text, MessageDeliveryType) {
    _core->Send(action, Utf16Bytes(text));
}

void TcpClientExt::SendRawMessage(std::uint8_t type, std::span<const std::uint8_t> data) {
    _core->Send(type, data);
}

void TcpClientExt::Poll() {
    _core->queue.Drain([this](const ClientEvent& event) {
        event.RaiseOn(*this);
        if (event.kind != ClientEvent::Kind::Message) return;
        if (event.type != 0) {
            TextMessageReceived.Raise(event.type, Utf16Text(event.data));
        } else {
            BinaryMessageReceived.Raise(event.data);
        }
    });
}

}  // namespace vm
