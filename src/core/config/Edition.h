#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <string_view>

namespace vm {

/// The sibling editions built from this code, as flags.
#define VM_CLONE_IDS(X) \
    X(Undefined, 0)     \
    X(Oskelmark, 1)     \
    X(Dunskmark, 2)     \
    X(Ashvomark, 4)     \
    X(Zornikmark, 8)    \
    X(Vellmark, 16)     \
    X(Pellumark, 32)    \
    X(Brackovmark, 64)  \
    X(Gorvanmark, 128)  \
    X(All, 4294967295u)
VM_ENUM(CloneId, std::uint32_t, VM_CLONE_IDS)

/// The identity of the edition this build is.
namespace ClonesManager {
inline constexpr CloneId CLONE = CloneId::Vellmark;
/// The product name; interface texts say "GAME_NAME" where it belongs.
inline constexpr std::string_view GAME_NAME = "Vellmark";
inline constexpr std::string_view GAME_NAME_PRO = "Vellmark Pro";
inline constexpr std::string_view VELL_MARK = "VELL_MARK";
}  // namespace ClonesManager

}  // namespace vm
