#pragma once

#include "core/io/ByteReader.h"
#include "core/threading/Priority.h"
#include "net/rpc/OrvikNetworkSpawnableObject.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vm {
inline namespace TransportLayer {
enum class ClientDisconnectReason : std::int32_t;
}
}  // namespace vm

namespace vm::rpc {

class OrvikNetworkBehaviour;

/// One command or call a class answers: its name, whether it waits for the main-thread step of the
/// object's executor, and the handler. The handler checks every argument's type before the method
/// runs and throws DataError when one does not match. A row of a class's command table is a command,
/// a row of its call table a call: a name found only in the other table is a method without the
/// direction's mark.
struct NetworkMethodInfo {
    std::string_view name;
    bool IsRequireMainThread = true;
    void (*invoke)(OrvikNetworkBehaviour& self, const NetArgs& args) = nullptr;
};

/// What a lookup by name found: the method, or none when the lookup failed, and whether it runs on
/// the main thread.
struct NetworkMethod {
    const NetworkMethodInfo* Info = nullptr;
    bool IsRequireMathThread = false;
};

namespace detail {

template <class A>
using ArgValue = std::remove_cvref_t<A>;

template <class C, auto Method, class... A, std::size_t... I>
void InvokeChecked(OrvikNetworkBehaviour& self, const NetArgs& args, std::index_sequence<I...>) {
    if (args.size() != sizeof...(A))
        throw DataError("message with " + std::to_string(args.size()) + " arguments, not " +
                        std::to_string(sizeof...(A)));
    const std::tuple<const ArgValue<A>*...> values{ArgAs<ArgValue<A>>(args[I])...};
    std::size_t bad = 0;
    ((bad = bad ? bad : (std::get<I>(values) ? 0 : I + 1)), ...);
    if (bad) throw DataError("argument " + std::to_string(bad) + " of another type");
    (static_cast<C&>(self).*Method)(*std::get<I>(values)...);
}

template <class C, class... A>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<void (C::*)(A...)> {
    using Class = C;
    static constexpr std::size_t arity = sizeof...(A);
    template <auto Method>
    static void Invoke(OrvikNetworkBehaviour& self, const NetArgs& args) {
        InvokeChecked<C, Method, A...>(self, args, std::index_sequence_for<A...>{});
    }
};

/// A handler kept outside the class: a function whose first parameter is the receiving object.
template <class C, class... A>
struct MethodTraits<void (*)(C&, A...)> {
    template <auto Function, std::size_t... I>
    static void Call(OrvikNetworkBehaviour& self, const NetArgs& args, std::index_sequence<I...>) {
        if (args.size() != sizeof...(A))
            throw DataError("message with " + std::to_string(args.size()) + " arguments, not " +
                            std::to_string(sizeof...(A)));
        const std::tuple<const ArgValue<A>*...> values{ArgAs<ArgValue<A>>(args[I])...};
        std::size_t bad = 0;
        ((bad = bad ? bad : (std::get<I>(values) ? 0 : I + 1)), ...);
        if (bad) throw DataError("argument " + std::to_string(bad) + " of another type");
        Function(dynamic_cast<C&>(self), *std::get<I>(values)...);
    }
    template <auto Function>
    static void Invoke(OrvikNetworkBehaviour& self, const NetArgs& args) {
        Call<Function>(self, args, std::index_sequence_for<A...>{});
    }
};

}  // namespace detail

/// The mark of a command, a method the host's copy runs for a client: whether it waits for the
/// main-thread step or runs on the receiving thread.
struct OrvikServerCmdAttribute {
    constexpr explicit OrvikServerCmdAttribute(bool isRequireMainThread)
        : IsRequireMainThread(isRequireMainThread) {}
    bool IsRequireMainThread;
};

/// The mark of a call, a method the clients' copies run for the host; as the command's.
struct OrvikClientRpcAttribute {
    constexpr explicit OrvikClientRpcAttribute(bool isRequireMainThread)
        : IsRequireMainThread(isRequireMainThread) {}
    bool IsRequireMainThread;
};

/// A row of a command table for method `Method` of a behaviour class, under `name`. `Method` may also
/// be a function taking the receiving object first, for a family of messages kept in a file of its own.
template <auto Method>
constexpr NetworkMethodInfo MakeNetworkMethod(std::string_view name, OrvikServerCmdAttribute attribute) {
    return {name, attribute.IsRequireMainThread,
            &detail::MethodTraits<decltype(Method)>::template Invoke<Method>};
}
/// A row of a call table, in the same way.
template <auto Method>
constexpr NetworkMethodInfo MakeNetworkMethod(std::string_view name, OrvikClientRpcAttribute attribute) {
    return {name, attribute.IsRequireMainThread,
            &detail::MethodTraits<decltype(Method)>::template Invoke<Method>};
}

/// One table made of several, in order: a class's own rows, then its message families'. Built once
/// per call site (keep the result in a function-local static).
inline std::vector<NetworkMethodInfo> JoinTables(
    std::initializer_list<std::span<const NetworkMethodInfo>> tables) {
    std::vector<NetworkMethodInfo> joined;
    for (const auto& table : tables) joined.insert(joined.end(), table.begin(), table.end());
    return joined;
}

/// The replicated object that receives named messages: commands that clients send to the host's
/// copy and calls that the host sends to the clients' copies. A class lists what it answers in two
/// static tables; each name is looked up once and remembered, a name outside them too (it is then
/// refused at once), up to `kMaxRememberedMisses` such names, since a peer chooses them. Its sending
/// side hands messages to the RPC server or client of its manager. The lookups may come from any
/// thread.
class OrvikNetworkBehaviour : public OrvikNetworkSpawnableObject {
  public:
    static constexpr std::size_t kMaxRememberedMisses = 64;

