#pragma once

#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "entities/core/EntityId.h"
#include "net/rpc/RpcRecords.h"

#include <any>
#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

namespace vm::rpc {

/// One argument of a command or call, or one sync-variable value, as the tagged codec carries it.
/// The alternatives after the first are the tags 0 to 8 in order; `std::any` holds a value of the
/// object serializer's closed type table (tag 255). The first alternative is the empty argument a
/// block with an unknown tag reads as. A plain value; any thread.
using NetArg = std::variant<std::monostate, std::int32_t, std::int64_t, bool, float, Vector3f, Vector3i,
                            AnimantionType, EntityId, std::vector<SyncVarData>, std::any>;
using NetArgs = std::vector<NetArg>;

template <class T, class V>
struct IsVariantMember;
template <class T, class... Ts>
struct IsVariantMember<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

/// The type has a tag of its own.
template <class T>
constexpr bool kHasOwnTag =
    IsVariantMember<T, NetArg>::value && !std::is_same_v<T, std::any> && !std::is_same_v<T, std::monostate>;

/// Wraps a value: a tagged type as itself, anything else for the object serializer.
template <class T>
NetArg MakeArg(T value) {
    using V = std::decay_t<T>;
    if constexpr (kHasOwnTag<V>) {
        return NetArg(std::in_place_type<V>, std::move(value));
    } else if constexpr (std::is_same_v<V, const char*>) {
        return NetArg(std::in_place_type<std::any>, std::string(value));
    } else {
        return NetArg(std::in_place_type<std::any>, V(std::move(value)));
    }
}

/// The argument as T, or null when it holds another type.
template <class T>
const T* ArgAs(const NetArg& arg) {
    if constexpr (kHasOwnTag<T>) {
        return std::get_if<T>(&arg);
    } else {
        const auto* any = std::get_if<std::any>(&arg);
        return any ? std::any_cast<T>(any) : nullptr;
    }
}

/// Refused for a temporary, whose value would be gone before the pointer is read.
template <class T>
const T* ArgAs(const NetArg&&) = delete;

}  // namespace vm::rpc
