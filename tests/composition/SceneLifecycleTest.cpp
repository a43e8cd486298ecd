#include "composition/PrefabManager.h"
#include "composition/SceneEntries.h"
#include "core/config/Constants.h"
#include "core/events/EventManager.h"
#include "core/io/FileWrite.h"
#include "core/pool/PoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "entities/core/Entity.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/building/Blueprint.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "generation/WorldGeneration.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "meshing/XRaySettings.h"
#include "net/multiplayer/EntityNetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/PlayerManager.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "net/multiplayer/VMarkNetworkManager.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveTrouble.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldHelper.h"
#include "players/PlayerClient.h"
#include "players/PlayerDummy.h"
#include "players/PlayerRemote.h"
#include "players/control/DummyPlayerController.h"
#include "players/model/Backpack.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "ui/menu/MenuLayouts.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/streaming/GeneratorBase.h"

#include "net/rpc/RpcTestSupport.h"
#include "net/transport/TransportTestSupport.h"
#include "support/QuietNetworkBehaviour.h"
#include "support/TempFolder.h"
#include "support/ThreadTime.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vm {
namespace {

/// A networked player's side that counts the host's questions for its bed.
struct BedAsker final : vm::test::QuietNetworkBehaviour {
    void SendBedRequest() override { ++asked; }
    int asked = 0;
};

/// The real engine on null back ends with the two scenes and their entries, as the game has them.
class SceneLifecycle : public ::testing::Test {
  protected:
    SceneLifecycle() : dataFolder(folder.Path()), engine(engine::Backends::Null()) {
        engine.SetTargetFrameRate(30);  // the manual clock moves only by pacing
        NetworkServiceLocator::ResetForTest();
        NetworkServiceLocator::I().SetNetRoot(NetRootSettings::PlayerGame());
        auto& stage = engine.GetStage();
        stage.RegisterScene("menu", [this](engine::Stage& s) {
            s.CreateObject("Menu").AddComponent<MenuInitializer>(
                MenuComponents{assets, dataFolder, nullptr, nullptr, loading});
        });
        stage.RegisterScene("world", [this](engine::Stage& s) {
            GameComponents components;
            components.ShaderGlobals = &engine.GetRenderScene().Globals();
            if (drawn) components.Scene = &engine.GetRenderScene();
            s.CreateObject("World").AddComponent<GameInitializer>(components);
        });
    }
    ~SceneLifecycle() override {
        engine.GetStage().Shutdown();
        ServiceLocator::Drop();
        ThreadProcessor::Instance().StopPool();
        // A case that joined a host leaves the process a player's game of its own again, for the next.
        NetworkServiceLocator::ResetForTest();
    }

    SpawnManagerBase* EnterWorldAsADevice(Vector3i& at);
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame();
            engine.Pace();
        }
    }
    /// Runs frames until the condition holds. Leaving and loading wait on the worker threads, which the
    /// manual clock does not slow down and a busy machine starves (they run at the lowest priority): the
    /// bound is the work they do, a minute of their processor time, far beyond a world's few columns.
    /// The wall limit only ends a wait whose workers have nothing to do.
  public:
    template <class Condition>
    bool RunFramesUntil(Condition condition) {
        return FramesUntil(std::move(condition));
    }

  protected:
    template <class Condition>
    bool FramesUntil(Condition condition) {
        test::WorkerClock workers;
        bool overran = false;
        const bool held = test::WaitFor(
            [&] {
                if (condition()) return true;
                overran = workers.Elapsed() > std::chrono::seconds(60);
                if (overran) return true;
                Frames(1);
                return false;
            },
            std::chrono::minutes(10));
        return held && !overran;
    }

    void EnterWorld() {
        engine.GetStage().LoadScene("world");
        ASSERT_TRUE(FramesUntil([] {
            auto* services = ServiceLocator::Instance();
            return services && services->StageEvents() && services->ServiceLocatorInjectedGame.HasHappened();
        }));
    }

    /// Leaves through the saving exit and waits for the menu to be registered again.
    void LeaveWorld() {
        bool completed = false;
        ServiceLocator::Instance()->UnloadComponents(false, [&] {
            completed = true;
            engine.GetStage().LoadScene("menu");
        });
        // The exit waits for the workers, which may be flushing a save to the disk.
        ASSERT_TRUE(FramesUntil([&] { return completed && ServiceLocator::Instance() != nullptr; }));
    }

    /// The loading screen as the game ships it, on `canvas`, handed to the menu's registry.
    LoadingScreenController& ShippedLoadingScreen(engine::ui::Canvas& canvas) {
        const auto shipped = engine::ExecutableDirectory() / "assets";
        SetLayoutDirectory((shipped / "ui" / "layouts").string());
        LocalizationController::Instance().Configure(shipped, nullptr);
        LoadingScreenController& screen = LoadingScreenController::On(canvas);
        loading = &screen;
        return screen;
    }

    std::filesystem::path assets = "/tmp/assets";  // none there: worlds stay flat and unpopulated
    bool drawn = false;                            // the world scene draws into the engine's scene
    ILoadingScreen* loading = nullptr;             // the screen the menu's registry hands on
    /// The saves go to a folder of this test's own: other runs share the temporary directory.
    test::TempFolder folder{"vellmark-scenes"};
    std::filesystem::path dataFolder;
    engine::Engine engine;
};

TEST_F(SceneLifecycle, TheMenuRegistersItsServicesAndStartsTheWorkers) {
    bool injected = false;
    engine.GetStage().LoadSceneNow("menu");
    auto* services = ServiceLocator::Instance();
    ASSERT_NE(services, nullptr);
    EXPECT_NE(services->RandomManager(), nullptr);
    EXPECT_NE(services->PoolManager(), nullptr);
    EXPECT_EQ(services->StreamingAssetsPath(), "/tmp/assets");
    EXPECT_TRUE(ThreadProcessor::Instance().IsRunning());
    auto late = services->ServiceLocatorInjectedMenu.Subscribe(
        [&](IServiceLocator& sender, EventArgsGameObject) { injected = &sender == services; });
    EXPECT_TRUE(injected);
    EXPECT_EQ(services->StageEvents(), nullptr);
}

TEST_F(SceneLifecycle, GameServicesExistWhenTheInjectedEventReachesEarlyAndLateSubscribers) {
    engine.GetStage().LoadSceneNow("menu");
    int early = 0;
    auto* services = ServiceLocator::Instance();
    auto earlyConnection = services->ServiceLocatorInjectedGame.Subscribe([&] {
        ++early;
        auto* current = ServiceLocator::Instance();
        EXPECT_NE(current->EventManager(), nullptr);
        EXPECT_NE(current->DayNightTime(), nullptr);
        EXPECT_NE(current->ItemMeshBuilder(), nullptr);
        EXPECT_NE(current->SpriteManager(), nullptr);
        EXPECT_NE(current->TileEntityManager(), nullptr);
        EXPECT_NE(current->GeneralBuildManager(), nullptr);
        EXPECT_NE(current->SpawnManager(), nullptr);
        EXPECT_NE(current->PortalManager(), nullptr);
    });
    EnterWorld();
    EXPECT_EQ(early, 1);
    int late = 0;
    auto lateConnection = services->ServiceLocatorInjectedGame.Subscribe([&] { ++late; });
    auto again = services->ServiceLocatorInjectedGame.Subscribe([&] { ++late; });
    EXPECT_EQ(late, 2);
    EXPECT_EQ(early, 1);
    // Single player makes a plain local tick object, registered with the network locator.
    Frames(2);
    EXPECT_NE(NetworkServiceLocator::I().ServerTick(), nullptr);
}

TEST_F(SceneLifecycle, TheRegistryHoldsTheGeneratorsTheWorldIsMadeWith) {
    // Without the game's data the world cannot be generated, and no half-made generator is kept.
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    auto* services = ServiceLocator::Instance();
    EXPECT_EQ(services->Generation(), nullptr);
    EXPECT_EQ(services->NoiseGenManager(), nullptr);
    EXPECT_EQ(services->BiomeManager(), nullptr);
    EXPECT_EQ(services->FeatureGenManager(), nullptr);
    assets = engine::ExecutableDirectory() / "assets";
    LeaveWorld();
    services = ServiceLocator::Instance();
    EXPECT_EQ(services->NoiseGenManager(), nullptr);  // the menu makes none
    EnterWorld();
    ASSERT_NE(services->Generation(), nullptr);
    ASSERT_NE(services->BiomeManager(), nullptr);
    ASSERT_NE(services->FeatureGenManager(), nullptr);
    EXPECT_EQ(services->NoiseGenManager(), &services->Generation()->Noise());
    EXPECT_EQ(services->BiomeManager(), &services->Generation()->Biomes());
    EXPECT_EQ(&services->BiomeManager()->Features(), services->FeatureGenManager());
    EXPECT_EQ(services->World()->Generation(), services->Generation());
    // A second call (a joined client's, once its host confirms) keeps the world's generators.
    const auto* noise = services->NoiseGenManager();
    services->InitializeGenerator();
    EXPECT_EQ(services->NoiseGenManager(), noise);
}

