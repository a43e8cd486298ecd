// The part of a TCP client that the plain and the typed one share: everything but the events it
// raises. Only their sources include this.
#pragma once

#include "engine/base/Log.h"
#include "net/transport/ProviderQueue.h"
#include "net/transport/TcpSession.h"
#include "net/transport/TransportLog.h"

#include <chrono>
#include <stdexcept>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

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
            _connecting = connected = false;
        }
        io.stop();
        thread.join();
    }

    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    asio::steady_timer _timer{io};  // io thread
    std::chrono::milliseconds connectTimeout;
    bool typed;
    std::thread thread;
    ProviderQueue<ClientEvent> queue;

    mutable std::mutex mutex;  // guards what follows; a leaf
    bool _connecting = false;
    bool connected = false;
    std::uint64_t attempt = 0;  // completions of an older attempt are dropped
    std::shared_ptr<TcpSession> _connection;
    tcp::endpoint _remoteEndPoint;  // the server's, set by Connect
    ConnectionId _id = 1;

    bool Connected() const {
        std::lock_guard lock(mutex);
        return connected;
    }

    void Connect(std::string_view ip, int port) {
        const tcp::endpoint target = EndpointOf(ip, port);
        std::shared_ptr<TcpSession> s;
        std::uint64_t a = 0;
        tcp::endpoint endpoint;
        {
            std::lock_guard lock(mutex);
            if (_connecting || connected) return;
            _connecting = true;
            _remoteEndPoint = target;
            endpoint = _remoteEndPoint;
            a = ++attempt;
            s = std::make_shared<TcpSession>(tcp::socket(io), typed);
            _connection = s;
        }
        asio::post(io, [this, s, endpoint, a] {
            s->socket.async_connect(endpoint, [this, s, a, endpoint](const boost::system::error_code& e) {
                ConnectCallback(s, a, endpoint, e);
            });
            _timer.expires_after(connectTimeout);
            _timer.async_wait([this, a](const boost::system::error_code& e) {
                if (!e) OnConnectionTimeout(a);
            });
        });
    }

    /// Disconnects for `owner`, raising its `ClientDisconnected` (ByUser) when it was connected.
    void DisconnectFor(ISocketClient& owner) {
        if (Disconnect()) owner.ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
    }

    /// True when it was connected: nothing more comes of that connection, and what was queued is dropped.
    bool Disconnect() {
        std::shared_ptr<TcpSession> s;
        {
            std::lock_guard lock(mutex);
            if (!connected) return false;
            connected = false;
            ++attempt;
            s = std::move(_connection);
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
            if (connected) s = _connection;
        }
        if (!s) {
            engine::LogError("Socket isn't connected!");
            return;
        }
        asio::post(io, [s, frame = std::move(*frame)]() mutable { Enqueue(s, std::move(frame)); });
    }

    void ConnectCallback(const std::shared_ptr<TcpSession>& s, std::uint64_t a, const tcp::endpoint& endpoint,
                         const boost::system::error_code& error) {
        {
            std::lock_guard lock(mutex);
            if (a != attempt || !_connecting) return;  // given up by the timeout or by the owner
            _connecting = false;
            _timer.cancel();
            if (!error) {
                connected = true;
                s->SetId(++_id);
                queue.Push({ClientEvent::Kind::Connected, s->Id()});
            } else {
                queue.Push({ClientEvent::Kind::Disconnected, 0, ClientDisconnectReason::ConnectFailed});
            }
        }
        if (error) {
            // Nobody listening there is an answer, not a fault of this program: callers may well try
            // again, so it takes one line and no stack.
            engine::LogWarning("{} (TCP connect to {}:{})", error.message(), endpoint.address().to_string(),
                               endpoint.port());
            Close(*s);
            return;
        }
        boost::system::error_code ignored;
        s->socket.set_option(tcp::no_delay(true), ignored);
        Receive(s, a);
    }

    void OnConnectionTimeout(std::uint64_t a) {
        std::lock_guard lock(mutex);
        if (a != attempt || !_connecting) return;
        _connecting = false;
        if (_connection) Close(*_connection);
        queue.Push({ClientEvent::Kind::Disconnected, 0, ClientDisconnectReason::ConnectTimeout});
    }

    void Receive(const std::shared_ptr<TcpSession>& s, std::uint64_t a) {
        s->socket.async_read_some(ReceiveTarget(*s),
                                  [this, s, a](const boost::system::error_code& error, std::size_t n) {
                                      ReceiveCallback(s, a, error, n);
                                  });
    }

    /// One receive of attempt `a` done: its messages are queued, then the next receive is posted.
    void ReceiveCallback(const std::shared_ptr<TcpSession>& s, std::uint64_t a,
                         const boost::system::error_code& error, std::size_t n) {
        std::vector<TcpMessage> messages;
        const bool received = !error && n > 0;
        const bool intact = received && s->Read(n, messages);
        bool ended = false;
        {
            std::lock_guard lock(mutex);
            if (a != attempt) return;  // the owner disconnected: nothing more of this connection
            for (TcpMessage& message : messages)
                queue.Push(
                    {ClientEvent::Kind::Message, 0, {}, std::move(message.RawMessage), message.MessageType});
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
    }
};

}  // namespace TcpIo
}  // namespace TransportLayer
}  // namespace vm
