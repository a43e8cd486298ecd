#include "app/Application.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(ApplicationTest, ScenesChangeBackAndForthWithoutGrowing) {
    Options options;
    options.dataDir = testing::TempDir();
    Application application(options, engine::Backends::Null());
    engine::Engine& engine = application.GetEngine();
    engine::Stage& stage = application.GetStage();
    application.Start();
    ASSERT_EQ(stage.SceneName(), "menu");
    engine.RunFrame();
    const std::size_t menuObjects = stage.ObjectCount();

    std::size_t worldObjects = 0;
    for (int round = 0; round < 50; ++round) {
        stage.LoadScene("world");
        engine.RunFrame();
        ASSERT_EQ(stage.SceneIndex(), 1);
        engine.RunFrame();
        if (round == 0) worldObjects = stage.ObjectCount();
        EXPECT_EQ(stage.ObjectCount(), worldObjects);
        stage.LoadScene("menu");
        engine.RunFrame();
        ASSERT_EQ(stage.SceneIndex(), 0);
        EXPECT_EQ(stage.ObjectCount(), menuObjects);
    }
    EXPECT_EQ(stage.RoutineCount(), 0u);

    stage.RequestQuit();
    EXPECT_FALSE(engine.RunFrame());
    EXPECT_EQ(stage.ObjectCount(), 0u);
}

}  // namespace
}  // namespace app
