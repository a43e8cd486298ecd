#pragma once

#include "core/io/ByteReader.h"
#include "core/threading/Priority.h"
#include "net/rpc/OrvikNetworkSpawnableObject.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vm {
enum class ClientDisconnectReason : std::int32_t;
}

namespace vm::rpc {

class OrvikNetworkBehaviour;

/// One command or call a class answers: its name, whether it waits for the main-thread step of the
/// object's executor, and the handler. The handler checks every argument's type before the method
/// runs and throws DataError when one does not match.
struct NetworkMethod {
    std::string_view name;
    bool isRequireMainThread = true;
    void (*invoke)(OrvikNetworkBehaviour& self, const NetArgs& args) = nullptr;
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

/// A table row for method `Method` of a behaviour class, under `name`. `Method` may also be a
/// function taking the receiving object first, for a family of messages kept in a file of its own.
template <auto Method>
constexpr NetworkMethod MakeNetworkMethod(std::string_view name, bool isRequireMainThread) {
    return {name, isRequireMainThread, &detail::MethodTraits<decltype(Method)>::template Invoke<Method>};
}

/// One table made of several, in order: a class's own rows, then its message families'. Built once
/// per call site (keep the result in a function-local static).
inline std::vector<NetworkMethod> JoinTables(std::initializer_list<std::span<const NetworkMethod>> tables) {
    std::vector<NetworkMethod> joined;
    for (const auto& table : tables) joined.insert(joined.end(), table.begin(), table.end());
    return joined;
}

/// The replicated object that receives named messages: commands that clients send to the host's
/// copy and calls that the host sends to the clients' copies. A class lists what it answers in two
/// static tables; a name outside them is refused every time (nothing remembers misses). Its
/// sending side hands messages to the RPC server or client of its manager. Main thread only.
class OrvikNetworkBehaviour : public OrvikNetworkSpawnableObject {
  public:
    OrvikNetworkBehaviour& InitNetworkBehaviour(bool isServer, std::int32_t networkId, bool isLocalPlayer,
                                                OrvikConnection connection);

    bool IsLocalPlayer() const { return _isLocalPlayer; }
    void SetIsLocalPlayer(bool local) { _isLocalPlayer = local; }
    const OrvikConnection& Connection() const { return _connection; }
    OrvikConnection& Connection() { return _connection; }
    void SetConnection(OrvikConnection connection) { _connection = std::move(connection); }

    /// Runs a command on the host's copy: at once, or at the executor's next frame when its handler
    /// asks for the main thread (its arguments are checked first). Throws for an unknown name or
    /// arguments that do not match.
    void ExecuteServerCmd(std::string_view command, NetArgs args);
    /// Runs a call from the host on a client's copy, in the same way.
    void ExecuteClientRpc(std::string_view rpc, NetArgs args);
    const NetworkMethod* GetServerCmdMethod(std::string_view name) const;
    const NetworkMethod* GetClientRpcMethod(std::string_view name) const;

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
    virtual std::span<const NetworkMethod> ServerCommands() const { return {}; }
    virtual std::span<const NetworkMethod> ClientRpcs() const { return {}; }

  private:
    void Run(const NetworkMethod* method, std::string_view kind, std::string_view name, NetArgs args);

    OrvikConnection _connection;
    bool _isLocalPlayer = false;
};

}  // namespace vm::rpc
