// The reconnecting TCP server: a client that drops may come back under its id for a while.

#include "net/transport/TcpServer2.h"

#include "engine/base/Log.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpReconnect.h"
#include "net/transport/TransportLog.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <unordered_map>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

/// The listening socket of a reconnecting server, with whether it listens.
struct TcpListenerActive {
    TcpListenerActive(asio::io_context& io, const tcp::endpoint& local) : acceptor(io), endpoint(local) {}
    TcpListenerActive(asio::io_context& io, const asio::ip::address& address, std::uint16_t port)
        : TcpListenerActive(io, tcp::endpoint(address, port)) {}

    // Each step throws on failure, and Active is set last, so a listener that failed halfway does
    // not count as started.
    void Start() {
        acceptor.open(endpoint.protocol());
        // Has to come before bind to have an effect; it lets the port be bound again while old
        // connections on it are still winding down.
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(MaximumLengthOfPendingConeections);
        Active = true;
    }
    // Closing the acceptor completes a pending accept with an error, which ends the accept loop.
    // The error code form keeps this from throwing, also when the acceptor was not open.
    void Stop() {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        Active = false;
    }

    tcp::acceptor acceptor;
    tcp::endpoint endpoint;
    bool Active = false;
};

/// One client of a reconnecting server, from its handshake until its window closes or the server
/// stops. Its socket is replaced when the client comes back. Touched on the io thread only.
struct ClientConnection2 {
    ClientConnection2(asio::io_context& io, ConnectionId connectionId) : id(connectionId), timer(io) {}

    ConnectionId id;
    std::shared_ptr<TcpSession> session;
    PlainFrameReader reader;
    asio::steady_timer timer;   // the reconnection window
    std::deque<Bytes> waiting;  // frames sent while the client is away
    // True from the loss of the socket until the client comes back; meanwhile sends go to
    // `waiting`.
    bool lost = false;
    // Final once set: handlers still holding the connection see it and do nothing more.
    bool ended = false;
};

// The server's state and its work on two threads. The owner's thread calls Start, Stop, Send and
// Poll; what touches a connection is posted to the io thread, where handlers run one at a time. A
// socket passes from Accept through ReadHandshake to Join, then loops in Receive. A failed read
// leads to Lose, which opens the window, and from there back to Join or on to End. Events from the
// io thread are queued and raised by Poll.
struct TcpServer2Core {
    TcpServer2Core(TcpServer2& server, std::string_view address) : owner(server), bindAddress(address) {}
    // The thread stops before the members go, because its handlers use the map, the queue and the
    // owner.
    ~TcpServer2Core() { ioThread.Stop(); }

    TcpServer2& owner;
    IoThread ioThread;
    // Must stay declared after ioThread, from which it is initialised.
    asio::io_context& io = ioThread.Context();
    std::string bindAddress;
    std::shared_ptr<TcpListenerActive> listener;  // made on the owner's thread; accepts on the io thread
    std::atomic<int> port{0};
    std::atomic<bool> listening{false};  // what the io thread reads of the listener
    ConnectionId _lastConnectionId = 0;  // io thread
    OwnerQueue queue;

    std::mutex mutex;  // guards _connectionIds; a leaf
    std::unordered_map<ConnectionId, std::shared_ptr<ClientConnection2>> _connectionIds;

    // Returns a shared pointer, so the connection stays valid after the lock is released even if
    // End removes it from the map meanwhile.
    std::shared_ptr<ClientConnection2> Find(ConnectionId id) {
        std::lock_guard lock(mutex);
        auto it = _connectionIds.find(id);
        return it == _connectionIds.end() ? nullptr : it->second;
    }

    void Push(std::function<void()> raise) { queue.Push(std::move(raise)); }

    void Start(int listenPort) {
        if (listener && listener->Active) {
            engine::LogInfo("Server: Already started.");
            owner.AlreadyStarted.Raise();
            return;
        }
        try {
            // Thrown inside the try, so a bad port is logged like any other failure. Without the
            // check the cast below would turn 65536 into 0, which asks the system for a free port.
            if (listenPort < 0 || listenPort > 65535)
                throw std::out_of_range("Not a port: " + std::to_string(listenPort));
            // An empty bind address listens on every IPv4 interface.
            const asio::ip::address address = bindAddress.empty()
                                                  ? asio::ip::address(asio::ip::address_v4::any())
                                                  : asio::ip::make_address(bindAddress);
            listener =
                std::make_shared<TcpListenerActive>(io, address, static_cast<std::uint16_t>(listenPort));
            listener->Start();
            // Read back from the socket, since for port 0 the system picks the number.
            port = listener->acceptor.local_endpoint().port();
        } catch (const std::exception& error) {
            PrintException(error);
            // Closes an acceptor that was opened before a later step failed.
            if (listener) listener->Stop();
            return;
        }
        // Set before the accept is posted, as Join turns clients away while it is false.
        listening = true;
        asio::post(io, [this, l = listener] { Accept(l); });
        owner.ServerStarted.Raise();
    }