    OrvikNetworkBehaviour& InitNetworkBehaviour(bool isServer, std::int32_t networkId, bool isLocalPlayer,
                                                OrvikConnection connection);

    bool IsLocalPlayer() const { return _isLocalPlayer; }
    void SetIsLocalPlayer(bool local) { _isLocalPlayer = local; }
    const OrvikConnection& Connection() const { return _connection; }
    OrvikConnection& Connection() { return _connection; }
    void SetConnection(OrvikConnection connection) { _connection = std::move(connection); }

    /// Runs a command on the host's copy: at once, or at the executor's next frame when its handler
    /// asks for the main thread (its name is logged then). Throws for an unknown name or, on the
    /// direct path, arguments that do not match.
    void ExecuteServerCmd(std::string_view command, NetArgs args);
    /// Runs a call from the host on a client's copy, in the same way.
    void ExecuteClientRpc(std::string_view rpc, NetArgs args);
    /// The lookups behind the two above, remembering nothing; a failed one is logged.
    NetworkMethod GetServerCmdMethod(std::string_view name) const;
    NetworkMethod GetClientRpcMethod(std::string_view name) const;

    /// `Client`: queued on the host for every linked client's copy; `Server`: sent to the host.
    void SendReliableMessage(std::string_view command, NetworkTarget target, Priority priority, NetArgs args);
    void SendUnreliableMessage(std::string_view command, NetworkTarget target, Priority priority,
                               NetArgs args);
    /// On the host, for a player: drops the player's connection.
    void DisconnectPlayer();
    /// Disconnects the player telling its game why (host only).
    void SendAway(ClientDisconnectReason why);
    /// A chunk record from the chunk channel, handed to the local player's behaviour, which builds it.
    virtual void RpcBuildChunk(NetChunkData) {}

  protected:
    virtual std::span<const NetworkMethodInfo> ServerCommands() const { return {}; }
    virtual std::span<const NetworkMethodInfo> ClientRpcs() const { return {}; }

  private:
    using MethodCache = std::unordered_map<std::string, NetworkMethod>;
    NetworkMethod Cached(MethodCache& cache, std::string_view name,
                         NetworkMethod (OrvikNetworkBehaviour::*lookup)(std::string_view) const);
    void Run(const NetworkMethod& method, std::string_view kind, std::string_view name, NetArgs args);
    void SendServerMessage(std::string_view command, NetArgs args);
    void SendClientMessage(std::string_view command, Priority priority, NetArgs args);
    void SendUnreliableServerMessage(std::string_view command, NetArgs args);
    void SendUnreliableClientMessage(std::string_view command, Priority priority, NetArgs args);

    std::mutex _methodsLock;  // guards the two caches
    MethodCache _rpcMethods;
    MethodCache _cmdMethods;
    std::size_t _misses = 0;  // names of both caches without a method
    OrvikConnection _connection;
    bool _isLocalPlayer = false;
};

}  // namespace vm::rpc
