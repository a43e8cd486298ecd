// The part of a TCP server that the plain and the typed one share: everything but the events it
// raises. Only their sources include this.
#pragma once

#include "engine/base/Log.h"
#include "net/transport/ProviderQueue.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TcpSession.h"
#include "net/transport/TransportLog.h"

#include <atomic>
#include <condition_variable>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

/// An event that, once set, lets every wait through until it is reset.
class ManualResetEvent {
  public:
    void Set() {
        {
            std::lock_guard lock(_mutex);
            _set = true;
        }
        _changed.notify_all();
    }
    void Reset() {
        std::lock_guard lock(_mutex);
        _set = false;
    }
    void Wait() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _set; });
    }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _set = false;
};

/// Everything of a TCP server but the events it raises, shared by the plain and the typed one.
struct TcpServerCore {
    TcpServerCore(std::string_view address, bool typedFrames) : bindAddress(address), typed(typedFrames) {
        IgnoreBrokenPipeSignal();
    }
    ~TcpServerCore() { Shutdown(); }

    asio::io_context io;
    tcp::acceptor _listener{io};
    asio::steady_timer acceptRetry{io};
    std::string bindAddress;
    bool typed;
    std::thread _socketThread;  // the accept loop: posts one accept, waits for its completion
    std::thread ioThread;       // runs the sockets' completions: accepts, receives and sends
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    ManualResetEvent _signal;  // set by an accept's completion, so that the loop posts the next
    std::atomic<bool> _stopServer{false};
    enum class State { Idle, Listening, Stopped } state = State::Idle;  // owner's thread
    std::atomic<int> port{0};
    std::atomic<ConnectionId> _id{1};
    tcp::endpoint _localEndPoint;  // the address and port Start bound; owner's thread
    ProviderQueue<ServerEvent> queue;

    std::mutex mutex;  // guards _connections, ending and the count by address; a leaf
    std::unordered_map<ConnectionId, std::shared_ptr<TcpSession>> _connections;
    std::unordered_map<std::string, int> perAddress;
    // Bytes every connection makes the server hold: unfinished frames and messages not yet polled.
    std::atomic<std::size_t> held{0};
    // Ended here, but the owner has not polled the ending yet: to the owner they are still live, and
    // what it sends them meanwhile is dropped without a word.
    std::unordered_set<ConnectionId> ending;

