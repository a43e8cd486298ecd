#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

/// Declares an enumeration whose names are stored or shown, with its name table derived from the
/// one declaration. `LIST(X)` expands X(Name, value) for each entry; values must be distinct.
/// Gives `ToString(e)` ("" for a value without a name), `ParseName(name, e&)` and `kNames<E>` rows.
#define VM_ENUM_ENTRY_(name, value) name = value,
#define VM_ENUM_ROW_(name, value) ::vm::EnumRow<EnumType_>{EnumType_::name, #name},

#define VM_ENUM(Name, Underlying, LIST)                                      \
    enum class Name : Underlying { LIST(VM_ENUM_ENTRY_) };                   \
    struct Name##Table_ {                                                    \
        using EnumType_ = Name;                                              \
        static constexpr ::vm::EnumRow<Name> kRows[] = {LIST(VM_ENUM_ROW_)}; \
    };                                                                       \
    constexpr std::string_view ToString(Name value) {                        \
        return ::vm::EnumName(Name##Table_::kRows, value);                   \
    }                                                                        \
    inline bool ParseName(std::string_view text, Name& out) {                \
        return ::vm::EnumParse(Name##Table_::kRows, text, out);              \
    }                                                                        \
    constexpr const auto& EnumRows(Name) {                                   \
        return Name##Table_::kRows;                                          \
    }

namespace vm {

template <class E>
struct EnumRow {
    E value;
    std::string_view name;
};

template <class E, std::size_t N>
constexpr std::string_view EnumName(const EnumRow<E> (&rows)[N], E value) {
    for (const auto& row : rows) {
        if (row.value == value) return row.name;
    }
    return {};
}

template <class E, std::size_t N>
constexpr bool EnumParse(const EnumRow<E> (&rows)[N], std::string_view text, E& out) {
    for (const auto& row : rows) {
        if (row.name == text) {
            out = row.value;
            return true;
        }
    }
    return false;
}

/// Every declared value of an enumeration made with VM_ENUM, in declaration order.
template <class E>
constexpr const auto& AllValues() {
    return EnumRows(E{});
}

}  // namespace vm
