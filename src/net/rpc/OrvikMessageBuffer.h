#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vm::rpc {

/// Delivers a message to its target at once when the target exists, and otherwise parks it and
/// tries it again before every later message and whenever its owner asks. Bounded: when full, the
/// oldest parked message gives way (the owner is told through `Overflowed`). The owner frees the
/// messages of a closed connection with `RemoveIf`. Main thread only.
template <class Message, class Target>
class OrvikMessageBuffer {
  public:
    using Selector = std::function<Target*(const Message&)>;
    using Handler = std::function<void(Target&, Message&)>;

    OrvikMessageBuffer(Selector selector, Handler handler, std::size_t capacity)
        : _clientSelector(std::move(selector)), _messageHandler(std::move(handler)), _capacity(capacity) {
        if (!_clientSelector || !_messageHandler || capacity == 0)
            throw std::invalid_argument("Invalid initialization of buffer");
    }

    std::size_t BuffLength() const { return _buff.size(); }
    std::size_t Overflowed() const { return _overflowed; }

    void ReceiveMessage() { TryProcessMessageFromBuffer(); }
    void ReceiveMessage(Message message) {
        TryProcessMessageFromBuffer();
        HandleMessage(std::move(message));
    }
    /// The parked messages first, then each of `messages` in order.
    template <class Messages>
    void ReceiveMessages(Messages&& messages) {
        TryProcessMessageFromBuffer();
        for (auto& message : messages) HandleMessage(std::move(message));
    }

    /// Each message parked at the start is looked at once; those still without a target go back in
    /// their order.
    void TryProcessMessageFromBuffer() {
        for (std::size_t n = _buff.size(); n > 0 && !_buff.empty(); --n) {
            Message message = std::move(_buff.front());
            _buff.pop_front();
            HandleMessage(std::move(message));
        }
    }

    void HandleMessage(Message message) {
        if (Target* target = _clientSelector(message)) {
            _messageHandler(*target, message);
            return;
        }
        if (_buff.size() >= _capacity) {
            _buff.pop_front();
            ++_overflowed;
        }
        _buff.push_back(std::move(message));
    }

    /// Takes every message parked now out of the buffer, oldest first, and hands each to `print`.
    template <class Print>
    void PrintBuff(Print print) {
        for (std::size_t n = _buff.size(); n > 0 && !_buff.empty(); --n) {
            Message message = std::move(_buff.front());
            _buff.pop_front();
            print(message);
        }
    }
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const Message& message : _buff) visit(message);
    }
    template <class Predicate>
    void RemoveIf(Predicate predicate) {
        std::erase_if(_buff, predicate);
    }
    void Clear() { _buff.clear(); }

  private:
    Selector _clientSelector;
    Handler _messageHandler;
    std::size_t _capacity;
    std::deque<Message> _buff;
    std::size_t _overflowed = 0;
};

}  // namespace vm::rpc