    void Stop() {
        if (!listener || !listener->Active) {
            engine::LogInfo("Server: Already stopped.");
            owner.AlreadyStopped.Raise();
            return;
        }
        // Cleared first, so that a handshake finishing before CloseAll runs is refused by Join.
        listening = false;
        std::vector<ConnectionId> ids;
        // On the io thread, which alone touches the sockets; on this one when that thread has ended on
        // a failure, as nothing else touches them then.
        if (!ioThread.Call([this, &ids] { ids = CloseAll(); })) ids = CloseAll();
        port = 0;
        // Raises what is still queued first, so the owner gets a client's connection and messages
        // before its disconnection below.
        Poll();
        // The map has no order of its own; sorting raises the disconnections by ascending id.
        std::sort(ids.begin(), ids.end());
        for (ConnectionId id : ids) owner.ClientDisconnected.Raise(id);
        owner.ServerStopped.Raise();
    }

    /// Closes the listener and every connection, forgetting them; their ids.
    std::vector<ConnectionId> CloseAll() {
        listener->Stop();
        std::vector<ConnectionId> ids;
        std::lock_guard lock(mutex);
        for (auto& [id, connection] : _connectionIds) {
            // Pending reads, window timers and posted sends that complete later find this set and
            // leave the connection alone, so no second disconnection is queued.
            connection->ended = true;
            connection->timer.cancel();
            connection->waiting.clear();
            if (connection->session) Close(*connection->session);
            ids.push_back(id);
        }
        _connectionIds.clear();
        // The first client after a restart gets id 1 again.
        _lastConnectionId = 0;
        return ids;
    }

    void Poll() { RaiseAll(queue); }

    void Send(ConnectionId id, std::span<const std::uint8_t> data) {
        // An oversized message ends here, without SendMessageFail.
        if (!FitsFrame(data.size(), NetworkPacker::kMaxPayloadSize)) return;
        std::shared_ptr<ClientConnection2> connection = Find(id);
        if (!connection) {
            engine::LogInfo("Server: Message sending failed to client {}.", id);
            // Raised directly within this call, not through the queue.
            owner.SendMessageFail.Raise(id, Bytes(data.begin(), data.end()));
            return;
        }
        // The frame is built now, on the caller's thread, so `data` need not outlive the call.
        asio::post(io, [connection, frame = PlainFrame(data)]() mutable {
            if (connection->ended) return;
            // The socket can be closed before its failed read has reached Lose; the frame then
            // waits as if the client were already marked lost.
            if (connection->lost || !connection->session->socket.is_open()) {
                connection->waiting.push_back(std::move(frame));
            } else {
                Enqueue(connection->session, std::move(frame));
            }
        });
    }

    void Disconnect(ConnectionId id) {
        std::shared_ptr<ClientConnection2> connection = Find(id);
        if (!connection) {
            engine::LogError("Client doesn't exist!");
            return;
        }
        // The disconnection is queued by End and reaches the owner at a later Poll. Two calls in a
        // row still give one event, as End acts once.
        asio::post(io, [this, connection] { End(connection); });
    }

    void Imitate(std::optional<ConnectionId> only) {
        // Closes sockets without marking anything lost: the pending read then fails, and Lose
        // follows as for a real drop. An empty `only` matches every connection.
        asio::post(io, [this, only] {
            std::lock_guard lock(mutex);
            for (auto& [id, connection] : _connectionIds)
                if ((!only || *only == id) && connection->session) Close(*connection->session);
        });
    }

    void Accept(const std::shared_ptr<TcpListenerActive>& l) {
        l->acceptor.async_accept([this, l](const boost::system::error_code& error, tcp::socket socket) {
            if (error || !l->acceptor.is_open()) {
                // The listener was closed, or the socket layer failed: this server accepts no more.
                return;
            }
            auto session = std::make_shared<TcpSession>(std::move(socket), false);
            boost::system::error_code ignored;
            session->socket.set_option(tcp::no_delay(true), ignored);
            ReadHandshake(session, [this, session](std::optional<Bytes> hello) {
                if (!hello) {
                    Close(*session);
                    return;
                }
                // A payload under 8 bytes, such as an empty one, means a client without an id. The
                // bytes 03 followed by seven zeros ask for connection 3 back.
                Join(session, hello->size() >= 8 ? std::optional(IdFrom(*hello)) : std::nullopt);
            });
            // Posted without waiting for the handshake, so a slow client does not hold up the next
            // one.
            Accept(l);
        });
    }