TEST_F(SceneLifecycle, AJoinedClientMakesItsGeneratorsOnlyWhenItsHostConfirms) {
    assets = engine::ExecutableDirectory() / "assets";
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    auto* services = ServiceLocator::Instance();
    EXPECT_NE(dynamic_cast<GeneratorClientRemote*>(services->Generator()), nullptr);
    EXPECT_EQ(services->NoiseGenManager(), nullptr);
    EXPECT_EQ(services->BiomeManager(), nullptr);
    EXPECT_EQ(services->FeatureGenManager(), nullptr);
    EXPECT_EQ(services->SaveManager(), nullptr);  // the host keeps the world
    EXPECT_TRUE(NetworkServiceLocator::I().PlayerManager().GetNetPlayers().empty());
    services->InitializeGenerator();
    EXPECT_NE(services->NoiseGenManager(), nullptr);
    EXPECT_NE(services->BiomeManager(), nullptr);
    EXPECT_NE(services->FeatureGenManager(), nullptr);
    EXPECT_EQ(services->BiomeManager()->Villages(), services->VillageGenerator());
    EXPECT_NE(dynamic_cast<GeneratorClientRemote*>(services->Generator()), nullptr)
        << "columns still come from the host";
}

TEST_F(SceneLifecycle, AJoinedDevicePlaysTheGameTypeOfItsHostsWorld) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    ASSERT_EQ(ServiceLocator::Instance()->SaveManager(), nullptr) << "the host keeps the world";
    // The host's header, as the join brings it.
    for (const GameType type : {GameType::Creative, GameType::Survival}) {
        ServiceLocator::Instance()->GameData().WorldData.GameType = type;
        EXPECT_EQ(CurrentWorldGameType(), type);
        EXPECT_EQ(Backpack().Size(),
                  type == GameType::Creative ? Backpack::kCreativeSize : Backpack::kSurvivalSize);
    }
}

TEST_F(SceneLifecycle, AnotherPlayerShownOnAJoinedDeviceIsHeardByTheServicesThatFollowEveryPlayer) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    std::vector<std::string> heard;
    auto hook = services.EventManager()->PlayerRegistered.Subscribe(
        [&](const std::shared_ptr<IPlayer>& player) { heard.push_back(player->PlayerId()); });
    // As the host's announcement of a player already there makes it.
    auto& shown = engine.GetStage()
                      .CreateObject("PlayerDummy")
                      .AddComponent<PlayerDummy>(*services.World(), services.GameSettings(), PlayerData{});
    shown.Init("555111", "Cleo", 0, false);
    EXPECT_EQ(heard, std::vector<std::string>{"555111"});
}

TEST_F(SceneLifecycle, AnotherPlayerShownDiesWithItsBodyAndComesBackWhereTheHostSays) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    auto& shown = engine.GetStage()
                      .CreateObject("PlayerDummy")
                      .AddComponent<PlayerDummy>(*services.World(), services.GameSettings(), PlayerData{});
    shown.Init("555111", "Cleo", 0, false);
    const auto& body = static_cast<const PlayerController&>(shown.Controller());
    shown.OnDeath(DamageType::Lava);
    EXPECT_TRUE(shown.IsDead());
    EXPECT_TRUE(body.IsDead());
    const glm::vec3 respawn(3.5f, 40.9f, -7.5f);
    ASSERT_TRUE(shown.Resurrect(respawn));
    EXPECT_FALSE(shown.IsDead());
    EXPECT_FALSE(body.IsDead());
    EXPECT_EQ(shown.Position(), respawn);
}

// A player met asleep by someone joining is shown in its bed: the bed's column must stand first.
TEST_F(SceneLifecycle, AnotherPlayerShownAsksTheHostForItsBedOnceTheWorldStandsAndOnlyOnce) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    World& world = *services.World();
    ASSERT_FALSE(world.WorldBuilded()) << "a joined device without a host builds nothing";
    BedAsker networked;
    NetPlayer record;
    record.Id = "555114";
    record.NetworkPlayer = &networked;
    PlayerManager& registry = NetworkServiceLocator::I().PlayerManager();
    registry.AddPlayer(record);
    auto& shown = engine.GetStage()
                      .CreateObject("PlayerDummy")
                      .AddComponent<PlayerDummy>(world, services.GameSettings(), PlayerData{});
    shown.Init(record.Id, "Ida", 1, true);
    EXPECT_EQ(networked.asked, 0);
    world.StartWorldBuilded.Raise();
    EXPECT_EQ(networked.asked, 1);
    // Built anew later (a passage between the worlds): nothing more is asked.
    world.StartWorldBuilded.Raise();
    EXPECT_EQ(networked.asked, 1);
    registry.RemovePlayer(record.Id);
}

// Two players who join together stand at the same spawn: neither camera may show the other's insides.
TEST_F(SceneLifecycle, AnotherPlayersBodyIsNotDrawnWhileThisCameraIsInsideIt) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    engine::Stage& stage = engine.GetStage();
    engine::SceneObject* rig = stage.FindByName("MainCamera");
    if (rig == nullptr) rig = &stage.CreateObject("MainCamera");
    auto& other = stage.CreateObject("PlayerDummy")
                      .AddComponent<PlayerDummy>(*services.World(), services.GameSettings(), PlayerData{});
    other.Init("555112", "Dana", 1, true);
    other.SetIsReady(true);
    const glm::vec3 at(8.5f, 6.9f, 8.5f);  // the body's centre; its eye is 0.72 above
    struct Case {
        glm::vec3 camera;
        bool shown;
    };
    for (const Case& c :
         {Case{at + glm::vec3(0, 0.72f, 0), false}, Case{at + glm::vec3(0.2f, -0.5f, 0.2f), false},
          Case{at + glm::vec3(0.6f, 0.72f, 0), true}, Case{at + glm::vec3(0, 1.2f, 0), true},
          Case{at + glm::vec3(0, 0.72f, -3), true}}) {
        rig->GetTransform().SetPosition(c.camera);
        other.FollowNetwork(at, 0.02f);
        EXPECT_EQ(other.IsBodyShown(), c.shown)
            << "camera at " << c.camera.x - at.x << " " << c.camera.y - at.y << " " << c.camera.z - at.z;
    }
}

// Another player put to bed lies on it, whatever place and heading its device reports: the sleeper's own
// body sinks through the mattress to the floor under the bed, and the tag followed it there.
TEST_F(SceneLifecycle, AnotherPlayerAsleepIsDrawnLyingInItsBedWithItsNameOverIt) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    engine::Stage& stage = engine.GetStage();
    BedManager& beds = services.TileEntityManager()->GetBedManager();
    const Vector3i foot{8, 5, 8};
    for (const Vector3i step :
         {Vector3i{0, 0, 1}, Vector3i{0, 0, -1}, Vector3i{1, 0, 0}, Vector3i{-1, 0, 0}}) {
        ASSERT_TRUE(beds.RegisterEntity(foot, foot + step));
        // The networked object stands where the sleeper's device says, looking wherever it looked.
        engine::SceneObject& carrier = stage.CreateObject("Carrier");
        carrier.GetTransform().SetPosition(glm::vec3(foot.x, foot.y + 0.4f, foot.z));
        carrier.GetTransform().SetEulerAngles({0, 37, 0});
        auto& other =
            stage.CreateObject("PlayerDummy", &carrier)
                .AddComponent<PlayerDummy>(*services.World(), services.GameSettings(), PlayerData{});
        other.Init("555113", "Eve", 1, true);
        other.SetIsReady(true);
        other.PutPlayerToBed(foot, SleepingFail::None);
        ASSERT_TRUE(other.InBed());
        other.FollowNetwork(other.Position(), 0.02f);
        const engine::SceneObject* avatar = other.Object().FindChild("Avatar");
        const engine::SceneObject* tag = other.Object().FindChild("NickName");
        ASSERT_TRUE(avatar != nullptr && tag != nullptr);
        // Along the bed from the middle of the foot cell toward the head, and across it.
        const glm::vec3 along(step.x, 0, step.z);
        const glm::vec3 across(step.z, 0, -step.x);
        const glm::vec3 centre(foot.x, foot.y, foot.z);
        auto onTheBed = [&](const glm::vec3& p) {
            const glm::vec3 d = p - centre;
            return glm::dot(d, along) >= -0.5f && glm::dot(d, along) <= 1.5f &&
                   std::abs(glm::dot(d, across)) <= 0.5f;
        };
        const std::string facing = std::to_string(step.x) + " " + std::to_string(step.z);
        // The body's feet at the foot end, so that the two blocks of it lie on the bed's two cells.
        const glm::vec3 body = avatar->GetTransform().Position();
        EXPECT_TRUE(onTheBed(body)) << facing;
        EXPECT_LE(glm::dot(body - centre, along), 0.0f) << facing << ": the feet in the foot cell";
        EXPECT_GT(body.y, foot.y + 0.1f) << facing << ": above the mattress";
        EXPECT_LT(body.y, foot.y + 0.5f) << facing;
        const glm::vec3 headward = avatar->GetTransform().Rotation() * glm::vec3(0, 1, 0);
        EXPECT_GT(glm::dot(headward, along), 0.99f) << facing << ": the head on the pillow";
        const glm::vec3 name = tag->GetTransform().Position();
        EXPECT_TRUE(onTheBed(name)) << facing;
        EXPECT_GT(name.y, foot.y + 1.0f) << facing;
        EXPECT_NE(beds.UnregisterEntity(foot), nullptr);
        stage.Destroy(carrier);
        Frames(2);
    }
}

