#include <gtest/gtest.h>

#include "persistence/PathHelper.h"

#include <stdexcept>

namespace vm {
namespace {

TEST(PathHelperTest, WorldFoldersLieUnderTheSaveRoot) {
    const std::filesystem::path previous = PathHelper::SavePath();
    PathHelper::SetSavePath("/saves");
    EXPECT_EQ(PathHelper::FilePath("Castle", -1, false, "level"),
              std::filesystem::path("/saves/Castle/level"));
    EXPECT_EQ(PathHelper::WorldPath("Castle", 7, true), std::filesystem::path("/saves/Castle$7"));
    EXPECT_EQ(PathHelper::WorldPath("Castle", -5, true), std::filesystem::path("/saves/Castle$-5"));
    EXPECT_EQ(PathHelper::WorldPath("Castle$7", 9, true), std::filesystem::path("/saves/Castle$7"));
    EXPECT_EQ(PathHelper::WorldPath("Castle", 7, false), std::filesystem::path("/saves/Castle"));
    PathHelper::SetSavePath(previous);
}

TEST(PathHelperTest, NamesThatWouldLeaveTheSaveRootAreRefused) {
    for (const char* name : {"", ".", "..", "a/b", "..\\up", "/abs"}) {
        EXPECT_THROW(PathHelper::WorldPath(name, 1, false), std::invalid_argument) << name;
    }
    EXPECT_TRUE(PathHelper::IsValidWorldName("...three dots"));
}

}  // namespace
}  // namespace vm