    /// The server side of a handshake: the client comes back to its connection, or gets a new one.
    void Join(const std::shared_ptr<TcpSession>& session, std::optional<ConnectionId> previous) {
        if (!listening) {
            Close(*session);
            return;
        }
        // An id that is no longer known, for instance after its window closed, is treated like
        // none: the client gets a new connection and id.
        std::shared_ptr<ClientConnection2> connection = previous ? Find(*previous) : nullptr;
        const bool back = connection != nullptr;
        if (back) {
            // A client may return before the server has noticed the loss. The old socket's read
            // then fails, but Receive ignores it because the session has been replaced by then.
            if (connection->session) Close(*connection->session);
            connection->timer.cancel();
            connection->lost = false;
            // Part of a frame from the old socket would otherwise be joined to the first bytes of
            // the new one.
            connection->reader.Reset();
        } else {
            connection = std::make_shared<ClientConnection2>(io, ++_lastConnectionId);
            std::lock_guard lock(mutex);
            _connectionIds.emplace(connection->id, connection);
        }
        connection->session = session;
        session->SetId(connection->id);
        // The id goes out ahead of the waiting frames, because the client's side of the handshake
        // expects it first.
        Enqueue(session, PlainFrame(IdBytes(connection->id)));
        while (!connection->waiting.empty()) {
            Enqueue(session, std::move(connection->waiting.front()));
            connection->waiting.pop_front();
        }
        if (back) {
            engine::LogInfo("Server: {} reconnected.", connection->id);
        } else {
            Push([this, id = connection->id] { owner.ClientConnected.Raise(id); });
        }
        Receive(connection, session);
    }

    void Receive(const std::shared_ptr<ClientConnection2>& connection, const std::shared_ptr<TcpSession>& s) {
        s->socket.async_read_some(
            ReceiveTarget(*s), [this, connection, s](const boost::system::error_code& error, std::size_t n) {
                if (connection->ended || connection->session != s) return;  // replaced or finished
                if (error || n == 0) {
                    Lose(connection);
                    return;
                }
                // Messages completed before a corrupt length are still queued, ahead of the
                // disconnection. A corrupt stream ends the connection at once, without a
                // reconnection window.
                std::vector<Bytes> messages;
                const bool intact = connection->reader.Read(s->ReceiveBuffer().first(n), messages);
                for (Bytes& message : messages)
                    Push([this, id = connection->id, message = std::move(message)] {
                        owner.MessageReceived.Raise(id, message);
                    });
                if (!intact) {
                    End(connection);
                    return;
                }
                Receive(connection, s);
            });
    }

    void Lose(const std::shared_ptr<ClientConnection2>& connection) {
        connection->lost = true;
        Close(*connection->session);
        engine::LogInfo("Server: {} connection lost. Waiting for reconnection.", connection->id);
        connection->timer.expires_after(TcpServer2::kReconnectWindow);
        connection->timer.async_wait([this, connection](const boost::system::error_code& error) {
            // Cancelling cannot recall a wait that has already expired and been queued; that one
            // arrives without an error, so `lost` tells whether the client came back in between.
            if (!error && connection->lost) End(connection);
        });
    }

    void End(const std::shared_ptr<ClientConnection2>& connection) {
        // The owner's request, the window and a corrupt stream can each lead here; the first to
        // arrive does the work.
        if (connection->ended) return;
        connection->ended = true;
        connection->timer.cancel();
        connection->waiting.clear();
        if (connection->session) Close(*connection->session);
        {
            std::lock_guard lock(mutex);
            // Removed before the event is queued, so when the owner hears of the disconnection, a
            // send to this id already fails.
            _connectionIds.erase(connection->id);
        }
        Push([this, id = connection->id] { owner.ClientDisconnected.Raise(id); });
    }
};

}  // namespace TcpIo

TcpServer2::TcpServer2(std::string_view bindAddress)
    : _core(std::make_unique<TcpIo::TcpServer2Core>(*this, bindAddress)) {}
TcpServer2::~TcpServer2() = default;

void TcpServer2::Start(int port) {
    _core->Start(port);
}

void TcpServer2::Stop() {
    _core->Stop();
}

void TcpServer2::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    _core->Send(id, data);
}

// The delivery kind is ignored; both overloads send alike.
void TcpServer2::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(id, data);
}

void TcpServer2::DisconnectClient(ConnectionId id) {
    _core->Disconnect(id);
}

void TcpServer2::Poll() {
    _core->Poll();
}

int TcpServer2::LocalPort() const {
    // Reads 0 before the first successful start and after a stop.
    return _core->port;
}

void TcpServer2::ImitateDisconnection() {
    _core->Imitate(std::nullopt);
}

void TcpServer2::ImitateDisconnection(ConnectionId id) {
    _core->Imitate(id);
}

}  // namespace TransportLayer
}  // namespace vm
