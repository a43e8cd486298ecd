// The reconnecting TCP client: the client of `TcpServer2`, which comes back under its id after a drop.

#include "net/transport/TcpClient2.h"

#include "engine/base/Log.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpReconnect.h"
#include "net/transport/TcpServer2.h"
#include "net/transport/TransportLog.h"

#include <deque>
#include <stdexcept>
#include <string>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

// The connection as a state machine shared by the owner's thread, sending threads and the io
// thread. `Attempt` leads to `Handshake`, then to a chain of `Receive` calls; a drop leads back to
// `Attempt` with `id` kept, and `End` forgets it. Each attempt has a number, and its handlers
// compare it with `attempt` under the lock before changing state.
struct TcpClient2Core {
    explicit TcpClient2Core(TcpClient2& client) : owner(client) {}
    // Raising the number makes handlers still in flight return early. The lock is released before
    // the stop because those handlers take it too, and the stop comes before the timers they use
    // are destroyed.
    ~TcpClient2Core() {
        {
            std::lock_guard lock(mutex);
            ++attempt;
        }
        ioThread.Stop();
    }

    TcpClient2& owner;
    IoThread ioThread;
    // Declared after `ioThread` and before the timers, since members are built in this order and
    // the timers need the context.
    asio::io_context& io = ioThread.Context();
    OwnerQueue queue;
    asio::steady_timer window{io};  // the reconnection window; io thread
    asio::steady_timer retry{io};   // io thread

    mutable std::mutex mutex;  // guards what follows; a leaf
    std::optional<ConnectionId> id;
    bool connected = false;     // a socket past its handshake
    bool connecting = false;    // an attempt is under way
    bool comingBack = false;    // the reconnection window is open
    std::uint64_t attempt = 0;  // completions of an older attempt are dropped
    tcp::endpoint remote;
    std::shared_ptr<TcpSession> session;
    PlainFrameReader reader;
    std::deque<Bytes> waiting;  // frames sent while away

    // Reads `id`, so callers hold the lock.
    std::string Prefix() const { return id ? "Client " + std::to_string(*id) + ": " : "Client: "; }

    bool Connected() const {
        std::lock_guard lock(mutex);
        return connected;
    }

    void Connect(std::string_view ip, int port) {
        // Worked out before anything changes, so an address that throws leaves the client as it
        // was.
        const tcp::endpoint target = EndpointOf(ip, port);
        std::optional<ConnectionId> already;
        {
            std::lock_guard lock(mutex);
            remote = target;
            if (connected && !comingBack) {
                // Copied so that the event is raised after the lock is released; a handler may
                // then call back into the client.
                already = id;
            } else if (!connecting) {
                Attempt();
            }
        }
        if (already) {
            engine::LogInfo("Client {}: Already connected.", *already);
            owner.AlreadyConnected.Raise(*already);
        }
    }

    /// Starts one attempt (and the reconnection window when the client has an id). Under the lock.
    void Attempt() {
        // `comingBack` stays set through the retries, so the window opens once per drop and failed
        // attempts do not extend it.
        if (id && !comingBack) {
            comingBack = true;
            // Posted because the timer belongs to the io thread. The number is the one this
            // attempt receives below.
            asio::post(io, [this, a = attempt + 1] {
                window.expires_after(TcpServer2::kReconnectWindow);
                window.async_wait([this, a](const boost::system::error_code& e) {
                    if (!e) GiveUp(a);
                });
            });
        }
        connecting = true;
        connected = false;
        const std::uint64_t a = ++attempt;
        auto s = std::make_shared<TcpSession>(tcp::socket(io), false);
        session = s;
        // The endpoint is copied under the lock, as `Connect` may replace `remote` meanwhile.
        // Holding `s` keeps the socket alive until the handler is done.
        asio::post(io, [this, s, a, endpoint = remote] {
            s->socket.async_connect(endpoint, [this, s, a](const boost::system::error_code& e) {
                if (e) {
                    Failed(a);
                } else {
                    Handshake(s, a);
                }
            });
        });
    }

