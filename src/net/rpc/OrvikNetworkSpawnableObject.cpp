/*
 * Finds which variables of a replicated object changed, encodes them as blocks, applies such
 * blocks on receipt, and runs the object's queued main-thread tasks. The variables are sorted by
 * name once; from then on a variable's place in that order is both its bit in the mask and its
 * index in the stored copies. Names do not travel in the record, so sender and receiver must list
 * the same variables. A collection compares the live values with the stored copies, refreshes
 * those that differ and encodes from them.
 */
#include "net/rpc/OrvikNetworkSpawnableObject.h"

#include "core/io/ByteReader.h"
#include "core/log/Diagnostics.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/OrvikNetworkManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace vm::rpc {
namespace {

// Without the NaN case a variable holding NaN would differ from its own copy and be sent at every
// collection. Zero and minus zero count as equal, so a change of sign alone is not sent.
bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

}  // namespace

bool SameSyncValue(const NetArg& a, const NetArg& b) {
    // Past this point both hold the same alternative, so the std::get calls on b cannot throw.
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) return SameFloat(*fa, std::get<float>(b));
    if (const auto* va = std::get_if<Vector3f>(&a)) {
        const auto& vb = std::get<Vector3f>(b);
        return SameFloat(va->x, vb.x) && SameFloat(va->y, vb.y) && SameFloat(va->z, vb.z);
    }
    return std::visit(
        [&](const auto& va) {
            using T = std::decay_t<decltype(va)>;
            if constexpr (std::is_same_v<T, std::any>) {
                return false;  // sync variables are tagged values
            } else {
                return va == std::get<T>(b);
            }
        },
        a);
}

// The task leaves the queue under the lock but runs after its release: the mutex is shared by all
// executors and not recursive, so a task calling Execute would otherwise deadlock.
std::function<void()> OrvikNetworkBehaviourExecutor::TakeOldest() {
    std::lock_guard lock(Lock);
    if (_actions.empty()) return {};
    auto action = std::move(_actions.front());
    _actions.pop_front();
    return action;
}

void OrvikNetworkBehaviourExecutor::RunQueued() {
    std::size_t n = Queued();
    _taskCount = static_cast<int>(n);
    if (n == 0) return;
    _timeout = std::chrono::steady_clock::now();
    auto elapsedMs = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     _timeout)
            .count();
    };
    // Tasks queued while these run wait for the next frame; the first always runs.
    for (bool first = true; n > 0; --n, first = false) {
        // The limit is tested between tasks and does not interrupt one: if the first takes 7 ms on
        // a client, the rest stay queued in order for the next frame.
        if (!_isServer && !first && elapsedMs() >= MainThreadTasksTimeout) break;
        auto action = TakeOldest();
        try {
            if (action) action();
        } catch (const std::exception& error) {
            engine::LogError("{}", error.what());
        }
    }
}

OrvikNetworkSpawnableObject& OrvikNetworkSpawnableObject::InitSpawnableObject(bool isServer,
                                                                              std::int32_t networkId,
                                                                              bool isPlayer,
                                                                              bool registerObject) {
    _isServer = isServer;
    _networkId = networkId;
    _isPlayer = isPlayer;
    if (!_executor) _executor = &Object().AddComponent<OrvikNetworkBehaviourExecutor>();
    _executor->Init(isServer);
    DescribeSyncVars();
    // Registration comes last, so the server receives the object with its identity, executor and
    // variable table already set.
    if (isServer && registerObject) {
        if (auto* manager = Manager(); manager && manager->ServerRpc())
            manager->ServerRpc()->RegisterServerObject(*this);
    }
    return *this;
}

OrvikNetworkManager* OrvikNetworkSpawnableObject::Manager() const {
    auto* object = GetStage().Resolve(_manager);
    return object ? object->GetComponent<OrvikNetworkManager>() : nullptr;
}

void OrvikNetworkSpawnableObject::OnCreate() {
    DescribeSyncVars();
}

