#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vm::test {

/// Whether a socket of the type binds the loopback port now.
inline bool BindsLoopback(int type, int port) {
    const int s = socket(AF_INET, type, 0);
    if (s < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return bound;
}

/// A loopback port that nothing holds now, for a test's server to bind; 0 if none could be had. Tests
/// beside each other each take their own this way, never a fixed one. The port lies below the system's
/// ephemeral range (32768 and up here), where any other test's client socket could be handed it between
/// this choice and the server's bind, and it is free for TCP and UDP both, as a host binds each.
inline int FreeLoopbackPort() {
    constexpr int kFirst = 20000;
    constexpr int kCount = 12000;
    // Each process starts at a place of its own, then walks on, so that two choosing at once rarely meet.
    static std::atomic<unsigned> next{
        static_cast<unsigned>(getpid()) * 7919u +
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    for (int tries = 0; tries < 500; ++tries) {
        const int port = kFirst + static_cast<int>(next.fetch_add(101u) % kCount);
        if (BindsLoopback(SOCK_STREAM, port) && BindsLoopback(SOCK_DGRAM, port)) return port;
    }
    return 0;
}

}  // namespace vm::test
