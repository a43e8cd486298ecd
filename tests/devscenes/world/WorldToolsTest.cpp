/*
 * Checks the tools behind the developer scenes: the saver that turns built blocks into text, the
 * debug overlays, and the x-ray panel. The saver is first tested in parts, from the test for a
 * single cell through collecting from columns to the printed box, on hand-made data. One long test
 * then runs the editor scene headless, drives its panel with presses and reads the file it leaves.
 * That test shares the process-wide x-ray settings and service locator with the running
 * application, so its steps depend on their order and it restores the settings at the end.
 */
#include "devscenes/world/WorldTools.h"

#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "devscenes/DevPanel.h"
#include "engine/platform/Paths.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Canvas.h"
#include "meshing/XRaySettings.h"
#include "players/view/PlayerGo.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include "devscenes/DevSceneRun.h"
#include "support/WaitFor.h"
#include "world/WorldFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vm::dev {
namespace {

// The decor value matters to the saver: stone with decor 0 at height 2 is floor, while stone with
// decor 1 there counts as built.
BlockData Cell(ItemId id, std::uint8_t decor = 0) {
    return BlockData(id, decor);
}

// The background is an exact pattern by height: plain stone at 2, dirt at 3, grass at 4 and air
// above. A cell that differs from the pattern is something built and has to be saved.
TEST(SceneSaverTest, TheFloorAndTheAirAboveItAreNotSaved) {
    BlockData ghost = Cell(ItemId::Stone);
    ghost.SetIsBlueprint(true);
    struct Case {
        int y;
        BlockData cell;
        bool background;
    };
    // The ghost is stone marked as a blueprint and is judged like air. At height 6 it is therefore
    // background, but at height 3, where dirt belongs, it is not. Air at height 1 is not
    // background either, so a column without the floor would look built upon.
    for (const Case& c : {Case{2, Cell(ItemId::Stone), true}, Case{2, Cell(ItemId::Stone, 1), false},
                          Case{3, Cell(ItemId::Dirt), true}, Case{3, Cell(ItemId::Stone), false},
                          Case{4, Cell(ItemId::Grass_Block), true}, Case{5, Cell(ItemId::Grass_Block), false},
                          Case{5, Cell(ItemId::Air, 3), true}, Case{90, Cell(ItemId::Air), true},
                          Case{1, Cell(ItemId::Air), false}, Case{3, ghost, false}, Case{6, ghost, true}}) {
        EXPECT_EQ(TestSceneEditorSaver::CheckBlockData(c.y, c.cell), c.background)
            << c.y << " " << ToString(c.cell.GetItemId());
    }
}

TEST(SceneSaverTest, OnlyWhatIsBuiltOnMadeColumnsIsCollected) {
    // An editor world's floor, with one block built on it; a second column is not made yet.
    test::WorldFixture fixture(
        [](int, int y, int) {
            return y == 2   ? Cell(ItemId::Stone)
                   : y == 3 ? Cell(ItemId::Dirt)
                   : y == 4 ? Cell(ItemId::Grass_Block)
                            : BlockDatas::AirBlock;
        },
        0);
    // The column starts at the world's origin, so the position within the column and the world
    // position used as the map's key are both (3, 5, 4).
    fixture.At(0, 0).SetBlock(3, 5, 4, Cell(ItemId::Stone), false);
    Chunk& unmade = fixture.Load(16, 0, [](int, int, int) { return BlockDatas::AirBlock; });
    // This column is air from top to bottom and lacks the floor, so its low cells would be
    // collected as built. Clearing the flag is what keeps them out and the count at one.
    unmade.SetIsBiomeInited(false);
    const std::vector<Chunk*> chunks = fixture.world.GetAllChunks();
    const CellMap built = TestSceneEditorSaver::Collect(chunks);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built.begin()->first, Vector3i(3, 5, 4));
}

