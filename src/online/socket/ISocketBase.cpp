/*
 * Moves a transport's reports off its threads. Open, close and error become high-priority tasks
 * that raise their events; messages go through a locked queue that DeliverPending empties on the
 * main thread. The tasks hold weak pointers, so the adapter must be owned by a shared_ptr before
 * its transport reports anything.
 */
#include "online/socket/ISocketBase.h"

#include "core/log/Diagnostics.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/base/Log.h"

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

void ISocketBase::SocketOnClose(const SocketClosure& /*closure*/) {
    _isConnected.store(false, std::memory_order_release);
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this()] {
            if (auto adapter = self.lock()) adapter->OnSocketClose.Raise();
        },
        Priority::High);
}

void ISocketBase::LogInitFailure(std::string_view where, const std::exception& failure) {
    const std::string stack = Diagnostics::CurrentStack();
    engine::LogError("{}: {}: {}", where, Diagnostics::ShortTypeName(failure), failure.what());
    engine::LogError("{}", stack);
    engine::LogError("{}\n{}", failure.what(), stack);
}

void ISocketBase::SocketOnError(SocketFailure failure) {
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this(), message = std::move(failure.Message)] {
            if (auto adapter = self.lock()) adapter->OnSocketError.Raise(message);
        },
        Priority::High);
}

void ISocketBase::SocketOnMessage(SocketMessage message) {
    if (message.Opcode != SocketMessage::kText && message.Opcode != SocketMessage::kBinary) return;
    {
        std::lock_guard lock(_pendingMutex);
        // Queued before the task is added, so the task can find it. One run of DeliverPending may
        // take several messages, and the tasks left over then find an empty queue and return.
        _pending.push_back(std::move(message));
    }
    ThreadProcessor::Instance().AddTask(
        [self = weak_from_this()] {
            if (auto adapter = self.lock()) adapter->DeliverPending();
        },
        Priority::MainThread);
}

void ISocketBase::DeliverPending() {
    for (;;) {
        SocketMessage message;
        {
            // The lock covers only the take, not the handlers: a transport thread can queue more
            // while a handler runs, and a handler may itself cause a message to be queued without
            // deadlock.
            std::lock_guard lock(_pendingMutex);
            if (_pending.empty()) return;
            message = std::move(_pending.front());
            _pending.pop_front();
        }
        Deliver(message);
    }
}

void ISocketBase::Deliver(const SocketMessage& message) {
    if (message.Opcode == SocketMessage::kText)
        OnTextSocketMessage.Raise(std::string(message.Bytes.begin(), message.Bytes.end()));
    else
        OnBinarySocketMessage.Raise(message.Bytes);
}

}  // namespace vm
