#pragma once

#include "online/socket/ISocketBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// The raw TCP stream of the online service. Every message, both ways, is one frame: a kind byte
/// (0 text, anything else binary), the payload length as a signed 32-bit little-endian number and
/// the payload. Frames are read on a reader thread that looks for bytes every 10 ms, and written,
/// whole and in the order handed in, by one sending thread. A frame longer than
/// kMaxServiceMessageBytes, a negative length, a failed read and the peer's close all end the reader
/// and are reported as a close. IPv4 addresses in text form only; no name lookup.
class TCPSocket {
  public:
    static constexpr std::size_t HEADER_LENGTH = 5;

    struct Handlers {
        std::function<void()> OnOpen;
        std::function<void(SocketFailure)> OnError;
        std::function<void(SocketMessage)> OnMessage;
        /// The status: 1000 for a close of our own, 1006 for a lost or refused link.
        std::function<void(SocketClosure)> OnClose;
    };

    /// Throws std::invalid_argument when `ip` is not an IP address in text form.
    TCPSocket(const std::string& ip, int port, Handlers handlers);
    /// Closes without a report.
    ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    /// Connects on the caller's thread and returns when connected (the reader starts, then OnOpen) or
    /// refused (OnError, then OnClose with 1006).
    void Connect();
    void Send(std::string_view text);
    void Send(std::span<const std::uint8_t> bytes);
    /// Stops reading and sending (a frame not yet written is dropped), closes the socket and reports
    /// OnClose with 1000, unless the link already reported its end.
    void Close();

    /// One frame as it goes on the wire.
    static std::vector<std::uint8_t> Frame(bool isBinary, std::span<const std::uint8_t> payload);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

/// Cuts received bytes into frames, whatever the boundaries of the receives. Reader thread only.
class TCPFrameReader {
  public:
    /// Takes one receive; calls `deliver` for each whole frame in order. False when a frame is refused
    /// (negative or over the limit), after which nothing more is read.
    bool ReadMessage(std::span<const std::uint8_t> bytes, const std::function<void(SocketMessage)>& deliver);
    /// Why the last ReadMessage refused.
    const std::string& Failure() const { return _failure; }
    /// Whether the bytes so far end inside a frame (its header or its payload).
    bool InFrame() const { return _headerHave > 0; }

  private:
    std::uint8_t _header[TCPSocket::HEADER_LENGTH] = {};
    std::size_t _headerHave = 0;
    std::size_t needToRead = 0;  // payload bytes of the current frame still missing
    int _opcode = SocketMessage::kText;
    std::vector<std::uint8_t> _stream;
    std::string _failure;
};

}  // namespace vm
