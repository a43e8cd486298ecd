// The TCP providers over Boost.Asio. Each provider runs one io thread, which alone touches its sockets;
// what the sockets bring is only queued there, and the owner raises it with Poll.

#include "engine/base/Log.h"
#include "net/transport/NetworkPacker.h"
#include "net/transport/ProviderQueue.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpClient2.h"
#include "net/transport/TcpClientExt.h"
#include "net/transport/TcpConnection.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TcpServer2.h"
#include "net/transport/TcpServerExt.h"
#include "net/transport/TransportLog.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences. Handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace vm {
inline namespace TransportLayer {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

// Passed to listen as the backlog, the connections the system may hold ready before an accept
// takes them. It does not limit how many are open; for TcpServerCore that is done by Admits.
constexpr int MaximumLengthOfPendingConeections = 100;
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

/// One open TCP connection on its provider's io thread: its socket, its record (the frame reader of
/// the plain or the typed frame, and the buffer receives fill) and its sends waiting to go out.
/// Touched only on that thread once it is made.
struct TcpSession {
    // typedFrames picks the frame reader once, and the choice stays for the session's life.
    // in_place_type builds the reader inside the variant. The id is set later through SetId, when
    // the connection is accepted or established.
    TcpSession(tcp::socket s, bool typedFrames)
        : socket(std::move(s)),
          typed(typedFrames),
          record(typedFrames ? Record(std::in_place_type<TcpConnectionExt>, 0)
                             : Record(std::in_place_type<TcpConnection>, 0)) {}

    /// The messages that `n` bytes received into `ReceiveBuffer` complete; false when the stream
    /// cannot be read on.
    bool Read(std::size_t n, std::vector<TcpMessage>& messages) {
        return std::visit(
            [&](auto& connection) {
                // The result is kept rather than returned at once, because messages that are
                // already complete must still be handed out below. Callers queue those messages
                // first and act on the failure afterwards.
                const bool intact = connection.AppendData(connection.Buffer, n);
                // A stream has no message borders, so one receive may complete no message, one or
                // several. The loop takes out whatever is whole and leaves the rest in the reader
                // for the next receive.
                while (connection.CheckEndMessage()) {
                    // The lambda is compiled once for each reader, and their ExtractData results
                    // differ: the typed one gives a TcpMessage, the plain one only a payload. An
                    // ordinary if would have to compile both branches for both readers. Plain
                    // messages get type 0.
                    if constexpr (std::is_same_v<std::decay_t<decltype(connection)>, TcpConnectionExt>) {
                        messages.push_back(connection.ExtractData());
                    } else {
                        messages.push_back({0, connection.ExtractData()});
                    }
                }
                return intact;
            },
            record);
    }

    ConnectionId Id() const {
        return std::visit([](const auto& connection) { return connection.ConnectionId; }, record);
    }
    void SetId(ConnectionId id) {
        std::visit([id](auto& connection) { connection.ConnectionId = id; }, record);
    }
    // The span points at memory held by the record, so it is valid only as long as the session.
    // Receive handlers therefore capture the shared pointer of the session they read into.
    std::span<std::uint8_t> ReceiveBuffer() {
        return std::visit([](auto& connection) { return std::span<std::uint8_t>(connection.Buffer); },
                          record);
    }
    std::size_t BufferedCount() const {
        return std::visit([](const auto& connection) { return connection.BufferedCount(); }, record);
    }

    using Record = std::variant<TcpConnection, TcpConnectionExt>;

    tcp::socket socket;
    bool typed;
    Record record;
    // The front frame is the one being written and must stay unchanged until its write completes.
    // Adding at the back of a deque does not move the elements already there, so Enqueue may run
    // during a write.
    std::deque<Bytes> outgoing;
    // Sum of the sizes in outgoing, including the front frame even when part of it has already
    // left. It shrinks by whole frames as they complete, and TcpServerCore::Send compares it with
    // its limit.
    std::size_t outgoingBytes = 0;
    // Once this is set, Enqueue takes no more frames, and the socket is closed as soon as the
    // queue has run empty.
    bool closeWhenSent = false;
    bool ended = false;
    // Of a server's connection: its remote address, the bytes of its unfinished frame counted in the
    // server's total, and the bytes of its messages the owner has not polled yet.
    std::string address;
    // What WithinBounds last added to the server's total for this session. It has to be remembered
    // so that the next call, or the ending of the connection, can take exactly that amount out
    // again.
    std::size_t counted = 0;
    // Raised on the io thread when a message is queued and lowered on the owner's thread when it
    // is taken, hence atomic, unlike the fields above.
    std::atomic<std::size_t> queued{0};
    // Reading is paused while the owner has that many of its bytes to take (see `Receive`).
    std::atomic<bool> paused{false};
};

/// Where the next receive of a session goes: its record's buffer, `TcpConnection::BufferSize` bytes.
asio::mutable_buffer ReceiveTarget(TcpSession& session) {
    const std::span<std::uint8_t> target = session.ReceiveBuffer();
    return asio::buffer(target.data(), target.size());
}

void Close(TcpSession& session) {
    // The peer may have gone or the socket may be closed already, so errors of either step mean
    // nothing here and a second Close does no harm. Closing also makes an outstanding receive or
    // connect complete with an error, which is how its handler learns of the end.
    boost::system::error_code ignored;
    session.socket.shutdown(tcp::socket::shutdown_both, ignored);
    session.socket.close(ignored);
}

void SendCallback(const std::shared_ptr<TcpSession>& session, const boost::system::error_code& error);

/// Frames go out one after another in the order queued, so two sends never interleave on the wire.
void WriteNext(const std::shared_ptr<TcpSession>& session) {
    // async_write completes only when the whole frame is out or an error occurs, so the handler
    // never has to deal with a partly sent frame that succeeded. The captured pointer keeps the
    // session, and with it the frame's memory, alive until then.
    asio::async_write(
        session->socket, asio::buffer(session->outgoing.front()),
        [session](const boost::system::error_code& error, std::size_t) { SendCallback(session, error); });
}

/// One frame sent (or not): the next queued one follows.
void SendCallback(const std::shared_ptr<TcpSession>& session, const boost::system::error_code& error) {
    if (error) {
        // A failed send does not end the connection; its receive notices a drop.
        if (error != asio::error::operation_aborted) PrintException(error.message(), "TCP send");
        session->outgoing.clear();
        session->outgoingBytes = 0;
        return;
    }
    // Subtract before pop_front, which destroys the frame whose size is needed. This keeps
    // outgoingBytes equal to the sum of the frames still in the queue.
    session->outgoingBytes -= session->outgoing.front().size();
    session->outgoing.pop_front();
    if (!session->outgoing.empty()) {
        WriteNext(session);
    } else if (session->closeWhenSent) {
        Close(*session);
    }
}

void Enqueue(const std::shared_ptr<TcpSession>& session, Bytes frame) {
    // Frames offered after CloseWhenSent are dropped without a word. If they were taken, an owner
    // that kept sending could put off the close for as long as it liked.
    if (session->closeWhenSent || !session->socket.is_open()) return;
    session->outgoingBytes += frame.size();
    session->outgoing.push_back(std::move(frame));
    // With exactly one frame in the queue nothing is being written, so the write has to be started
    // here. With two or more, SendCallback gets to the new frame in its turn; a second async_write
    // on the same socket could mix the bytes of two frames.
    if (session->outgoing.size() == 1) WriteNext(session);
}

void CloseWhenSent(const std::shared_ptr<TcpSession>& session) {
    session->closeWhenSent = true;
    if (session->outgoing.empty()) Close(*session);
}

/// The frame of a message, or nothing (logged) when it is too long for one. Empty throws.
std::optional<Bytes> FrameToSend(bool typed, std::uint8_t type, std::span<const std::uint8_t> data) {
    // The length is tested before anything is packed, so an overlong message costs one log line
    // and no byte of it reaches the stream. Callers simply return when they get no frame.
    const std::size_t limit = typed ? NetworkPackerExt::kMaxPayloadSize : NetworkPacker::kMaxPayloadSize;
    if (data.size() > limit) {
        engine::LogError("Message of {} bytes not sent: a frame carries at most {} bytes", data.size(),
                         limit);
        return std::nullopt;
    }
    // A plain frame has no place for a type, so the argument is dropped there. The plain server
    // and client pass 0.
    return typed ? TcpConnectionExt::PackMessage(type, data) : TcpConnection::PackMessage(data);
}

void RunIo(asio::io_context& io) {
    // An exception that left a std::thread's function would end the whole process. It is caught
    // here instead: run stops, the error is logged and the thread finishes.
    try {
        io.run();
    } catch (const std::exception& error) {
        PrintException(error);
    }
}

/// The UTF-16 little-endian bytes of a text, and back (an odd last byte is dropped).
Bytes Utf16Bytes(std::u16string_view text) {
    // Each 16-bit unit becomes its low byte and then its high byte, whatever the byte order of the
    // machine: the unit 0x0416 gives 0x16, 0x04. Surrogate pairs are not treated specially and
    // come out as two units, four bytes.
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
    // Testing i + 1 rather than size() - 1 keeps empty input from wrapping below zero. With 5
    // bytes the loop runs for i = 0 and i = 2 and leaves out byte 4.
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
    // The handlers use this object's members, so the io thread must be finished before any of them
    // is destroyed. Destroying a std::thread that is still joinable would also end the process.
    ~TcpServerCore() { Shutdown(); }

    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptRetry{io};
    std::string bindAddress;
    bool typed;
    std::thread thread;
    // Start and Stop move this forwards only. A Start that fails leaves it Idle and may be tried
    // again; after a successful Start or any Stop, Start is refused.
    enum class State { Idle, Listening, Stopped } state = State::Idle;  // owner's thread
    std::atomic<int> port{0};
    // Incremented before use, so the first connection gets id 2. The value 0 is never given out
    // here and can stand for no connection in GetConnectionIdTest.
    std::atomic<ConnectionId> lastId{1};
    tcp::endpoint _localEndPoint;  // the address and port Start bound; owner's thread
    ProviderQueue<ServerEvent> queue;

    std::mutex mutex;  // guards sessions, ending and the count by address; a leaf
    // The map holds one reference to a session and its pending handlers hold others. Erasing an
    // entry therefore makes the id unknown but does not destroy a session that a handler still
    // uses.
    std::unordered_map<ConnectionId, std::shared_ptr<TcpSession>> sessions;
    std::unordered_map<std::string, int> perAddress;
    // Bytes every connection makes the server hold: unfinished frames and messages not yet polled.
    std::atomic<std::size_t> held{0};
    // Ended here, but the owner has not polled the ending yet: to the owner they are still live, and
    // what it sends them meanwhile is dropped without a word.
    std::unordered_set<ConnectionId> ending;

    // Returns a copy of the shared pointer, because the io thread may erase the entry as soon as
    // the lock is released. The caller's copy keeps the session alive all the same.
    std::shared_ptr<TcpSession> GetConnection(ConnectionId id) {
        std::lock_guard lock(mutex);
        auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : it->second;
    }
    /// The id of the open connection accepted first (ids only grow), or 0 when none is open.
    ConnectionId GetConnectionIdTest() {
        // An unordered map has no useful order, so the whole map is searched for the smallest id.
        std::lock_guard lock(mutex);
        ConnectionId first = 0;
        for (const auto& [id, session] : sessions)
            if (first == 0 || id < first) first = id;
        return first;
    }
    /// Logs a send or a disconnect for a connection the owner cannot know of.
    void Unknown(ConnectionId id) {
        {
            // OnClientDisconnected moves an id from sessions to ending in one locked step. An
            // owner that has not polled the ending yet therefore finds its id in one of the two,
            // and no error is logged for it.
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
            // Tested before the cast to 16 bits, which would turn 65536 into 0 and so ask for any
            // free port. Thrown inside the try, it is logged in the same way as a failed bind.
            if (listenPort < 0 || listenPort > 65535)
                throw std::out_of_range("Not a port: " + std::to_string(listenPort));
            _localEndPoint =
                tcp::endpoint(asio::ip::make_address_v4(address), static_cast<std::uint16_t>(listenPort));
            acceptor.open(_localEndPoint.protocol());
            // Must be set before bind. On POSIX systems it lets a server listen again on a port
            // whose earlier connections are still in TIME_WAIT.
            acceptor.set_option(tcp::acceptor::reuse_address(true));
            acceptor.bind(_localEndPoint);
            acceptor.listen(MaximumLengthOfPendingConeections);
            // Read back from the socket, because with listenPort 0 the system picks a free port.
            // LocalPort reports this value.
            port = acceptor.local_endpoint().port();
        } catch (const std::exception& error) {
            PrintException(error);
            // When bind or listen fails, the acceptor is already open. Without the close, a second
            // Start would fail at open.
            boost::system::error_code ignored;
            acceptor.close(ignored);
            return false;
        }
        state = State::Listening;
        // The first accept has to be posted before the thread starts. This io context has no work
        // guard, so run would return at once if it found nothing pending.
        WaitConnections();
        thread = std::thread([this] { RunIo(io); });
        return true;
    }

    /// False when already stopped; else every connection is closed and its ending queued.
    bool Stop() {
        // Stopping a server that was never started also returns true, and it rules out a later
        // Start. Shutdown then has no thread to wait for.
        if (state == State::Stopped) return false;
        state = State::Stopped;
        Shutdown();
        return true;
    }

    void Send(ConnectionId id, std::uint8_t type, std::span<const std::uint8_t> data) {
        // Packing happens on the caller's thread and copies the data into the frame, so the
        // caller's span need not outlive this call.
        std::optional<Bytes> frame = FrameToSend(typed, type, data);
        if (!frame) return;
        std::shared_ptr<TcpSession> session = GetConnection(id);
        if (!session) {
            Unknown(id);
            return;
        }
        // The session's queue and its byte count belong to the io thread, so both the limit test
        // and the enqueueing are done there. The lambda is mutable because otherwise the captured
        // frame would be const and could only be copied.
        asio::post(io, [this, session, frame = std::move(*frame)]() mutable {
            // A client that does not read what it is sent must not make the server hold it without end.
            if (session->outgoingBytes + frame.size() > TcpServer::kMaxOutgoingBytes) {
                engine::LogWarning("Connection {} dropped: {} bytes sent to it are not yet taken",
                                   session->Id(), session->outgoingBytes);
                // This closes the socket, so the outstanding receive fails and its handler calls
                // OnClientDisconnected a second time. The ended flag stops that second call.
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
        // Done before the session is looked up: messages of a connection that has ended meanwhile
        // are still counted in held and must come off as they are taken.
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
        // Taken may post several of these for one pause, as each message taken below the half mark
        // can do so. The exchange lets one of them through; a second receive would write into the
        // same buffer while the first is outstanding.
        if (session->ended || !session->paused.exchange(false)) return;
        Receive(session);
    }

    /// Whether a new connection from `address` is taken in; a refusal is logged.
    bool Admits(const std::string& address) {
        // The address is counted only after both tests have passed, so a refused connection leaves
        // nothing to undo. OnClientDisconnected takes the count back for an admitted one.
        std::lock_guard lock(mutex);
        if (sessions.size() >= static_cast<std::size_t>(TcpServer::kMaxConnections)) {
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
    bool WithinBounds(TcpSession& session) {
        // Replaces the session's old share of the total by the new one. If it held 100 bytes of an
        // unfinished frame and now holds 40, held goes up by 40 and down by 100, so by 60 less in
        // the end.
        const std::size_t now = session.BufferedCount();
        held.fetch_add(now, std::memory_order_relaxed);
        held.fetch_sub(session.counted, std::memory_order_relaxed);
        session.counted = now;
        // ReadCallback has already added the messages just completed, so the total covers them as
        // well. The connection whose read goes past the limit is the one dropped, which need not
        // be the one holding the most.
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
        // This only asks for the close. Once the queued frames are out, the socket is closed, the
        // outstanding receive fails, and the ending reaches the owner through Poll in the same way
        // as a drop by the other side.
        asio::post(io, [session] { CloseWhenSent(session); });
    }

    /// Posts the one accept that is outstanding at a time; the next follows its completion.
    void WaitConnections() {
        acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
            AcceptConnectionHandler(error, std::move(socket));
        });
    }

    void AcceptConnectionHandler(const boost::system::error_code& error, tcp::socket socket) {
        if (error) {
            // Shutdown closes the acceptor, which aborts the accept. Returning without posting
            // another leaves the io context with less to do, so that run can finish.
            if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
            // Out of descriptors, say: try again shortly rather than fail in a tight loop.
            PrintException(error.message(), "TCP accept");
            acceptRetry.expires_after(kAcceptRetry);
            // A cancelled wait reports an error, but a timer that had already expired when it was
            // cancelled still calls this without one. The test of the acceptor covers that case.
            acceptRetry.async_wait([this](const boost::system::error_code& e) {
                if (!e && acceptor.is_open()) WaitConnections();
            });
            return;
        }
        boost::system::error_code ignored;
        // This fails when the peer has already gone. Such connections all get the same blank
        // address and are counted together under it.
        const auto remote = socket.remote_endpoint(ignored);
        const std::string address = ignored ? std::string() : remote.address().to_string();
        if (!Admits(address)) {
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
            WaitConnections();
            return;
        }
        auto session = std::make_shared<TcpSession>(std::move(socket), typed);
        // The id is set before the session goes into the map, because Id() is its key there and
        // also names it in the events.
        session->SetId(++lastId);
        session->address = address;
        // Turns off Nagle's algorithm, which would hold small frames back to join them with later
        // ones. A failure only costs some delay, so it is ignored.
        session->socket.set_option(tcp::no_delay(true), ignored);
        {
            std::lock_guard lock(mutex);
            sessions.emplace(session->Id(), session);
        }
        // The session is in the map by now, so an owner that polls this event at once can already
        // send to the id. Receiving starts only afterwards, so Connected comes before the
        // connection's first message in the queue.
        queue.Push({ServerEvent::Kind::Connected, session->Id(), {}});
        Receive(session);
        WaitConnections();
    }

    void Receive(const std::shared_ptr<TcpSession>& session) {
        // Each receive fills the same buffer of the record. The next one may be posted only after
        // Read has consumed the bytes, so a session never has two receives outstanding.
        session->socket.async_read_some(
            ReceiveTarget(*session), [this, session](const boost::system::error_code& error, std::size_t n) {
                ReadCallback(session, error, n);
            });
    }

    /// One receive of a connection done: its messages are queued, then the next receive is posted.
    void ReadCallback(const std::shared_ptr<TcpSession>& session, const boost::system::error_code& error,
                      std::size_t n) {
        // The peer's orderly close arrives here as an end-of-file error, so a normal goodbye and a
        // broken connection end the same way.
        if (error || n == 0) {
            OnClientDisconnected(session);
            return;
        }
        std::vector<TcpMessage> messages;
        const bool intact = session->Read(n, messages);
        for (TcpMessage& message : messages) {
            const std::size_t size = message.RawMessage.size();
            // Count first, push afterwards. Once the message is in the queue, the owner may take
            // it and subtract its size; if the addition came later, these unsigned counters could
            // wrap below zero for a moment.
            session->queued.fetch_add(size, std::memory_order_relaxed);
            held.fetch_add(size, std::memory_order_relaxed);
            queue.Push({ServerEvent::Kind::Message, session->Id(), std::move(message.RawMessage),
                        message.MessageType});
        }
        // By now the messages completed by this read are in the queue, so the owner still gets
        // them, followed by the Disconnected event.
        if (!intact || !WithinBounds(*session)) {
            OnClientDisconnected(session);  // the stream cannot be read on after an overlong frame
            return;
        }
        // An owner that falls behind slows the sender rather than growing the queue: reading
        // waits until the owner has taken half of it.
        if (session->queued.load() > TcpServer::kMaxQueuedBytes) {
            session->paused.store(true);
            // The owner may have drained the queue just before paused was set, and then it posts
            // no Resume. Looking again after the store catches this: either this load sees the
            // lower count, or the owner's load sees paused.
            if (session->queued.load() > TcpServer::kMaxQueuedBytes / 2) return;
            // Both sides may notice at once that reading can go on. Whoever turns paused from true
            // to false posts the receive; if the owner's Resume was first, it has already done so.
            if (!session->paused.exchange(false)) return;  // the owner resumes it
        }
        Receive(session);
    }

    void OnClientDisconnected(const std::shared_ptr<TcpSession>& session) {
        // One connection can get here several times, for example from a send over the limit and
        // then from the receive which that aborted. Without this test the counts would be taken
        // off twice and two endings queued.
        if (session->ended) return;
        session->ended = true;
        Close(*session);
        engine::LogWarning("Disconnect!");
        // Its unfinished frame goes with it; its polled messages are counted off as the owner takes them.
        held.fetch_sub(session->counted, std::memory_order_relaxed);
        session->counted = 0;
        {
            // Both sets change under one lock, so no other thread finds the id in neither. The
            // address entry is erased at zero; otherwise the map would keep one for each address
            // that ever connected.
            std::lock_guard lock(mutex);
            sessions.erase(session->Id());
            ending.insert(session->Id());
            if (--perAddress[session->address] <= 0) perAddress.erase(session->address);
        }
        // Queued only after the id is in ending. If the owner polled the event earlier, Heard
        // would find nothing to erase, and the id inserted afterwards would stay there for good.
        queue.Push({ServerEvent::Kind::Disconnected, session->Id(), {}});
    }

    /// Closes the listener and every connection, and waits for the io thread to finish with them.
    void Shutdown() {
        // Nothing to do if no thread was started or it has been joined already, as when the
        // destructor follows Stop.
        if (!thread.joinable()) return;
        // Sockets may be touched only on the io thread, so the closing is posted there. With no
        // work guard, run returns by itself once the aborted handlers have finished, and so the
        // endings they queue are in the queue when join returns.
        asio::post(io, [this] {
            boost::system::error_code ignored;
            acceptor.close(ignored);
            acceptRetry.cancel();
            // The pointers are copied so that the sockets are closed without the mutex being held,
            // and so that each session stays alive meanwhile.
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
    // Resolves the machine's own host name and takes the first IPv4 address. On a machine with
    // several, the resolver's order decides which one that is. It blocks the caller while the
    // lookup runs, and throws when no such address is found.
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
    // Raised on the caller's thread before Start returns, not through Poll. After a failure there
    // is no event, only the log line.
    if (_core->Start(port)) ServerStarted.Raise();
}

void TcpServer::Stop() {
    if (!_core->Stop()) return;
    // The io thread has been joined by now, so this raises what is still queued, and ServerStopped
    // comes after it. A second Stop returns above and raises nothing.
    Poll();
    ServerStopped.Raise();
}

void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendMessage(id, data, MessageDeliveryType::Unreliable);
}

// The delivery type is not used: TCP delivers in order and sends lost data again, whatever is
// asked for.
void TcpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(id, 0, data);
}

void TcpServer::DisconnectClient(ConnectionId id) {
    _core->Disconnect(id);
}

void TcpServer::Poll() {
    _core->queue.Drain([this](const ServerEvent& event) {
        // Taken comes first, so that a paused connection can read on while the event is being
        // raised. Heard comes last: while a Disconnected event is raised its id is still in
        // ending, and a send to it is dropped quietly instead of logged as an error.
        _core->Taken(event);
        event.RaiseOn(*this);
        _core->Heard(event);
    });
}

ConnectionId TcpServer::GetConnectionIdTest() const {
    return _core->GetConnectionIdTest();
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

// The action travels as the frame's type byte. On the receiving side, a type other than 0 is what
// marks a message as text.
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
        _core->Taken(event);
        event.RaiseOn(*this);
        _core->Heard(event);
        if (event.kind != ServerEvent::Kind::Message) return;
        // The type alone tells text from binary. A text sent with action 0 therefore arrives as a
        // binary message holding its UTF-16 bytes. Either event comes in addition to what RaiseOn
        // has already raised.
        if (event.type != 0) {
            TextMessageReceived.Raise(event.id, event.type, Utf16Text(event.data));
        } else {
            BinaryMessageReceived.Raise(event.id, event.data);
        }
    });
}

ConnectionId TcpServerExt::GetConnectionIdTest() const {
    return _core->GetConnectionIdTest();
}

int TcpServerExt::LocalPort() const {
    return _core->port;
}

// --- Client ---------------------------------------------------------------------------------------

/// Everything of a TCP client but the events it raises, shared by the plain and the typed one.
struct TcpClientCore {
    // The client's thread runs from construction on, before any Connect. The work guard keeps run
    // from returning while nothing is pending. The thread is started in the body because its
    // handlers need all members to be constructed.
    TcpClientCore(std::chrono::milliseconds timeout, bool typedFrames)
        : connectTimeout(timeout), typed(typedFrames) {
        IgnoreBrokenPipeSignal();
        work.emplace(asio::make_work_guard(io));
        thread = std::thread([this] { RunIo(io); });
    }

    // Raising attempt makes a handler that is just waiting for the lock return without effect.
    // stop then drops the handlers not yet run, and join waits for the current one, so none uses
    // the members after they are gone.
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
    // Connect and a successful Disconnect each raise it, and handlers carry the number they were
    // started with. After a first Connect it is 1 and after Disconnect 2, so a receive of attempt
    // 1 that completes later returns without queueing anything.
    std::uint64_t attempt = 0;  // completions of an older attempt are dropped
    std::shared_ptr<TcpSession> session;
    tcp::endpoint _remoteEndPoint;  // the server's, set by Connect
    ConnectionId lastId = 1;

    bool Connected() const {
        std::lock_guard lock(mutex);
        return connected;
    }

    void Connect(std::string_view ip, int port) {
        // Bad arguments throw before the lock is taken and before anything has changed, so the
        // client can be used as before.
        boost::system::error_code error;
        const asio::ip::address address = asio::ip::make_address(std::string(ip), error);
        if (error) throw std::invalid_argument("Not an IP address: " + std::string(ip));
        if (port < 0 || port > 65535) throw std::invalid_argument("Not a port: " + std::to_string(port));
        std::shared_ptr<TcpSession> s;
        std::uint64_t a = 0;
        tcp::endpoint endpoint;
        {
            std::lock_guard lock(mutex);
            // A second Connect while one is under way, or while connected, does nothing, and the
            // endpoint first given stays in force.
            if (connecting || connected) return;
            connecting = true;
            _remoteEndPoint = tcp::endpoint(address, static_cast<std::uint16_t>(port));
            endpoint = _remoteEndPoint;
            a = ++attempt;
            s = std::make_shared<TcpSession>(tcp::socket(io), typed);
            session = s;
        }
        // The socket and the timer are used on the io thread only. asio never calls a handler from
        // inside the call that starts the operation, so the timer is always armed before
        // ConnectCallback can cancel it.
        asio::post(io, [this, s, endpoint, a] {
            s->socket.async_connect(endpoint, [this, s, a, endpoint](const boost::system::error_code& e) {
                ConnectCallback(s, a, endpoint, e);
            });
            timer.expires_after(connectTimeout);
            timer.async_wait([this, a](const boost::system::error_code& e) {
                if (!e) OnConnectionTimeout(a);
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
            // A receive of the old connection compares its number under this lock before it queues
            // anything. Once attempt has been raised, it can add no more, so the Clear below,
            // outside the lock, leaves nothing of that connection in the queue.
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
            // The pointer is copied under the lock and used after it. A Disconnect in between does
            // no harm: CloseWhenSent then runs on the same session, and Enqueue drops what comes
            // after it.
            if (connected) s = session;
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
            // The number alone would not be enough: the timeout clears connecting but leaves
            // attempt as it is. Both tests together make sure that one attempt queues either its
            // connect result or its timeout, not both.
            if (a != attempt || !connecting) return;  // given up by the timeout or by the owner
            connecting = false;
            timer.cancel();
            if (!error) {
                connected = true;
                s->SetId(++lastId);
                // Pushed while the lock is held, so that a Disconnect cannot slip in between
                // setting connected and queueing the event. Otherwise its Clear could miss this
                // event, and the owner would hear of a connection it had just ended.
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
        // Cancelling a timer does not call back a handler that has already been made ready to run.
        // A timeout that expired just as the connect completed gets here with connecting false and
        // is ignored.
        if (a != attempt || !connecting) return;
        connecting = false;
        // Closing the socket aborts the connect. Its handler then finds connecting false and
        // returns, so the owner gets this one event.
        if (session) Close(*session);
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
        // Read runs without the lock, since the frame reader belongs to the io thread. It is
        // skipped after an error or an empty receive, and intact is then false, so a drop and a
        // corrupt stream take the same way below.
        const bool intact = received && s->Read(n, messages);
        bool ended = false;
        {
            std::lock_guard lock(mutex);
            // Tested under the same lock that Disconnect takes to raise attempt. The socket need
            // not be closed here, because Disconnect has posted CloseWhenSent for it.
            if (a != attempt) return;  // the owner disconnected: nothing more of this connection
            for (TcpMessage& message : messages)
                queue.Push(
                    {ClientEvent::Kind::Message, 0, {}, std::move(message.RawMessage), message.MessageType});
            if (!intact && connected) {
                connected = false;
                ended = true;
                // Comes after the messages of the same receive, so the owner gets what arrived
                // whole before it hears of the end.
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
    // Raised at once on the caller's thread rather than through Poll. When there was no connection
    // to end, no event is raised.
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
        // As on the server, type 0 means binary and any other value is the text's action. The text
        // is decoded here on the polling thread, not on the io thread.
        if (event.type != 0) {
            TextMessageReceived.Raise(event.type, Utf16Text(event.data));
        } else {
            BinaryMessageReceived.Raise(event.data);
        }
    });
}

// --- Reconnecting generation ------------------------------------------------------------------------

namespace {

/// The longest handshake frame either side accepts; an id takes 8 bytes.
constexpr std::int32_t kMaxHandshakeSize = 64;
/// Pause between attempts while a client tries to come back, so a refused connect does not spin.
constexpr auto kReconnectRetry = std::chrono::milliseconds(50);

/// A plain frame: the payload length as a signed 32-bit little-endian number, then the payload.
Bytes PlainFrame(std::span<const std::uint8_t> data) {
    // Writes the length byte by byte, lowest first, so the frame does not depend on the machine's
    // byte order. For 300 bytes of data, 0x012C, the head is 2C 01 00 00. Empty data gives just
    // four zero bytes, which a new TcpClient2 sends as its handshake.
    Bytes frame(4 + data.size());
    const auto n = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(data.begin(), data.end(), frame.begin() + 4);
    return frame;
}

Bytes IdBytes(ConnectionId id) {
    // Eight bytes, lowest first. The cast to unsigned makes the shifts plain bit moves for any id.
    // The id 258 becomes 02 01 followed by six zero bytes, and IdFrom turns them back into 258.
    Bytes bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(id) >> (8 * i));
    return bytes;
}

ConnectionId IdFrom(const Bytes& bytes) {
    // Reads the first eight bytes and does not test the length, so callers must make sure of it;
    // both handshake handlers do. Each byte is widened before its shift, because an int is too
    // narrow for shifts of up to 56.
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return static_cast<ConnectionId>(value);
}

std::int32_t LengthFrom(const std::array<std::uint8_t, 4>& bytes) {
    // The top byte is widened to unsigned first, because shifting a byte of 128 or more by 24 does
    // not fit a signed int. FF FF FF FF gives -1, which the callers refuse as a length.
    return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

/// Reassembles plain frames from the pieces a stream brings.
class PlainFrameReader {
  public:
    /// False when the stream cannot be read on (a negative or overlong length).
    bool Read(std::span<const std::uint8_t> bytes, std::vector<Bytes>& messages) {
        // Whatever the last call left over stays in front, so a frame may be spread over any
        // number of receives, and even its four length bytes may be split.
        _pending.insert(_pending.end(), bytes.begin(), bytes.end());
        // Marks how much of _pending has been consumed. Frames are erased together at the end, not
        // one by one, which would move the remaining bytes for every frame.
        std::size_t at = 0;
        while (_pending.size() - at >= 4) {
            std::array<std::uint8_t, 4> head{};
            std::copy_n(_pending.begin() + static_cast<std::ptrdiff_t>(at), 4, head.begin());
            const std::int32_t n = LengthFrom(head);
            // Negative is tested first, since the cast would turn it into a huge unsigned number.
            // Messages read before the bad length stay in the caller's list. After that length
            // nobody can tell where the next frame starts, so the rest is thrown away.
            if (n < 0 || static_cast<std::size_t>(n) > NetworkPacker::kMaxPayloadSize) {
                engine::LogError("Message corrupted: invalid size!");
                _pending.clear();
                return false;
            }
            // The payload is not complete yet: its length bytes stay in _pending and are read
            // again next time. With a length of 5 and only 3 payload bytes present, 7 bytes are
            // kept.
            if (_pending.size() - at - 4 < static_cast<std::size_t>(n)) break;
            const auto begin = _pending.begin() + static_cast<std::ptrdiff_t>(at + 4);
            messages.emplace_back(begin, begin + n);
            at += 4 + static_cast<std::size_t>(n);
        }
        _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    // Needed when a connection goes on over a new socket: the half frame of the old one would
    // otherwise be joined to the first bytes of the new one.
    void Reset() { _pending.clear(); }

  private:
    Bytes _pending;
};

/// Reads one handshake frame and hands its payload (or nothing, on a failure or an overlong
/// length) to `done`.
void ReadHandshake(const std::shared_ptr<TcpSession>& s, std::function<void(std::optional<Bytes>)> done) {
    // Both buffers are shared pointers held by the handlers, because this function returns long
    // before the reads complete.
    auto head = std::make_shared<std::array<std::uint8_t, 4>>();
    asio::async_read(s->socket, asio::buffer(*head),
                     [s, head, done = std::move(done)](const boost::system::error_code& error, std::size_t) {
                         // A failed read is given the length -1, so that one test covers errors,
                         // negative lengths and lengths over the limit. The test comes before the
                         // allocation below, so the peer cannot ask for more than
                         // kMaxHandshakeSize bytes.
                         const std::int32_t n = error ? -1 : LengthFrom(*head);
                         if (n < 0 || n > kMaxHandshakeSize) {
                             done(std::nullopt);
                             return;
                         }
                         auto body = std::make_shared<Bytes>(static_cast<std::size_t>(n));
                         // Exactly the announced bytes are read. Frames that follow at once stay
                         // in the socket for the ordinary receive. With n = 0 the read completes
                         // with nothing to wait for, and done gets an empty payload, which is not
                         // the same as no payload.
                         asio::async_read(s->socket, asio::buffer(*body),
                                          [body, done](const boost::system::error_code& e, std::size_t) {
                                              if (e) {
                                                  done(std::nullopt);
                                              } else {
                                                  done(std::move(*body));
                                              }
                                          });
                     });
}

using OwnerQueue = ProviderQueue<std::function<void()>>;

}  // namespace

/// The listening socket of a reconnecting server, with whether it listens.
struct TcpListenerActive {
    TcpListenerActive(asio::io_context& io, const tcp::endpoint& local) : acceptor(io), endpoint(local) {}
    TcpListenerActive(asio::io_context& io, const asio::ip::address& address, std::uint16_t port)
        : TcpListenerActive(io, tcp::endpoint(address, port)) {}

    // Throws if any step fails, and Active stays false then. TcpServer2Core::Start catches the
    // exception and calls Stop to close a half-opened acceptor.
    void Start() {
        acceptor.open(endpoint.protocol());
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(MaximumLengthOfPendingConeections);
        Active = true;
    }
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
    // The socket in use at present. Handlers compare it with the one they were started for, to
    // notice that the client has come back on another.
    std::shared_ptr<TcpSession> session;
    PlainFrameReader reader;
    asio::steady_timer timer;   // the reconnection window
    std::deque<Bytes> waiting;  // frames sent while the client is away
    // True from the loss of the socket until the client comes back. Meanwhile frames go to
    // waiting, and the timer may end the connection.
    bool lost = false;
    // Set once and never cleared. A handler that still holds the connection after it has left the
    // map sees by this that it must not act.
    bool ended = false;
};

// A server whose clients keep their id across a lost socket. The io thread accepts, shakes hands
// and reads; what the owner should hear is queued as a function and run by Poll. The work guard
// keeps the thread alive between Stop and a later Start, so one object can serve several times.
struct TcpServer2Core {
    TcpServer2Core(TcpServer2& server, std::string_view address) : owner(server), bindAddress(address) {
        IgnoreBrokenPipeSignal();
        work.emplace(asio::make_work_guard(io));
        thread = std::thread([this] { RunIo(io); });
    }
    ~TcpServer2Core() {
        io.stop();
        thread.join();
    }

    TcpServer2& owner;
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::string bindAddress;
    std::thread thread;
    std::shared_ptr<TcpListenerActive> listener;  // made on the owner's thread; accepts on the io thread
    std::atomic<int> port{0};
    std::atomic<bool> listening{false};  // what the io thread reads of the listener
    ConnectionId _lastConnectionId = 0;  // io thread
    OwnerQueue queue;

    std::mutex mutex;  // guards _connectionIds; a leaf
    std::unordered_map<ConnectionId, std::shared_ptr<ClientConnection2>> _connectionIds;

    std::shared_ptr<ClientConnection2> Find(ConnectionId id) {
        std::lock_guard lock(mutex);
        auto it = _connectionIds.find(id);
        return it == _connectionIds.end() ? nullptr : it->second;
    }

    // The io thread's handlers do not raise the owner's events themselves. They leave a function
    // here, and Poll runs it on the thread that calls it.
    void Push(std::function<void()> raise) { queue.Push(std::move(raise)); }

    void Start(int listenPort) {
        if (listener && listener->Active) {
            engine::LogInfo("Server: Already started.");
            owner.AlreadyStarted.Raise();
            return;
        }
        try {
            if (listenPort < 0 || listenPort > 65535)
                throw std::out_of_range("Not a port: " + std::to_string(listenPort));
            // With no address given, the server listens on all IPv4 interfaces. TcpServerCore
            // instead looks up one local address in that case.
            const asio::ip::address address = bindAddress.empty()
                                                  ? asio::ip::address(asio::ip::address_v4::any())
                                                  : asio::ip::make_address(bindAddress);
            listener =
                std::make_shared<TcpListenerActive>(io, address, static_cast<std::uint16_t>(listenPort));
            listener->Start();
            port = listener->acceptor.local_endpoint().port();
        } catch (const std::exception& error) {
            PrintException(error);
            // Needed when bind or listen fails after the acceptor was opened. Active stays false,
            // so Start can be called again.
            if (listener) listener->Stop();
            return;
        }
        listening = true;
        // The accept chain holds its own pointer to this listener, so it does not switch over to
        // another one that a later Start puts in the member.
        asio::post(io, [this, l = listener] { Accept(l); });
        owner.ServerStarted.Raise();
    }

    void Stop() {
        if (!listener || !listener->Active) {
            engine::LogInfo("Server: Already stopped.");
            owner.AlreadyStopped.Raise();
            return;
        }
        std::promise<std::vector<ConnectionId>> closed;
        listening = false;
        asio::post(io, [this, &closed] {
            listener->Stop();
            std::vector<ConnectionId> ids;
            std::lock_guard lock(mutex);
            for (auto& [id, connection] : _connectionIds) {
                // The pending receive and the reconnection timer hold the connection and may still
                // run after the map is cleared. ended makes the receive handler return, so the
                // loss of these sockets does not open new windows.
                connection->ended = true;
                connection->timer.cancel();
                connection->waiting.clear();
                if (connection->session) Close(*connection->session);
                ids.push_back(id);
            }
            _connectionIds.clear();
            // The ids start again at 1 when the server is started next.
            _lastConnectionId = 0;
            closed.set_value(std::move(ids));
        });
        std::vector<ConnectionId> ids = closed.get_future().get();
        port = 0;
        // First come the events queued before the stop, then the clients that were still
        // connected, in order of their ids, and ServerStopped last. A client that had ended
        // earlier is no longer in the map, so its ending is raised once, from the queue.
        Poll();
        std::sort(ids.begin(), ids.end());
        for (ConnectionId id : ids) owner.ClientDisconnected.Raise(id);
        owner.ServerStopped.Raise();
    }

    void Poll() {
        queue.Drain([](const std::function<void()>& raise) { raise(); });
    }

    void Send(ConnectionId id, std::span<const std::uint8_t> data) {
        if (data.size() > NetworkPacker::kMaxPayloadSize) {
            engine::LogError("Message of {} bytes not sent: a frame carries at most {} bytes", data.size(),
                             NetworkPacker::kMaxPayloadSize);
            return;
        }
        std::shared_ptr<ClientConnection2> connection = Find(id);
        if (!connection) {
            engine::LogInfo("Server: Message sending failed to client {}.", id);
            // Raised at once on the caller's thread, with a copy of the data so the owner can keep
            // or resend it. This is for an id that is not in the map; a client that is only away
            // is still found there.
            owner.SendMessageFail.Raise(id, Bytes(data.begin(), data.end()));
            return;
        }
        asio::post(io, [connection, frame = PlainFrame(data)]() mutable {
            if (connection->ended) return;
            // After ImitateDisconnection or a drop, the socket can be closed before its failed
            // receive has set lost. Enqueue would silently drop a frame in that gap, so the closed
            // socket is tested too and the frame waits for the client's return.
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
        // Ends the connection at once: no reconnection window, and frames that are still waiting
        // are dropped.
        asio::post(io, [this, connection] { End(connection); });
    }

    void Imitate(std::optional<ConnectionId> only) {
        asio::post(io, [this, only] {
            std::lock_guard lock(mutex);
            // Only the sockets are closed. The receives that fail as a result lead to Lose, so the
            // clients get the same window as after a real drop.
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
            // The handshake runs beside the accept posted below, so a client that is slow to send
            // its id does not hold up the others.
            ReadHandshake(session, [this, session](std::optional<Bytes> hello) {
                if (!hello) {
                    Close(*session);
                    return;
                }
                // A new client sends an empty handshake and one coming back sends the 8 bytes of
                // its id. Anything shorter than 8 bytes counts as new, which also keeps IdFrom
                // from reading past the end.
                Join(session, hello->size() >= 8 ? std::optional(IdFrom(*hello)) : std::nullopt);
            });
            Accept(l);
        });
    }

    /// The server side of a handshake: the client comes back to its connection, or gets a new one.
    void Join(const std::shared_ptr<TcpSession>& session, std::optional<ConnectionId> previous) {
        // A handshake may complete after Stop has cleared the map. Without this test the client
        // would be added to a server that no longer listens.
        if (!listening) {
            Close(*session);
            return;
        }
        std::shared_ptr<ClientConnection2> connection = previous ? Find(*previous) : nullptr;
        const bool back = connection != nullptr;
        // The server may not have noticed the drop yet when the client is back already, so the old
        // socket is closed here. Its receive then fails, finds another session in place and leaves
        // the connection alone. An id the server does not know, say because its window has closed,
        // is treated as a new client.
        if (back) {
            if (connection->session) Close(*connection->session);
            connection->timer.cancel();
            connection->lost = false;
            connection->reader.Reset();
        } else {
            connection = std::make_shared<ClientConnection2>(io, ++_lastConnectionId);
            std::lock_guard lock(mutex);
            _connectionIds.emplace(connection->id, connection);
        }
        connection->session = session;
        session->SetId(connection->id);
        // The id must be the first frame on the new socket, because the client reads that frame as
        // the handshake's answer. The frames kept while it was away follow in the order they were
        // sent.
        Enqueue(session, PlainFrame(IdBytes(connection->id)));
        while (!connection->waiting.empty()) {
            Enqueue(session, std::move(connection->waiting.front()));
            connection->waiting.pop_front();
        }
        // The owner hears of a client once, when it is new. A return is only logged, as to the
        // owner the connection never ended.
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
                // Comes before the error test on purpose: closing a replaced socket makes its
                // receive fail, and that must not mark the new connection as lost.
                if (connection->ended || connection->session != s) return;  // replaced or finished
                if (error || n == 0) {
                    Lose(connection);
                    return;
                }
                std::vector<Bytes> messages;
                const bool intact = connection->reader.Read(s->ReceiveBuffer().first(n), messages);
                for (Bytes& message : messages)
                    Push([this, id = connection->id, message = std::move(message)] {
                        owner.MessageReceived.Raise(id, message);
                    });
                // A corrupt stream ends the connection for good, unlike a lost socket, which gets
                // the window. The messages read before the fault have been queued and come before
                // the ending.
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
        // The map entry and the id are kept for this long. If the client returns in time, Join
        // cancels the timer; if not, End removes it and the owner hears of it.
        connection->timer.expires_after(TcpServer2::kReconnectWindow);
        connection->timer.async_wait([this, connection](const boost::system::error_code& error) {
            // Cancelling comes too late for a timer that has already expired and whose handler is
            // waiting to run. In that case lost has been cleared by Join, and the connection lives
            // on.
            if (!error && connection->lost) End(connection);
        });
    }

    void End(const std::shared_ptr<ClientConnection2>& connection) {
        // The window, a corrupt stream and the owner's disconnect can all lead here for one
        // client. The first wins, so ClientDisconnected is queued once; after Stop, which sets
        // ended too, nothing is queued.
        if (connection->ended) return;
        connection->ended = true;
        connection->timer.cancel();
        connection->waiting.clear();
        if (connection->session) Close(*connection->session);
        {
            std::lock_guard lock(mutex);
            _connectionIds.erase(connection->id);
        }
        Push([this, id = connection->id] { owner.ClientDisconnected.Raise(id); });
    }
};

TcpServer2::TcpServer2(std::string_view bindAddress)
    : _core(std::make_unique<TcpServer2Core>(*this, bindAddress)) {}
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
    return _core->port;
}

void TcpServer2::ImitateDisconnection() {
    _core->Imitate(std::nullopt);
}

void TcpServer2::ImitateDisconnection(ConnectionId id) {
    _core->Imitate(id);
}

// A client that keeps its id and comes back by itself after a drop. Attempt opens a socket,
// Handshake offers the old id, and Failed or Receive starts the next attempt until the window
// closes. The owner's thread and the io thread both change this state, so it is guarded by the
// mutex, and a handler first compares its attempt number.
struct TcpClient2Core {
    explicit TcpClient2Core(TcpClient2& client) : owner(client) {
        IgnoreBrokenPipeSignal();
        work.emplace(asio::make_work_guard(io));
        thread = std::thread([this] { RunIo(io); });
    }
    ~TcpClient2Core() {
        {
            std::lock_guard lock(mutex);
            ++attempt;
        }
        io.stop();
        thread.join();
    }

    TcpClient2& owner;
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::thread thread;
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
    // Shared by all attempts, unlike on the server, where each client has its own. The handshake
    // resets it, so a half frame from the old socket does not reach the new stream.
    PlainFrameReader reader;
    std::deque<Bytes> waiting;  // frames sent while away

    // Reads id without locking; the callers already hold the mutex, which must not be locked twice
    // by one thread.
    std::string Prefix() const { return id ? "Client " + std::to_string(*id) + ": " : "Client: "; }

    bool Connected() const {
        std::lock_guard lock(mutex);
        return connected;
    }

    void Connect(std::string_view ip, int port) {
        boost::system::error_code error;
        const asio::ip::address address = asio::ip::make_address(std::string(ip), error);
        if (error) throw std::invalid_argument("Not an IP address: " + std::string(ip));
        if (port < 0 || port > 65535) throw std::invalid_argument("Not a port: " + std::to_string(port));
        std::optional<ConnectionId> already;
        {
            std::lock_guard lock(mutex);
            // Stored even when no attempt is started below. Attempts that are made later, such as
            // the retries after a drop, read the endpoint from here.
            remote = tcp::endpoint(address, static_cast<std::uint16_t>(port));
            if (connected && !comingBack) {
                already = id;
            } else if (!connecting) {
                Attempt();
            }
        }
        // The event is raised after the lock is released, so its handler may call Connected or
        // Connect, which lock the same mutex.
        if (already) {
            engine::LogInfo("Client {}: Already connected.", *already);
            owner.AlreadyConnected.Raise(*already);
        }
    }

    /// Starts one attempt (and the reconnection window when the client has an id). Under the lock.
    void Attempt() {
        // An id means there was a connection, so this is a comeback and gets a limited time. The
        // flag stays set during the retries, so they do not start the window anew: it counts from
        // the first attempt.
        if (id && !comingBack) {
            comingBack = true;
            // Posted because Attempt may run on the owner's thread while the timer belongs to the
            // io thread. attempt + 1 is the number this attempt gets a few lines below, under the
            // same lock.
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
        // Each attempt gets a new session with an empty send queue, so nothing meant for the old
        // socket is sent ahead of the handshake.
        auto s = std::make_shared<TcpSession>(tcp::socket(io), false);
        session = s;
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
            // The first frame tells the server who this is: eight bytes of id when coming back, an
            // empty payload when new. It is sent before connected is set, so no message of the
            // owner can come before it.
            Enqueue(s, PlainFrame(id ? IdBytes(*id) : Bytes{}));
        }
        ReadHandshake(s, [this, s, a](std::optional<Bytes> answer) {
            if (!answer || answer->size() < 8) {
                Close(*s);
                Failed(a);
                return;
            }
            const ConnectionId given = IdFrom(*answer);
            std::lock_guard lock(mutex);
            // The owner may have given up or the window may have closed while the answer was on
            // its way. That socket must not become the current connection, and the step that
            // raised attempt has taken care of the state.
            if (a != attempt) return;
            window.cancel();
            connecting = comingBack = false;
            connected = true;
            reader.Reset();
            // The server kept the connection, so the frames sent while away now go out in order,
            // and the owner is not told of the interruption.
            if (id && *id == given) {
                while (!waiting.empty()) {
                    Enqueue(s, std::move(waiting.front()));
                    waiting.pop_front();
                }
                engine::LogInfo("{}Reconnected.", Prefix());
            } else {
                // The server gave another id, so it does not know the former connection, or this
                // is the first one. Frames meant for the old connection are dropped, and the owner
                // gets ClientConnected with the new id.
                waiting.clear();
                id = given;
                queue.Push([this, given] { owner.ClientConnected.Raise(given); });
            }
            Receive(s, a);
        });
    }

    void Failed(std::uint64_t a) {
        std::lock_guard lock(mutex);
        if (a != attempt) return;
        // During a comeback a failure is not reported; another attempt follows after a short
        // pause, and only the window puts an end to this. connecting stays true meanwhile, so that
        // a Connect by the owner does not start a second attempt beside it.
        if (comingBack) {
            retry.expires_after(kReconnectRetry);
            retry.async_wait([this, a](const boost::system::error_code& e) {
                std::lock_guard lock(mutex);
                // Checked again under the lock, since the owner may have disconnected or the
                // window may have closed during the pause. The next failure leads back to Failed
                // with the new number.
                if (!e && a == attempt && comingBack) Attempt();
            });
            return;
        }
        connecting = false;
        engine::LogInfo("{}Connection failed.", Prefix());
        queue.Push([this] {
            owner.ConnectionFail.Raise();
            owner.ClientDisconnected.Raise(ClientDisconnectReason::ConnectFailed);
        });
    }

    void Receive(const std::shared_ptr<TcpSession>& s, std::uint64_t a) {
        s->socket.async_read_some(ReceiveTarget(*s), [this, s, a](const boost::system::error_code& error,
                                                                  std::size_t n) {
            std::lock_guard lock(mutex);
            // Closing the socket of an ended or replaced attempt makes its receive fail too.
            // Without this test, that failure would start a comeback nobody wants.
            if (a != attempt) return;
            if (error || n == 0) {
                Close(*s);
                if (!id) return;
                engine::LogInfo("{}Connection lost. Trying to reconnect.", Prefix());
                // The id is still set, so this opens the window and keeps the owner's later sends
                // in waiting. The first attempt is made at once; the pause comes only between
                // retries.
                Attempt();
                return;
            }
            std::vector<Bytes> messages;
            const bool intact = reader.Read(s->ReceiveBuffer().first(n), messages);
            for (Bytes& message : messages)
                queue.Push([this, message = std::move(message)] { owner.MessageReceived.Raise(message); });
            if (!intact) {
                End(ClientDisconnectReason::ConnectionEnded);
                return;
            }
            Receive(s, a);
        });
    }

    /// Forgets the id and the connection. Under the lock.
    void End(ClientDisconnectReason reason) {
        // Handlers of the attempt that ends here become outdated at once, before the posted close
        // has run.
        ++attempt;
        id.reset();
        connected = connecting = comingBack = false;
        waiting.clear();
        if (session) {
            // The timers and the socket belong to the io thread, so this part is posted.
            // CloseWhenSent lets frames that were already handed to the socket go out first.
            asio::post(io, [this, s = std::move(session)] {
                window.cancel();
                retry.cancel();
                CloseWhenSent(s);
            });
        }
        // For ByUser, Disconnect raises the event directly after it has cleared the queue.
        // Queueing it here too could only add a second one.
        if (reason != ClientDisconnectReason::ByUser)
            queue.Push([this, reason] { owner.ClientDisconnected.Raise(reason); });
    }

    void GiveUp(std::uint64_t since) {
        std::lock_guard lock(mutex);
        // Retries raise attempt, so this asks for at least the first number of the window, not for
        // an equal one. If the window opened with attempt 4 and the retries have reached 7, it
        // still counts; comingBack tells whether the comeback is still going on.
        if (!comingBack || attempt < since) return;
        End(ClientDisconnectReason::ConnectTimeout);
    }

    void Disconnect() {
        {
            std::lock_guard lock(mutex);
            if (connected || comingBack) {
                End(ClientDisconnectReason::ByUser);
                // Cleared under the lock, which the io thread also needs before it queues anything
                // for the client. Events not polled yet are dropped, so nothing of the old
                // connection follows ByUser.
                queue.Clear();
            } else {
                engine::LogInfo("{}Already disconnected.", Prefix());
                owner.AlreadyDisconnected.Raise();
                return;
            }
        }
        owner.ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
    }

    void Send(std::span<const std::uint8_t> data) {
        if (data.size() > NetworkPacker::kMaxPayloadSize) {
            engine::LogError("Message of {} bytes not sent: a frame carries at most {} bytes", data.size(),
                             NetworkPacker::kMaxPayloadSize);
            return;
        }
        Bytes frame = PlainFrame(data);
        {
            std::lock_guard lock(mutex);
            // An id without a connection means the client is coming back, so the frame is accepted
            // and kept. With neither, the message fails right here and the owner gets its data
            // back.
            if (connected || id) {
                // Always through the io thread, so sends keep their order across a drop it sees first.
                asio::post(io, [this, frame = std::move(frame)]() mutable {
                    std::lock_guard lock(mutex);
                    // The state is looked at again when the handler runs, since the connection may
                    // have dropped or returned after Send. A socket closed but not yet reported as
                    // lost also sends the frame to waiting, as Enqueue would drop it.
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
        owner.SendMessageFail.Raise(Bytes(data.begin(), data.end()));
    }

    void Imitate() {
        asio::post(io, [this] {
            std::lock_guard lock(mutex);
            // Only the socket is closed; id and attempt stay. The failed receive then starts the
            // comeback just as after a real drop.
            if (session) Close(*session);
        });
    }
};

TcpClient2::TcpClient2() : _core(std::make_unique<TcpClient2Core>(*this)) {}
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

void TcpClient2::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType) {
    _core->Send(data);
}

void TcpClient2::Poll() {
    // The functions queued by the io thread run here, on the caller's thread, so the queued events
    // reach the owner only while it polls.
    _core->queue.Drain([](const std::function<void()>& raise) { raise(); });
}

void TcpClient2::ImitateDisconnection() {
    _core->Imitate();
}

}  // namespace TransportLayer
}  // namespace vm
