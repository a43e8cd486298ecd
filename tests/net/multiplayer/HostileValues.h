#pragma once

// Values no honest peer sends, put in every field of a message's arguments, and the check that a
// message holds none of them.

#include "core/math/Vector3f.h"
#include "core/math/Vector3i.h"
#include "net/rpc/GameNetTypes.h"
#include "net/rpc/NetArg.h"

#include <any>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vm::test {

/// The kinds of value a hostile device puts in every field of what it sends.
enum class Hostility { OutOfRange, Negative, NaN, Huge };
constexpr std::array kHostilities = {Hostility::OutOfRange, Hostility::Negative, Hostility::NaN,
                                     Hostility::Huge};
inline std::string_view Name(Hostility h) {
    switch (h) {
        case Hostility::OutOfRange:
            return "out of range";
        case Hostility::Negative:
            return "negative";
        case Hostility::NaN:
            return "NaN";
        case Hostility::Huge:
            return "huge";
    }
    return "?";
}

/// Fills every field of a record, all the way down, with one kind of hostile value. Lists are long
/// only at the outermost level, so that a huge record stays a few megabytes.
struct Filler {
    Hostility kind;
    int depth = 0;

    template <class T>
    void operator()(std::string_view, T& value) {
        Fill(value);
    }

    template <class T>
    void Fill(T& value) {
        using namespace rpc::objectstream;
        if constexpr (std::is_same_v<T, bool>) {
            value = kind != Hostility::Negative;
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            U raw{};
            Fill(raw);
            if (kind == Hostility::OutOfRange) raw = static_cast<U>(std::numeric_limits<U>::max() - 3);
            value = static_cast<T>(raw);
        } else if constexpr (std::is_floating_point_v<T>) {
            switch (kind) {
                case Hostility::OutOfRange:
                    value = T(3.0e7);
                    break;
                case Hostility::Negative:
                    value = T(-3.0e7);
                    break;
                case Hostility::NaN:
                    value = std::numeric_limits<T>::quiet_NaN();
                    break;
                case Hostility::Huge:
                    value = std::numeric_limits<T>::infinity();
                    break;
            }
        } else if constexpr (std::is_integral_v<T>) {
            switch (kind) {
                case Hostility::OutOfRange:
                    value = static_cast<T>(sizeof(T) == 1 ? 250 : (sizeof(T) == 2 ? 30000 : 1'000'000));
                    break;
                case Hostility::Negative:
                    value = static_cast<T>(-1);
                    break;
                case Hostility::NaN:
                    value = std::numeric_limits<T>::min();
                    break;
                case Hostility::Huge:
                    value = std::numeric_limits<T>::max();
                    break;
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            switch (kind) {
                case Hostility::OutOfRange:
                    value = "\xff\xfe\xc0\x80<color=red>\x01../../x";
                    break;
                case Hostility::Negative:
                    value.clear();
                    break;
                case Hostility::NaN:
                    value = "NaN";
                    break;
                case Hostility::Huge:
                    value.assign(depth == 0 ? 60000 : 3000, 'W');
                    break;
            }
        } else if constexpr (std::is_same_v<T, rpc::NetObject>) {
            value = std::string("x");
        } else if constexpr (IsOptional<T>::value) {
            if (kind == Hostility::Negative) {
                value.reset();
            } else {
                value.emplace();
                Fill(*value);
            }
        } else if constexpr (IsShared<T>::value) {
            if (kind == Hostility::Negative) {
                value.reset();
            } else {
                value = std::make_shared<typename T::element_type>();
                Fill(*value);
            }
        } else if constexpr (IsRecord<T>) {
            ++depth;
            rpc::NetRecord<T>::Fields(value, *this);
            --depth;
        } else if constexpr (requires { value.resize(1); }) {
            using E = typename T::value_type;
            std::size_t n = 2;
            if (kind == Hostility::Negative) n = 0;
            if (kind == Hostility::Huge && depth <= 1) n = PrimitiveLike<E> ? 200000 : 1500;
            value.resize(n);
            ++depth;
            for (auto& element : value) Fill(element);
            --depth;
        } else {
            ++depth;
            for (auto& element : value) Fill(element);  // a fixed-length array
            --depth;
        }
    }
};

template <class T>
T Hostile(Hostility kind) {
    T value{};
    Filler{kind}.Fill(value);
    return value;
}

/// One message a peer may send: its name and its arguments, made of one kind of hostile value;
/// where it names a cell, `at` may put it on a real one.
struct Message {
    std::string_view name;
    std::function<rpc::NetArgs(Hostility, const Vector3i* at)> args;
};

template <class A>
rpc::NetArg HostileArg(Hostility kind, const Vector3i* at) {
    if constexpr (std::is_same_v<A, Vector3i>) {
        if (at) return rpc::MakeArg(*at);
    }
    return rpc::MakeArg(Hostile<A>(kind));
}

template <class... A>
Message Cmd(std::string_view name) {
    return {name, []([[maybe_unused]] Hostility kind, [[maybe_unused]] const Vector3i* at) {
                return rpc::NetArgs{HostileArg<A>(kind, at)...};
            }};
}

/// Whether a value holds only what an honest player could send: finite numbers and declared
/// enumeration values, all the way down.
struct SaneCheck {
    bool sane = true;
    std::string where;  // the first member that is not
    template <class T>
    void operator()(std::string_view name, const T& value) {
        const bool before = sane;
        Check(value);
        if (before && !sane) where = Path(name, where);
    }
    /// `name`, then the path below it, if any. Built by appending: the compiler's bounds check
    /// misreads the sum of temporaries once this is inlined deep into a record's fields.
    static std::string Path(std::string_view name, const std::string& below) {
        std::string path(name);
        if (!below.empty()) path.append(".").append(below);
        return path;
    }
    template <class T>
    void Check(const T& value) {
        using namespace rpc::objectstream;
        if constexpr (std::is_floating_point_v<T>) {
            sane = sane && std::isfinite(value);
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (requires { ToString(value); }) sane = sane && !ToString(value).empty();
        } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
            if (value) Check(*value);
        } else if constexpr (IsRecord<T>) {
            rpc::NetRecord<T>::Fields(const_cast<T&>(value), *this);
        } else if constexpr (requires { value.begin(); } && !std::is_same_v<T, std::string>) {
            for (const auto& element : value) Check(element);
        }
    }
};

template <class... T>
std::string SaneAny(const std::any& value) {
    SaneCheck check;
    ((std::any_cast<T>(&value) ? check.Check(*std::any_cast<T>(&value)) : void()), ...);
    return check.sane ? "" : check.where.empty() ? "value" : check.where;
}

/// Empty when the argument is sane, else the member that is not.
inline std::string Insane(const rpc::NetArg& arg) {
    return std::visit(
        [](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::any>) {
                return SaneAny<ItemData, std::vector<ItemData>, NetLoadWorldData, NetHitData, NetShootData,
                               NetBuildResultData, ItemInHandData, FurnaceData, ExplosionData,
                               NetWorldChanges, BuildBlueprintData, AnimState, DamageType, SleepingFail,
                               ItemId>(value);
            } else if constexpr (std::is_same_v<V, std::monostate> ||
                                 std::is_same_v<V, std::vector<rpc::SyncVarData>>) {
                return std::string();
            } else {
                SaneCheck check;
                check.Check(value);
                return std::string(check.sane ? "" : "value");
            }
        },
        arg);
}

}  // namespace vm::test
