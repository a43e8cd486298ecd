/*
 * Carries the socket contract over line-based input and output. A detached reader thread fills a
 * LineBuffer from the descriptor and passes its lines to the Pipe's handlers, which PipeSocketBase
 * binds to its own reports; sent text goes out through writeLine. Pipe and thread share one State,
 * whose mutex covers the flags, the handlers and the calls to them. As std::mutex is not
 * recursive, a handler must not call back into its Pipe.
 */
#include "online/socket/PipeSocketBase.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>

namespace vm {

// Splits the kept tail plus the new block into lines; the last piece is the unfinished one. With
// "ab" kept, "c\r\nde" gives "abc" and "de". Call it only after ReadLine has returned none, as it
// replaces any pieces not yet read.
void LineBuffer::Push(std::string_view characters) {
    if (characters.empty()) return;
    std::string text = _lastPart;
    text.append(characters);
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            pieces.push_back(std::move(piece));
            piece.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            piece += c;
        }
    }
    pieces.push_back(std::move(piece));
    _buffer = std::move(pieces);
    _next = 0;
}

std::optional<std::string> LineBuffer::ReadLine() {
    if (!_buffer) return std::nullopt;
    // The last piece has no line end yet, so it is kept for the next Push instead of being
    // returned; it is empty when the block ended in a line end.
    if (_buffer->size() - _next == 1) {
        _lastPart = std::move((*_buffer)[_next]);
        _buffer.reset();
        return std::nullopt;
    }
    return std::move((*_buffer)[_next++]);
}

void WriteConsoleLine(std::string_view line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Pipe::State {
    int inputFd = 0;
    std::function<void(std::string_view)> writeLine;
    std::mutex mutex;  // guards the handlers and the flags below
    Handlers handlers;
    bool started = false;
    bool reading = false;

    void Raise(const std::function<void()>& pick) {
        std::lock_guard lock(mutex);
        pick();
    }

    void CloseLocked() {
        started = false;
        if (handlers.OnClose) handlers.OnClose();
    }

    /// The reader thread: lines until "Exit" or the end of input.
    static void Read(const std::shared_ptr<State>& state) {
        LineBuffer lines;
        char block[READLINE_BUFFER_SIZE];
        for (;;) {
            std::optional<std::string> line = lines.ReadLine();
            if (!line) {
                const ssize_t got = ::read(state->inputFd, block, sizeof block);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;  // the input has ended: closed as by "Exit"
                lines.Push(std::string_view(block, static_cast<std::size_t>(got)));
                continue;
            }
            if (*line == "Exit") break;
            // A "\r\n" split over two blocks yields an extra empty line, dropped here.
            if (line->empty()) continue;
            std::lock_guard lock(state->mutex);
            state->writeLine("I: Raw string: " + *line);
            if (state->handlers.OnMessage) state->handlers.OnMessage(std::move(*line));
        }
        std::lock_guard lock(state->mutex);
        state->reading = false;
        state->CloseLocked();
    }
};

Pipe::Pipe(int inputFd, std::function<void(std::string_view)> writeLine, Handlers handlers)
    : _state(std::make_shared<State>()) {
    _state->inputFd = inputFd;
    _state->writeLine = std::move(writeLine);
    _state->handlers = std::move(handlers);
}

Pipe::~Pipe() {
    std::lock_guard lock(_state->mutex);
    // The reader may be blocked in `read` and outlive the Pipe, so it is not joined. It holds its
    // own share of the State and finds no handlers from here on; writeLine stays set and must
    // remain callable.
    _state->handlers = {};
    _state->started = false;
}

void Pipe::ConnectAsync() {
    // The lock is held until OnOpen has run, so a new reader cannot deliver a line before it.
    // While a reader is still running, a second call raises OnOpen but starts no second thread.
    std::lock_guard lock(_state->mutex);
    if (!_state->reading) {
        _state->reading = true;
        std::thread([state = _state] { State::Read(state); }).detach();
    }
    _state->started = true;
    if (_state->handlers.OnOpen) _state->handlers.OnOpen();
}

void Pipe::Send(std::string_view message) {
    std::lock_guard lock(_state->mutex);
    if (!_state->started) return;
    _state->writeLine("D: " + std::string(message));
}

void Pipe::Close() {
    std::lock_guard lock(_state->mutex);
    _state->CloseLocked();
}

bool Pipe::Started() const {
    std::lock_guard lock(_state->mutex);
    return _state->started;
}

PipeSocketBase::PipeSocketBase() : PipeSocketBase(STDIN_FILENO, WriteConsoleLine) {}

PipeSocketBase::PipeSocketBase(int inputFd, std::function<void(std::string_view)> writeLine) {
    Pipe::Handlers handlers;
    handlers.OnOpen = [this] { SocketOnOpen(); };
    handlers.OnMessage = [this](std::string line) {
        SocketMessage message;
        message.Opcode = SocketMessage::kText;
        message.Bytes.assign(line.begin(), line.end());
        SocketOnMessage(std::move(message));
    };
    handlers.OnClose = [this] { SocketOnClose(SocketClosure{1000}); };
    _pipe = std::make_unique<Pipe>(inputFd, std::move(writeLine), std::move(handlers));
}

PipeSocketBase::~PipeSocketBase() {
    _pipe.reset();
}

void PipeSocketBase::OpenConnection() {
    if (_pipe) _pipe->ConnectAsync();
}

void PipeSocketBase::SendMessage(std::string_view text) {
    if (_pipe) _pipe->Send(text);
}

void PipeSocketBase::SendMessage(std::span<const std::uint8_t>) {}

void PipeSocketBase::CloseConnection() {
    if (!_pipe) return;
    // Closing first lets OnClose run while the handlers are still set; after the reset, opening
    // and sending do nothing.
    _pipe->Close();
    _pipe.reset();  // unbinds: the reader's later lines reach no one
}

}  // namespace vm
