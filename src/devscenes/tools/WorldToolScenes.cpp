// The developer tools that work on a running world: each scene enters a world of its own (flat unless
// said otherwise) and adds its panel once the world stands.
#include "core/services/ServiceLocator.h"
#include "core/sprites/SpriteManager.h"
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devscenes/runtime/SimplexNoiseC.h"
#include "devtools/checks/GeneratorTester.h"
#include "devtools/checks/LiquidChecker.h"
#include "devtools/checks/TestBlocksController.h"
#include "devtools/checks/TestSpriteManager.h"
#include "devtools/structures/ExporterBlockData.h"
#include "devtools/trees/TreeSceneGenerator.h"
#include "engine/platform/Paths.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "persistence/world/GameData.h"
#include "players/PlayerClient.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/streaming/GeneratorBase.h"

#include <imgui.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace vm::dev {

namespace {

/// Waits until the game's registry holds a built world, then makes the tool once.
class WorldTool final : public engine::Component {
  public:
    using Setup = std::function<void(IServiceLocator&, engine::SceneObject&)>;
    /// `atOrigin`: the tool works on the columns around the world's origin, so the player is taken there
    /// first and the tool is made once that column stands.
    WorldTool(DevPanel& panel, Setup setup, bool atOrigin)
        : _panel(&panel), _setup(std::move(setup)), _atOrigin(atOrigin) {
        panel.AddBusy();
    }

  protected:
    void OnFrame() override {
        if (_done) {
            // The tool's own panel has drawn once: presses may come now.
            if (!_released) _panel->RemoveBusy(), _released = true;
            return;
        }
        IServiceLocator* services = ServiceLocator::Instance();
        if (!services || !services->World()) return;
        if (!_stood && !Stands(*services->World())) return;
        _stood = true;  // the player may be taken elsewhere from here on
        if (_atOrigin) {
            PlayerClient* player = GetStage().FindByType<PlayerClient>();
            if (!player) return;
            // Held in the air over the origin until its column stands, then set on its ground.
            const Chunk* origin = services->World()->GetChunk(0, 0);
            if (!origin || !origin->IsBiomeInited()) {
                player->Teleport({8.5f, 40.0f, 8.5f});
                if (!_originAsked && services->Generator()) {
                    // The window moves with the player a line at a time: after a long jump the columns
                    // round the origin are asked for whole.
                    StreamingView view = player->StreamedView();
                    view.CurrentPosChunk = {0, 0};
                    services->Generator()->BuildWorld(view);
                    _originAsked = true;
                }
                return;
            }
            player->Teleport({7.5f, static_cast<float>(origin->GetHeight(8, 8) + 3), 22.5f});
            player->SetLook(180, -20);  // toward the origin's column
        }
        _done = true;
        _setup(*services, Object());
    }

  private:
    /// Built and drawn; a headless run draws nothing, so there the player's column and those round it,
    /// made and populated, serve.
    bool Stands(const World& world) {
        if (world.WorldBuilded()) return true;
        if (!_panel->Headless()) return false;
        const PlayerClient* player = GetStage().FindByType<PlayerClient>();
        if (!player) return false;
        const glm::vec3 at = player->Position();
        const Chunk* own = world.GetChunk(static_cast<int>(std::floor(at.x)) & ~15,
                                          static_cast<int>(std::floor(at.z)) & ~15);
        if (!own || !own->IsBiomeInited()) return false;
        std::size_t populated = 0;
        for (const Chunk* chunk : world.GetAllChunks())
            if (chunk->IsBiomeInited()) ++populated;
        return populated >= kColumnsAround;
    }

    static constexpr std::size_t kColumnsAround = 9;
    DevPanel* _panel;
    Setup _setup;
    bool _atOrigin;
    bool _stood = false;
    bool _originAsked = false;
    bool _done = false;
    bool _released = false;
};

/// Where a tool writes and reads its files: the folder named with --out, or the data folder.
std::filesystem::path OutFolder(const DevSceneOptions& o) {
    return o.outDir.empty() ? o.dataDir : o.outDir;
}

void AddWorldTool(DevSceneContext& context, const char* name, WorldTool::Setup setup, bool atOrigin = false) {
    context.stage.CreateObject(name).AddComponent<WorldTool>(context.panel, std::move(setup), atOrigin);
}

// The liquid checker's four commands.
class LiquidCommands final : public engine::Component {
  public:
    LiquidCommands(DevPanel& panel, std::unique_ptr<devtools::LiquidChecker> checker)
        : _panel(&panel), _checker(std::move(checker)) {}

