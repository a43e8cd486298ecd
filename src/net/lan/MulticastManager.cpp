/*
 * Turns world adverts into JSON datagrams for a multicast group and back. The constructor opens
 * one socket per local address and one bound to any address, then starts a thread on `Listen`.
 * While something is subscribed, that thread decodes what the receivers get through `FromJson` and
 * raises `MessageReceived`; `SendMessage` runs on its caller's thread and uses the senders. The
 * two descriptor lists have no lock, so they must be complete before the thread starts and may be
 * cleared only after `Stop` has joined it.
 */
#include "net/lan/MulticastManager.h"

#include "core/log/Diagnostics.h"
#include "engine/base/Log.h"
#include "net/rpc/Utf16.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace vm {

namespace {

using Json = nlohmann::ordered_json;

// Reads an enumeration by its name. A non-string or a name `ParseName` turns down throws
// std::invalid_argument, which passes the JSON catch in `FromJson` unchanged.
template <class E>
E EnumFrom(const Json& value) {
    E out{};
    if (!value.is_string() || !ParseName(value.get<std::string>(), out))
        throw std::invalid_argument("advert with an unknown value");
    return out;
}

in_addr Address(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        throw std::runtime_error("not an IPv4 address: " + text);
    return address;
}

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

/// A UDP socket on the port, sharing it with the other listeners of this device.
int OpenShared(in_addr bindTo, int port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    Check(s >= 0, "socket");
    const int on = 1;
    // Has to precede bind: the any-address socket shares its port with the per-address ones, and
    // without this option its bind would fail.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = bindTo;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // The descriptor has not reached the caller's lists yet, so `CloseAll` could not close it.
        close(s);
        throw std::runtime_error("bind");
    }
    return s;
}

void Join(int s, in_addr group, in_addr interface) {
    ip_mreq membership{};
    membership.imr_multiaddr = group;
    membership.imr_interface = interface;
    // Two addresses of one interface share its membership.
    const bool joined = setsockopt(s, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0;
    Check(joined || errno == EADDRINUSE, "join");
}

}  // namespace

// ---- SimpleWorldData ----

std::string SimpleWorldData::ToJson() const {
    Json json;
    json["WorldName"] = WorldName;
    json["WorldId"] = WorldId;
    if (GameType) json["GameType"] = std::string(ToString(*GameType));
    if (WorldType) json["WorldType"] = std::string(ToString(*WorldType));
    if (Owner) json["Owner"] = Json{{"Name", Owner->Name}, {"PublicKey", Owner->PublicKey}};
    if (WorldStatus) json["WorldStatus"] = std::string(ToString(*WorldStatus));
    json["Provider"] = static_cast<std::int32_t>(Provider);
    return json.dump();
}

SimpleWorldData SimpleWorldData::FromJson(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so bad
    // syntax and a bare number such as 5 both end in the throw below.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object()) throw std::invalid_argument("advert that is not a JSON object");
    SimpleWorldData data;
    try {
        // A const lookup of a missing key is undefined in nlohmann::json, so each `[]` follows a
        // `contains`. A null name counts as absent, while a null WorldId fails in `get` and
        // rejects the advert.
        if (json.contains("WorldName") && !json["WorldName"].is_null())
            data.WorldName = json["WorldName"].get<std::string>();
        if (json.contains("WorldId")) data.WorldId = json["WorldId"].get<std::int32_t>();
        if (json.contains("GameType") && !json["GameType"].is_null())
            data.GameType = EnumFrom<vm::GameType>(json["GameType"]);
        if (json.contains("WorldType") && !json["WorldType"].is_null())
            data.WorldType = EnumFrom<vm::WorldType>(json["WorldType"]);
        if (json.contains("WorldStatus") && !json["WorldStatus"].is_null())
            data.WorldStatus = EnumFrom<vm::WorldStatus>(json["WorldStatus"]);
        if (json.contains("Provider"))
            data.Provider = static_cast<vm::Provider>(json["Provider"].get<std::int32_t>());
        // An Owner that is not an object is skipped here, leaving the member empty; `Listen` then
        // turns the advert down.
        if (json.contains("Owner") && json["Owner"].is_object()) {
            const Json& owner = json["Owner"];
            JavaPlayer player;
            if (owner.contains("Name") && owner["Name"].is_string())
                player.Name = owner["Name"].get<std::string>();
            if (owner.contains("PublicKey") && owner["PublicKey"].is_string())
                player.PublicKey = owner["PublicKey"].get<std::string>();
            data.Owner = std::move(player);
        }
    } catch (const nlohmann::json::exception& error) {
        throw std::invalid_argument(std::string("advert with a member of another type: ") + error.what());
    }
    return data;
}

// ---- MulticastManager ----

