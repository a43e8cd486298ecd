#pragma once

#include "engine/base/Event.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// What a transport hands its adapter for one received message. The kind is a WebSocket opcode: text
/// 1, binary 2; other kinds are dropped.
struct SocketMessage {
    static constexpr int kText = 1;
    static constexpr int kBinary = 2;
    int Opcode = kText;
    std::vector<std::uint8_t> Bytes;
};

/// Why a transport failed: the failure's message text.
struct SocketFailure {
    std::string Message;
};

/// How a link closed: a close status as a WebSocket gives it (1000 normal closure, 1006 abnormal).
struct SocketClosure {
    int Code = 1000;
};

/// The one contract every link to the online service keeps, whatever carries it (a WebSocket, a raw
/// TCP stream, the process's standard input and output). An adapter keeps the connected flag, turns
/// its transport's reports into the five events and moves them off the transport's threads: open,
/// close and error come on the "hi" worker, every received message on the main thread, in order.
/// Adapters live in a shared_ptr, so a task queued for one that has since gone is dropped. Open,
/// send and close run on the caller's thread; the events may be subscribed from any thread.
class ISocketBase : public std::enable_shared_from_this<ISocketBase> {
  public:
    virtual ~ISocketBase() = default;

    engine::Event<> OnSocketOpen;
    engine::Event<const std::string&> OnTextSocketMessage;
    engine::Event<const std::vector<std::uint8_t>&> OnBinarySocketMessage;
    engine::Event<const std::string&> OnSocketError;
    engine::Event<> OnSocketClose;

    /// From the transport's open report until its close report; safe to read on any thread.
    bool IsConnected() const { return _isConnected.load(std::memory_order_acquire); }

    /// Starts opening; success comes as OnSocketOpen, failure as OnSocketError and OnSocketClose.
    virtual void OpenConnection() = 0;
    /// One text message. Nothing checks the connection first: the caller does.
    virtual void SendMessage(std::string_view text) = 0;
    /// One binary message.
    virtual void SendMessage(std::span<const std::uint8_t> bytes) = 0;
    /// Closes the transport; its close report still reaches the subscribers (the flag is false
    /// afterwards), and nothing after it does. The adapter is not opened again after this.
    virtual void CloseConnection() = 0;

    /// Raises, on the main thread, the messages received while the worker service was stopped (as it
    /// is while one scene gives way to the next), in order. The owner calls it once a frame.
    void DeliverPending();

  protected:
    // The transport's reports. The flag changes first, on the reporting thread, then the event is
    // queued, so a handler already sees the new state.
    void SocketOnOpen();
    /// The status is not looked at: every close is reported alike.
    void SocketOnClose(const SocketClosure& closure);
    void SocketOnError(SocketFailure failure);
    void SocketOnMessage(SocketMessage message);
    /// A transport that cannot be made for its address: three errors, the failure (prefixed with
    /// `where`), the current stack, and the failure's text with that stack.
    static void LogInitFailure(std::string_view where, const std::exception& failure);

    std::atomic<bool> _isConnected{false};

  private:
    void Deliver(const SocketMessage& message);

    // Every received message waits here until the main thread takes it: a task queued while the
    // worker service is stopped is dropped, and the service's answers must not be.
    std::mutex _pendingMutex;
    std::deque<SocketMessage> _pending;
};

/// The most a peer may put into one message; longer ones are refused and the link is reported closed.
inline constexpr std::size_t kMaxServiceMessageBytes = 64u << 20;

}  // namespace vm