// The host may answer that a player sleeps before the bed's column has come to this device: the body
// lies down once the bed is there, and not at all when the player got up in between.
TEST_F(SceneLifecycle, AnotherPlayerSaidAsleepInABedNotYetHereLiesDownOnceItComes) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    BedManager& beds = services.TileEntityManager()->GetBedManager();
    const Vector3i foot{8, 5, 8};
    for (const bool getsUpFirst : {false, true}) {
        auto& other =
            engine.GetStage()
                .CreateObject("PlayerDummy")
                .AddComponent<PlayerDummy>(*services.World(), services.GameSettings(), PlayerData{});
        other.Init("555114", "Fay", 1, true);
        other.SetIsReady(true);
        other.PutPlayerToBed(foot, SleepingFail::None);
        other.FollowNetwork(other.Position(), 0.02f);
        EXPECT_FALSE(other.InBed()) << "no bed here yet";
        if (getsUpFirst) other.GetPlayerOutOfBed();
        ASSERT_TRUE(beds.RegisterEntity(foot, foot + Vector3i{0, 0, 1}));
        other.FollowNetwork(other.Position(), 0.02f);
        EXPECT_EQ(other.InBed(), !getsUpFirst) << (getsUpFirst ? "got up before the bed came" : "bed came");
        EXPECT_NE(beds.UnregisterEntity(foot), nullptr);
        engine.GetStage().Destroy(other.Object());
        Frames(2);
    }
}

TEST_F(SceneLifecycle, ANewWorldPlayedAloneIsStoredReportedAndEntered) {
    engine.GetStage().LoadSceneNow("menu");
    std::vector<std::string> reported;
    auto analytics = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& event) { reported.push_back(event); });
    GameData data;
    data.WorldData.WorldName = "Fresh";
    data.WorldData.DataVersion = 3;
    data.WorldData.WorldType = WorldType::Flat;
    data.WorldData.GameType = GameType::Survival;
    data.WorldData.RandomSeed = 31;
    ASSERT_TRUE(NetworkServiceLocator::I().CreateWorld(data, false));
    EXPECT_TRUE(std::filesystem::exists(PathHelper::WorldPath("Fresh", -1, false) / "level"));
    EXPECT_EQ(
        std::count(reported.begin(), reported.end(),
                   "World (actions) : World created: World type - Flat : Game type - Survival : Seed - 31"),
        1);
    EnterWorld();
    // The one who plays it finishes its set-up in the world: whoever waits for that hears of it (the
    // chat's list of the game's players, the compass).
    PlayerClient* own = engine.GetStage().FindByType<PlayerClient>();
    ASSERT_NE(own, nullptr);
    bool inited = own->IsInited();
    auto hook = own->OnPlayerInited.Subscribe([&] { inited = true; });
    EXPECT_TRUE(FramesUntil([&] { return inited; }));
}

// Lying in a bed, another player's body is shaded by no frame: dawn and dusk still give it the sky's light.
TEST_F(SceneLifecycle, AnotherPlayerAsleepTakesTheSkysLightAsDuskMovesIt) {
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    IServiceLocator& services = *ServiceLocator::Instance();
    DayNightTimeManager* clock = services.DayNightTime();
    engine::GlobalShaderValues* globals = services.GetGameComponents().ShaderGlobals;
    ASSERT_TRUE(clock != nullptr && globals != nullptr);
    // The flat light of a slow device: every body takes the sky's level alone.
    const int performance = LightController::Performance();
    LightController::SetPerformance(LightController::PerformanceLow);
    const Vector3i foot{8, 5, 8};
    BedManager& beds = services.TileEntityManager()->GetBedManager();
    ASSERT_TRUE(beds.RegisterEntity(foot, foot + Vector3i{0, 0, 1}));
    auto& other = engine.GetStage()
                      .CreateObject("PlayerDummy")
                      .AddComponent<PlayerDummy>(*services.World(), services.GameSettings(), PlayerData{});
    other.Init("555115", "Gil", 1, true);
    other.SetIsReady(true);
    other.PutPlayerToBed(foot, SleepingFail::None);
    ASSERT_TRUE(other.InBed());
    globals->SetFloat("_GlobalSkyLight", 0.2f);
    other.FollowNetwork(other.Position(), 0.02f);
    const auto& body = static_cast<const DummyPlayerController&>(other.Controller());
    EXPECT_EQ(body.Light(), 255) << "no frame shades a body in bed";
    clock->DuskInProgress.Raise(0.5f);
    EXPECT_EQ(body.Light(), 51);
    LightController::SetPerformance(performance);
    EXPECT_NE(beds.UnregisterEntity(foot), nullptr);
}

TEST_F(SceneLifecycle, AJoinedPlayerComesBackWithinTheWorldsHeightAndAPlayerAloneWhereItsRecordSays) {
    for (const bool joined : {true, false}) {
        engine.GetStage().LoadSceneNow("menu");
        NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(joined));
        EnterWorld();
        PlayerClient* own = engine.GetStage().FindByType<PlayerClient>();
        PlayerData joinRecord;
        if (joined) {
            // As the join makes it, once the host's answer has come.
            IServiceLocator& services = *ServiceLocator::Instance();
            own = &engine.GetStage().CreateObject("Player").AddComponent<PlayerRemote>(
                *services.World(), services.GameSettings(), joinRecord);
        }
        ASSERT_NE(own, nullptr);
        for (const int height : {140, 0, 64}) {
            own->PlayerData().RespawnPosition = Vector3i(8, height, 8);
            own->Resurrect();
            const int expected = joined ? std::clamp(height, 1, PlayerClient::kJoinedRespawnTop) : height;
            EXPECT_EQ(own->PlayerData().SpawnPosition.y, expected)
                << (joined ? "joined " : "alone ") << height;
        }
        LeaveWorld();
    }
}

TEST_F(SceneLifecycle, AHostsAnswerThatComesAfterTheJoinWasLeftMakesNothingInTheMenu) {
    assets = engine::ExecutableDirectory() / "assets";
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    LeaveWorld();
    // The join's answer was queued on the networked player, which outlives the scene by a frame.
    auto* menu = ServiceLocator::Instance();
    ASSERT_EQ(menu->World(), nullptr);
    menu->InitializeGenerator();
    EXPECT_EQ(menu->NoiseGenManager(), nullptr);
    EXPECT_EQ(menu->BiomeManager(), nullptr);
    Frames(3);
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    ASSERT_EQ(ServiceLocator::Instance()->BiomeManager(), nullptr);
    ServiceLocator::Instance()->InitializeGenerator();
    EXPECT_NE(ServiceLocator::Instance()->BiomeManager(), nullptr) << "the next join still builds its world";
}