    std::shared_ptr<TcpSession> GetConnection(ConnectionId id) {
        std::lock_guard lock(mutex);
        auto it = _connections.find(id);
        return it == _connections.end() ? nullptr : it->second;
    }
    /// The id of the open connection accepted first (ids only grow), or 0 when none is open.
    ConnectionId GetConnectionIdTest() {
        std::lock_guard lock(mutex);
        ConnectionId first = 0;
        for (const auto& [id, session] : _connections)
            if (first == 0 || id < first) first = id;
        return first;
    }
    /// Logs a send or a disconnect for a connection the owner cannot know of.
    void Unknown(ConnectionId id) {
        {
            std::lock_guard lock(mutex);
            if (ending.count(id) != 0) return;
        }
        engine::LogError("Client doesn't exist!");
    }
    /// The owner has heard of the ending: the id is unknown from now on.
    void Heard(const ServerEvent& event) {
        if (event.kind != ServerEvent::Kind::Disconnected) return;
        std::lock_guard lock(mutex);
        ending.erase(event.id);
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
            _localEndPoint =
                tcp::endpoint(asio::ip::make_address_v4(address), static_cast<std::uint16_t>(listenPort));
            _listener.open(_localEndPoint.protocol());
            _listener.set_option(tcp::acceptor::reuse_address(true));
            _listener.bind(_localEndPoint);
            _listener.listen(MaximumLengthOfPendingConeections);
            port = _listener.local_endpoint().port();
        } catch (const std::exception& error) {
            PrintException(error);
            boost::system::error_code ignored;
            _listener.close(ignored);
            return false;
        }
        state = State::Listening;
        work.emplace(io.get_executor());  // the io thread waits between accepts
        ioThread = std::thread([this] { RunIo(io); });
        _socketThread = std::thread([this] { WaitConnections(); });
        return true;
    }

    /// Starts listening for `owner`, raising its `ServerStarted` once it listens.
    void StartFor(ISocketServer& owner, int listenPort) {
        if (Start(listenPort)) owner.ServerStarted.Raise();
    }
    /// Stops for `owner`: the endings queued are raised through its poll, then `ServerStopped`.
    void StopFor(ISocketServer& owner) {
        if (!Stop()) return;
        owner.Poll();
        owner.ServerStopped.Raise();
    }
    /// Raises every queued event on `owner`, each followed by `then(event)` (what a kind of server
    /// raises besides).
    template <class Then>
    void Drain(ISocketServer& owner, Then then) {
        queue.Drain([&](const ServerEvent& event) {
            Taken(event);
            event.RaiseOn(owner);
            Heard(event);
            then(event);
        });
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
        std::shared_ptr<TcpSession> session = GetConnection(id);
        if (!session) {
            Unknown(id);
            return;
        }
        asio::post(io, [this, session, frame = std::move(*frame)]() mutable {
            // A client that does not read what it is sent must not make the server hold it without end.
            if (session->outgoingBytes + frame.size() > TcpServer::kMaxOutgoingBytes) {
                engine::LogWarning("Connection {} dropped: {} bytes sent to it are not yet taken",
                                   session->Id(), session->outgoingBytes);
                OnClientDisconnected(session);
                return;
            }
            Enqueue(session, std::move(frame));
        });
    }

    /// The owner has taken a message of `id`.
    void Taken(const ServerEvent& event) {
        if (event.kind != ServerEvent::Kind::Message) return;
        const std::size_t n = event.data.size();
        held.fetch_sub(n, std::memory_order_relaxed);
        std::shared_ptr<TcpSession> session = GetConnection(event.id);
        if (!session) return;
        // Sequentially consistent with the pause below, so that neither side misses the other.
        const std::size_t left = session->queued.fetch_sub(n) - n;
        if (left <= TcpServer::kMaxQueuedBytes / 2 && session->paused.load())
            asio::post(io, [this, session] { Resume(session); });
    }

    /// Reads on where a full queue paused it.
    void Resume(const std::shared_ptr<TcpSession>& session) {
        if (session->ended || !session->paused.exchange(false)) return;
        Receive(session);
    }

    /// Whether a new connection from `address` is taken in; a refusal is logged.
    bool Admits(const std::string& address) {
        std::lock_guard lock(mutex);
        if (_connections.size() >= static_cast<std::size_t>(TcpServer::kMaxConnections)) {
            engine::LogWarning("A connection was refused: {} are open", TcpServer::kMaxConnections);
            return false;
        }
        if (perAddress[address] >= TcpServer::kMaxPerAddress) {
            engine::LogWarning("A connection was refused: {} are open from its address",
                               TcpServer::kMaxPerAddress);
            return false;
        }
        ++perAddress[address];
        return true;
    }

    /// Counts what a read left the connection holding; false (logged) past its share or the server's.
    /// An unfinished frame counts the memory its buffer holds, not only the bytes come so far.
    bool WithinBounds(TcpSession& session) {
        const std::size_t now = session.BufferCapacity();
        held.fetch_add(now, std::memory_order_relaxed);
        held.fetch_sub(session.counted, std::memory_order_relaxed);
        session.counted = now;
        if (const std::size_t all = held.load(std::memory_order_relaxed); all > TcpServer::kMaxAllHeldBytes) {
            engine::LogWarning("Connection {} dropped: every connection's waiting bytes come to {}",
                               session.Id(), all);
            return false;
        }
        return true;
    }

    void Disconnect(ConnectionId id) {
        std::shared_ptr<TcpSession> session = GetConnection(id);
        if (!session) {
            Unknown(id);
            return;
        }
        asio::post(io, [session] { CloseWhenSent(session); });
    }

    /// The accept loop: one accept outstanding at a time, the next posted once it completes.
    void WaitConnections() {
        while (!_stopServer.load()) {
            _signal.Reset();
            asio::post(io, [this] {
                if (!_listener.is_open()) {
                    _signal.Set();  // stopping: nothing to accept on
                    return;
                }
                _listener.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
                    AcceptConnectionHandler(error, std::move(socket));
                });
            });
            _signal.Wait();
        }
    }

    void AcceptConnectionHandler(const boost::system::error_code& error, tcp::socket socket) {
        if (error) {
            if (error == asio::error::operation_aborted || !_listener.is_open()) {
                _signal.Set();
                return;
            }
            // Out of descriptors, say: try again shortly rather than fail in a tight loop.
            PrintException(error.message(), "TCP accept");
            acceptRetry.expires_after(kAcceptRetry);
            acceptRetry.async_wait([this](const boost::system::error_code&) { _signal.Set(); });
            return;
        }
        _signal.Set();  // first, so that the next accept is posted while this one is taken in
        boost::system::error_code ignored;
        const auto remote = socket.remote_endpoint(ignored);
        const std::string address = ignored ? std::string() : remote.address().to_string();
        if (!Admits(address)) {
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
            return;
        }
        auto session = std::make_shared<TcpSession>(std::move(socket), typed);
        session->SetId(++_id);
        session->address = address;
        session->socket.set_option(tcp::no_delay(true), ignored);
        {
            std::lock_guard lock(mutex);
            _connections.emplace(session->Id(), session);
        }
        queue.Push({ServerEvent::Kind::Connected, session->Id(), {}});
        Receive(session);
    }

    void Receive(const std::shared_ptr<TcpSession>& session) {
        session->socket.async_read_some(
            ReceiveTarget(*session), [this, session](const boost::system::error_code& error, std::size_t n) {
                ReadCallback(session, error, n);
            });
    }

    /// One receive of a connection done: its messages are queued, then the next receive is posted.
    void ReadCallback(const std::shared_ptr<TcpSession>& session, const boost::system::error_code& error,
                      std::size_t n) {
        if (error || n == 0) {
            OnClientDisconnected(session);
            return;
        }
        std::vector<TcpMessage> messages;
        const bool intact = session->Read(n, messages);
        for (TcpMessage& message : messages) {
            const std::size_t size = message.RawMessage.size();
            session->queued.fetch_add(size, std::memory_order_relaxed);
            held.fetch_add(size, std::memory_order_relaxed);
            queue.Push({ServerEvent::Kind::Message, session->Id(), std::move(message.RawMessage),
                        message.MessageType});
        }
        if (!intact || !WithinBounds(*session)) {
            OnClientDisconnected(session);  // the stream cannot be read on after an overlong frame
            return;
        }
        // An owner that falls behind slows the sender rather than growing the queue: reading
        // waits until the owner has taken half of it.
        if (session->queued.load() > TcpServer::kMaxQueuedBytes) {
            session->paused.store(true);
            if (session->queued.load() > TcpServer::kMaxQueuedBytes / 2) return;
            if (!session->paused.exchange(false)) return;  // the owner resumes it
        }
        Receive(session);
    }

    void OnClientDisconnected(const std::shared_ptr<TcpSession>& session) {
        if (session->ended) return;
        session->ended = true;
        Close(*session);
        engine::LogWarning("Disconnect!");
        // Its unfinished frame goes with it; its polled messages are counted off as the owner takes them.
        held.fetch_sub(session->counted, std::memory_order_relaxed);
        session->counted = 0;
        {
            std::lock_guard lock(mutex);
            _connections.erase(session->Id());
            ending.insert(session->Id());
            if (--perAddress[session->address] <= 0) perAddress.erase(session->address);
        }
        queue.Push({ServerEvent::Kind::Disconnected, session->Id(), {}});
    }

    /// Ends the accept loop, closes the listener and every connection, and waits for the io thread to
    /// finish with them.
    void Shutdown() {
        if (!ioThread.joinable()) return;
        _stopServer = true;
        _signal.Set();
        asio::post(io, [this] {
            boost::system::error_code ignored;
            _listener.close(ignored);
            acceptRetry.cancel();
            std::vector<std::shared_ptr<TcpSession>> open;
            {
                std::lock_guard lock(mutex);
                for (auto& [id, session] : _connections) open.push_back(session);
            }
            for (auto& session : open) Close(*session);
        });
        if (_socketThread.joinable()) _socketThread.join();
        work.reset();
        ioThread.join();
        port = 0;
    }
};

}  // namespace TcpIo
}  // namespace TransportLayer
}  // namespace vm
