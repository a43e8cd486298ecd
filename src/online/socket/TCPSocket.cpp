#include "online/socket/TCPSocket.h"

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot follow bare fences; handlers pass between threads through the
// scheduler's lock, which it does follow.
#define BOOST_ASIO_DISABLE_FENCED_BLOCK
#endif
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include <poll.h>

#include <cerrno>
#include <chrono>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vm {

namespace asio = boost::asio;
using asio::ip::tcp;

std::vector<std::uint8_t> TCPSocket::Frame(bool isBinary, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> frame(HEADER_LENGTH + payload.size());
    frame[0] = isBinary ? 1 : 0;
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) frame[1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    std::copy(payload.begin(), payload.end(), frame.begin() + HEADER_LENGTH);
    return frame;
}

bool TCPFrameReader::ReadMessage(std::span<const std::uint8_t> bytes,
                                 const std::function<void(SocketMessage)>& deliver) {
    while (!bytes.empty()) {
        if (_headerHave < TCPSocket::HEADER_LENGTH) {
            const std::size_t take = std::min(bytes.size(), TCPSocket::HEADER_LENGTH - _headerHave);
            std::copy_n(bytes.begin(), take, _header + _headerHave);
            _headerHave += take;
            bytes = bytes.subspan(take);
            if (_headerHave < TCPSocket::HEADER_LENGTH) return true;
            _opcode = _header[0] == 0 ? SocketMessage::kText : SocketMessage::kBinary;
            std::uint32_t raw = 0;
            for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(_header[1 + i]) << (8 * i);
            const auto length = static_cast<std::int32_t>(raw);
            if (length < 0) {
                _failure = "A frame from the service has a negative length";
                return false;
            }
            if (static_cast<std::size_t>(length) > kMaxServiceMessageBytes) {
                _failure = "A frame from the service of " + std::to_string(length) +
                           " bytes is over the limit of " + std::to_string(kMaxServiceMessageBytes);
                return false;
            }
            needToRead = static_cast<std::size_t>(length);
            _stream.clear();
        }
        const std::size_t take = std::min(bytes.size(), needToRead);
        _stream.insert(_stream.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        needToRead -= take;
        bytes = bytes.subspan(take);
        if (needToRead == 0) {
            SocketMessage message;
            message.Opcode = _opcode;
            message.Bytes.assign(_stream.begin(), _stream.end());
            _stream.clear();
            _headerHave = 0;
            deliver(std::move(message));
        }
    }
    return true;
}

struct TCPSocket::Impl {
    Handlers handlers;
    tcp::endpoint _endPoint;
    asio::io_context context;
    tcp::socket socket{context};
    std::thread listener;
    std::thread _sender;
    /// Held through a connect and through a stop, so that the two never overlap.
    std::mutex lifecycle;
    std::mutex mutex;
    std::condition_variable wake;  // the sending thread's
    std::condition_variable rest;  // the reader's, between its looks
    std::deque<std::vector<std::uint8_t>> outgoing;
    bool stopping = false;
    std::atomic<bool> endReported{false};
    bool connected = false;

    void ReportEnd(int status) {
        if (!endReported.exchange(true)) handlers.OnClose(SocketClosure{status});
    }

    /// Waits up to `ms` for the socket to have bytes (or its end) to read; false when stopping.
    bool Look(int ms, bool& readable, boost::system::error_code& error) {
        pollfd watch{socket.native_handle(), POLLIN, 0};
        const int ready = ::poll(&watch, 1, ms);
        {
            std::lock_guard lock(mutex);
            if (stopping) return false;
        }
        if (ready < 0 && errno != EINTR)
            error = boost::system::error_code(errno, boost::system::system_category());
        readable = ready > 0;
        return true;
    }

    /// Sleeps `ms` unless the socket is being stopped; false when stopping.
    bool Pause(int ms) {
        std::unique_lock lock(mutex);
        return !rest.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    /// Looks at the socket every 10 ms and receives only when it has bytes, so a stop never waits on a
    /// receive; after a receive it rests 10 ms more. A frame cut by the end of a receive goes on at once
    /// when more bytes are there already. The service's end of the stream ends the reader with a close.
    void Read() {
        std::vector<std::uint8_t> buffer(16384);
        TCPFrameReader reader;
        for (;;) {
            boost::system::error_code error;
            bool readable = false;
            if (!Look(10, readable, error)) return;
            if (!error && !readable) continue;
            std::size_t receivedLength = 0;
            if (!error) receivedLength = socket.read_some(asio::buffer(buffer), error);
            bool failed = false;
            while (!error) {
                if (!reader.ReadMessage(std::span(buffer.data(), receivedLength), handlers.OnMessage)) {
                    handlers.OnError(SocketFailure{reader.Failure()});
                    failed = true;
                    break;
                }
                if (!reader.InFrame() || socket.available(error) == 0 || error) break;
                receivedLength = socket.read_some(asio::buffer(buffer), error);
            }
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
            }
            if (failed) break;
            if (error) {
                if (error != asio::error::eof) handlers.OnError(SocketFailure{error.message()});
                break;
            }
            if (!Pause(10)) return;
        }
        ReportEnd(1006);
    }

    void Write() {
        for (;;) {
            std::vector<std::uint8_t> frame;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !outgoing.empty(); });
                if (stopping) return;
                frame = std::move(outgoing.front());
                outgoing.pop_front();
            }
            boost::system::error_code error;
            asio::write(socket, asio::buffer(frame), error);
            if (error) handlers.OnError(SocketFailure{error.message()});
        }
    }

    void Queue(bool isBinary, std::span<const std::uint8_t> payload) {
        std::lock_guard lock(mutex);
        if (stopping || !connected) return;
        outgoing.push_back(Frame(isBinary, payload));
        wake.notify_one();
    }

    /// Ends both threads and the socket; true when something was open.
    bool Stop() {
        std::lock_guard life(lifecycle);
        {
            std::lock_guard lock(mutex);
            if (stopping) return false;
            stopping = true;
            outgoing.clear();
        }
        wake.notify_all();
        rest.notify_all();
        // The reader sees the stop at its next look, within 10 ms; the socket is left to this thread.
        if (listener.joinable()) listener.join();
        if (_sender.joinable()) _sender.join();
        boost::system::error_code ignored;
        socket.close(ignored);
        return true;
    }
};