TEST_F(SceneLifecycle, AHostsWorldPlayedAloneKeepsEachPlayersOwnRecordUnderItsOwnId) {
    engine.GetStage().LoadSceneNow("menu");
    auto stored = [](const char* id, int health) {
        PlayerData record;
        record.PlayerId = id;
        record.HealthLevel = health;
        record.FoodLevel = record.OxygenLevel = 20;
        record.SpawnPosition = record.RespawnPosition = Vector3i(8, 70, 8);
        return PlayerSerializer::Serialize(record);
    };
    GameData& game = ServiceLocator::Instance()->GameData();
    game.WorldData.WorldName = "Hosted";
    game.WorldData.IsMultiplayer = true;
    game._playersData = {stored("111111", 13), stored("222222", 17)};
    EnterWorld();
    const auto* own = engine.GetStage().FindByType<PlayerClient>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->PlayerStats().Health(), PlayerStats::MaxHealth)
        << "the first host player's record is not taken";
    LeaveWorld();

    std::map<std::string, int> healthById;
    for (const GameData& saved : WorldHelper::GetSavedWorlds(true, true, true)) {
        if (saved.WorldData.WorldName != "Hosted") continue;
        for (const nbt::Tag& record : saved._playersData) {
            const PlayerData read = PlayerSerializer::Deserialize(record, true, "");
            healthById[read.PlayerId.value_or("")] = read.HealthLevel;
        }
    }
    EXPECT_EQ(healthById["111111"], 13);
    EXPECT_EQ(healthById["222222"], 17);
    EXPECT_EQ(healthById.size(), 3u) << "the one who played alone is added under its own id";
    EXPECT_TRUE(healthById.contains(NetworkServiceLocator::I().OwnPlayerId()));
}

TEST_F(SceneLifecycle, EachMenuVisitsSaveManagerIsBoundToTheWorldChosenThenAndSavesOnlyThere) {
    engine.GetStage().LoadSceneNow("menu");
    const std::filesystem::path saves = dataFolder / "saves";
    for (const char* name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        auto* services = ServiceLocator::Instance();
        EXPECT_EQ(services->SaveManager(), nullptr) << "no world is chosen yet";
        services->GameData().WorldData.WorldName = name;
        EnterWorld();
        ASSERT_NE(services->SaveManager(), nullptr);
        EXPECT_EQ(services->SaveManager()->WorldFolder(), saves / name);
        LeaveWorld();
        EXPECT_FALSE(std::filesystem::is_empty(saves / name));
    }
}

TEST(SaveManagerBinding, AManagerWithoutAWorldWritesNothingAndTakesOneWorldOnce) {
    test::TempFolder folder("vellmark-binding");
    SaveManager saves;
    EXPECT_FALSE(saves.HasWorld());
    EXPECT_TRUE(saves.WorldFolder().empty());
    EXPECT_FALSE(saves.SerializeWorld(std::nullopt)) << "no header is written without a world";
    EXPECT_THROW((void)saves.OpenWorld("Loose", 1), std::logic_error);
    saves.BindWorld(folder.Path() / "Bound");
    EXPECT_TRUE(saves.HasWorld());
    EXPECT_EQ(saves.OpenWorld("Bound", 7).status, HeaderRead::Status::Missing);
    EXPECT_TRUE(saves.SerializeWorld(std::nullopt));
    EXPECT_THROW(saves.BindWorld(folder.Path() / "Other"), std::logic_error);
    EXPECT_EQ(saves.WorldFolder(), folder.Path() / "Bound");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Other"));
}

TEST_F(SceneLifecycle, RegisteringTheMenuAgainRenewsOnlyTheCoinsTheVillagesAndThePaths) {
    assets = engine::ExecutableDirectory() / "assets";
    engine.GetStage().LoadSceneNow("menu");
    auto* services = ServiceLocator::Instance();
    const auto* villages = services->VillageGenerator();
    const auto* random = services->RandomManager();
    const auto* pools = services->PoolManager();
    const auto* recipes = services->CraftManager();
    ASSERT_NE(services->CoinsController(), nullptr);
    ASSERT_NE(villages, nullptr);
    ASSERT_NE(recipes, nullptr);
    const std::size_t recipeCount = recipes->GetCraftRecipes().size();
    const std::size_t furnaceCount = recipes->GetFurnaceRecipes().size();
    ASSERT_GT(recipeCount, 0u);
    services->GameData().WorldData.WorldName = "Chosen";
    // The old wallet goes before the new one is made, so the new one may take its very address: what
    // tells them apart is that the old one's listeners hear nothing of the new one.
    int heardByTheOld = 0;
    auto oldListener = services->CoinsController()->OpenCoinsShop.Subscribe([&] { ++heardByTheOld; });
    services->RegisterMenuComponents(false, MenuComponents{assets, dataFolder}, true);
    ASSERT_NE(services->CoinsController(), nullptr);
    services->CoinsController()->ShowCoinPurchasePanel();
    EXPECT_FALSE(oldListener.Connected()) << "the old coins are gone";
    EXPECT_EQ(heardByTheOld, 0) << "the coins are made anew";
    EXPECT_NE(services->VillageGenerator(), villages);
    EXPECT_EQ(services->RandomManager(), random);
    EXPECT_EQ(services->PoolManager(), pools);
    EXPECT_EQ(services->CraftManager(), recipes);
    EXPECT_EQ(services->GameData().WorldData.WorldName, "Chosen");
    EXPECT_NE(services->GameData().WorldData.WorldType, WorldType::Editor) << "the world data is kept";

    // The editor's menu makes an editor world; its handlers find the menu services made.
    ServiceLocator::Drop();
    auto& fresh = ServiceLocator::CreateServiceLocatorMenu(engine.GetStage());
    int injected = 0;
    auto connection =
        fresh.ServiceLocatorInjectedMenu.Subscribe([&](IServiceLocator& sender, EventArgsGameObject) {
            ++injected;
            EXPECT_NE(sender.PoolManager(), nullptr);
            EXPECT_EQ(sender.GameData().WorldData.WorldType, WorldType::Editor);
        });
    fresh.RegisterMenuComponents(false, MenuComponents{assets, dataFolder}, true);
    EXPECT_EQ(injected, 1);
    EXPECT_NE(fresh.CraftManager(), nullptr);
    // The recipes are the process's: a new registry finds them as they were, registered once.
    EXPECT_EQ(fresh.CraftManager(), recipes);
    EXPECT_EQ(fresh.CraftManager()->GetCraftRecipes().size(), recipeCount);
    EXPECT_EQ(fresh.CraftManager()->GetFurnaceRecipes().size(), furnaceCount);
}

TEST_F(SceneLifecycle, CreatureTemplatesAreFiledOneAFrameOnceTheRegistryHasItsPools) {
    test::TempFolder models("vellmark-models");
    for (const char* kind : {"Pig", "Cow"})
        std::ofstream(models.Path() / (std::string(kind) + ".json")) << "{}";
    PrefabManager prefabs(engine.GetStage(), models.Path());
    Frames(5);  // no registry yet
    EXPECT_TRUE(prefabs.EntityPrefabs().empty());
    EXPECT_FALSE(prefabs.Loaded());

    engine.GetStage().LoadSceneNow("menu");
    std::size_t filed = 0;
    int framesLoadedAfterTheLast = -1;
    for (int frame = 0; frame < 20 && !prefabs.Loaded(); ++frame) {
        Frames(1);
        EXPECT_LE(prefabs.EntityPrefabs().size(), filed + 1) << "one kind a frame";
        filed = prefabs.EntityPrefabs().size();
        if (filed == 2) ++framesLoadedAfterTheLast;
    }
    EXPECT_TRUE(prefabs.Loaded());
    EXPECT_EQ(framesLoadedAfterTheLast, 1);
    ASSERT_NE(prefabs.Find(EntityId::Pig), nullptr);
    EXPECT_EQ(prefabs.Find(EntityId::Pig)->model, nullptr);  // unreadable: filed without a model
    EXPECT_EQ(prefabs.Find(EntityId::Zombie), nullptr);      // no files
    // Each filed kind got its creature pools on the way; a kind without files has none.
    auto* pools = dynamic_cast<PoolManager*>(ServiceLocator::Instance()->PoolManager());
    ASSERT_NE(pools, nullptr);
    EXPECT_TRUE(pools->HasEntityPools(EntityId::Pig));
    EXPECT_TRUE(pools->HasEntityPools(EntityId::Cow));
    EXPECT_FALSE(pools->HasEntityPools(EntityId::Zombie));
}

