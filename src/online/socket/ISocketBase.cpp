#include "online/socket/ISocketBase.h"

#include "core/threading/ThreadProcessor.h"

#include <string>

namespace vm {

void ISocketBase::SocketOnOpen() {
    _isConnected.store(true, std::memory_order_release);
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this()] {
            if (auto adapter = self.lock()) adapter->OnSocketOpen.Raise();
        },
        Priority::High);
}

void ISocketBase::SocketOnClose() {
    _isConnected.store(false, std::memory_order_release);
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this()] {
            if (auto adapter = self.lock()) adapter->OnSocketClose.Raise();
        },
        Priority::High);
}

void ISocketBase::SocketOnError(std::string message) {
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this(), message = std::move(message)] {
            if (auto adapter = self.lock()) adapter->OnSocketError.Raise(message);
        },
        Priority::High);
}

void ISocketBase::SocketOnMessage(SocketMessage message) {
    if (message.Opcode != SocketMessage::kText && message.Opcode != SocketMessage::kBinary) return;
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this(), message = std::move(message)] {
            auto adapter = self.lock();
            if (!adapter) return;
            if (message.Opcode == SocketMessage::kText)
                adapter->OnTextSocketMessage.Raise(std::string(message.Bytes.begin(), message.Bytes.end()));
            else
                adapter->OnBinarySocketMessage.Raise(message.Bytes);
        },
        Priority::MainThread);
}

}  // namespace vm