  protected:
    void OnFrame() override {
        if (_panel->Command("Save water blocks")) _checker->SaveWaterBlocks();
        if (_panel->Command("Save lava blocks")) _checker->SaveLavaBlocks();
        if (_panel->Command("Check water")) _checker->CheckWater();
        if (_panel->Command("Check lava")) _checker->CheckLava();
    }

  private:
    DevPanel* _panel;
    std::unique_ptr<devtools::LiquidChecker> _checker;
};

void BuildLiquidChecker(DevSceneContext& context) {
    DevPanel* panel = &context.panel;
    const devtools::SnapshotFolder snapshots(OutFolder(context.options),
                                             context.options.IntValue("overwrite", 0) != 0);
    AddWorldTool(
        context, "LiquidChecker",
        [panel, snapshots](IServiceLocator& s, engine::SceneObject& at) {
            at.AddComponent<LiquidCommands>(*panel,
                                            std::make_unique<devtools::LiquidChecker>(*s.World(), snapshots));
        },
        true);
}

// The generator test: a snapshot of one column, and the comparison of the column with it.
class GeneratorCommands final : public engine::Component {
  public:
    GeneratorCommands(DevPanel& panel, World& world, devtools::SnapshotFolder snapshots, Vector2i column)
        : _panel(&panel), _world(&world), _snapshots(std::move(snapshots)), _column(column) {}

  protected:
    void OnFrame() override {
        if (_panel->Command("SaveChunk")) devtools::GeneratorTester::SaveChunk(*_world, _snapshots, _column);
        if (_panel->Command("CheckChunk"))
            devtools::GeneratorTester::CheckChunk(*_world, _snapshots, _column);
        _panel->Text("Column " + Vector3i(_column.x, 0, _column.z).ToString());
    }

  private:
    DevPanel* _panel;
    World* _world;
    devtools::SnapshotFolder _snapshots;
    Vector2i _column;
};

void BuildGeneratorTester(DevSceneContext& context) {
    DevPanel* panel = &context.panel;
    const devtools::SnapshotFolder snapshots(OutFolder(context.options),
                                             context.options.IntValue("overwrite", 0) != 0);
    const Vector2i column{context.options.IntValue("x", 0) & ~15, context.options.IntValue("z", 0) & ~15};
    AddWorldTool(
        context, "GeneratorTester",
        [=](IServiceLocator& s, engine::SceneObject& at) {
            at.AddComponent<GeneratorCommands>(*panel, *s.World(), snapshots, column);
        },
        column == Vector2i{0, 0});
}

// Every block kind side by side: the two index fields and the button, in flat and editor worlds only.
class BlocksPanel final : public engine::Component {
  public:
    BlocksPanel(DevPanel& panel, devtools::TestBlocksController& blocks) : _panel(&panel), _blocks(&blocks) {}

  protected:
    void OnFrame() override {
        if (!_blocks->ControlsShown()) return;
        std::string start = std::to_string(_blocks->StartIndex()), end = std::to_string(_blocks->EndIndex());
        if (_panel->TextField("##start", start, 10, 10, 50, 40)) _blocks->SetStartText(start);
        if (_panel->TextField("##end", end, 70, 10, 50, 40)) _blocks->SetEndText(end);
        if (_panel->Button("Generate blocks", 120, 10, 100, 40)) _blocks->GenerateBlocks();
    }

  private:
    DevPanel* _panel;
    devtools::TestBlocksController* _blocks;
};

void BuildTestBlocks(DevSceneContext& context) {
    DevPanel* panel = &context.panel;
    AddWorldTool(
        context, "TestBlocksController",
        [panel](IServiceLocator& s, engine::SceneObject& at) {
            auto& blocks =
                at.AddComponent<devtools::TestBlocksController>(*s.World(), s.GameData().WorldData.WorldType);
            at.AddComponent<BlocksPanel>(*panel, blocks);
        },
        true);
}

// The sapling's icon, shown where the panel draws.
class SpriteView final : public engine::Component {
  public:
    SpriteView(DevPanel& panel, devtools::TestSpriteManager& test) : _panel(&panel), _test(&test) {}

