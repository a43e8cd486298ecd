/*
 * Sends and closes one TCP connection, checks and packs messages, parses endpoints, converts
 * UTF-16 text and runs an io context on its own thread. FrameToSend refuses an overlong message;
 * Enqueue puts a packed frame at the back of the session's queue. WriteNext writes the front frame
 * and SendCallback removes it and starts the next, so one write is under way at a time. The queue,
 * its byte count and the closing flag have no lock: they belong to the io thread. IoThread::Call
 * takes work from another thread there and waits for it.
 */
#include "net/transport/TcpSession.h"

#include "engine/base/Log.h"
#include "net/transport/TransportLog.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace vm {
inline namespace TransportLayer {
namespace TcpIo {
namespace {

void SendCallback(const std::shared_ptr<TcpSession>& session, const boost::system::error_code& error);

void WriteNext(const std::shared_ptr<TcpSession>& session) {
    // The write only refers to the front frame's memory, so that frame must stay in the queue
    // until SendCallback. The captured pointer keeps the session alive until then.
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
    // The size must be read before pop_front destroys the frame. With frames of 10 and 30 bytes
    // queued, the count goes from 40 to 30, then to 0.
    session->outgoingBytes -= session->outgoing.front().size();
    session->outgoing.pop_front();
    if (!session->outgoing.empty()) {
        WriteNext(session);
    } else if (session->closeWhenSent) {
        Close(*session);
    }
}

}  // namespace

asio::mutable_buffer ReceiveTarget(TcpSession& session) {
    const std::span<std::uint8_t> target = session.ReceiveBuffer();
    return asio::buffer(target.data(), target.size());
}

void Close(TcpSession& session) {
    boost::system::error_code ignored;
    session.socket.shutdown(tcp::socket::shutdown_both, ignored);
    session.socket.close(ignored);
}

void Enqueue(const std::shared_ptr<TcpSession>& session, Bytes frame) {
    if (session->closeWhenSent || !session->socket.is_open()) return;
    session->outgoingBytes += frame.size();
    session->outgoing.push_back(std::move(frame));
    // A size of 1 means the queue was empty and no write is running, so this frame must start one;
    // otherwise SendCallback reaches it.
    if (session->outgoing.size() == 1) WriteNext(session);
}

void CloseWhenSent(const std::shared_ptr<TcpSession>& session) {
    session->closeWhenSent = true;
    if (session->outgoing.empty()) Close(*session);
}

bool FitsFrame(std::size_t size, std::size_t limit) {
    if (size <= limit) return true;
    engine::LogError("Message of {} bytes not sent: a frame carries at most {} bytes", size, limit);
    return false;
}

std::optional<Bytes> FrameToSend(bool typed, std::uint8_t type, std::span<const std::uint8_t> data) {
    const std::size_t limit = typed ? NetworkPackerExt::kMaxPayloadSize : NetworkPacker::kMaxPayloadSize;
    if (!FitsFrame(data.size(), limit)) return std::nullopt;
    return typed ? TcpConnectionExt::PackMessage(type, data) : TcpConnection::PackMessage(data);
}

tcp::endpoint EndpointOf(std::string_view ip, int port) {
    boost::system::error_code error;
    const asio::ip::address address = asio::ip::make_address(std::string(ip), error);
    if (error) throw std::invalid_argument("Not an IP address: " + std::string(ip));
    // Checked before the cast to 16 bits, which would turn 65536 into 0.
    if (port < 0 || port > 65535) throw std::invalid_argument("Not a port: " + std::to_string(port));
    return tcp::endpoint(address, static_cast<std::uint16_t>(port));
}

void RunIo(asio::io_context& io) {
    try {
        io.run();
    } catch (const std::exception& error) {
        PrintException(error);
    }
}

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

IoThread::IoThread() {
    IgnoreBrokenPipeSignal();
    _work.emplace(asio::make_work_guard(_io));
    _thread = std::thread([this] {
        RunIo(_io);
        {
            // Set under the lock, so a Call that has just tested the flag cannot miss the
            // notification and wait on.
            std::lock_guard lock(_mutex);
            _ended = true;
        }
        _changed.notify_all();
    });
}

IoThread::~IoThread() {
    Stop();
}

bool IoThread::Call(const std::function<void()>& work) {
    // A thread that has ended never runs the handler, so what it refers to need not outlive the call.
    bool done = false;
    asio::post(_io, [this, &work, &done] {
        work();
        {
            std::lock_guard lock(_mutex);
            done = true;
        }
        // Once done is set and the lock released, Call may return and its locals are gone. From
        // here on the handler uses only members.
        _changed.notify_all();
    });
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return done || _ended; });
    return done;
}

void IoThread::Stop() {
    _io.stop();
    // The joinable test lets the destructor call Stop again after an explicit Stop.
    if (_thread.joinable()) _thread.join();
}

}  // namespace TcpIo
}  // namespace TransportLayer
}  // namespace vm
