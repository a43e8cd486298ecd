// The editor world scene: the game's own world scene on an editor world (a flat floor of stone, dirt
// and grass), with the developer's tools over it: the pool counts, the worker queues, the light of a
// cell, the tool-material check, the scene saver and the vertex printer, the portal blast round the
// player, the path-search summary and the x-ray filter.

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/services/ServiceLocator.h"
#include "devscenes/DevPanel.h"
#include "devscenes/DevScenes.h"
#include "devscenes/world/WorldTools.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/pathfinding/LeePathfinder.h"
#include "meshing/XRaySettings.h"
#include "meshing/items/ItemMeshBuilder.h"
#include "persistence/world/GameData.h"
#include "players/view/PlayerGo.h"
#include "world/Chunk.h"
#include "world/World.h"

namespace vm::dev {

namespace {

constexpr std::size_t kColumnsAround = 9;

/// Holds the panel busy until the world has its columns round the player, then adds the tools that
/// read the world's own services.
class EditorWorldEntry final : public engine::Component {
  public:
    EditorWorldEntry(DevPanel* panel, bool lightPlaced) : _panel(panel), _lightPlaced(lightPlaced) {}
    EditorWorldEntry(const EditorWorldEntry&) = delete;

  protected:
    void OnCreate() override {
        _panel->AddBusy();
        // The creatures' path searches are recorded for the summary while this scene plays.
        LeePathfinder::SetDebugRecording(true);
    }
    void OnDestroy() override { LeePathfinder::SetDebugRecording(false); }

    void OnFrame() override {
        if (_ready) {
            if (_panel->Command("ExplodeForPortal")) {
                if (auto* body = GetStage().FindByType<PlayerGo>()) body->ExplodeForPortal();
            }
            if (_panel->Command("PrintPathfindDebugInfo")) LeePathfinder::PrintPathfindDebugInfo();
            return;
        }
        IServiceLocator* services = ServiceLocator::Instance();
        if (!services || !services->World()) return;
        // Ready once the columns round the player have their floor (stone two cells up).
        const auto chunks = services->World()->GetAllChunks();
        std::size_t floored = 0;
        for (const Chunk* chunk : chunks)
            if (chunk->GetBlock(0, 2, 0).GetItemId() != ItemId::Air) ++floored;
        if (floored < kColumnsAround || floored < chunks.size()) return;
        _ready = true;
        engine::LogInfo("editor world: ready, a world of type {} with {} columns",
                        ToString(services->GameData().WorldData.WorldType),
                        services->World()->GetAllChunks().size());
        const World* world = services->World();
        Object().AddComponent<CheckMissingScripts>(world->DrawsChunklets() ? &world->Materials() : nullptr);
        // The light probe starts just over the floor of a loaded column, unless the command line placed it.
        if (auto* light = Object().GetComponent<LightInfo>(); light && !_lightPlaced) {
            const Vector2i origin = chunks.front()->Origin();
            light->X = origin.x + 8;
            light->Y = 5;
            light->Z = origin.z + 8;
        }
        if (services->ItemMeshBuilder()) {
            auto mesh = ItemMeshBuilder::GetBlockMesh(BlockData(ItemId::Oak_Wood_Stairs, 0));
            Object().AddComponent<SimpleBlockVertices>(_panel, std::move(mesh));
        }
        _panel->RemoveBusy();
    }

  private:
    DevPanel* _panel;
    bool _lightPlaced;
    bool _ready = false;
};

void Build(DevSceneContext& context) {
    engine::SceneObject& tools = context.stage.CreateObject("DeveloperTools");
    DevPanel* panel = &context.panel;
    const DevSceneOptions& options = context.options;
    tools.AddComponent<EditorWorldEntry>(panel, options.values.count("x") || options.values.count("z"));
    tools.AddComponent<PoolDebuger>(panel);
    tools.AddComponent<TaskDebuger>(panel);
    auto& light = tools.AddComponent<LightInfo>(panel);
    light.X = options.IntValue("x", light.X);
    light.Y = options.IntValue("y", light.Y);
    light.Z = options.IntValue("z", light.Z);
    const std::filesystem::path folder = options.outDir.empty() ? options.dataDir : options.outDir;
    tools.AddComponent<TestSceneEditorSaver>(panel, folder);
    // The x-ray settings are a game asset: written into the project's asset sources (--set project=DIR,
    // the working folder unless set) for the build to ship, or into the folder named with --out.
    const std::filesystem::path assets =
        options.outDir.empty()
            ? std::filesystem::path(options.Value("project", std::filesystem::current_path().string())) /
                  "assets"
            : options.outDir;
    tools.AddComponent<XRayPanel>(panel, XRaySettings::Instance(), assets,
                                  options.IntValue("overwrite", 0) != 0, options.Value("xray-kind", "Stone"));
}

const bool kRegistered = RegisterDevScene({"editor-world",
                                           "Plays an editor world with the pool counts, task and light logs, "
                                           "the scene saver, the vertex printer and the x-ray filter",
                                           DevSceneDisplay::InWorld, Build, WorldType::Editor});

}  // namespace

}  // namespace vm::dev