    void Handshake(const std::shared_ptr<TcpSession>& s, std::uint64_t a) {
        boost::system::error_code ignored;
        s->socket.set_option(tcp::no_delay(true), ignored);
        {
            std::lock_guard lock(mutex);
            if (a != attempt) return;
            // The first frame says who is calling: the bytes of the held id to resume, or nothing
            // to be given a new one.
            Enqueue(s, PlainFrame(id ? IdBytes(*id) : Bytes{}));
        }
        ReadHandshake(s, [this, s, a](std::optional<Bytes> answer) {
            // An id takes eight bytes; a shorter answer counts as a failed attempt.
            if (!answer || answer->size() < 8) {
                Close(*s);
                Failed(a);
                return;
            }
            const ConnectionId given = IdFrom(*answer);
            std::lock_guard lock(mutex);
            if (a != attempt) return;
            // The cancelled wait completes with an error, so its handler skips `GiveUp`.
            window.cancel();
            connecting = comingBack = false;
            connected = true;
            // Half a frame from the lost connection must not be joined to the start of the new
            // stream.
            reader.Reset();
            // The same id means the connection was resumed: frames kept while away go out in order
            // before later ones, and no event is raised. Under another id they belong to a
            // finished connection and are dropped.
            if (id && *id == given) {
                while (!waiting.empty()) {
                    Enqueue(s, std::move(waiting.front()));
                    waiting.pop_front();
                }
                engine::LogInfo("{}Reconnected.", Prefix());
            } else {
                waiting.clear();
                id = given;
                queue.Push([this, given] { owner.ClientConnected.Raise(given); });
            }
            // Reading starts after `ClientConnected` is queued, so no message can come ahead of
            // it.
            Receive(s, a);
        });
    }

    void Failed(std::uint64_t a) {
        std::lock_guard lock(mutex);
        if (a != attempt) return;
        // Within the window a failure is not reported but tried again after a pause. `connecting`
        // stays set, so a call to `Connect` meanwhile starts no second attempt.
        if (comingBack) {
            retry.expires_after(kReconnectRetry);
            retry.async_wait([this, a](const boost::system::error_code& e) {
                std::lock_guard lock(mutex);
                // The client may have ended or moved on during the pause, so all three conditions
                // are tested again.
                if (!e && a == attempt && comingBack) Attempt();
            });
            return;
        }
        connecting = false;
        engine::LogInfo("{}Connection failed.", Prefix());
        // Both events travel as one queue item, so nothing can come between them.
        queue.Push([this] {
            owner.ConnectionFail.Raise();
            owner.ClientDisconnected.Raise(ClientDisconnectReason::ConnectFailed);
        });
    }

    // Only one read is pending per session, as each handler starts the next. One that finishes
    // after `End` or a newer attempt finds its number outdated and stops the chain.
    void Receive(const std::shared_ptr<TcpSession>& s, std::uint64_t a) {
        s->socket.async_read_some(ReceiveTarget(*s), [this, s, a](const boost::system::error_code& error,
                                                                  std::size_t n) {
            std::lock_guard lock(mutex);
            if (a != attempt) return;
            if (error || n == 0) {
                Close(*s);
                if (!id) return;
                engine::LogInfo("{}Connection lost. Trying to reconnect.", Prefix());
                Attempt();
                return;
            }
            std::vector<Bytes> messages;
            const bool intact = reader.Read(s->ReceiveBuffer().first(n), messages);
            // Each queued item owns its bytes, because the receive buffer is filled again by the
            // next read.
            for (Bytes& message : messages)
                queue.Push([this, message = std::move(message)] { owner.MessageReceived.Raise(message); });
            // A stream that can no longer be read ends the client instead of reconnecting it.
            // Messages read before that are already queued ahead of the disconnect.
            if (!intact) {
                End(ClientDisconnectReason::ConnectionEnded);
                return;
            }
            Receive(s, a);
        });
    }