TEST_F(SceneLifecycle, LeavingAWorldWithCreaturesShownLetsGoOfTheirViewsAndShadowsSafely) {
    assets = engine::ExecutableDirectory() / "assets";  // the creatures' models, and land to stand on
    drawn = true;
    engine.GetStage().LoadSceneNow("menu");
    for (int visit = 0; visit < 2; ++visit) {
        EnterWorld();
        PlayerClient* player = engine.GetStage().FindByType<PlayerClient>();
        ASSERT_NE(player, nullptr);
        World& world = *ServiceLocator::Instance()->World();
        SpawnManagerBase* creatures = ServiceLocator::Instance()->SpawnManager();
        ASSERT_NE(creatures, nullptr);
        creatures->DisableSpawn = true;
        auto pigs = [&] {
            return std::count_if(creatures->Entities().begin(), creatures->Entities().end(),
                                 [](const auto& body) { return body->Id() == EntityId::Pig; });
        };
        // The player stands once the land under the spawn point is in; until then the spawn point may
        // still be high over it, waiting for the ground search.
        const bool placed = FramesUntil([&] { return world.WorldBuilded() && player->IsSpawned(); });
        const Vector3i at = player->CurrentPosWorld();
        ASSERT_TRUE(placed) << at.ToString() << " " << world.GetAllChunks().size();
        // The second visit brings back the first visit's pigs with their column.
        const int restored = 3 * visit;
        ASSERT_TRUE(FramesUntil([&] { return pigs() == restored && creatures->HeldCount() == 0; }))
            << pigs() << " pigs, " << creatures->HeldCount() << " held, on visit " << visit;
        for (int i = 0; i < 3; ++i) {
            EntityData record;
            record.SetId(EntityId::Pig);
            record.SetPos(at + Vector3i(i - 1, 0, 2));
            // Held until the creature templates are filed, as a restored column's creatures are.
            creatures->SpawnEntity(*world.GetChunk(at.x, at.z), record, MobType::None, false);
        }
        auto shownWithShadows = [&] {
            int shown = 0;
            for (const auto& body : creatures->Entities())
                if (body->View() != nullptr && body->View()->ShadowShown()) ++shown;
            return shown;
        };
        const bool drawn = FramesUntil([&] { return shownWithShadows() == restored + 3; });
        std::string seen;
        for (const auto& body : creatures->Entities()) {
            const glm::vec3 p = body->TrPosition();
            seen += std::string(ToString(body->Id())) + (body->View() ? " view" : " none") +
                    (body->IsVisible() ? " visible" : " hidden") + (body->IsInWater() ? " wet " : " dry ") +
                    std::to_string(body->View() ? body->View()->ShadowSize() : -1) + " at " +
                    Vector3i(p.x, p.y, p.z).ToString() + "; ";
        }
        ASSERT_TRUE(drawn) << "each pig by the player at " << at.ToString()
                           << " is drawn with its shadow: " << seen << creatures->HeldCount();
        Frames(5);
        // Out while they are drawn: their views and shadows go with the scene, before its world.
        LeaveWorld();
        Frames(3);
    }
}

/// Enters a world whose creatures come from the host's values alone (spawning off), once it stands with
/// its creature templates; the creature registry, and a cell three steps from the player in `at`.
SpawnManagerBase* SceneLifecycle::EnterWorldAsADevice(Vector3i& at) {
    assets = engine::ExecutableDirectory() / "assets";
    OrvikRoot::Create(engine.GetStage());
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    PlayerClient* player = engine.GetStage().FindByType<PlayerClient>();
    SpawnManagerBase* creatures = ServiceLocator::Instance()->SpawnManager();
    if (player == nullptr || creatures == nullptr) return nullptr;
    World& world = *ServiceLocator::Instance()->World();
    creatures->DisableSpawn = true;
    if (!FramesUntil(
            [&] { return world.WorldBuilded() && player->IsSpawned() && creatures->TemplatesLoaded(); }))
        return nullptr;
    at = player->CurrentPosWorld() + Vector3i(0, 0, 3);
    return creatures;
}

// A creature object as the host's values set it on a device: a kind no world may hold shows nothing.
TEST_F(SceneLifecycle, ACreatureOfTheHostIsShownOnlyOfAKindAWorldMayHold) {
    Vector3i at;
    SpawnManagerBase* creatures = EnterWorldAsADevice(at);
    ASSERT_NE(creatures, nullptr);
    auto shown = [&](EntityId kind) {
        return std::count_if(creatures->Entities().begin(), creatures->Entities().end(),
                             [&](const auto& body) { return body->Id() == kind; });
    };
    auto announce = [&](EntityId kind) {
        auto& creature = engine.GetStage().CreateObject("Creature").AddComponent<EntityNetworkBehaviour>();
        creature.SetEntityId(kind);
        creature.SetPosition(at);
        creature.SetInited(true);
        return &creature;
    };
    const EntityNetworkBehaviour* pig = announce(EntityId::Pig);
    ASSERT_TRUE(FramesUntil([&] { return shown(EntityId::Pig) == 1; })) << "an allowed kind is shown";
    EXPECT_NE(pig->Entity(), nullptr);
    const std::size_t before = creatures->Entities().size();
    // Nor is a body of it tried each frame: that would say so in the log every time.
    std::atomic<int> tried{0};
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error && line.find("entity") != std::string_view::npos) ++tried;
    });
    for (const EntityId kind :
         {EntityId::PeacefulFish, EntityId::AggressiveFish, static_cast<EntityId>(9999)}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const EntityNetworkBehaviour* creature = announce(kind);
        Frames(30);
        EXPECT_EQ(creature->Entity(), nullptr);
        EXPECT_EQ(creatures->Entities().size(), before);
    }
    engine::SetLogSink(nullptr);
    EXPECT_EQ(tried.load(), 0);
}

// On a slowed device the host's word that a creature fell, its release and the next creature in the
// same object may all come between two frames: the puppet shown falls (when it died) and goes before the
// next creature is shown, as its own kind.
TEST_F(SceneLifecycle, ACreatureLetGoAndReplacedWithinOneFrameOfADeviceGoesBeforeTheNextIsShown) {
    Vector3i at;
    SpawnManagerBase* creatures = EnterWorldAsADevice(at);
    ASSERT_NE(creatures, nullptr);
    auto& creature = engine.GetStage().CreateObject("Creature").AddComponent<EntityNetworkBehaviour>();
    const struct {
        const char* what;
        bool dead;
        EntityId before, next;
    } rows[] = {{"felled", true, EntityId::Pig, EntityId::Cow},
                {"let go alive", false, EntityId::Cow, EntityId::Sheep}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        creature.SetAnimationType(AnimantionType::Idle);
        creature.SetEntityId(row.before);
        creature.SetPosition(at);
        creature.SetInited(true);
        ASSERT_TRUE(FramesUntil(
            [&] { return creature.Entity() != nullptr && creature.Entity()->Id() == row.before; }));
        const Entity* shown = creature.Entity();
        // Between two frames, in the order the host sent them.
        if (row.dead) creature.SetAnimationType(AnimantionType::Dead);
        creature.SetEntityId(EntityId::NotSet);
        creature.SetPosition(EntityNetworkBehaviour::kReleasedPosition);
        creature.SetInited(false);
        creature.SetAnimationType(AnimantionType::Idle);
        creature.SetEntityId(row.next);
        creature.SetPosition(at + Vector3i(2, 0, 0));
        creature.SetInited(true);
        Frames(1);
        if (row.dead) {
            ASSERT_EQ(creature.Entity(), shown) << "the body of the one that went is still shown, falling";
            EXPECT_EQ(shown->AnimationType(), AnimantionType::Dead);
        } else {
            EXPECT_EQ(creature.Entity(), nullptr) << "the body of the one that went goes at once";
        }
        ASSERT_TRUE(FramesUntil([&] {
            return creature.Entity() != nullptr && creature.Entity()->Id() == row.next;
        })) << "the next creature is shown as its own kind";
        const auto bodies = std::count_if(creatures->Entities().begin(), creatures->Entities().end(),
                                          [](const auto& body) { return !body->IsCached(); });
        EXPECT_EQ(bodies, 1) << "only the next creature's body is shown";
    }
}

TEST_F(SceneLifecycle, TheClockTicksTwentyTimesASecondAtThirtyAndSixtyFrames) {
    for (int framesPerSecond : {30, 60}) {
        engine.GetStage().LoadSceneNow("menu");  // the menu caps the game at 30 frames a second
        EXPECT_EQ(engine.TargetFrameRate(), 30);
        engine.SetTargetFrameRate(framesPerSecond);
        EnterWorld();
        auto* stageEvents = ServiceLocator::Instance()->StageEvents();
        std::int64_t first = stageEvents->Time();
        std::int64_t ticks = 0;
        auto counting = stageEvents->OnTick.Subscribe([&](std::int64_t) { ++ticks; });
        Frames(framesPerSecond * 60);
        EXPECT_NEAR(static_cast<double>(ticks), 1200, 2) << framesPerSecond << " frames a second";
        EXPECT_EQ(stageEvents->Time() - first, ticks);
        EXPECT_EQ(GameAnalyticsController::Instance().GameTick(), stageEvents->Time())
            << "the analytics follow the tick";
        LeaveWorld();
    }
}

