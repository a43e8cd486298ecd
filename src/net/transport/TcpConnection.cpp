/*
 * Feeds received bytes to a frame packer and keeps the completed messages in arrival order until
 * the caller takes them, in the same way for plain and typed frames.
 */
#include "net/transport/TcpConnection.h"

#include <stdexcept>
#include <utility>

namespace vm {
inline namespace TransportLayer {
namespace {

// Throws on an empty queue, so callers test CheckEndMessage first.
template <typename Message>
Message TakeOldest(std::deque<Message>& messages) {
    if (messages.empty()) throw std::logic_error("No complete message to extract");
    Message oldest = std::move(messages.front());
    messages.pop_front();
    return oldest;
}

}  // namespace

// `length` must not exceed the size of `data`, as first() does not check it. Whatever messages the
// packer completed are queued even when the result is false.
bool TcpConnection::AppendData(std::span<const std::uint8_t> data, std::size_t length) {
    std::vector<std::vector<std::uint8_t>> complete;
    const bool intact = _packer.Deserialize(data.first(length), complete);
    for (auto& message : complete) _messages.push_back(std::move(message));
    return intact;
}

std::vector<std::uint8_t> TcpConnection::ExtractData() {
    return TakeOldest(_messages);
}

bool TcpConnectionExt::AppendData(std::span<const std::uint8_t> data, std::size_t length) {
    std::vector<TcpMessage> complete;
    const bool intact = _packer.Deserialize(data.first(length), complete);
    for (auto& message : complete) _messages.push_back(std::move(message));
    return intact;
}

TcpMessage TcpConnectionExt::ExtractData() {
    return TakeOldest(_messages);
}

}  // namespace TransportLayer
}  // namespace vm
