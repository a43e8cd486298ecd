// The reliable-UDP providers over ENet. Every ENet call on a host is made under that provider's lock;
// its background thread services the host and only queues what arrives, and the owner raises it
// with Poll. Data travels on channel 0; channel 1 carries the greeting by which the server accepts a
// peer: the client sends the application identifier, the server answers with the connection's id.

#include "core/log/LogUtility.h"
#include "engine/base/Log.h"
#include "net/transport/ProviderQueue.h"
#include "net/transport/TcpServer.h"
#include "net/transport/TransportLog.h"
#include "net/transport/UdpClient.h"
#include "net/transport/UdpServer.h"

#include <enet/enet.h>
#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace vm {
inline namespace TransportLayer {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr enet_uint8 kDataChannel = 0;
constexpr enet_uint8 kGreetingChannel = 1;
constexpr std::size_t kChannels = 2;
/// Library slots beyond the connection limit, so that peers over it can still be told why they
/// are refused rather than ignored.
constexpr int kRefusalSlots = 16;
/// Peers not yet admitted that an address in its cool-down may hold: one waiting to link, and one more
/// coming or going.
constexpr int kCoolingUnadmitted = 2;
/// A peer that has not shown its identifier by then is refused.
constexpr auto kGreetingLimit = std::chrono::seconds(5);
/// The background thread's longest wait for the socket; the library's resend timers need a turn.
constexpr enet_uint32 kServiceWaitMs = 5;
/// Events handled per turn before the lock is given to waiting senders.
constexpr int kEventsPerTurn = 256;
/// The longest a client's leave waits for the server to acknowledge what was sent before it.
constexpr auto kFarewellWait = std::chrono::milliseconds(300);

/// Why a connection was closed; travels as the library's disconnect value.
enum class Farewell : enet_uint32 {
    None = 0,
    Bye = 1,
    ByServer = 2,
    ByUser = 3,
    OtherApplication = 4,
    ServerFull = 5,
    NoGreeting = 6,
    StoodStill = 7,
    TooManyFromAddress = 8,
    Overloaded = 9,
};

/// What a client hears of a farewell: a server that stopped in order says so with every link it closes,
/// and one that sent the player away for standing still says that; every other end is a plain one.
ClientDisconnectReason ReasonOf(Farewell word, bool wasConnecting) {
    if (wasConnecting) return ClientDisconnectReason::ConnectionEnded;
    if (word == Farewell::StoodStill) return ClientDisconnectReason::StoodStill;
    if (word == Farewell::Bye) return ClientDisconnectReason::HostStopped;
    return ClientDisconnectReason::ConnectionEnded;
}

std::string FarewellText(enet_uint32 value, bool wasConnecting) {
    switch (static_cast<Farewell>(value)) {
        case Farewell::Bye:
            return "Bye";
        case Farewell::ByServer:
            return "Disconnected by server";
        case Farewell::ByUser:
            return "Requested by user!";
        case Farewell::OtherApplication:
            return "Refused: the server serves another application";
        case Farewell::ServerFull:
            return "Refused: the server is full";
        case Farewell::NoGreeting:
            return "Refused: no greeting in time";
        case Farewell::StoodStill:
            return "Sent away by server: no move for too long";
        case Farewell::TooManyFromAddress:
            return "Refused: too many connections from this address";
        case Farewell::Overloaded:
            return "Dropped: it sent or was sent more than the server holds for one connection";
        case Farewell::None:
            break;
    }
    return wasConnecting ? "No answer from the server" : "Connection lost";
}

/// UTC in 100 ns units since the year 1.
std::int64_t UtcTicks() {
    constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

void InitializeLibrary() {
    static const bool initialized = [] {
        IgnoreBrokenPipeSignal();
        return enet_initialize() == 0;
    }();
    if (!initialized) throw std::runtime_error("The reliable-UDP library could not be initialised");
}

enet_uint32 PacketFlags(MessageDeliveryType delivery) {
    switch (delivery) {
        case MessageDeliveryType::Unreliable:
            return ENET_PACKET_FLAG_UNSEQUENCED;
        case MessageDeliveryType::UnreliableSequenced:
            return 0;
        // The library has no reliable unordered delivery; ordered is the stronger promise.
        case MessageDeliveryType::Reliable:
        case MessageDeliveryType::ReliableOrdered:
            return ENET_PACKET_FLAG_RELIABLE;
    }
    throw std::out_of_range("deliveryType: " + std::to_string(static_cast<int>(delivery)));
}

/// Bytes of sent packets that the library still holds (unsent, or sent reliably and not yet
/// acknowledged). Shared by the packets, which give their part back when the library frees them.
using HeldBytes = std::shared_ptr<std::atomic<std::size_t>>;

struct HeldShare {
    HeldBytes held;
    std::size_t size;
};

void GiveBack(ENetPacket* packet) {
    auto* share = static_cast<HeldShare*>(packet->userData);
    if (!share) return;
    share->held->fetch_sub(share->size, std::memory_order_relaxed);
    delete share;
    packet->userData = nullptr;
}

/// Sends one packet; the library owns it once queued. With `held`, its bytes count there until the
/// library frees it.
bool SendPacket(ENetPeer* peer, enet_uint8 channel, std::span<const std::uint8_t> data, enet_uint32 flags,
                const HeldBytes& held = nullptr) {
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return false;
    if (held) {
        held->fetch_add(data.size(), std::memory_order_relaxed);
        packet->userData = new HeldShare{held, data.size()};
        packet->freeCallback = GiveBack;
    }
    if (enet_peer_send(peer, channel, packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

Bytes PacketBytes(const ENetPacket& packet) {
    return Bytes(packet.data, packet.data + packet.dataLength);
}

ENetAddress ParseAddress(std::string_view ip, int port) {
    if (port < 0 || port > 65535) throw std::invalid_argument("Not a port: " + std::to_string(port));
    ENetAddress address{};
    address.port = static_cast<enet_uint16>(port);
    const std::string text(ip);
    if (enet_address_set_host_ip(&address, text.c_str()) != 0)
        throw std::invalid_argument("Not an IP address: " + text);
    return address;
}

/// Waits until the host's socket has something to read or the wait is over. Made without the lock:
/// the socket lives as long as the thread that waits on it.
void WaitForSocket(ENetSocket socket) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    (void)enet_socket_wait(socket, &condition, kServiceWaitMs);
}

}  // namespace

// --- Server ---------------------------------------------------------------------------------------

struct UdpServer::Impl {
    /// How long a stopping server waits for its peers to take what it sent them last.
    static constexpr std::chrono::milliseconds kLastWordsWait{1000};
    std::string bindAddress;
    int perAddressLimit = kMaxPerAddress;
    std::chrono::seconds coolDown = kUnlinkedCoolDown;
    enum class State { Idle, Listening, Stopped } state = State::Idle;  // owner's thread
    std::atomic<int> port{0};
    std::thread _socketThread;
    std::atomic<bool> _stopServer{false};
    ProviderQueue<ServerEvent> queue;

    /// A peer the library connected: accepted once it has greeted (id not 0).
    struct Peer {
        ConnectionId id = 0;
        Clock::time_point greetingDeadline;
        bool refused = false;
        bool admitted = false;
        Clock::time_point greetedAt;
        enet_uint32 address = 0;
        // What it sent that the owner has not polled yet.
        std::size_t queuedMessages = 0;
        std::size_t queuedBytes = 0;
        HeldBytes outgoing = std::make_shared<std::atomic<std::size_t>>(0);
    };

    std::mutex mutex;  // the host, every library call on it and the tables below; a leaf
    ENetHost* _server = nullptr;
    std::unordered_map<ENetPeer*, Peer> peers;
    std::unordered_map<ConnectionId, ENetPeer*> _connections;
    // Ended here, but the owner has not polled the ending yet: to the owner they are still live, and
    // what it sends them meanwhile is dropped without a word.
    std::unordered_set<ConnectionId> ending;
    std::mt19937_64 ids{std::random_device{}()};
    std::unordered_map<enet_uint32, int> perAddress;  // peers the library holds, by remote address
    // Addresses that left a greeted connection unadmitted, with the end of their cool-down.
    std::unordered_map<enet_uint32, Clock::time_point> cooling;
    std::size_t queuedBytes = 0;  // of every peer, not yet polled by the owner

    void Refuse(ENetPeer* peer, Peer& state, Farewell why) {
        state.refused = true;
        enet_peer_disconnect(peer, static_cast<enet_uint32>(why));
    }

    /// Closes the oldest connection that the owner has not admitted; false when every one is.
    bool MakeRoom() {
        const auto settled = Clock::now() - kAdmissionGrace;
        std::pair<ENetPeer* const, Peer>* oldest = nullptr;
        for (auto& entry : peers) {
            const Peer& state = entry.second;
            if (state.id == 0 || state.admitted || state.refused || state.greetedAt > settled) continue;
            if (!oldest || state.greetedAt < oldest->second.greetedAt) oldest = &entry;
        }
        if (!oldest) return false;
        Peer& state = oldest->second;
        engine::LogWarning("Connection {} closed to make room: it was never admitted", state.id);
        Refuse(oldest->first, state, Farewell::ServerFull);
        // Out of the count at once; the owner hears of its end when the library has closed it.
        _connections.erase(state.id);
        ending.insert(state.id);
        return true;
    }

    /// Ends a connection that asked the server to hold more than it holds for one; what it sent before
    /// still reaches the owner, nothing after.
    void Drop(ENetPeer* peer, Peer& state, std::string_view what) {
        if (state.refused) return;
        engine::LogWarning("Connection {} dropped: {}", state.id, what);
        Refuse(peer, state, Farewell::Overloaded);
    }

    /// What a connection sent waits for the owner's poll; past its share the connection is dropped.
    void Queue(ENetPeer* peer, Peer& state, const ENetPacket& packet) {
        const std::size_t n = packet.dataLength;
        if (state.queuedMessages + 1 > kMaxQueuedMessages || state.queuedBytes + n > kMaxQueuedBytes) {
            Drop(peer, state,
                 fmt::format("{} messages of {} bytes wait for the game", state.queuedMessages,
                             state.queuedBytes));
            return;
        }
        if (queuedBytes + n > kMaxAllQueuedBytes) {
            Drop(peer, state,
                 fmt::format("every connection's waiting messages come to {} bytes", queuedBytes));
            return;
        }
        ++state.queuedMessages;
        state.queuedBytes += n;
        queuedBytes += n;
        queue.Push({ServerEvent::Kind::Message, state.id, PacketBytes(packet)});
    }

    /// The owner has taken one message of `id`.
    void Taken(ConnectionId id, std::size_t n) {
        queuedBytes -= std::min(queuedBytes, n);
        const auto at = _connections.find(id);
        if (at == _connections.end()) return;
        const auto it = peers.find(at->second);
        if (it == peers.end()) return;
        Peer& state = it->second;
        state.queuedMessages -= std::min<std::size_t>(state.queuedMessages, 1);
        state.queuedBytes -= std::min(state.queuedBytes, n);
    }

    bool Cooling(enet_uint32 address) {
        const auto it = cooling.find(address);
        if (it == cooling.end()) return false;
        if (it->second > Clock::now()) return true;
        cooling.erase(it);
        return false;
    }
    int Unadmitted(enet_uint32 address) const {
        int n = 0;
        for (const auto& [peer, state] : peers)
            if (state.address == address && !state.admitted) ++n;
        return n;
    }
    int WaitingToBeAdmitted(enet_uint32 address) const {
        int n = 0;
        for (const auto& [peer, state] : peers)
            if (state.address == address && state.id != 0 && !state.admitted && !state.refused) ++n;
        return n;
    }
    /// A connection ended without being admitted: its address cools down.
    void LeftUnadmitted(enet_uint32 address) {
        if (coolDown.count() <= 0) return;
        const auto now = Clock::now();
        if (cooling.size() >= 1024)
            std::erase_if(cooling, [&](const auto& entry) { return entry.second <= now; });
        cooling[address] = now + coolDown;
    }

    /// Whether a datagram asks for a new connection from an address in its cool-down that holds its share
    /// of the library's slots already: dropped unread, so that a flood of attempts takes no slot.
    bool DropsConnectAttempt(const ENetHost& host) {
        const enet_uint32 address = host.receivedAddress.host;
        if (!Cooling(address) || host.receivedDataLength < 2) return false;
        const enet_uint8* data = host.receivedData;
        const auto flags = static_cast<enet_uint16>((data[0] << 8) | data[1]);
        if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
        const std::size_t command = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
        if (host.receivedDataLength <= command ||
            (data[command] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
            return false;
        int held = 0;
        for (const ENetPeer* peer = host.peers; peer < host.peers + host.peerCount; ++peer) {
            if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->address.host != address) continue;
            const auto it = peers.find(const_cast<ENetPeer*>(peer));
            if (it == peers.end() || !it->second.admitted) ++held;
        }
        return held >= kCoolingUnadmitted;
    }

    /// The server whose host this thread services, for the library's hook on every datagram it reads.
    static inline thread_local Impl* servicing = nullptr;
    static int Intercept(ENetHost* host, ENetEvent*) {
        return servicing != nullptr && servicing->_server == host && servicing->DropsConnectAttempt(*host)
                   ? 1
                   : 0;
    }

    void Greeted(ENetPeer* peer, Peer& state, const ENetPacket& packet) {
        const std::string_view shown(reinterpret_cast<const char*>(packet.data), packet.dataLength);
        if (shown != ApplicationKey) {
            engine::LogWarning("A peer with another application identifier was refused");
            Refuse(peer, state, Farewell::OtherApplication);
            return;
        }
        if (Cooling(state.address) && WaitingToBeAdmitted(state.address) >= 1) {
            engine::LogWarning(
                "A peer was refused: its address left a connection unlinked lately and has one waiting to "
                "link");
            Refuse(peer, state, Farewell::TooManyFromAddress);
            return;
        }
        if (_connections.size() >= static_cast<std::size_t>(MaxConcurentClients) && !MakeRoom()) {
            engine::LogWarning("A peer was refused: {} clients are connected", MaxConcurentClients);
            Refuse(peer, state, Farewell::ServerFull);
            return;
        }
        state.greetedAt = Clock::now();
        ConnectionId id = 0;
        while (id == 0 || _connections.count(id) != 0 || ending.count(id) != 0)
            id = static_cast<ConnectionId>(ids());
        state.id = id;
        _connections.emplace(id, peer);
        Bytes answer(8);
        for (int i = 0; i < 8; ++i)
            answer[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(id) >> (8 * i));
        SendPacket(peer, kGreetingChannel, answer, ENET_PACKET_FLAG_RELIABLE);
        queue.Push({ServerEvent::Kind::Connected, id, {}});
    }

    void Handle(const ENetEvent& event) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const enet_uint32 address = event.peer->address.host;
                if (Cooling(address) && Unadmitted(address) >= kCoolingUnadmitted) {
                    // Refused there and then, so that its library slot is free again at once.
                    engine::LogWarning("A peer was refused: its address left connections unlinked lately");
                    enet_peer_disconnect_now(event.peer,
                                             static_cast<enet_uint32>(Farewell::TooManyFromAddress));
                    LeftUnadmitted(address);
                    break;
                }
                Peer& state = peers[event.peer];
                state.greetingDeadline = Clock::now() + kGreetingLimit;
                state.address = event.peer->address.host;
                if (++perAddress[state.address] > perAddressLimit) {
                    engine::LogWarning("A peer was refused: {} connections come from its address",
                                       perAddressLimit);
                    Refuse(event.peer, state, Farewell::TooManyFromAddress);
                }
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                auto it = peers.find(event.peer);
                if (it != peers.end() && !it->second.refused) {
                    Peer& state = it->second;
                    if (state.id == 0 && event.channelID == kGreetingChannel) {
                        Greeted(event.peer, state, *event.packet);
                    } else if (state.id != 0 && event.channelID == kDataChannel) {
                        Queue(event.peer, state, *event.packet);
                    }
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto it = peers.find(event.peer);
                if (it == peers.end()) break;
                const ConnectionId id = it->second.id;
                if (!it->second.admitted) LeftUnadmitted(it->second.address);
                if (--perAddress[it->second.address] <= 0) perAddress.erase(it->second.address);
                peers.erase(it);
                if (id == 0) break;  // never announced
                engine::LogWarning("Disconnect! ({}) {}", FarewellText(event.data, false), UtcTicks());
                _connections.erase(id);
                ending.insert(id);
                queue.Push({ServerEvent::Kind::Disconnected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    /// Holds the messages that peers have begun and not finished to the server's bound, dropping the
    /// peers that hold the most first: an honest player has little under way at a time.
    void BoundUnfinished() {
        std::size_t total = 0;
        for (const auto& [peer, state] : peers)
            if (!state.refused) total += peer->totalWaitingData;
        while (total > kMaxAllUnfinishedBytes) {
            std::pair<ENetPeer* const, Peer>* largest = nullptr;
            for (auto& entry : peers)
                if (!entry.second.refused &&
                    (!largest || entry.first->totalWaitingData > largest->first->totalWaitingData))
                    largest = &entry;
            if (!largest) break;
            const std::size_t held = largest->first->totalWaitingData;
            engine::LogWarning(
                "A peer holding {} bytes of unfinished messages dropped: every peer's come to {}", held,
                total);
            Refuse(largest->first, largest->second, Farewell::Overloaded);
            total -= held;
        }
    }

    void RefuseSilentPeers() {
        const auto now = Clock::now();
        for (auto& [peer, state] : peers) {
            if (state.id == 0 && !state.refused && now > state.greetingDeadline)
                Refuse(peer, state, Farewell::NoGreeting);
        }
    }

    void Run() {
        servicing = this;
        while (!_stopServer.load(std::memory_order_acquire)) {
            ENetSocket socket;
            {
                std::lock_guard lock(mutex);
                ENetEvent event;
                for (int n = 0; n < kEventsPerTurn; ++n) {
                    const int got = enet_host_service(_server, &event, 0);
                    if (got < 0) {
                        PrintException("The UDP server's socket failed", "reliable UDP");
                        break;
                    }
                    if (got == 0) break;
                    Handle(event);
                }
                BoundUnfinished();
                RefuseSilentPeers();
                enet_host_flush(_server);
                socket = _server->socket;
            }
            WaitForSocket(socket);
        }
    }

    /// Ends the thread, says "Bye" to every peer and closes the host. Owner's thread.
    void Shutdown() {
        if (!_socketThread.joinable()) return;
        // What the peers were sent last (a host says why it goes) is let arrive first, for a short while:
        // the links end at once below, and a datagram of it that was lost would not be sent again.
        const auto until = std::chrono::steady_clock::now() + kLastWordsWait;
        while (std::chrono::steady_clock::now() < until) {
            bool pending = false;
            {
                std::lock_guard lock(mutex);
                for (auto& [peer, state] : peers) {
                    if (peer->state == ENET_PEER_STATE_CONNECTED &&
                        (!enet_list_empty(&peer->sentReliableCommands) ||
                         !enet_list_empty(&peer->outgoingCommands))) {
                        pending = true;
                        break;
                    }
                }
            }
            if (!pending) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _stopServer.store(true, std::memory_order_release);
        _socketThread.join();
        std::lock_guard lock(mutex);
        for (auto& [peer, state] : peers)
            enet_peer_disconnect_now(peer, static_cast<enet_uint32>(Farewell::Bye));
        peers.clear();
        perAddress.clear();
        cooling.clear();
        queuedBytes = 0;
        enet_host_destroy(_server);
        _server = nullptr;
        port = 0;
    }

    ENetPeer* Find(ConnectionId id) {
        auto it = _connections.find(id);
        return it == _connections.end() ? nullptr : it->second;
    }
};

UdpServer::UdpServer(std::string_view bindAddress, int perAddress, std::chrono::seconds coolDown)
    : _impl(std::make_unique<Impl>()) {
    _impl->bindAddress = bindAddress;
    _impl->perAddressLimit = perAddress;
    _impl->coolDown = coolDown;
}

UdpServer::~UdpServer() {
    _impl->Shutdown();
}

void UdpServer::Start(int port) {
    Impl& impl = *_impl;
    if (impl.state == Impl::State::Listening) {
        engine::LogError("The UDP server is already listening");
        return;
    }
    try {
        InitializeLibrary();
        ENetAddress address = ParseAddress(impl.bindAddress.empty() ? "0.0.0.0" : impl.bindAddress, port);
        if (impl.bindAddress.empty()) address.host = ENET_HOST_ANY;
        ENetHost* host = enet_host_create(&address, MaxConcurentClients + kRefusalSlots, kChannels, 0, 0);
        if (!host) throw std::runtime_error("Could not listen on UDP port " + std::to_string(port));
        // No single message or reassembly larger than what one connection may have waiting.
        host->maximumPacketSize = kMaxQueuedBytes;
        host->maximumWaitingData = kMaxQueuedBytes;
        host->intercept = &Impl::Intercept;
        std::lock_guard lock(impl.mutex);
        impl._server = host;
        impl.port = host->address.port;
    } catch (const std::exception& error) {
        PrintException(error);
        return;
    }
    impl.state = Impl::State::Listening;
    impl._stopServer.store(false, std::memory_order_release);
    impl._socketThread = std::thread([&impl] { impl.Run(); });
    ServerStarted.Raise();
}

void UdpServer::Stop() {
    Impl& impl = *_impl;
    if (impl.state == Impl::State::Stopped) return;
    impl.state = Impl::State::Stopped;
    impl.Shutdown();
    impl.queue.Drain([this](const ServerEvent& event) { event.RaiseOn(*this); });
    std::vector<ConnectionId> open;
    {
        std::lock_guard lock(impl.mutex);
        for (const auto& [id, peer] : impl._connections) open.push_back(id);
        impl._connections.clear();
        impl.ending.clear();
    }
    for (ConnectionId id : open) ClientDisconnected.Raise(id);
    ServerStopped.Raise();
}

void UdpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data) {
    SendMessage(id, data, MessageDeliveryType::Reliable);
}

void UdpServer::SendMessage(ConnectionId id, std::span<const std::uint8_t> data,
                            MessageDeliveryType delivery) {
    const enet_uint32 flags = PacketFlags(delivery);
    std::lock_guard lock(_impl->mutex);
    ENetPeer* peer = _impl->Find(id);
    if (!peer) {
        if (_impl->ending.count(id) == 0) engine::LogError("Client doesn't exist!");
        return;
    }
    auto state = _impl->peers.find(peer);
    if (state == _impl->peers.end() || state->second.refused) return;
    // A peer that does not take what it is sent must not make the server hold it without end.
    const std::size_t held = state->second.outgoing->load(std::memory_order_relaxed);
    if (held + data.size() > kMaxHeldOutgoingBytes) {
        _impl->Drop(peer, state->second, fmt::format("{} bytes sent to it are not yet taken", held));
        return;
    }
    if (!SendPacket(peer, kDataChannel, data, flags, state->second.outgoing)) {
        PrintException("A message of " + std::to_string(data.size()) + " bytes could not be queued",
                       "reliable UDP");
        return;
    }
    enet_host_flush(_impl->_server);
}

void UdpServer::DisconnectClient(ConnectionId id) {
    SendAway(id, ClientDisconnectReason::ConnectionEnded);
}

void UdpServer::SendAway(ConnectionId id, ClientDisconnectReason why) {
    std::lock_guard lock(_impl->mutex);
    ENetPeer* peer = _impl->Find(id);
    if (!peer) {
        if (_impl->ending.count(id) == 0) engine::LogError("Client doesn't exist!");
        return;
    }
    const Farewell word =
        why == ClientDisconnectReason::StoodStill ? Farewell::StoodStill : Farewell::ByServer;
    enet_peer_disconnect_later(peer, static_cast<enet_uint32>(word));
    enet_host_flush(_impl->_server);
}

void UdpServer::Admit(ConnectionId id) {
    std::lock_guard lock(_impl->mutex);
    if (ENetPeer* peer = _impl->Find(id))
        if (auto it = _impl->peers.find(peer); it != _impl->peers.end()) it->second.admitted = true;
}

void UdpServer::Poll() {
    _impl->queue.Drain([this](const ServerEvent& event) {
        if (event.kind == ServerEvent::Kind::Disconnected) {
            std::lock_guard lock(_impl->mutex);
            _impl->ending.erase(event.id);
        } else if (event.kind == ServerEvent::Kind::Message) {
            std::lock_guard lock(_impl->mutex);
            _impl->Taken(event.id, event.data.size());
        }
        event.RaiseOn(*this);
    });
}

int UdpServer::LocalPort() const {
    return _impl->port;
}

std::string UdpServer::GetLocalIpAddress() {
    return TcpServer::GetLocalIpAddress();
}

std::optional<std::string> UdpServer::GetConnectionIdTest() const {
    std::lock_guard lock(_impl->mutex);
    std::optional<std::string> first;
    Clock::time_point since = Clock::time_point::max();
    for (const auto& [id, peer] : _impl->_connections) {
        const auto state = _impl->peers.find(peer);
        if (state == _impl->peers.end() || state->second.greetedAt >= since) continue;
        since = state->second.greetedAt;
        first = std::to_string(id);
    }
    return first;
}

// --- Client ---------------------------------------------------------------------------------------

struct UdpClient::Impl {
    std::chrono::milliseconds connectTimeout;
    std::string applicationKey;
    std::thread thread;
    ProviderQueue<ClientEvent> queue;

    mutable std::mutex mutex;  // the host, every library call on it and the state below; a leaf
    std::condition_variable wake;
    bool quitting = false;
    ENetHost* _client = nullptr;  // one for the client's life
    ENetPeer* peer = nullptr;     // the current attempt or connection
    bool _connecting = false;
    bool connected = false;
    Clock::time_point connectDeadline;
    HeldBytes outgoing = std::make_shared<std::atomic<std::size_t>>(0);

    /// The attempt or the connection is over: forget the peer and queue the ending.
    void Ended(std::string_view why,
               ClientDisconnectReason reason = ClientDisconnectReason::ConnectionEnded) {
        const bool wasConnecting = _connecting;
        peer = nullptr;
        _connecting = connected = false;
        LogUtility::Instance().Log("Disconnect", why);
        engine::LogWarning("Disconnect! ({}) {}", why, UtcTicks());
        if (wasConnecting) engine::LogWarning("Could not connect: {}", why);
        queue.Push({ClientEvent::Kind::Disconnected, 0, reason});
    }

    /// Called under the lock before a farewell. The library on the server side forgets whatever it
    /// holds undelivered from a peer the moment that peer's farewell arrives, so the last messages
    /// sent must be acknowledged first (a server that has acknowledged a message has handed it on).
    /// False when the server ended the connection meanwhile: the peer is gone.
    bool DeliverBeforeFarewell() {
        const auto deadline = Clock::now() + kFarewellWait;
        enet_host_flush(_client);
        while ((!enet_list_empty(&peer->sentReliableCommands) || !enet_list_empty(&peer->outgoingCommands)) &&
               Clock::now() < deadline) {
            ENetEvent event;
            const int got = enet_host_service(_client, &event, 1);
            if (got < 0) break;
            if (got == 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);  // leaving: unread
            if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) return false;
        }
        return true;
    }

    void Handle(const ENetEvent& event) {
        if (event.peer != peer) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            return;  // a peer of an earlier attempt
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const Bytes key(applicationKey.begin(), applicationKey.end());
                SendPacket(peer, kGreetingChannel, key, ENET_PACKET_FLAG_RELIABLE);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const ENetPacket& packet = *event.packet;
                if (_connecting && event.channelID == kGreetingChannel && packet.dataLength == 8) {
                    std::uint64_t id = 0;
                    for (int i = 0; i < 8; ++i) id |= static_cast<std::uint64_t>(packet.data[i]) << (8 * i);
                    _connecting = false;
                    connected = true;
                    queue.Push({ClientEvent::Kind::Connected, static_cast<ConnectionId>(id)});
                } else if (connected && event.channelID == kDataChannel) {
                    queue.Push({ClientEvent::Kind::Message, 0, {}, PacketBytes(packet)});
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                Ended(FarewellText(event.data, _connecting),
                      ReasonOf(static_cast<Farewell>(event.data), _connecting));
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!quitting) {
            if (!peer) {
                wake.wait(lock, [this] { return quitting || peer != nullptr; });
                continue;
            }
            ENetEvent event;
            for (int n = 0; n < kEventsPerTurn && peer; ++n) {
                const int got = enet_host_service(_client, &event, 0);
                if (got < 0) {
                    LogUtility::Instance().Log("Network error", "the UDP client's socket failed");
                    engine::LogWarning("Error: {}", "the UDP client's socket failed");
                    PrintException("The UDP client's socket failed", "reliable UDP");
                    break;
                }
                if (got == 0) break;
                Handle(event);
            }
            if (peer && _connecting && Clock::now() > connectDeadline) {
                enet_peer_disconnect_now(peer, static_cast<enet_uint32>(Farewell::ByUser));
                Ended("No answer from the server");
            }
            enet_host_flush(_client);
            const ENetSocket socket = _client->socket;
            lock.unlock();
            WaitForSocket(socket);
            lock.lock();
        }
    }
};

UdpClient::UdpClient(std::chrono::milliseconds connectTimeout, std::string_view applicationKey)
    : _impl(std::make_unique<Impl>()) {
    InitializeLibrary();
    _impl->connectTimeout = connectTimeout;
    _impl->applicationKey = applicationKey.empty() ? UdpServer::ApplicationKey : applicationKey;
    _impl->_client = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!_impl->_client) throw std::runtime_error("Could not open a UDP socket");
    _impl->thread = std::thread([impl = _impl.get()] { impl->Run(); });
}

UdpClient::~UdpClient() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->quitting = true;
        if (_impl->peer && (!_impl->connected || _impl->DeliverBeforeFarewell()))
            enet_peer_disconnect_now(_impl->peer, static_cast<enet_uint32>(Farewell::Bye));
        _impl->peer = nullptr;
    }
    _impl->wake.notify_all();
    _impl->thread.join();
    enet_host_destroy(_impl->_client);
}

bool UdpClient::Connected() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->connected;
}

void UdpClient::Connect(std::string_view ip, int port) {
    const ENetAddress address = ParseAddress(ip, port);
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->_connecting || _impl->connected) return;
        ENetPeer* peer = enet_host_connect(_impl->_client, &address, kChannels, 0);
        if (!peer) throw std::runtime_error("The reliable-UDP library could not begin a connection");
        _impl->peer = peer;
        _impl->_connecting = true;
        _impl->connectDeadline = Clock::now() + _impl->connectTimeout;
        enet_host_flush(_impl->_client);
    }
    _impl->wake.notify_all();
}

