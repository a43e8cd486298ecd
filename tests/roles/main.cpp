// The tests' role program: plays the one role named by --role=Name for the case that started it, or
// takes the figures of one run (--figures=Suite, as scripts/bench does: the host's load and traffic,
// a player's join).
#include "roles/Role.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class RoleRun : public ::testing::Test {
  public:
    explicit RoleRun(void (*body)()) : _body(body) {}
    void TestBody() override { _body(); }

  private:
    void (*_body)();
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string name;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--role=", 7) == 0) name = argv[i] + 7;
        if (std::strncmp(argv[i], "--figures=", 10) == 0) {
            // The figure runs are the program's own cases, apart from the roles.
            GTEST_FLAG_SET(filter, std::string(argv[i] + 10) + ".*");
            return RUN_ALL_TESTS();
        }
    }
    const vm::test::Role* role = nullptr;
    for (const vm::test::Role& candidate : vm::test::Roles())
        if (candidate.name == name) role = &candidate;
    if (role == nullptr) {
        std::fprintf(stderr, "no role \"%s\"; the roles:", name.c_str());
        for (const vm::test::Role& candidate : vm::test::Roles())
            std::fprintf(stderr, " %.*s", static_cast<int>(candidate.name.size()), candidate.name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The cases linked in beside the roles do not run here.
    void (*body)() = role->body;
    ::testing::RegisterTest("Role", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [body]() -> ::testing::Test* { return new RoleRun(body); });
    GTEST_FLAG_SET(filter, "Role." + name);
    return RUN_ALL_TESTS();
}