TEST(SceneSaverTest, TheBoxSpansEveryBuiltCellWithAirBetween) {
    // The braces nest x, then y, then z. One column with blocks at heights 5 and 6 gives a box of
    // 1 by 2 by 1, with two y groups of one cell inside a single x group.
    CellMap blocks{{Vector3i(4, 5, 7), Cell(ItemId::Stone)}, {Vector3i(4, 6, 7), Cell(ItemId::Dirt)}};
    EXPECT_EQ(TestSceneEditorSaver::Dump(blocks), "[1, 2, 1]: {{{ItemId.Stone,},{ItemId.Dirt,},},}");
    // From x 0 to x 40 both ends count, so the box is 41 wide and the 39 cells between are written
    // as air. The search for the beginning looks at position 0, which makes it a prefix test.
    blocks = {{Vector3i(0, 5, 0), Cell(ItemId::Stone)}, {Vector3i(40, 5, 0), Cell(ItemId::Dirt)}};
    const std::string far = TestSceneEditorSaver::Dump(blocks);
    EXPECT_EQ(far.rfind("[41, 1, 1]: {{{ItemId.Stone,},},{{ItemId.Air,},},", 0), 0u) << far;
    EXPECT_NE(far.find("{{ItemId.Dirt,},},}"), std::string::npos);
    EXPECT_EQ(TestSceneEditorSaver::Dump({}), "");  // nothing built: no box
}

TEST(DebugOverlaysTest, PoolLinesReadZeroWithoutPoolsAndRefreshEveryFiftiethFrame) {
    // Without pools there are still eight lines, so the overlay keeps its layout while no world
    // exists.
    const auto lines = PoolDebuger::Read(nullptr);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(), "Biome pool count 0");
    EXPECT_EQ(lines[6], "Entity pool count 0");
    EXPECT_EQ(lines.back(), "Entity go pool count 0");
    PoolDebuger overlay(nullptr);
    // Nothing is written before the fiftieth frame, then the lines stand for the next 49.
    for (int i = 0; i < 49; ++i) overlay.Count(nullptr);
    EXPECT_EQ(overlay.Lines(), std::vector<std::string>(8));
    overlay.Count(nullptr);
    EXPECT_EQ(overlay.Lines(), lines);

    // The slot views waiting in the HUD's pool are the item viewer line.
    SetLayoutDirectory((engine::ExecutableDirectory() / "assets" / "ui" / "layouts").string());
    engine::ui::Canvas canvas;
    ItemViewerPool viewers(canvas.Root());
    // Both views are taken before either is put back, so two different ones exist. Taking and
    // returning them in turn could reuse a single view and leave a count of one.
    ItemViewer& first = viewers.Get(canvas.Root());
    ItemViewer& second = viewers.Get(canvas.Root());
    viewers.Put(first);
    viewers.Put(second);
    EXPECT_EQ(PoolDebuger::Read(nullptr, &viewers)[2], "Item viewer pool count 2");
}

TEST(DebugOverlaysTest, EachMissingToolMaterialIsLoggedOnceAndAnEmptyMeshPrintsNothing) {
    test::LogCapture log;
    const std::vector<std::shared_ptr<engine::Material>> materials(3);
    std::vector<std::shared_ptr<engine::Material>> two = {materials[0], nullptr};
    // The three entries are null pointers; the return value and the number of log lines must both
    // match the entries missing.
    EXPECT_EQ(CheckMissingScripts::CheckMissingToolMaterials(materials), 3);
    EXPECT_EQ(log.Count("Missing tool materials!"), 3);

    engine::Stage stage;
    auto& printer = stage.CreateObject("Vertices")
                        .AddComponent<SimpleBlockVertices>(nullptr, std::make_shared<engine::Mesh>());
    // Print depends on the mesh and gives an empty text for one without vertices, even though vvv
    // already has its 24 entries.
    EXPECT_EQ(printer.Print(), "");
    EXPECT_EQ(printer.vvv.size(), 24u);
    auto& moved = stage.CreateObject("Moved").AddComponent<SimpleBlockVertices>(
        nullptr, std::make_shared<engine::Mesh>());
    const glm::vec3 one[] = {{1, 1, 1}};
    moved.Mesh->SetPositions(one);
    // The printed point includes the object's place: x is 1 + 1 = 2. The height comes out 0.3125
    // under the vertex, 1 - 0.3125 = 0.6875, and z stays 1.
    moved.GetTransform().SetPosition({1, 0, 0});
    EXPECT_EQ(moved.Print(), "new Vector3(2.00000f, 0.68750f, 1.00000f),");
    EXPECT_TRUE(log.Has("2.00000, 0.68750, 1.00000"));
    TaskDebuger::ShowHighTasks(Priority::MainThread);  // no worker queue: nothing
    stage.Shutdown();
}