MulticastManager::Options MulticastManager::Options::FromEnvironment() {
    Options options;
    const char* reach = std::getenv("VELLMARK_LAN_DISCOVERY");
    if (reach != nullptr && std::string_view(reach) == "loopback") {
        options.addresses = std::vector<std::string>{"127.0.0.1"};
        options.hops = 0;
    }
    return options;
}

MulticastManager::MulticastManager(Options options) : _options(std::move(options)) {
    try {
        const in_addr group = Address(_options.group);
        // `value_or` takes an evaluated argument, so the host name is resolved even when addresses
        // were given.
        const std::vector<std::string> addresses = _options.addresses.value_or(GetLocalIpAddresses());
        // One socket per address sends from it and hears the group on it.
        for (const std::string& text : addresses) {
            const in_addr address = Address(text);
            const int s = OpenShared(address, _options.port);
            // Stored at once, so that a throw from a later step still leaves the socket to
            // `CloseAll`.
            _senders.push_back(s);
            _receivers.push_back(s);
            const int on = 1;
            setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
            timeval wait{1, 0};
            setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            // The option is passed as one byte, so the count is clamped before the cast: 300
            // becomes 255, where the bare cast would give 44. With 0 the datagrams stay on this
            // machine.
            const unsigned char hops = static_cast<unsigned char>(std::clamp(_options.hops, 0, 255));
            setsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, &hops, sizeof hops);
            Check(setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &address, sizeof address) == 0, "interface");
            Join(s, group, address);
        }
        // One more on any address hears what the group carries to this port, on the same interfaces.
        in_addr any{};
        any.s_addr = htonl(INADDR_ANY);
        const int listener = OpenShared(any, _options.port);
        _receivers.push_back(listener);
        for (const std::string& text : addresses) Join(listener, group, Address(text));
        _listener = std::thread([this] { Listen(); });
    } catch (const std::exception& error) {
        // Nothing is rethrown: `SendMessage` still goes out on the senders stored so far, and
        // `Stop` closes them.
        engine::LogWarning("Second connect");
        engine::LogInfo("The advert sockets stopped at: {}", error.what());
    }
}

MulticastManager::~MulticastManager() {
    Stop();
}

void MulticastManager::SendMessage(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    utf16::Append(bytes, text);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(_options.port));
    try {
        to.sin_addr = Address(_options.group);
    } catch (const std::exception&) {
        return;
    }
    for (int s : _senders) {
        if (sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
            engine::LogWarning("An advert was not sent");
    }
}

void MulticastManager::Listen() {
    // Larger than the biggest IPv4 UDP payload, 65507 bytes, so no datagram is cut short.
    std::vector<std::uint8_t> buffer(65536);
    while (!_stop.load()) {
        for (int s : _receivers) {
            const ssize_t n = recv(s, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                engine::LogError("The advert listener stops: {}", errno);
                return;
            }
            // The datagram has already left the socket's queue, so without a subscriber it is
            // dropped, not delivered late.
            if (MessageReceived.HandlerCount() == 0) continue;
            // Caught per datagram: a malformed advert, or a handler that throws a std::exception,
            // does not end the listener.
            try {
                const std::string text = utf16::Decode({buffer.data(), static_cast<std::size_t>(n)});
                SimpleWorldData advert = SimpleWorldData::FromJson(text);
                if (!advert.Owner) throw std::invalid_argument("advert without an owner");
                MessageReceived.Raise(advert);
            } catch (const std::exception& error) {
                engine::LogError("{}, {}", error.what(), Diagnostics::CurrentStack());
            }
        }
        // The reads above do not wait, so this pause keeps the loop from spinning, at the price of
        // noticing `_stop` slightly later.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Closing before the join would let the thread read a closed or reused descriptor. A handler of
// `MessageReceived` must not call this on the listener thread, which cannot join itself. A second
// call finds nothing left to do, and as `_stop` is not reset, a stopped manager does not listen
// again.
void MulticastManager::Stop() {
    _stop = true;
    if (_listener.joinable()) _listener.join();
    CloseAll();
}

void MulticastManager::CloseAll() {
    for (int s : _receivers) close(s);
    _receivers.clear();
    _senders.clear();  // every sender is a receiver too
}

std::vector<std::string> MulticastManager::GetLocalIpAddresses() {
    std::vector<std::string> found;
    char name[256] = {};
    // One byte of the zeroed buffer is held back, so a cut-off name still ends in NUL.
    if (gethostname(name, sizeof name - 1) != 0) return found;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0) return found;
    for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
        // A repeated address would make the constructor open a second socket for it and send each
        // advert twice.
        if (std::find(found.begin(), found.end(), text) == found.end()) found.emplace_back(text);
    }
    freeaddrinfo(list);
    return found;
}

std::string MulticastManager::GetLocalIpAddress() {
    const std::vector<std::string> addresses = GetLocalIpAddresses();
    if (addresses.empty()) throw std::runtime_error("Local IP Address Not Found!");
    return addresses.front();
}

}  // namespace vm