  protected:
    void OnFrame() override {
        const Sprite* sprite = _test->Sprite;
        _panel->TextAt(sprite ? "Icon of Sapling (6), variant 0: " + sprite->Name : "No icon for Sapling", 20,
                       20);
        ImDrawList* list = _panel->Background();
        if (!sprite || !list || !sprite->Texture) return;
        list->AddImage(static_cast<ImTextureID>(sprite->Texture.get()), ImVec2(20, 50), ImVec2(148, 178),
                       ImVec2(sprite->UvMin.x, sprite->UvMax.y), ImVec2(sprite->UvMax.x, sprite->UvMin.y));
    }

  private:
    DevPanel* _panel;
    devtools::TestSpriteManager* _test;
};

void BuildSpriteTest(DevSceneContext& context) {
    DevPanel* panel = &context.panel;
    AddWorldTool(context, "TestSpriteManager", [panel](IServiceLocator& s, engine::SceneObject& at) {
        if (!s.SpriteManager()) return;
        auto& test = at.AddComponent<devtools::TestSpriteManager>(*s.SpriteManager());
        at.AddComponent<SpriteView>(*panel, test);
    });
}

// The structures panel at its places.
class ExporterPanel final : public engine::Component {
  public:
    ExporterPanel(DevPanel& panel, devtools::ExporterBlockData& exporter) : _panel(&panel), _e(&exporter) {}

  protected:
    void OnFrame() override {
        DevPanel& p = *_panel;
        devtools::ExporterBlockData& e = *_e;
        if (e.Cancel()) {
            if (p.Button("Some wrong data was set. Tap to refresh!", 10, 10, 300, 20)) e.Refresh();
            return;
        }
        if (e.InProcess()) return;
        auto field = [&](const char* label, std::optional<std::string>& text, int x, int y, int w) {
            std::string value = text.value_or("");
            if (p.TextField(label, value, x, y, w, 20)) text = value;
        };
        if (e.BuildBlocks || e.SaveBlocks) {
            field("##sx", e._startPos.X, 20, 10, 50);
            field("##sy", e._startPos.Y, 20, 40, 50);
            field("##sz", e._startPos.Z, 20, 70, 50);
        }
        if (e.BuildBlocks) {
            std::string index = std::to_string(e.Index());
            if (p.TextField("##index", index, 225, 10, 100, 20)) e.SetIndexText(index);
            if (p.Button("Build House", 200, 40, 150, 20)) e.TryBuildHouse();
            if (p.Button("Build Field", 200, 60, 150, 20)) e.TryBuildField();
            if (p.Button("Build Well", 200, 80, 150, 20)) e.TryBuildWell();
            if (p.Button("Build Garden house", 200, 100, 150, 20)) e.TryBuildGardenHouse();
            if (p.Button("Build village", 200, 120, 150, 20)) e.TryBuildVillage();
        }
        if (e.SaveBlocks) {
            field("##ox", e._offsetPos.X, 100, 10, 50);
            field("##oy", e._offsetPos.Y, 100, 40, 50);
            field("##oz", e._offsetPos.Z, 100, 70, 50);
            if (p.Button("Write data to file", 10, 100, 150, 20)) e.TryExportData();
        }
        if (p.Command("Save houses")) e.SaveHouses();
        if (p.Command("Load houses")) e.LoadHouses();
    }

  private:
    DevPanel* _panel;
    devtools::ExporterBlockData* _e;
};

void BuildExporter(DevSceneContext& context) {
    DevPanel* panel = &context.panel;
    const DevSceneOptions options = context.options;
    AddWorldTool(context, "ExporterBlockData", [panel, options](IServiceLocator& s, engine::SceneObject& at) {
        devtools::ExporterBlockData::Services services{s.World(), s.VillageGenerator(), s.NoiseGenManager(),
                                                       s.TileEntityManager()};
        auto& exporter = at.AddComponent<devtools::ExporterBlockData>(
            services, engine::ExecutableDirectory() / "assets", OutFolder(options),
            options.IntValue("overwrite", 0) != 0);
        exporter.LinkToPlayerPos = options.IntValue("follow", 1) != 0;
        if (options.values.count("start")) {
            // "x,y,z": the start typed in advance, for a run from the command line.
            const std::string v = options.Value("start");
            const size_t a = v.find(','), b = v.find(',', a + 1);
            if (a != std::string::npos && b != std::string::npos)
                exporter._startPos = {v.substr(0, a), v.substr(a + 1, b - a - 1), v.substr(b + 1)};
        }
        if (options.values.count("offset")) {
            const std::string v = options.Value("offset");
            const size_t a = v.find(','), b = v.find(',', a + 1);
            if (a != std::string::npos && b != std::string::npos)
                exporter._offsetPos = {v.substr(0, a), v.substr(a + 1, b - a - 1), v.substr(b + 1)};
        }
        if (options.values.count("index")) exporter.SetIndexText(options.Value("index"));
        if (s.EventManager()) exporter.SetRef(*s.EventManager());
        at.AddComponent<ExporterPanel>(*panel, exporter);
    });
}

// The tree scene: blocks placed by hand are recorded into the chosen part of the tree.
class TreeScenePanel final : public engine::Component {
  public:
    TreeScenePanel(DevPanel& panel, devtools::TreeSceneGenerator& scene) : _panel(&panel), _scene(&scene) {}