// Runs the editor scene in one pass: first the presses given on the command line against an
// untouched world, then the test's own blocks, blast and x-ray presses while the panel is held,
// and finally the files once the scene has left.
TEST(EditorWorldSceneTest, TheSaverWritesWhatWasBuiltAndNothingForAnUntouchedWorld) {
    test::TempFolder out("vellmark-editor");
    test::DevSceneRun run("editor-world", {"SaveWorld", "Light"}, {}, out.Path());
    auto& engine = run.application.GetEngine();
    // The panel comes with the world scene.
    DevPanel* panel = nullptr;
    // The condition runs the frames itself, because nothing else in this test moves the engine on.
    // It also stores the panel it finds, which is needed for the calls below.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            engine.RunFrame();
            engine.Pace();
            return (panel = run.application.GetStage().FindByType<DevPanel>()) != nullptr;
        },
        std::chrono::seconds(60)));
    panel->Hold();  // the test's own work comes after the presses
    // Light is the second of the two presses, so its line in the log means that SaveWorld has been
    // pressed already. Only then does the missing tree.txt say anything.
    ASSERT_TRUE(test::WaitFor(
        [&] {
            engine.RunFrame();
            engine.Pace();
            return run.log.Has("pressing \"Light\"");
        },
        std::chrono::seconds(120)))
        << run.log.All();
    EXPECT_TRUE(run.log.Has("nothing is built in this world")) << run.log.All();
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "tree.txt"));
    EXPECT_TRUE(run.log.Has("Light: Sky = 15, Block = 0"));
    EXPECT_TRUE(run.log.Has("PrevLight: Sky = "));

    World* world = ServiceLocator::Instance()->World();
    // It does not matter which column comes first: the saved text holds the size of the box and
    // its cells, not where they stood. Height 5 is the first one above the floor.
    Chunk* chunk = world->GetAllChunks().front();
    chunk->SetBlock(1, 5, 1, Cell(ItemId::Stone), false);
    chunk->SetBlock(1, 6, 1, Cell(ItemId::Dirt), false);
    panel->Press("SaveWorld");

    // The portal blast clears the upper half of a sphere round the player's body.
    auto* body = run.application.GetStage().FindByType<PlayerGo>();
    ASSERT_NE(body, nullptr);
    const glm::vec3 p = body->GetTransform().Position();
    // Rounding down with floor keeps negative coordinates right: for x = -0.5 it gives -1, where a
    // plain cast would give 0. The chosen cell is one step along x and one up, within the half of
    // the sphere that is cleared.
    const Vector3i above(static_cast<int>(std::floor(p.x)) + 1, static_cast<int>(std::floor(p.y)) + 1,
                         static_cast<int>(std::floor(p.z)));
    const BlockDataPosition cell = BlockHelper::GetBlockDataPosition(above);
    ASSERT_NE(cell.Chunk, nullptr);
    // The stone makes the check meaningful, since the cell might have been air already. The blast
    // removes it again, so it adds nothing to the saved world.
    cell.Chunk->SetBlock(cell.InChunkPos, Cell(ItemId::Stone), false);
    body->ExplodeForPortal();
    EXPECT_EQ(cell.Chunk->GetBlock(cell.InChunkPos).GetItemId(), ItemId::Air);

    // The x-ray filter, switched on from the panel, hides the kind typed (stone unless set) and is
    // written as the stored settings; the game's own settings were read as the world was entered.
    struct Restore {
        // The settings belong to the whole process and would reach later tests. A destructor puts
        // them back even when a failed ASSERT leaves the test early.
        ~Restore() {
            XRaySettings::Instance().SetEnabled(false);
            XRaySettings::Instance().RemoveItem(ItemId::Stone);
        }
    } restore;
    EXPECT_FALSE(run.log.Has("XRaySettings.Instance == null"));
    for (const char* press : {"X-ray on", "X-ray hides kind", "Save x-ray settings"}) panel->Press(press);
    panel->Release();
    ASSERT_TRUE(run.RunToEnd());
    EXPECT_EQ(run.ExitCode(), 0);
    std::ifstream in(out.Path() / "tree.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[1, 2, 1]: {{{ItemId.Stone,},{ItemId.Dirt,},},}");
    EXPECT_TRUE(run.log.Has("x-ray: X-ray on, hides Stone")) << run.log.All();
    // A separate object is loaded from the folder, so the checks read what was written and not the
    // settings still in memory.
    XRaySettings stored;
    ASSERT_TRUE(stored.Load(out.Path()));
    EXPECT_TRUE(stored.Enabled());
    EXPECT_EQ(stored.ItemsToShow(), std::vector<ItemId>{ItemId::Stone});
}

