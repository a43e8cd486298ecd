// What every TCP provider shares below its own class: the session of one connection on the io
// thread, the queue of its sends, the thread that runs the sockets. Only the providers' sources
// include this; nothing above the transport sees Boost.Asio.
#pragma once

#include "net/transport/NetworkPacker.h"
#include "net/transport/TcpConnection.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences. Handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Bytes = std::vector<std::uint8_t>;

constexpr int MaximumLengthOfPendingConeections = 100;

/// One open TCP connection on its provider's io thread: its socket, its record (the frame reader of
/// the plain or the typed frame, and the buffer receives fill) and its sends waiting to go out.
/// Touched only on that thread once it is made.
struct TcpSession {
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
                const bool intact = connection.AppendData(connection.Buffer, n);
                while (connection.CheckEndMessage()) {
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
    std::span<std::uint8_t> ReceiveBuffer() {
        return std::visit([](auto& connection) { return std::span<std::uint8_t>(connection.Buffer); },
                          record);
    }
    std::size_t BufferedCount() const {
        return std::visit([](const auto& connection) { return connection.BufferedCount(); }, record);
    }
    /// The memory its unfinished frame holds: the reassembly buffer grows in doubling steps, so this
    /// may be up to twice the bytes in it.
    std::size_t BufferCapacity() const {
        return std::visit([](const auto& connection) { return connection.BufferCapacity(); }, record);
    }

    using Record = std::variant<TcpConnection, TcpConnectionExt>;

    tcp::socket socket;
    bool typed;
    Record record;
    std::deque<Bytes> outgoing;
    std::size_t outgoingBytes = 0;
    bool closeWhenSent = false;
    bool ended = false;
    // Of a server's connection: its remote address, the bytes of its unfinished frame counted in the
    // server's total, and the bytes of its messages the owner has not polled yet.
    std::string address;
    std::size_t counted = 0;
    std::atomic<std::size_t> queued{0};
    // Reading is paused while the owner has that many of its bytes to take (see `Receive`).
    std::atomic<bool> paused{false};
};

/// Where the next receive of a session goes: its record's buffer, `TcpConnection::BufferSize` bytes.
asio::mutable_buffer ReceiveTarget(TcpSession& session);
void Close(TcpSession& session);
/// Queues a frame behind the session's others; frames go out one after another in that order, so two
/// sends never interleave on the wire. Io thread.
void Enqueue(const std::shared_ptr<TcpSession>& session, Bytes frame);
/// Closes the session once what is queued has gone out. Io thread.
void CloseWhenSent(const std::shared_ptr<TcpSession>& session);
/// False (logged) when a message of `size` bytes is too long for a frame that carries `limit`.
bool FitsFrame(std::size_t size, std::size_t limit);
/// The frame of a message, or nothing (logged) when it is too long for one. Empty throws.
std::optional<Bytes> FrameToSend(bool typed, std::uint8_t type, std::span<const std::uint8_t> data);
/// The endpoint of a numeric address and a port; throws std::invalid_argument on either.
tcp::endpoint EndpointOf(std::string_view ip, int port);
void RunIo(asio::io_context& io);

/// The UTF-16 little-endian bytes of a text, and back (an odd last byte is dropped).
Bytes Utf16Bytes(std::u16string_view text);
std::u16string Utf16Text(const Bytes& bytes);

/// An io context and the thread that runs it, kept busy by a work guard until `Stop`. A handler that
/// throws ends the thread (one error line): `Call` then runs nothing and says so, rather than wait for
/// a thread that is gone.
class IoThread {
  public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    asio::io_context& Context() { return _io; }
    /// Runs `work` on the io thread and waits for it: true once it has run, false (without running
    /// it) when the thread has ended first. Not from the io thread.
    bool Call(const std::function<void()>& work);
    /// Ends the thread and waits for it; the context's handlers not yet run are dropped.
    void Stop();

  private:
    asio::io_context _io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> _work;
    std::mutex _mutex;  // guards _ended and the calls' completion; a leaf
    std::condition_variable _changed;
    bool _ended = false;
    std::thread _thread;
};

}  // namespace TcpIo
}  // namespace TransportLayer
}  // namespace vm