void UdpClient::Disconnect() {
    {
        std::lock_guard lock(_impl->mutex);
        if (!_impl->connected) return;
        _impl->connected = _impl->_connecting = false;
        if (_impl->DeliverBeforeFarewell())
            enet_peer_disconnect_now(_impl->peer, static_cast<enet_uint32>(Farewell::ByUser));
        _impl->peer = nullptr;
    }
    _impl->queue.Clear();
    ClientDisconnected.Raise(ClientDisconnectReason::ByUser);
}

void UdpClient::SendMessage(std::span<const std::uint8_t> data) {
    SendMessage(data, MessageDeliveryType::Reliable);
}

void UdpClient::SendMessage(std::span<const std::uint8_t> data, MessageDeliveryType delivery) {
    const enet_uint32 flags = PacketFlags(delivery);
    std::lock_guard lock(_impl->mutex);
    if (!_impl->connected) {
        engine::LogError("Socket isn't connected!");
        return;
    }
    if (!SendPacket(_impl->peer, kDataChannel, data, flags, _impl->outgoing)) {
        PrintException("A message of " + std::to_string(data.size()) + " bytes could not be queued",
                       "reliable UDP");
        return;
    }
    enet_host_flush(_impl->_client);
}

std::size_t UdpClient::HeldOutgoingBytes() const {
    return _impl->outgoing->load(std::memory_order_relaxed);
}

void UdpClient::Poll() {
    _impl->queue.Drain([this](const ClientEvent& event) {
        if (event.kind != ClientEvent::Kind::Connected) {
            event.RaiseOn(*this);
            return;
        }
        try {
            ClientConnected.Raise(event.id);
        } catch (const std::exception& error) {
            // A link its owner could not take up is no link: it is closed and reported as a failed connect.
            PrintException(error);
            {
                std::lock_guard lock(_impl->mutex);
                if (_impl->peer)
                    enet_peer_disconnect_now(_impl->peer, static_cast<enet_uint32>(Farewell::ByUser));
                _impl->peer = nullptr;
                _impl->_connecting = _impl->connected = false;
            }
            _impl->queue.Clear();
            ClientDisconnected.Raise(ClientDisconnectReason::ConnectFailed);
        }
    });
}

}  // namespace TransportLayer
}  // namespace vm