TEST(XRayPanelTest, KindsAreTypedByNameOrNumberAndSavingKeepsAFileItDidNotWrite) {
    // The panel works on settings of its own here, so nothing has to be restored afterwards.
    XRaySettings xray;
    test::TempFolder folder("vellmark-xray-panel");
    XRayPanel panel(nullptr, xray, folder.Path(), false);
    // Blanks round a name are ignored, and a number stands for the kind with that id. Stone is 1
    // and Grass_Block is 2, as the later Show("1") and the printed state confirm.
    for (const char* kind : {"Stone", " Dirt ", "2"}) EXPECT_TRUE(panel.Hide(kind)) << kind;
    // Air, gaps in the numbering, items that are never cells and plain words name no block kind.
    for (const char* kind : {"", "Air", "0", "9", "Stone_Sword", "300", "stone", "1x", "-1"})
        EXPECT_FALSE(panel.Hide(kind)) << kind;
    EXPECT_TRUE(panel.Show("1"));
    EXPECT_EQ(panel.State(), "X-ray off, hides Dirt, Grass_Block");
    panel.SetEnabled(true);
    EXPECT_EQ(panel.State(), "X-ray on, hides Dirt, Grass_Block");

    const std::filesystem::path file = folder.Path() / "XRaySettings.json";
    std::ofstream(file) << "kept";
    // The last constructor argument decides whether a file already there may be replaced. With
    // false, Save reports failure and leaves the content untouched.
    EXPECT_FALSE(panel.Save());
    std::stringstream kept;
    kept << std::ifstream(file).rdbuf();
    EXPECT_EQ(kept.str(), "kept");
    XRayPanel replacing(nullptr, xray, folder.Path(), true);
    ASSERT_TRUE(replacing.Save());
    // The file now present came from the other panel, so it is removed before this one saves. The
    // second Save then succeeds because the panel recognises the file as its own.
    panel.Hide("Stone");
    std::filesystem::remove(file);
    ASSERT_TRUE(panel.Save());
    ASSERT_TRUE(panel.Save());  // its own file it replaces
    XRaySettings stored;
    ASSERT_TRUE(stored.Load(folder.Path()));
    EXPECT_EQ(stored.ItemsToShow(), (std::vector<ItemId>{ItemId::Dirt, ItemId::Grass_Block, ItemId::Stone}));
}

}  // namespace
}  // namespace vm::dev