TEST_F(SceneLifecycle, PausingHoldsTheClockAndTheFrameCallbacks) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    auto* stageEvents = ServiceLocator::Instance()->StageEvents();
    int updates = 0, lates = 0;
    auto update = stageEvents->OnUpdate([&] { ++updates; });
    auto twice = stageEvents->OnUpdate([&] { ++updates; });
    auto late = stageEvents->OnLateUpdate.Subscribe([&] { ++lates; });
    auto failing = stageEvents->OnUpdate([] { throw std::runtime_error("broken view"); });
    Frames(3);
    EXPECT_EQ(updates, 6);  // a failing entry does not stop the others
    EXPECT_EQ(lates, 3);
    stageEvents->Pause(true);
    std::int64_t held = stageEvents->Time();
    Frames(30);
    EXPECT_EQ(stageEvents->Time(), held);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(stageEvents->AddTime(6000), held + 6000);
    EXPECT_FALSE(stageEvents->Paused());
    Frames(30);
    EXPECT_GT(stageEvents->Time(), held + 6000);
}

TEST_F(SceneLifecycle, StoppingEventsDetachesEverySubscriberButTheClockRuns) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    auto* stageEvents = ServiceLocator::Instance()->StageEvents();
    int ticks = 0, updates = 0, stops = 0;
    auto tick = stageEvents->OnTick.Subscribe([&](std::int64_t) { ++ticks; });
    auto update = stageEvents->OnUpdate([&] { ++updates; });
    auto stop = stageEvents->OnStopEvents.Subscribe([&] { ++stops; });
    Frames(10);
    stageEvents->StopEvents();
    int ticksBefore = ticks, updatesBefore = updates;
    std::int64_t time = stageEvents->Time();
    Frames(10);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ticks, ticksBefore);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_GT(stageEvents->Time(), time);
}

TEST_F(SceneLifecycle, ASinglePlayerWorldListsItsOwnPlayerOnceUntilItIsLeft) {
    engine.GetStage().LoadSceneNow("menu");
    auto& players = NetworkServiceLocator::I().PlayerManager();
    EXPECT_TRUE(players.GetNetPlayers().empty());
    EnterWorld();
    ASSERT_EQ(players.GetNetPlayers().size(), 1u);
    const NetPlayer& record = players.GetNetPlayers().front();
    EXPECT_EQ(record.Id, NetworkServiceLocator::I().OwnPlayerId());
    EXPECT_TRUE(record.IsConnected);
    EXPECT_EQ(record.NetworkPlayer, nullptr);
    EXPECT_EQ(record.Player.get(), engine.GetStage().FindByType<PlayerClient>());
    EXPECT_EQ(players.GetPlayer("").get(), record.Player.get());
    // The record goes with its world, before the scene takes the player down.
    std::size_t listedWhenEjected = 99;
    auto ejected = ServiceLocator::Instance()->ServiceLocatorEjectedGame.Subscribe(
        [&] { listedWhenEjected = players.GetNetPlayers().size(); });
    LeaveWorld();
    EXPECT_EQ(listedWhenEjected, 0u);
    EnterWorld();
    ASSERT_EQ(players.GetNetPlayers().size(), 1u);
    EXPECT_EQ(players.GetNetPlayers().front().Player.get(), engine.GetStage().FindByType<PlayerClient>());
}

// The first-build mark goes to the settings of the player who plays; once it has gone with its world, a
// build finished later (a site's last block, say) marks nothing, and nothing reaches a store the engine
// may since have let go of.
TEST_F(SceneLifecycle, AFirstBuildIsMarkedInThePlayersSettingsOnlyWhileThePlayerIsThere) {
    engine.SetSettings(std::make_unique<engine::SettingsStore>(
        dataFolder / "settings.json",
        [](const std::filesystem::path&, std::string_view) { return std::string(); }));
    engine::SettingsStore& settings = *engine.GetSettings();
    engine.GetStage().LoadSceneNow("menu");
    for (int visit = 0; visit < 2; ++visit) {
        EnterWorld();
        ASSERT_NE(engine.GetStage().FindByType<PlayerClient>(), nullptr);
        settings.SetInt("Blueprint._OneBuilded", 0);
        Blueprint::BlueprintBuilded();
        EXPECT_EQ(settings.GetInt("Blueprint._OneBuilded", 0), 1) << "visit " << visit;
        settings.SetInt("Blueprint._OneBuilded", 0);
        LeaveWorld();
        Blueprint::BlueprintBuilded();
        EXPECT_EQ(settings.GetInt("Blueprint._OneBuilded", 0), 0) << "after visit " << visit;
    }
}

TEST_F(SceneLifecycle, AWorldEnteredWithoutStoredXRaySettingsSaysSoAndRegistrationGoesOn) {
    XRaySettings& xray = XRaySettings::Instance();
    struct Restore {
        ~Restore() { XRaySettings::Instance().Load(engine::ExecutableDirectory() / "assets"); }
    } restore;
    test::LogCapture log;
    xray.Load(dataFolder);  // none stored there
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    EXPECT_EQ(log.Count("XRaySettings.Instance == null"), 1);
    EXPECT_NE(ServiceLocator::Instance()->PortalManager(), nullptr);
    EXPECT_FALSE(xray.Enabled());
    LeaveWorld();
    ASSERT_TRUE(xray.Load(engine::ExecutableDirectory() / "assets"));
    EnterWorld();
    EXPECT_EQ(log.Count("XRaySettings.Instance == null"), 1);
}

TEST_F(SceneLifecycle, LeavingWaitsForIdleWorkersThenDropsTheRegistry) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    std::atomic<bool> release{false}, started{false};
    ThreadProcessor::Instance().AddTask(
        [&] {
            started = true;
            while (!release) std::this_thread::yield();
        },
        Priority::High);
    while (!started) std::this_thread::yield();
    bool completed = false;
    int ejected = 0, others = 0;
    auto* services = ServiceLocator::Instance();
    auto ejectedConnection = services->ServiceLocatorEjectedGame.Subscribe([&] { ++ejected; });
    services->UnloadComponents(false, [&] { completed = true; });
    Frames(20);
    EXPECT_FALSE(completed);  // the worker is still busy
    EXPECT_NE(ServiceLocator::Instance(), nullptr);
    // Every other way out, tried while this one waits, leaves it to finish alone: the registry it would
    // finish on is dropped by the first.
    services->UnloadComponents(false, [&] { ++others; });
    services->UnloadComponentsWithoutSave(false, [&] { ++others; });
    services->UnloadComponentsWithoutSaveByUser(false, [&] { ++others; });
    engine.GetStage().RequestQuit();
    Frames(3);
    release = true;
    ASSERT_TRUE(test::WaitFor([] { return ThreadProcessor::Instance().AllThreadsIsClear(); }));
    ASSERT_TRUE(FramesUntil([&] { return completed; }));
    Frames(3);
    EXPECT_EQ(ejected, 1);
    EXPECT_EQ(others, 0);
    EXPECT_TRUE(engine.GetStage().IsQuitting());  // the window's close waited for the exit
    EXPECT_EQ(ServiceLocator::Instance(), nullptr);
    // Stopped until the menu starts the workers again.
    std::atomic<bool> ran{false};
    ThreadProcessor::Instance().AddTask([&] { ran = true; }, Priority::High);
    EXPECT_EQ(ThreadProcessor::Instance().GetTaskCount(Priority::High), 0u);
}

/// Notes, each frame, whether the registry is still there for the objects of the scene.
class RegistryWatch final : public engine::Component {
  public:
    void OnFrame() override { seen.push_back(ServiceLocator::Instance() != nullptr); }
    std::vector<bool> seen;
};

TEST_F(SceneLifecycle, AnExitWithNothingToSaveLeavesTheRegistryToTheObjectsThatRunThatFrame) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    ASSERT_TRUE(test::WaitFor([] { return ThreadProcessor::Instance().AllThreadsIsClear(); }));
    auto& watch = engine.GetStage().CreateObject("Watch").AddComponent<RegistryWatch>();
    Frames(1);
    ASSERT_EQ(watch.seen, std::vector<bool>{true});
    // As a tap on a button does before the stage's frame, with idle workers: no loading screen, nothing
    // to save.
    bool completed = false;
    ServiceLocator::Instance()->UnloadComponentsWithoutSave(false, [&] { completed = true; });
    EXPECT_NE(ServiceLocator::Instance(), nullptr) << "dropped inside the call that asked";
    EXPECT_FALSE(completed);
    Frames(1);
    EXPECT_EQ(watch.seen, (std::vector<bool>{true, true})) << "the frame's objects ran with the registry";
    EXPECT_TRUE(completed) << "and it went in the same frame, after them";
    EXPECT_EQ(ServiceLocator::Instance(), nullptr);
}

