/*
 * Runs the biome zones scene on a map from the source tree and checks the tiles, the pictures and
 * the refusal of bad ids. The first test lets the panel press its buttons while held, then
 * inspects the editor and calls GenerateMap on it directly. The second builds the editor on a bare
 * stage with an empty folder, where the map file cannot be found.
 */
#include "devscenes/biomes/BiomeZonesEditor.h"

#include "devscenes/DevPanel.h"
#include "engine/scene/Stage.h"
#include "generation/layers/BaseLayerGen.h"
#include "generation/worldmap/Tile.h"

#include "devscenes/DevSceneRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vm::dev {
namespace {

TEST(BiomeZonesEditorTest, TheButtonsLoadZoneAndShowABuiltInMap) {
    const std::vector<std::string> presses = {"Generate", "Update textures", "Show hum"};
    std::vector<std::string> values = {"id=3"};
    // The maps are read from the project folder, so the scene is pointed at the source tree.
    values.push_back(fmt::format("project={}", VELLMARK_SOURCE_DIR));
    test::DevSceneRun run("biome-zones", presses, values);
    DevPanel* panel = run.application.GetStage().FindByType<DevPanel>();
    ASSERT_NE(panel, nullptr);
    panel->Hold();
    auto& engine = run.application.GetEngine();
    // Frames run until the last press is logged, at most 20, and one more follows before the
    // editor is examined.
    for (int i = 0; i < 20 && !run.log.Has("pressing \"Show hum\""); ++i) engine.RunFrame();
    engine.RunFrame();
    auto* editor = run.application.GetStage().FindByType<BiomeZonesEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Tiles(), nullptr) << run.log.All();
    EXPECT_TRUE(run.log.Has("map 3 loaded"));
    // Every tile takes the biome of its own heat and moisture.
    for (int x = 0; x < 256; x += 17)
        for (int y = 0; y < 256; y += 13) {
            // Steps of 17 and 13 sample 16 columns by 20 rows, 320 tiles spread over the map. The
            // biome is looked up again from the tile's own values, scaled to 0 to 100.
            const gen::Tile& tile = editor->Tiles()->At(x, y);
            const int t = gen::BaseLayerGen::ConvertNoiseToVal01(tile.HeatValue, 0, 100);
            const int h = gen::BaseLayerGen::ConvertNoiseToVal01(tile.MoistureValue, 0, 100);
            ASSERT_EQ(tile.BiomeType, editor->GetBiomeId(t, h))
                << x << "," << y << " heat " << tile.HeatValue << " moisture " << tile.MoistureValue;
        }
    for (const auto& picture : editor->Pictures()) {
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, 256);
    }
    EXPECT_EQ(editor->Shown(), (std::array<bool, 4>{false, false, true, true}));  // moisture keeps the biomes

    // An id outside 1 to 10 is refused and the map stays; a missing file too.
    const gen::TileGrid* loaded = editor->Tiles();
    // 0 and 11 are the nearest ids outside the range; 10, tried below, is the last one accepted.
    for (int id : {0, 11}) {
        editor->SwDataId = id;
        EXPECT_FALSE(editor->GenerateMap());
        EXPECT_EQ(editor->Tiles(), loaded);
    }
    EXPECT_EQ(run.log.Count("Incorrect sw_data id!"), 2);
    editor->SwDataId = 10;
    EXPECT_TRUE(editor->GenerateMap());
    panel->Release();
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_EQ(run.ExitCode(), 0);
}

TEST(BiomeZonesEditorTest, AMissingMapIsLoggedAndKeepsNothingNew) {
    test::TempFolder empty("vellmark-biomes");
    engine::Stage stage;
    auto& editor = stage.CreateObject("Editor").AddComponent<BiomeZonesEditor>(nullptr, empty.Path(),
                                                                               gen::PaintBiomeMap(), 4);
    // The capture must exist before GenerateMap, whose message is checked.
    test::LogCapture log;
    EXPECT_FALSE(editor.GenerateMap());
    EXPECT_EQ(editor.Tiles(), nullptr);
    EXPECT_TRUE(log.Has("cannot read")) << log.All();
    EXPECT_EQ(editor.GetDataPath(4), empty.Path() / "assets" / "maps" / "sw_data_4.gz");
    stage.Shutdown();
}

}  // namespace
}  // namespace vm::dev