    /// Forgets the id and the connection. Under the lock.
    void End(ClientDisconnectReason reason) {
        // Outdates the handlers of the current attempt, so none of them revives the connection.
        ++attempt;
        id.reset();
        connected = connecting = comingBack = false;
        waiting.clear();
        if (session) {
            // The timers and the socket are touched on the io thread only. Moving `session` out
            // lets a new `Connect` set its own at once.
            asio::post(io, [this, s = std::move(session)] {
                window.cancel();
                retry.cancel();
                CloseWhenSent(s);
            });
        }
        // `Disconnect` raises the `ByUser` event itself, before it returns; other reasons wait for
        // `Poll`.
        if (reason != ClientDisconnectReason::ByUser)
            queue.Push([this, reason] { owner.ClientDisconnected.Raise(reason); });
    }

    void GiveUp(std::uint64_t since) {
        std::lock_guard lock(mutex);
        // Retries raise `attempt`, so equality would be wrong here: a window opened for attempt 5
        // must still close when attempt 7 is running.
        if (!comingBack || attempt < since) return;
        End(ClientDisconnectReason::ConnectTimeout);
    }

    void Disconnect() {
        {
            std::lock_guard lock(mutex);
            if (connected || comingBack) {
                End(ClientDisconnectReason::ByUser);
                // Cleared under the same lock as `End`: handlers push while holding it and after
                // checking their number, so nothing of the old connection can slip in afterwards.
                queue.Clear();
            } else {
                engine::LogInfo("{}Already disconnected.", Prefix());
                owner.AlreadyDisconnected.Raise();
                return;
            }
        }
        // Raised outside the lock, so a handler may connect again.
        owner.ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
    }

    void Send(std::span<const std::uint8_t> data) {
        if (!FitsFrame(data.size(), NetworkPacker::kMaxPayloadSize)) return;
        // Built before locking, so copying a large message does not hold up other threads.
        Bytes frame = PlainFrame(data);
        {
            std::lock_guard lock(mutex);
            if (connected || id) {
                // Always through the io thread, so sends keep their order across a drop it sees first.
                asio::post(io, [this, frame = std::move(frame)]() mutable {
                    // `asio::post` never runs the handler inside the call, so this cannot collide
                    // with the lock held by `Send`. The state is read afresh, since the connection
                    // may have dropped or ended in between.
                    std::lock_guard lock(mutex);
                    // The socket can be closed while `connected` is still set, until the pending
                    // read reports it; such frames wait for the reconnection.
                    if (connected && session && session->socket.is_open()) {
                        Enqueue(session, std::move(frame));
                    } else if (id) {
                        waiting.push_back(std::move(frame));
                    }
                });
                return;
            }
        }
        engine::LogInfo("Client: Message sending failed.");
        // Raised on the sender's own thread, with the unframed message so that it can be sent
        // again.
        owner.SendMessageFail.Raise(Bytes(data.begin(), data.end()));
    }

    void Imitate() {
        // `id` and `attempt` are left alone, so the pending read fails and `Receive` treats it as
        // an ordinary loss.
        asio::post(io, [this] {
            std::lock_guard lock(mutex);
            if (session) Close(*session);
        });
    }
};

}  // namespace TcpIo

TcpClient2::TcpClient2() : _core(std::make_unique<TcpIo::TcpClient2Core>(*this)) {}
// Defined here, where the core is a complete type that `unique_ptr` can delete.
TcpClient2::~TcpClient2() = default;

bool TcpClient2::Connected() const {
    return _core->Connected();
}

void TcpClient2::Connect(std::string_view ip, int port) {
    _core->Connect(ip, port);
}

void TcpClient2::Disconnect() {
    _core->Disconnect();
}

void TcpClient2::SendMessage(std::span<const std::uint8_t> data) {
    _core->Send(data);
}

// The delivery kind is ignored, since TCP keeps order and repeats lost data by itself.
void TcpClient2::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(data);
}

void TcpClient2::Poll() {
    TcpIo::RaiseAll(_core->queue);
}

void TcpClient2::ImitateDisconnection() {
    _core->Imitate();
}

}  // namespace TransportLayer
}  // namespace vm