TEST_F(SceneLifecycle, TheUsersExitWithoutATransportStillTearsDown) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    ASSERT_EQ(NetworkServiceLocator::I().Transport(), nullptr);
    bool completed = false;
    ServiceLocator::Instance()->UnloadComponentsWithoutSaveByUser(false, [&] { completed = true; });
    ASSERT_TRUE(FramesUntil([&] { return completed; }));
    EXPECT_EQ(ServiceLocator::Instance(), nullptr);

    engine.GetStage().LoadScene("menu");
    EnterWorld();
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(false));
    completed = false;
    ServiceLocator::Instance()->UnloadComponentsWithoutSave(false, [&] { completed = true; });
    ASSERT_TRUE(FramesUntil([&] { return completed; }));
    EXPECT_EQ(NetworkServiceLocator::I().Transport(), nullptr);
}

TEST_F(SceneLifecycle, AJoinedDeviceThatLeavesByTheSavingExitLeavesItsHostAndKeepsNoCopyOfItsObjects) {
    // The host on a stage of its own; the device's manager, made after it, is the one the game uses.
    rpc::test::Side host;
    host.manager->SetConnectionSettings("127.0.0.1", {0, 0});
    host.manager->StartServer();
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    auto& device = engine.GetStage().CreateObject("NetworkManager").AddComponent<rpc::test::TestManager>();
    device.SetConnectionSettings("127.0.0.1", {host.Server().CommandPort(), host.Server().ChunkPort()});
    device.StartClient("610001");
    auto withHost = [&](auto condition) {
        return FramesUntil([&] {
            host.Frame();
            return condition();
        });
    };
    ASSERT_TRUE(withHost([&] {
        return device.IsStarted() && !engine.GetStage().FindAllByType<rpc::test::TestPlayer>().empty();
    }));
    // The pause window's way back to the menu, and the death window's.
    bool completed = false;
    ServiceLocator::Instance()->UnloadComponents(false, [&] {
        completed = true;
        engine.GetStage().LoadScene("menu");
    });
    ASSERT_TRUE(withHost([&] { return completed && ServiceLocator::Instance() != nullptr; }));
    EXPECT_FALSE(device.ClientRpc()->IsConnected());
    EXPECT_TRUE(engine.GetStage().FindAllByType<rpc::test::TestPlayer>().empty())
        << "a copy of the host's player outlives the world it was made in";
    EXPECT_EQ(NetworkServiceLocator::I().Transport(), nullptr);
    EXPECT_TRUE(withHost([&] { return host.manager->disconnected.size() == 1; })) << "the host never heard";
}

TEST_F(SceneLifecycle, ClosingTheWindowLeavesTheWorldByItsSavingExitFirst) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    bool ejected = false;
    auto connection =
        ServiceLocator::Instance()->ServiceLocatorEjectedGame.Subscribe([&] { ejected = true; });
    engine.GetStage().RequestQuit();
    engine.GetStage().RequestQuit();  // a second request while leaving changes nothing
    ASSERT_TRUE(FramesUntil([&] { return engine.GetStage().IsQuitting(); }));
    EXPECT_TRUE(ejected);
    EXPECT_EQ(ServiceLocator::Instance(), nullptr);
}

TEST_F(SceneLifecycle, AnExitStepThatThrowsIsLoggedAndTheOtherStepsStillRunToTheQuit) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    std::mutex errorsLock;  // the workers may log too
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(errorsLock);
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // A subscriber that fails as the world goes, and the step after the exit (the menu's entry) failing
    // too: the window's close must still end the game.
    auto failing = ServiceLocator::Instance()->ServiceLocatorEjectedGame.Subscribe(
        [] { throw std::runtime_error("a subscriber broke"); });
    bool completed = false;
    ServiceLocator::Instance()->UnloadComponentsWithoutSave(false, [&] {
        completed = true;
        throw std::runtime_error("the menu cannot be entered");
    });
    engine.GetStage().RequestQuit();  // as a terminal's signal does while the exit runs
    const bool quit = FramesUntil([&] { return engine.GetStage().IsQuitting(); });
    engine::SetLogSink(nullptr);
    ASSERT_TRUE(quit) << "the exit stopped at the failing step";
    EXPECT_TRUE(completed);
    EXPECT_EQ(ServiceLocator::Instance(), nullptr);
    auto logged = [&errors](std::string_view text) {
        return std::any_of(errors.begin(), errors.end(),
                           [text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("a subscriber broke"));
    EXPECT_TRUE(logged("the menu cannot be entered"));
}

TEST_F(SceneLifecycle, ASaveThatBreaksOffOnLeavingIsToldAndTheExitStillReachesTheMenu) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    std::mutex errorsLock;  // the workers may log too
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(errorsLock);
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    // Every write the leaving save makes on the main thread throws, as a broken disk's driver might;
    // a worker's writes go on as they were.
    const std::thread::id main = std::this_thread::get_id();
    SetFileWriteFault([main](FileWriteStep, const std::filesystem::path&) -> bool {
        if (std::this_thread::get_id() == main) throw std::runtime_error("the disk's driver broke");
        return false;
    });
    bool completed = false;
    bool thrown = false;
    try {
        ServiceLocator::Instance()->UnloadComponents(false, [&] {
            completed = true;
            engine.GetStage().LoadScene("menu");
        });
    } catch (const std::exception&) {
        thrown = true;
    }
    const bool left =
        !thrown && FramesUntil([&] { return completed && ServiceLocator::Instance() != nullptr; });
    SetFileWriteFault(nullptr);
    engine::SetLogSink(nullptr);
    ASSERT_TRUE(left) << "the exit stopped at the broken save";
    const std::optional<std::string> lost = SaveTrouble::TakeLostOnLeaving();
    ASSERT_TRUE(lost) << "the player is not told that the world was left unsaved";
    EXPECT_NE(lost->find("the disk's driver broke"), std::string::npos) << *lost;
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& line) {
        return line.find("the save on leaving broke off: the disk's driver broke") != std::string::npos;
    }));
}

TEST_F(SceneLifecycle, ClosingTheWindowInTheMenuQuitsAtOnce) {
    engine.GetStage().LoadSceneNow("menu");
    engine.GetStage().RequestQuit();
    EXPECT_TRUE(engine.GetStage().IsQuitting());
}

TEST_F(SceneLifecycle, AClientThatLosesItsHostWhileLoadingGoesBackToTheMenu) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    auto& network = NetworkServiceLocator::I();
    network.InitTransport(std::make_unique<NetworkTransport>(true));
    network.SetGameInProgress(true);
    const std::string own = network.OwnPlayerId();
    network.PlayerManager().AddPlayer({"someone-else", nullptr, nullptr, true});
    network.PlayerManager().AddPlayer({own, nullptr, nullptr, true});
    network.PlayerManager().RemovePlayer("someone-else");
    EXPECT_TRUE(network.GameInProgress());
    network.PlayerManager().RemovePlayer(own);
    EXPECT_FALSE(network.GameInProgress());
    ASSERT_TRUE(
        FramesUntil([&] { return engine.GetStage().SceneName() == "menu" && ServiceLocator::Instance(); }));
    EXPECT_EQ(network.Transport(), nullptr);
}

