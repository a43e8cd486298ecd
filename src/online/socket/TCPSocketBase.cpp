#include "online/socket/TCPSocketBase.h"

#include "engine/base/Log.h"
#include "online/socket/TCPSocket.h"

#include <stdexcept>

namespace vm {

TCPSocketBase::TCPSocketBase(std::string ip, int port) : _ip(std::move(ip)), _port(port) {
    try {
        _socket = MakeSocket();
        if (!_socket) {
            engine::LogError("TCPSocketBase.Init(): Socket == null");
            return;
        }
        _valid = true;
    } catch (const std::exception& e) {
        LogInitFailure("TCPSocketBase.Init()", e);
    }
}

TCPSocketBase::~TCPSocketBase() {
    std::shared_ptr<TCPSocket> socket;
    {
        std::lock_guard lock(_mutex);
        socket = std::move(_socket);
    }
    socket.reset();  // its threads end without a report
}

std::shared_ptr<TCPSocket> TCPSocketBase::MakeSocket() {
    TCPSocket::Handlers handlers;
    handlers.OnOpen = [this] { SocketOnOpen(); };
    handlers.OnError = [this](SocketFailure failure) { SocketOnError(std::move(failure)); };
    handlers.OnMessage = [this](SocketMessage message) { SocketOnMessage(std::move(message)); };
    handlers.OnClose = [this](const SocketClosure& closure) { SocketOnClose(closure); };
    return std::make_shared<TCPSocket>(_ip, _port, std::move(handlers));
}

std::shared_ptr<TCPSocket> TCPSocketBase::Current() {
    std::lock_guard lock(_mutex);
    return _socket;
}

void TCPSocketBase::OpenConnection() {
    if (!_valid) {
        SocketOnError(SocketFailure{"no socket for " + _ip});
        return;
    }
    std::shared_ptr<TCPSocket> fresh = MakeSocket();
    std::shared_ptr<TCPSocket> old;
    {
        std::lock_guard lock(_mutex);
        if (_closed) return;
        old = std::exchange(_socket, fresh);
    }
    old.reset();
    fresh->Connect();
}

void TCPSocketBase::SendMessage(std::string_view text) {
    if (auto socket = Current()) socket->Send(text);
}

void TCPSocketBase::SendMessage(std::span<const std::uint8_t> bytes) {
    if (auto socket = Current()) socket->Send(bytes);
}

void TCPSocketBase::CloseConnection() {
    std::shared_ptr<TCPSocket> socket;
    {
        std::lock_guard lock(_mutex);
        _closed = true;
        socket = _socket;
    }
    if (socket) socket->Close();
}

}  // namespace vm
