#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/NetArg.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm::rpc {

class OrvikNetworkManager;
class OrvikNetworkSpawnableObject;

/// Marks one property of a replicated class as a sync variable: its name and how to read and write
/// it. A class lists its marked properties in a static table; the order on the wire is the ascending
/// name order.
struct OrvikSyncVarAttribute {
    std::string_view name;
    NetArg (*get)(const OrvikNetworkSpawnableObject& object);
    /// False when the value is not of the variable's type; nothing is assigned then.
    bool (*set)(OrvikNetworkSpawnableObject& object, const NetArg& value);
};

/// A table row for a variable read by `Get` and written by `Set` of class C.
template <class C, class T, T (C::*Get)() const, void (C::*Set)(T)>
constexpr OrvikSyncVarAttribute MakeSyncVar(std::string_view name) {
    return {
        name,
        [](const OrvikNetworkSpawnableObject& o) { return MakeArg<T>((static_cast<const C&>(o).*Get)()); },
        [](OrvikNetworkSpawnableObject& o, const NetArg& v) {
            const T* value = ArgAs<T>(v);
            if (!value) return false;
            (static_cast<C&>(o).*Set)(*value);
            return true;
        }};
}

/// The main-thread task queue of one replicated object: commands and calls whose handler asks for
/// the main thread wait here for the object's next frame. On the host each frame runs every task
/// queued at its start; on a client it starts new tasks only within 5 ms. A failing task is logged
/// and the rest run. Tasks may be queued from any thread; they run on the main thread.
class OrvikNetworkBehaviourExecutor final : public engine::Component {
  public:
    static constexpr int MainThreadTasksTimeout = 5;  // milliseconds per frame on a client

    OrvikNetworkBehaviourExecutor& Init(bool isServer) {
        _isServer = isServer;
        return *this;
    }
    void Execute(std::function<void()> action) {
        std::lock_guard lock(Lock);
        _actions.push_back(std::move(action));
    }
    int TaskCount() const { return _taskCount; }
    std::size_t Queued() const {
        std::lock_guard lock(Lock);
        return _actions.size();
    }
    /// One frame's run; the engine calls it through OnFrame.
    void RunQueued();

  protected:
    void OnFrame() override { RunQueued(); }

  private:
    /// The oldest queued task, or an empty one when none is left.
    std::function<void()> TakeOldest();

    /// One lock for the queues of every executor: held only while a task is added, counted or taken.
    static inline std::mutex Lock;
    std::deque<std::function<void()>> _actions;
    std::chrono::steady_clock::time_point _timeout;  // when the current frame's run began, on a client
    int _taskCount = 0;
    bool _isServer = false;
};

/// The base of every object that exists on the host and on each client under one network id. It
/// carries the object's identity, finds which of its sync variables changed since the last
/// collection and encodes them for the host's batch, and applies received ones on a client. Made
/// by the network manager; lives on a scene object; main thread only.
class OrvikNetworkSpawnableObject : public engine::Component {
  public:
    static constexpr std::size_t kMaxSyncVars = 32;

    /// Stores the identity, adds the executor and, on the host with `registerObject`, hands the
    /// object to the RPC server, which from then on collects its changes and announces it.
    OrvikNetworkSpawnableObject& InitSpawnableObject(bool isServer, std::int32_t networkId, bool isPlayer,
                                                     bool registerObject);

    bool IsServer() const { return _isServer; }
    std::int32_t NetworkId() const { return _networkId; }
    bool IsPlayer() const { return _isPlayer; }
    OrvikNetworkBehaviourExecutor* Executor() const { return _executor; }
    int TaskCount() const { return _executor ? _executor->TaskCount() : 0; }
    /// The full class name that announces the object to the clients.
    virtual std::string_view TypeName() const = 0;

    /// The next collection sends every variable.
    void MarkAllAsDirty() { _updateAllProperties = true; }
    /// Collects the changed variables as blocks: the mask as a tagged int, then one tagged value per
    /// set bit. True when something changed: `data` then holds `count` blocks in its first `count`
    /// places. False, with `data` empty and `count` 0, when nothing changed or a collection of the
    /// object is already under way. The stored copies take the new values, so a change is reported
    /// once. Throws std::invalid_argument, nesting the cause, when a value cannot be encoded.
    bool GetDirtyData(std::vector<Bytes>& data, int& count);
    /// How many collections have read the variables so far: a change made before a count was taken has
    /// gone out once the count has grown.
    std::uint64_t Collections() const { return _collections; }
    /// Applies a received record. A block that does not decode, is missing or has the wrong type
    /// stops the record there (what was assigned stays) and is logged.
    void SetDirtyData(std::span<const Bytes> data);

    /// The manager that made the object, or null once it is gone.
    OrvikNetworkManager* Manager() const;
    void SetManager(engine::ObjectId manager) { _manager = manager; }

  protected:
    /// The class's sync variables, in any order; at most 32.
    virtual std::span<const OrvikSyncVarAttribute> SyncVars() const { return {}; }
    void OnCreate() override;

  private:
    void DescribeSyncVars();
    std::uint32_t ForceAllMask();
    std::uint32_t GetDirtyMask();

    CustomSerializer _serializer;                           // the codec of the sync-variable blocks
    std::vector<const OrvikSyncVarAttribute*> _properties;  // ascending name order
    std::vector<NetArg> _values;                            // the last collected value of each
    std::uint32_t _forceAllMask = 0;
    std::atomic<std::int32_t> _skip{0};  // 1 while a collection runs
    std::uint64_t _collections = 0;      // finished collections; the host's main thread
    bool _described = false;
    bool _updateAllProperties = true;
    bool _isServer = false;
    bool _isPlayer = false;
    std::int32_t _networkId = 0;
    OrvikNetworkBehaviourExecutor* _executor = nullptr;  // a component of the same scene object
    engine::ObjectId _manager;
};

/// Equality of two sync values under the value type's own rule: exact, with a NaN equal to a NaN.
bool SameSyncValue(const NetArg& a, const NetArg& b);

}  // namespace vm::rpc
