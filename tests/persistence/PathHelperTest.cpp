/*
 * Checks how a world's name and id turn into a folder under the save root, and which names are
 * refused. The root is shared by the whole process, so a test that sets it keeps the previous one
 * and puts it back at the end. Names left empty are resolved through the service registry, which
 * one test creates and drops.
 */
#include <gtest/gtest.h>

#include "core/services/SceneComponents.h"
#include "core/services/ServiceLocator.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Stage.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"

#include <stdexcept>

namespace vm {
namespace {

TEST(PathHelperTest, WorldFoldersLieUnderTheSaveRoot) {
    const std::filesystem::path previous = PathHelper::SavePath();
    PathHelper::SetSavePath("/saves");
    EXPECT_EQ(PathHelper::FilePath("Castle", -1, false, "level"),
              std::filesystem::path("/saves/Castle/level"));
    EXPECT_EQ(PathHelper::WorldPath("Castle", 7, true), std::filesystem::path("/saves/Castle$7"));
    // A negative id is joined to the name like a positive one.
    EXPECT_EQ(PathHelper::WorldPath("Castle", -5, true), std::filesystem::path("/saves/Castle$-5"));
    // A name that already carries an id keeps it: 9 is not added, so the folder is not Castle$7$9.
    EXPECT_EQ(PathHelper::WorldPath("Castle$7", 9, true), std::filesystem::path("/saves/Castle$7"));
    EXPECT_EQ(PathHelper::WorldPath("Castle", 7, false), std::filesystem::path("/saves/Castle"));
    PathHelper::SetSavePath(previous);
}

TEST(PathHelperTest, AnEmptyNameOrTheIdMinusOneIsTheCurrentWorlds) {
    const std::filesystem::path previous = PathHelper::SavePath();
    engine::Stage stage;
    IServiceLocator& services = ServiceLocator::CreateServiceLocatorMenu(stage);
    services.RegisterMenuComponents(
        true, MenuComponents{engine::ExecutableDirectory() / "assets", {}, nullptr, nullptr, nullptr}, false);
    PathHelper::SetSavePath("/saves");  // the registry sets its own root
    WorldData& current = services.GameData().WorldData;
    current.WorldName = "Home";
    current.WorldId = 12;
    // Outside a game through the online service the id only names nothing: the plain name is the folder.
    EXPECT_EQ(PathHelper::WorldPath("", -1), std::filesystem::path("/saves/Home"));
    // The empty name is replaced by Home, while both the id passed in, 4, and the current world's
    // id, 12, are left out of the folder.
    EXPECT_EQ(PathHelper::WorldPath("", 4), std::filesystem::path("/saves/Home"));
    EXPECT_EQ(PathHelper::FilePath("Castle", -1, "level"), std::filesystem::path("/saves/Castle/level"));
    ServiceLocator::Drop();
    EXPECT_THROW(PathHelper::WorldPath("", 3), std::logic_error) << "no registry, no current world";
    EXPECT_EQ(PathHelper::WorldPath("Castle", 3), std::filesystem::path("/saves/Castle"));
    PathHelper::SetSavePath(previous);
}

TEST(PathHelperTest, NamesThatWouldLeaveTheSaveRootAreRefused) {
    // With the flag given, an empty name does not fall back to the current world but is refused
    // like the others.
    for (const char* name : {"", ".", "..", "a/b", "..\\up", "/abs"}) {
        EXPECT_THROW(PathHelper::WorldPath(name, 1, false), std::invalid_argument) << name;
    }
    // Dots are refused only when they make up the whole name, as "." or ".."; leading dots before
    // other text do no harm.
    EXPECT_TRUE(PathHelper::IsValidWorldName("...three dots"));
}

}  // namespace
}  // namespace vm