TCPSocket::TCPSocket(const std::string& ip, int port, Handlers handlers) : _impl(std::make_unique<Impl>()) {
    boost::system::error_code error;
    const auto address = asio::ip::make_address(ip, error);
    if (error) throw std::invalid_argument("not an IP address: " + ip);
    if (port <= 0 || port > 65535) throw std::invalid_argument("not a port: " + std::to_string(port));
    _impl->_endPoint = tcp::endpoint(address, static_cast<unsigned short>(port));
    _impl->handlers = std::move(handlers);
}

TCPSocket::~TCPSocket() {
    _impl->endReported = true;
    _impl->Stop();
}

void TCPSocket::Connect() {
    Impl& impl = *_impl;
    std::lock_guard life(impl.lifecycle);
    {
        std::lock_guard lock(impl.mutex);
        if (impl.stopping || impl.connected) return;
    }
    boost::system::error_code error;
    if (!impl._endPoint.address().is_v4()) {
        error = asio::error::address_family_not_supported;
    } else {
        impl.socket.connect(impl._endPoint, error);
    }
    if (error) {
        boost::system::error_code ignored;
        impl.socket.close(ignored);
        impl.handlers.OnError(SocketFailure{error.message()});
        impl.ReportEnd(1006);
        return;
    }
    {
        std::lock_guard lock(impl.mutex);
        impl.connected = true;
    }
    impl.listener = std::thread([&impl] { impl.Read(); });
    impl._sender = std::thread([&impl] { impl.Write(); });
    impl.handlers.OnOpen();
}

void TCPSocket::Send(std::string_view text) {
    _impl->Queue(false, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void TCPSocket::Send(std::span<const std::uint8_t> bytes) {
    _impl->Queue(true, bytes);
}

void TCPSocket::Close() {
    _impl->Stop();
    _impl->ReportEnd(1000);
}

}  // namespace vm