  protected:
    void OnFrame() override {
        DevPanel& p = *_panel;
        if (p.Button("GenerateBlocks", 120, 120, 60, 30)) _scene->GenerateBlocks();
        if (p.Command("Footer")) _scene->Dict = devtools::TreeSide::Footer;
        if (p.Command("Body")) _scene->Dict = devtools::TreeSide::Body;
        if (p.Command("Header")) _scene->Dict = devtools::TreeSide::Header;
        static const char* kNames[] = {"Footer", "Body", "Header"};
        p.Text(std::string("Recording into: ") + kNames[static_cast<int>(_scene->Dict)]);
    }

  private:
    DevPanel* _panel;
    devtools::TreeSceneGenerator* _scene;
};

/// Makes the tree scene's world its own: as soon as the game's services stand, and before the first
/// column is asked for, the world's streamer takes the scene's maps, so the land it makes is the scene's
/// flat ground 50 high. Columns stored by an earlier run are loaded as they were.
class TreeSceneLand final : public engine::Component {
  protected:
    void OnCreate() override {
        IServiceLocator* services = ServiceLocator::Instance();
        if (!services) return;
        _injected = services->ServiceLocatorInjectedGame.Subscribe([] {
            IServiceLocator* now = ServiceLocator::Instance();
            if (now && now->Generator())
                now->Generator()->SetMapSource([](const Chunk2i& pos) {
                    return devtools::TreeSceneGenerator::ColumnMaps(pos.Pos.x, pos.Pos.z);
                });
        });
    }

  private:
    engine::Connection _injected;
};

void BuildTreeScene(DevSceneContext& context) {
    DevPanel* panel = &context.panel;
    // The tree scene's noise is the native library's, through the runtime tester's probe.
    devtools::TreeSceneGenerator::SetNativeNoise(&SimplexNoiseC::Raw3D);
    context.stage.CreateObject("TreeSceneLand").AddComponent<TreeSceneLand>();
    AddWorldTool(
        context, "TreeSceneGenerator",
        [panel](IServiceLocator& s, engine::SceneObject& at) {
            auto& scene = at.AddComponent<devtools::TreeSceneGenerator>(*s.World());
            at.AddComponent<TreeScenePanel>(*panel, scene);
        },
        true);
}

const bool kLiquid =
    RegisterDevScene({"liquid-checker",
                      "Records the water or lava of the 32 x 32 columns around the origin as a "
                      "snapshot (Tests/ in --out) and compares the world with it later",
                      DevSceneDisplay::InWorld, BuildLiquidChecker});
const bool kGenerator =
    RegisterDevScene({"generator-tester",
                      "Snapshots one generated column (--set x= z=) and compares it with the "
                      "column generated again",
                      DevSceneDisplay::InWorld, BuildGeneratorTester, WorldType::Endless});
const bool kBlocks =
    RegisterDevScene({"test-blocks",
                      "Places a range of block kinds and variants side by side at the origin of a "
                      "flat world",
                      DevSceneDisplay::InWorld, BuildTestBlocks});
const bool kSprite =
    RegisterDevScene({"sprite-test", "Shows the sapling's item icon, to check the icon lookup",
                      DevSceneDisplay::InWorld, BuildSpriteTest});
const bool kExporter =
    RegisterDevScene({"structure-exporter",
                      "Builds houses, fields, wells, garden houses and villages at a position, "
                      "exports a box of cells as template text, writes and reads the houses",
                      DevSceneDisplay::InWorld, BuildExporter});
const bool kTreeScene =
    RegisterDevScene({"tree-scene",
                      "Records the blocks placed by hand as a tree's footer, body or header and "
                      "prints each part as the text the tree features take",
                      DevSceneDisplay::InWorld, BuildTreeScene});

}  // namespace

}  // namespace vm::dev