void OrvikNetworkSpawnableObject::DescribeSyncVars() {
    if (_described) return;
    _described = true;
    const auto vars = SyncVars();
    if (vars.size() > kMaxSyncVars)
        throw std::logic_error("a replicated class has more than 32 sync variables");
    _properties.clear();
    for (const auto& var : vars) _properties.push_back(&var);
    // The sort fixes the bit numbers: variables listed as b, c, a get bits 1, 2 and 0.
    std::sort(
        _properties.begin(), _properties.end(),
        [](const OrvikSyncVarAttribute* a, const OrvikSyncVarAttribute* b) { return a->name < b->name; });
    _values.clear();
    for (const auto* var : _properties) {
        // The stored copy starts as the type's zero value.
        NetArg value = var->get(*this);
        // Resetting inside the variant keeps the alternative, so the later comparison sees values
        // of one type.
        std::visit([](auto& v) { v = std::decay_t<decltype(v)>{}; }, value);
        _values.push_back(std::move(value));
    }
    // The shift is done in 64 bits because 32 variables would overrun a 32-bit one; 3 variables
    // give 7, and 32 give 0xFFFFFFFF.
    _forceAllMask =
        _properties.empty() ? 0 : static_cast<std::uint32_t>((std::uint64_t(1) << _properties.size()) - 1);
    _updateAllProperties = true;
}

// Refreshes the copies although the mask is fixed, because the encoder reads them and the next
// comparison starts from them.
std::uint32_t OrvikNetworkSpawnableObject::ForceAllMask() {
    for (std::size_t i = 0; i < _properties.size(); ++i) _values[i] = _properties[i]->get(*this);
    return _forceAllMask;
}

std::uint32_t OrvikNetworkSpawnableObject::GetDirtyMask() {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < _properties.size(); ++i) {
        NetArg current = _properties[i]->get(*this);
        if (!SameSyncValue(current, _values[i])) {
            _values[i] = std::move(current);
            mask |= std::uint32_t(1) << i;
        }
    }
    return mask;
}

bool OrvikNetworkSpawnableObject::GetDirtyData(std::vector<Bytes>& data, int& count) {
    data.clear();
    count = 0;
    std::int32_t idle = 0;
    if (!_skip.compare_exchange_strong(idle, 1)) return false;
    DescribeSyncVars();
    const std::uint32_t mask = _updateAllProperties ? ForceAllMask() : GetDirtyMask();
    _updateAllProperties = false;
    // Counted once the variables are read, even when nothing changed, so the count also grows for
    // an idle object.
    ++_collections;
    if (mask == 0) {
        _skip.store(0);
        return false;
    }
    // Sized for the largest record: with 3 variables and mask 5 there are 4 places, 3 of them
    // filled, and count tells where the record ends.
    data.resize(_properties.size() + 1);
    std::size_t filled = 0;
    try {
        data[filled++] = _serializer.Serialize(NetArg(static_cast<std::int32_t>(mask)));
        for (std::size_t i = 0; i < _properties.size(); ++i) {
            if (mask & (std::uint32_t(1) << i)) data[filled++] = _serializer.Serialize(_values[i]);
        }
    } catch (const std::exception& error) {
        engine::LogError("{}, {}", error.what(), Diagnostics::CurrentStack());
        data.clear();
        _skip.store(0);
        std::throw_with_nested(std::invalid_argument(error.what()));
    }
    count = static_cast<int>(filled);
    _skip.store(0);
    return true;
}

void OrvikNetworkSpawnableObject::SetDirtyData(std::span<const Bytes> data) {
    DescribeSyncVars();
    std::int64_t flags = -1;
    try {
        if (data.empty()) throw DataError("sync record without its mask");
        const NetArg maskArg = _serializer.Deserialize(data[0]);
        const auto* mask = ArgAs<std::int32_t>(maskArg);
        if (!mask) throw DataError("sync mask is not an int");
        flags = *mask;  // logged as the signed mask it travels as
        std::size_t block = 1;
        // Values carry no index, so block advances only on set bits: with mask 5, data[1] goes to
        // variable 0 and data[2] to variable 2. Bits above the known variables are ignored.
        for (std::size_t i = 0; i < _properties.size() && i < 32; ++i) {
            if (!(static_cast<std::uint32_t>(flags) & (std::uint32_t(1) << i))) continue;
            if (block >= data.size()) throw DataError("sync record with fewer values than its mask");
            if (!_properties[i]->set(*this, _serializer.Deserialize(data[block++])))
                throw DataError(std::string("sync value of another type for ") +
                                std::string(_properties[i]->name));
        }
    } catch (const std::exception& error) {
        engine::LogError("flags={}, l={}, d.l={} {}", flags, _properties.size(), data.size(), error.what());
    }
}

}  // namespace vm::rpc
