#pragma once

#include <string_view>
#include <vector>

namespace vm::test {

/// A part that a process of its own plays for a case (a headless host, another player's game, a game
/// killed at random): no case itself, it lives in the tests' role program, which the cases start with
/// `--role=Name`, so that no run of the cases lists it, let alone as skipped. Its body runs as a test of
/// that program: failed checks end it with a failure, as they end a case.
struct Role {
    std::string_view name;
    void (*body)();
};

inline std::vector<Role>& Roles() {
    static std::vector<Role> roles;
    return roles;
}

struct RoleEntry {
    RoleEntry(std::string_view name, void (*body)()) { Roles().push_back({name, body}); }
};

/// The program's file name, beside the test programs in the build folder.
inline constexpr std::string_view kRoleProgram = "vellmark-test-roles";

}  // namespace vm::test

/// Defines a role; the braces that follow are its body.
#define VELLMARK_ROLE(Name)                                              \
    void Name##RoleBody();                                               \
    const ::vm::test::RoleEntry Name##RoleEntry{#Name, &Name##RoleBody}; \
    void Name##RoleBody()
