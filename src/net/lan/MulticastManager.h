#pragma once

#include "core/records/ServiceRecords.h"
#include "core/records/WorldData.h"
#include "engine/base/Event.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vm {

/// The advert of one world on the local network, as JSON: members that are empty are left out, and
/// enumerations travel by name (the provider by number).
struct SimpleWorldData {
    std::string WorldName;
    std::int32_t WorldId = 0;
    std::optional<vm::GameType> GameType;
    std::optional<vm::WorldType> WorldType;
    std::optional<JavaPlayer> Owner;
    std::optional<vm::WorldStatus> WorldStatus;
    vm::Provider Provider = vm::Provider::None;

    /// One line of JSON.
    std::string ToJson() const;
    /// Throws std::invalid_argument for a text that is not such an advert.
    static SimpleWorldData FromJson(std::string_view text);
};

/// The sockets that carry world adverts on the local network: each sends to a fixed multicast group
/// from every IPv4 address of the device, and a background listener polls them for adverts. Made and
/// stopped on the main thread; adverts are handed to the handler on the listener thread.
class MulticastManager {
  public:
    static constexpr const char* MulticastIp = "239.255.42.99";
    static constexpr int MulticastPort = 5555;

    /// Where the adverts go. The defaults are the device's own: its addresses, the fixed group and
    /// port, one hop.
    struct Options {
        std::optional<std::vector<std::string>> addresses;  // none: GetLocalIpAddresses
        std::string group = MulticastIp;
        int port = MulticastPort;
        int hops = 1;
        /// The adverts' reach as the process's environment sets it: VELLMARK_LAN_DISCOVERY=loopback keeps
        /// them on this machine (the loopback address, no hop).
        static Options FromEnvironment();
    };

    /// Opens the sockets and starts the listener; a failure logs "Second connect" and keeps what was
    /// opened, with no listener.
    explicit MulticastManager(Options options = Options::FromEnvironment());
    ~MulticastManager();
    MulticastManager(const MulticastManager&) = delete;
    MulticastManager& operator=(const MulticastManager&) = delete;

    /// The text's UTF-16 little-endian bytes as one datagram from every sender to the group.
    void SendMessage(std::string_view text);
    /// Ends the listener, then closes every socket.
    void Stop();
    /// Every advert heard, raised on the listener thread; unread while nothing is subscribed.
    engine::Event<const SimpleWorldData&> MessageReceived;
    bool IsListening() const { return _listener.joinable(); }
    std::size_t SenderCount() const { return _senders.size(); }

    /// The distinct IPv4 addresses the device's host name resolves to.
    static std::vector<std::string> GetLocalIpAddresses();
    /// The first of them; throws std::runtime_error "Local IP Address Not Found!" without one.
    static std::string GetLocalIpAddress();

  private:
    void Listen();
    void CloseAll();

    Options _options;
    std::vector<int> _senders;
    std::vector<int> _receivers;
    std::thread _listener;
    std::atomic<bool> _stop{false};
};

}  // namespace vm