TEST_F(SceneLifecycle, AJoinAskedForAgainAfterAStallKeepsItsScreenThroughTheMenuAndAsksForThatWorld) {
    engine::ui::Canvas canvas;
    LoadingScreenController& screen = ShippedLoadingScreen(canvas);
    engine.GetStage().LoadSceneNow("menu");
    ASSERT_TRUE(FramesUntil([] { return ServiceLocator::Instance() != nullptr; }));
    // A join whose bar stopped one short of full stalls; the menu's own step on the way back fills it.
    // Returns once the menu's registry has been made anew.
    const auto stallUntilTheMenuIsBack = [&](int worldId, const std::function<void()>& meanwhile) {
        ServiceLocator::Instance()->GameData().WorldData.WorldId = worldId;
        screen.Show(10, "Building", true, false);
        screen.OnAmountChanged(9, "");
        std::string log;
        engine::SetLogSink(
            [&log](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
        for (int second = 0; second < 31; ++second) screen.Update(1.0f);
        engine::SetLogSink(nullptr);
        EXPECT_NE(log.find("Retry load world"), std::string::npos) << log;
        meanwhile();
        return FramesUntil([&] {
            auto* services = ServiceLocator::Instance();
            return services && services->GameData().WorldData.WorldId != worldId;
        });
    };

    ASSERT_TRUE(stallUntilTheMenuIsBack(4242, [] {}));
    EXPECT_TRUE(screen.IsShown()) << "the screen stays up for the world asked for again";
    screen.OnMenuLoaded();  // what the menu's windows do once they stand
    const WorldData& asked = ServiceLocator::Instance()->GameData().WorldData;
    EXPECT_EQ(asked.WorldId, 4242);
    EXPECT_TRUE(asked.IsMultiplayer);

    // The player taps the way out while the retry leaves the world: the menu asks for nothing.
    ASSERT_TRUE(stallUntilTheMenuIsBack(4343, [&] {
        auto* exit = screen.GetElement().Find("ExitButton");
        ASSERT_TRUE(exit && exit->ActiveSelf());
        exit->GetComponent<engine::ui::Button>()->Clicked.Raise();
    }));
    screen.OnMenuLoaded();
    EXPECT_FALSE(screen.IsShown());
    EXPECT_NE(ServiceLocator::Instance()->GameData().WorldData.WorldId, 4343);

    // The screen goes some other way meanwhile: the retry goes with it, and the next job's screen goes
    // at its last step as any does.
    ASSERT_TRUE(stallUntilTheMenuIsBack(4444, [&] { screen.Hide(); }));
    screen.OnMenuLoaded();
    EXPECT_NE(ServiceLocator::Instance()->GameData().WorldData.WorldId, 4444);
    screen.Show(2, "Saving", false, false);
    screen.OnAmountChanged(2, "");
    EXPECT_FALSE(screen.IsShown()) << "a retry long given up holds up no later screen";
    loading = nullptr;
}

// A joined device makes no world map of its own: its bar fills with the columns of the window round the
// player alone, and goes when the last of them stands.
TEST_F(SceneLifecycle, AJoinedDevicesLoadingBarFillsWithTheColumnsOfItsWindowAlone) {
    engine::ui::Canvas canvas;
    LoadingScreenController& screen = ShippedLoadingScreen(canvas);
    engine.GetStage().LoadSceneNow("menu");
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    ASSERT_TRUE(screen.IsShown());
    // Without settings the world keeps the smallest window.
    GameSettings* settings = ServiceLocator::Instance()->GameSettings();
    const int distance = settings ? settings->RenderDistance() : Constants::MinWorldSize;
    const engine::ui::Element* bar = screen.GetElement().Find("Progressbar/Fill");
    ASSERT_NE(bar, nullptr);
    const auto* fill = bar->GetComponent<engine::ui::Image>();
    ASSERT_NE(fill, nullptr);
    screen.OnAmountChanged(distance * distance - 1, "");
    EXPECT_TRUE(screen.IsShown());
    const float window = static_cast<float>(distance * distance);
    EXPECT_NEAR(fill->FillAmount(), (window - 1) / window, 1e-4f) << "one column short of the window";
    screen.OnAmountChanged(1, "");
    EXPECT_FALSE(screen.IsShown()) << "the whole window stands";
    loading = nullptr;
}

TEST_F(SceneLifecycle, BothScenesChangeBackAndForthFiftyTimes) {
    engine.GetStage().LoadSceneNow("menu");
    for (int i = 0; i < 50; ++i) {
        EnterWorld();
        Frames(3);
        LeaveWorld();
    }
    EXPECT_EQ(engine.GetStage().SceneName(), "menu");
    Frames(1);  // the analytics tracker each menu makes anew is gone at the end of a frame
    // Only the kept worker-service object, the run's analytics tracker, the game services' driver and
    // the menu's entry remain.
    EXPECT_LE(engine.GetStage().ObjectCount(), 5u);
}

/// Lays a stone floor of three by three columns far from the spawn, a mushroom on it and a torch beside
/// it, lights them, and tells what stands in the mushroom's cell once the world's main-thread work queued
/// by the light has run.
ItemId MushroomBesideATorch(SceneLifecycle& lifecycle, World& world) {
    constexpr int kFar = 4096;
    constexpr int kFloor = 64;
    std::vector<Chunk*> columns;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            Chunk& chunk = world.TakeChunk(Chunk2i(kFar + 16 * i, kFar + 16 * j, DimensionType::Upper));
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    for (int y = 0; y < kFloor; ++y)
                        chunk.SetBlock(x, y, z, BlockData(ItemId::Stone, 0), false);
            chunk.SetIsBiomeInited(true);
            world.Register(chunk);
            columns.push_back(&chunk);
        }
    }
    for (Chunk* chunk : columns) chunk->RefreshLinks();
    Chunk& middle = *world.GetChunk(kFar, kFar);
    middle.SetBlock(8, kFloor, 8, BlockData(ItemId::Brown_Mushroom, 0), false);
    middle.SetBlock(9, kFloor, 8, BlockData(ItemId::Torch, 0), false);
    for (Chunk* chunk : columns) chunk->LightProcessor().UpdateSkyLight();
    for (bool any = true; any;) {
        any = false;
        for (Chunk* chunk : columns) {
            if (!chunk->LightProcessor().HasQueuedRequests()) continue;
            chunk->LightProcessor().DoLight();
            any = true;
        }
    }
    // Main-thread work runs in the order it was queued: once this has run, the mushroom's rules have.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    world.QueueOnMainThread([ran] { *ran = true; });
    EXPECT_TRUE(lifecycle.RunFramesUntil([&] { return ran->load(); }));
    return middle.GetBlock(8, kFloor, 8).GetItemId();
}

// Beside a torch a mushroom is too bright to stay. The world's keeper takes it away; a joined device
// reckons its own light from the columns it has so far, and leaves the mushroom to its host.
TEST_F(SceneLifecycle, AMushroomTooBrightToStayGoesOnlyWhereTheWorldIsKept) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    EXPECT_EQ(MushroomBesideATorch(*this, *ServiceLocator::Instance()->World()), ItemId::Air);
    LeaveWorld();
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    EnterWorld();
    ASSERT_TRUE(NetworkServiceLocator::I().IsJoinedClient());
    EXPECT_EQ(MushroomBesideATorch(*this, *ServiceLocator::Instance()->World()), ItemId::Brown_Mushroom);
}

TEST_F(SceneLifecycle, AJoinedClientsClockTakesTheHostsTickAtItsNextCorrectionOnly) {
    engine.GetStage().LoadSceneNow("menu");
    EnterWorld();
    ASSERT_TRUE(FramesUntil([] { return NetworkServiceLocator::I().ServerTick() != nullptr; }));
    auto* stageEvents = ServiceLocator::Instance()->StageEvents();
    // The game's tick object holding what a host at 5300 last sent; the game is a joined one now.
    NetworkServiceLocator::I().ServerTick()->SetTick(5300);
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(true));
    std::vector<std::int64_t> ticks;
    auto counting = stageEvents->OnTick.Subscribe([&](std::int64_t tick) { ticks.push_back(tick); });
    auto nextTickFrom = [&](std::int64_t time) {
        stageEvents->SetTime(time);
        ticks.clear();
        EXPECT_TRUE(FramesUntil([&] { return !ticks.empty(); }));
        return ticks.empty() ? -1 : ticks.front();
    };
    EXPECT_EQ(nextTickFrom(5001), 5002) << "only every tenth tick is compared";
    EXPECT_EQ(nextTickFrom(5000), 5301);
    EXPECT_EQ(nextTickFrom(5290), 5291) << "close enough: kept";
    NetworkServiceLocator::I().Unload();
    EXPECT_EQ(nextTickFrom(5000), 5001) << "single player follows no one";
    LeaveWorld();
}

TEST(TickCorrection, FollowsTheHostUnlessDayMeetsNight) {
    struct Case {
        std::int64_t own, host, expected;
    };
    constexpr Case kCases[] = {
        {5000, 5300, 5300},     // both day, 300 apart
        {5000, 6000, 6000},     // 1000 apart: always
        {11770, 12230, 11770},  // day against night: kept
        {11770, 11990, 11990},  // day against dusk
        {5000, 5100, 5000},     // under 200: kept
        {5000, 0, 5000},        // nothing from the host yet
    };
    for (const auto& c : kCases) EXPECT_EQ(StageEvents::CorrectTick(c.own, c.host), c.expected) << c.own;
}

}  // namespace
}  // namespace vm
