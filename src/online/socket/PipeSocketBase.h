#pragma once

#include "online/socket/ISocketBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// Cuts incoming text into lines at "\r\n", "\r" or "\n". Push only after ReadLine has returned none.
class LineBuffer {
  public:
    void Push(std::string_view characters);
    /// The next whole line; none when only an unfinished rest is left, which the next push continues.
    std::optional<std::string> ReadLine();

  private:
    std::string _lastPart;
    std::optional<std::vector<std::string>> _buffer;
    std::size_t _next = 0;
};

/// Standard output as the console pipe's protocol: whole lines, never mixed between threads.
void WriteConsoleLine(std::string_view line);

/// A world server's link to the service over its own standard input and output: each input line is
/// one message (an empty line is skipped, "Exit" closes the pipe, the end of input too), echoed as
/// "I: Raw string: " before it is handed on; each message out is one line "D: " and the message.
/// Reading runs on a thread of its own, which no one can stop while it waits for input; it hands its
/// lines only to a pipe still bound to it.
class Pipe {
  public:
    static constexpr std::size_t READLINE_BUFFER_SIZE = 2048;

    struct Handlers {
        std::function<void()> OnOpen;
        std::function<void(std::string)> OnMessage;
        std::function<void()> OnClose;
    };

    /// Reads `inputFd` and writes lines through `writeLine`.
    Pipe(int inputFd, std::function<void(std::string_view)> writeLine, Handlers handlers);
    /// Unbinds; a reader still waiting for input ends at the next line or at the end of input.
    ~Pipe();

    /// Starts the reader (unless one still runs), marks the pipe started and reports the open.
    void ConnectAsync();
    /// While started: writes "D: " and the message as one line.
    void Send(std::string_view message);
    /// Stops writing and reports the close; the reader goes on.
    void Close();
    bool Started() const;

  private:
    struct State;
    std::shared_ptr<State> _state;
};

/// The socket adapter over the console pipe: text only, never an error.
class PipeSocketBase final : public ISocketBase {
  public:
    /// Standard input and output.
    PipeSocketBase();
    /// Another input and line writer, for a pipe of one's own.
    PipeSocketBase(int inputFd, std::function<void(std::string_view)> writeLine);
    ~PipeSocketBase() override;

    void OpenConnection() override;
    void SendMessage(std::string_view text) override;
    /// Dropped: the pipe carries text only.
    void SendMessage(std::span<const std::uint8_t> bytes) override;
    void CloseConnection() override;

  private:
    std::unique_ptr<Pipe> _pipe;
};

}  // namespace vm
