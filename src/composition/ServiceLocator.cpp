#include "composition/ServiceLocatorInstance.h"

#include <optional>

#include "blocks/Block.h"
#include "blocks/kinds/BlockLeaves.h"
#include "composition/ChunkStreamingRoles.h"
#include "composition/PrefabManager.h"
#include "core/RandomManager.h"
#include "core/config/Constants.h"
#include "core/events/EventManager.h"
#include "core/log/LogUtility.h"
#include "core/pool/PoolManager.h"
#include "core/services/NetworkRole.h"
#include "core/settings/GameSettings.h"
#include "core/sprites/SpriteManager.h"
#include "core/stage/StageEvents.h"
#include "core/threading/ThreadProcessor.h"
#include "core/threading/ThreadProcessorComponent.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "entities/core/Entity.h"
#include "entities/core/EntityData.h"
#include "entities/core/ILivingCreature.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/EntityWiring.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "environment/DayNightTimeManager.h"
#include "environment/sound/SoundManager.h"
#include "environment/weather/WeatherController.h"
#include "gameplay/building/BlueprintAssets.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/BuildManagerRemote.h"
#include "gameplay/building/BuildManagerServer.h"
#include "gameplay/crafting/CraftManager.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropManagerServer.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/drops/Projectiles.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/signals/RedstoneManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "gameplay/tileentities/TileEntityViews.h"
#include "generation/WorldGeneration.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/features/FeatureGenerators.h"
#include "generation/villages/VillageGenerator.h"
#include "meshing/TextureAnimator.h"
#include "meshing/XRaySettings.h"
#include "meshing/buffers/MeshBuilder.h"
#include "meshing/items/ItemMeshBuilder.h"
#include "meshing/items/ToolModels.h"
#include "meta/analytics/AnalyticsEventLog.h"
#include "meta/analytics/GameAnalyticsGO.h"
#include "meta/gameservices/GooglePlayController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "net/multiplayer/ChatMessages.h"
#include "net/multiplayer/HostSaveNotices.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "net/multiplayer/SharedWorldMessages.h"
#include "net/multiplayer/TickNetworkBehaviour.h"
#include "net/multiplayer/WorldChangeManager.h"
#include "net/multiplayer/WorldEventMessages.h"
#include "online/JavaPlayerData.h"
#include "persistence/PathHelper.h"
#include "persistence/SaveManager.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/world/GameData.h"
#include "players/IPlayer.h"
#include "players/PlayerClient.h"
#include "players/control/CameraController.h"
#include "players/model/SkinDatas.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "simulation/evolution/EvolutionManager.h"
#include "simulation/evolution/MushroomFarm.h"
#include "simulation/explosions/ExplosionEffects.h"
#include "simulation/explosions/ExplosionManager.h"
#include "simulation/explosions/FallingGO.h"
#include "simulation/explosions/FireExtinguishController.h"
#include "simulation/liquids/FlowControllers.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/SaveTroubleViewer.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/light/LightController.h"
#include "world/render/WorldObjects.h"
#include "world/streaming/GeneratorBase.h"

#include <fmt/format.h>

#include <exception>
#include <functional>

namespace vm {

std::mutex ServiceLocator::_lock;
std::unique_ptr<ServiceLocatorInstance> ServiceLocator::_owner;
std::atomic<IServiceLocator*> ServiceLocator::_instance{nullptr};

IServiceLocator& ServiceLocator::CreateServiceLocatorMenu(engine::Stage& stage) {
    if (auto* current = Instance()) return *current;
    std::lock_guard lock(_lock);
    _owner = std::make_unique<ServiceLocatorInstance>(stage);
    _instance.store(_owner.get(), std::memory_order_release);
    return *_owner;
}

IServiceLocator& ServiceLocator::CreateServiceLocatorGame(engine::Stage& stage) {
    return CreateServiceLocatorMenu(stage);
}

void ServiceLocator::Drop() {
    std::unique_ptr<ServiceLocatorInstance> dropped;
    {
        std::lock_guard lock(_lock);
        _instance.store(nullptr, std::memory_order_release);
        dropped = std::move(_owner);
    }
    // Destroyed outside the lock: services may ask for Instance() while they go, and find none.
}

ServiceLocatorInstance::ServiceLocatorInstance(engine::Stage& stage) : _stage(stage) {
    _quitRequested = stage.QuitRequested.Subscribe([this] { OnQuitRequested(); });
}

// Closing the window and the terminal's signals leave a world through its saving exit first.
void ServiceLocatorInstance::OnQuitRequested() {
    if (_leaving || _quitPending) {
        _quitPending = true;
        return;
    }
    if (!_isGameComponentsRegistered) {
        _stage.Quit();
        return;
    }
    _quitPending = true;
    // A host that stops says so to its players before their connections end: it is no crash to them.
    if (NetworkServiceLocator::I().IsServer()) ChatMessages::SendLeaveReasonToAll("HostStopped");
    engine::Stage& stage = _stage;
    UnloadComponents(false, [&stage] { stage.Quit(); });
}

vm::CraftManager* ServiceLocatorInstance::CraftManager() const {
    return &vm::CraftManager::Instance();
}

vm::IPoolManager* ServiceLocatorInstance::PoolManager() const {
    return _poolManager.get();
}

vm::SaveManager* ServiceLocatorInstance::SaveManager() const {
    return _saveManager && _saveManager->HasWorld() ? _saveManager.get() : nullptr;
}

ServiceLocatorInstance::~ServiceLocatorInstance() {
    // The mesh builder's thread reads the day clock for each batch: it stops before any member goes (the
    // members go in the reverse order of their declaration, the clock before the builder).
    if (_meshBuilder) _meshBuilder->Stop();
    if (_generation) _generation->SetServices(nullptr, nullptr);
    if (_saveManager && _saveManager->HasWorld()) {
        _saveManager->StopSaving();  // the saver reads the world, which goes first
        _saveManager->Chunks().SetTileEntities(nullptr);
        _saveManager->Chunks().SetWeather(nullptr);
    }
    if (_receivedChunks) _receivedChunks->SetTileEntities(nullptr);
    if (_tileEntities) _tileEntities->UnregisterTileEntities();
    // What this registry lent the item objects, projectiles and eggs goes with it, however it goes: a
    // registry dropped without an exit would otherwise leave them pointing into its scene.
    ItemGO::SetContext({});
    BaseProjectile::SetCreatureSource({});
    Egg::SetHatcher({});
    // Creature views still in the scene are drawn until the scene goes; they must not read this world.
    for (EntityGo* view : _stage.FindAllByType<EntityGo>()) view->ForgetWorld();
}

void ServiceLocatorInstance::RegisterMenuComponents(bool /*mock*/, const MenuComponents& menuComponents,
                                                    bool isEditor) {
    NetworkServiceLocator::I().PlayerManager().ClearPlayers();
    // The coins and the village builder are made anew on every call, even on a registered registry.
    _coins.reset();  // the wallet before lets go of the service first
    _coins = std::make_unique<vm::CoinsController>(menuComponents.Settings,
                                                   &NetworkServiceLocator::I().JavaAdapterClient());
    _coins->AttachRegistry(*this);
    try {
        _villageGenerator = std::make_unique<gen::VillageGenerator>(menuComponents.StreamingAssetsPath);
    } catch (const std::exception& e) {
        // Without its house templates no endless world can be generated; the world says so as it opens.
        _villageGenerator.reset();
        engine::LogError("ServiceLocatorInstance: the villages cannot be built: {}", e.what());
    }
    _streamingAssetsPath = menuComponents.StreamingAssetsPath;
    _applicationDataPath = menuComponents.ApplicationDataPath;
    // Without a data folder (tools, tests) nothing is saved.
    PathHelper::SetSavePath(_applicationDataPath.empty() ? std::filesystem::path{}
                                                         : _applicationDataPath / "saves");
    LogUtility::Instance().SetWorldFolder([] { return PathHelper::WorldPath("", -1); });
    // Analytics keeps its events in the data folder; the run's tracker is made once a process and
    // kept across scenes, so a menu entered again finds it and makes no second one.
    if (!_applicationDataPath.empty())
        GameAnalyticsController::Instance().SetEventFile(_applicationDataPath / AnalyticsEventLog::kFileName);
    // The game services keep their records beside the worlds and sign in again from the settings.
    GooglePlayController::Configure(menuComponents.Settings, _applicationDataPath, &_stage);
    if (_stage.FindByType<vm::GameAnalyticsGO>() == nullptr)
        _stage.CreateObject("GameAnalyticsGO").AddComponent<vm::GameAnalyticsGO>(menuComponents.Settings);
    if (_isMenuComponentsRegistered) return;

    if (menuComponents.Settings) _gameSettings = std::make_unique<vm::GameSettings>(*menuComponents.Settings);
    _gameData = std::make_unique<vm::GameData>();
    if (isEditor) _gameData->WorldData.WorldType = WorldType::Editor;

    // Saving has no world until the world scene binds the chosen one; with no save folder nothing is kept.
    if (!PathHelper::SavePath().empty()) _saveManager = std::make_unique<vm::SaveManager>();
    // The seed mixes in this registry's address, so two registries in one second draw differently.
    _randomManager =
        std::make_unique<vm::RandomManager>(static_cast<std::uint32_t>(std::hash<const void*>{}(this)));
    // The chunklet materials are made once per registry, when this device draws at all; the world
    // scene draws with them.
    if (!_worldObjects && !NetworkServiceLocator::I().IsRenderOff()) {
        _worldObjects = std::make_unique<vm::WorldObjects>(_streamingAssetsPath / "textures");
        _worldObjects->SetSkins(vm::SkinDatas::Builtin());
    }
    _poolManager = std::make_unique<vm::PoolManager>();
    _poolManager->InitializeMenu();
    if (!_loadingScreen) _loadingScreen = menuComponents.Loading;
    if (!_sounds.Get(_stage)) {
        if (engine::Engine* owner = _stage.GetEngine()) {
            const std::optional<std::string> manifest = owner->GetResources().ReadText("sounds/sounds.json");
            auto& object = _stage.CreateObject("SoundManager");
            auto& sounds = object.AddComponent<vm::SoundManager>(
                owner->GetAudio(), vm::SoundBank::Parse(manifest.value_or("{}")), _gameSettings.get());
            sounds.FollowRegistry(ServiceLocatorEjectedGame);
            _sounds = engine::ComponentRef<vm::SoundManager>(&sounds);
        }
    }
    if (!_dialogs) _dialogs = menuComponents.DialogManager;

    _isMenuComponentsRegistered = true;
    ServiceLocatorInjectedMenu.Raise(*this, EventArgsGameObject{});
    InitCraftRecipe();
}

void ServiceLocatorInstance::InitCraftRecipe() {
    // The recipe ids are registration indexes, so the tables are filled in one fixed order, and only
    // by the process's first menu: the shared registry keeps them from one service registry to the
    // next. The item catalogue takes its tools, weapons and armour from their outputs, so it follows.
    vm::CraftManager::AddAllRecipes();
    ItemSet::Build(vm::CraftManager::Instance());
}

void ServiceLocatorInstance::RegisterGameComponents(const GameComponents& gameComponents) {
    // Creation order matters: each service below may take the ones made before it.
    auto& network = NetworkServiceLocator::I();
    ChooseWorld(gameComponents);
    RetireWorldServices();
    vm::StageEvents& stageEvents = MakeWorld();
    BindSaves();
    const bool unreadable = OpenKeptWorld(stageEvents);
    const int renderDistance = _gameSettings ? _gameSettings->RenderDistance() : Constants::MinWorldSize;
    MakeMeshing(gameComponents, renderDistance);
    _worldHooks.clear();
    StartWorld(renderDistance, network.IsJoinedClient());
    HookWorldTicks(stageEvents);
    MakeItemArtAndClock(gameComponents, stageEvents);
    MakeMushrooms();
    MakeTileEntities(stageEvents);
    PlayerClient* localPlayer = MakeLocalPlayer();
    FillGamePools(renderDistance);
    ProtectSpawn();
    MakeChunkStreamer(unreadable);
    MakeTemplatesAndLight(gameComponents);
    MakeExplosions(stageEvents);
    // The world's simulation starts once the window around the player is built.
    _world->SetSimulation(network.IsJoinedClient() ? nullptr : this);
    MakeWeather(stageEvents);
    MakeBlockRules();
    MakeWorldChanges(stageEvents);
    MakeCreatures(gameComponents, stageEvents, localPlayer);
    RegisterDrops(stageEvents);
    ConnectExplosions(network.IsRenderOff());
    HookBedHostiles();

    // The developer x-ray filter's stored settings, read on first use: without them it stays off.
    if (!XRaySettings::Instance().Stored()) engine::LogError("XRaySettings.Instance == null");
    MakePortals();

    _isGameComponentsRegistered = true;
    ServiceLocatorInjectedGame.Raise();
}

void ServiceLocatorInstance::ChooseWorld(const GameComponents& gameComponents) {
    _gameComponents = gameComponents;
    if (!_gameData) _gameData = std::make_unique<vm::GameData>();  // a world scene entered without the menu
    // The world chosen in the menu, when one was; a world scene entered straight (tools, tests) plays
    // the one its components name.
    if (!_gameData->WorldData.WorldName.empty()) {
        _gameComponents.WorldName = _gameData->WorldData.WorldName;
        _gameComponents.Seed = _gameData->WorldData.RandomSeed;
    }
}

void ServiceLocatorInstance::RetireWorldServices() {
    // A new world retires the old world's simulation, creatures and their subscriptions first.
    _evolutionManager.reset();
    // Spawners ask the creature registry for creatures: they stop before it goes.
    if (_tileEntities) _tileEntities->GetMobSpawnerManager().SetSpawnManager(nullptr);
    _spawnManager.reset();
    _worldChanges.reset();
    _buildManager.reset();
    _redstone.reset();
    _waterFlow.reset();
    _lavaFlow.reset();
    _dropManager.reset();
}

vm::StageEvents& ServiceLocatorInstance::MakeWorld() {
    auto& network = NetworkServiceLocator::I();
    // Leaves are see-through except on the lowest performance setting, read once for the world's life.
    if (_gameSettings) BlockLeaves::SetTransparent(_gameSettings->Performance() != DevicePerformance::Low);
    auto& stageObject = _stage.CreateObject("StageEvents");
    auto& stageEvents = stageObject.AddComponent<vm::StageEvents>();
    _stageEvents = engine::ComponentRef<vm::StageEvents>(&stageEvents);
    _eventManager = std::make_unique<vm::EventManager>();
    _world = std::make_unique<vm::World>(ThreadProcessor::Instance(), _eventManager.get());
    _world->SetIsHost(network.IsServer());
    return stageEvents;
}

void ServiceLocatorInstance::BindSaves() {
    auto& network = NetworkServiceLocator::I();
    // The menu's save manager is bound to the chosen world here, and held only once it is: a world
    // that is not kept leaves the registry with none. A joined client keeps nothing: its host owns the
    // world and sends the columns.
    std::unique_ptr<vm::SaveManager> saves = std::move(_saveManager);
    if (PathHelper::SavePath().empty()) {
        engine::LogInfo("ServiceLocatorInstance: no save folder; the world is not kept");
    } else if (!network.IsJoinedClient()) {
        // A world scene entered without the menu, or a second world on one registry, gets a fresh one.
        if (!saves || saves->HasWorld()) saves = std::make_unique<vm::SaveManager>();
        try {
            // Only a game through the online service keeps its world under the name and the world's id;
            // a local-network host saves into the folder the menu lists.
            saves->BindWorld(PathHelper::WorldPath(_gameComponents.WorldName, _gameData->WorldData.WorldId));
            _saveManager = std::move(saves);
        } catch (const std::exception& e) {
            engine::LogError("ServiceLocatorInstance: the world cannot be saved: {}", e.what());
        }
    }
    saves.reset();
}

bool ServiceLocatorInstance::OpenKeptWorld(vm::StageEvents& stageEvents) {
    bool unreadable = false;  // a kept world whose header cannot be read: it is neither made anew nor played
    if (_saveManager) {
        const HeaderRead header =
            _saveManager->OpenWorld(_gameComponents.WorldName, _gameComponents.Seed,
                                    _gameData->WorldData.WorldName.empty() ? nullptr : _gameData.get());
        if (header.status == HeaderRead::Status::Corrupted) {
            // Its files are kept as they are for the player to recover: nothing is saved over them, and
            // no fresh world of another seed is played in their place. The player is told.
            engine::LogError("ServiceLocatorInstance: World is corrupted; it is not played: {}",
                             header.error);
            _saveManager.reset();
            unreadable = true;
        } else {
            _gameComponents.Seed = _saveManager->Game().WorldData.RandomSeed;
            // The header keeps no access level: the world keeps the one it was opened with (a local
            // host's worlds are open to every player who joins) for as long as it is served.
            _saveManager->Game().WorldData.WorldAccessLevel = _gameData->WorldData.WorldAccessLevel;
            *_gameData = _saveManager->Game();
            // The day goes on where it stopped: the clock and the world follow the stored tick.
            stageEvents.SetTime(_saveManager->Game().WorldData.Time);
            _world->OnTick(_saveManager->Game().WorldData.Time);
        }
    }
    return unreadable;
}

void ServiceLocatorInstance::MakeMeshing(const GameComponents& gameComponents, int renderDistance) {
    auto& network = NetworkServiceLocator::I();
    _world->SetRenderDistance(renderDistance);
    _meshBuilder = std::make_unique<vm::MeshBuilder>(ThreadProcessor::Instance());
    _meshBuilder->SetRenderOff(network.IsRenderOff());
    _meshBuilder->SetLowPerformance(_gameSettings && _gameSettings->Performance() == DevicePerformance::Low);
    _meshBuilder->Initialize();
    _world->SetMeshBuilder(_meshBuilder.get());
    if (gameComponents.Scene != nullptr && !network.IsRenderOff()) {
        // The menu's materials, or new ones for a world scene entered without the menu.
        if (!_worldObjects) {
            _worldObjects = std::make_unique<vm::WorldObjects>(_streamingAssetsPath / "textures");
            _worldObjects->SetSkins(vm::SkinDatas::Builtin());
        }
        _world->SetRenderer(gameComponents.Scene, _worldObjects.get(), _poolManager.get());
        _worldObjects->MakeSceneObjects(_stage, *gameComponents.Scene);
    } else {
        _worldObjects.reset();  // a world drawn nowhere needs no materials
    }
}

void ServiceLocatorInstance::HookWorldTicks(vm::StageEvents& stageEvents) {
    _worldHooks.push_back(stageEvents.OnTick.Subscribe([this](std::int64_t tick) {
        if (!_generator) return;
        // A host has no player of its own: its streamer follows the players of the registry.
        if (auto* host = dynamic_cast<vm::GeneratorServer*>(_generator.get()))
            chunk_roles::FollowPlayers(*host);
        _generator->OnTick(tick);
    }));
    _worldHooks.push_back(
        stageEvents.OnTick.Subscribe([world = _world.get()](std::int64_t tick) { world->OnTick(tick); }));
    if (_worldObjects) {
        // Flowing liquids scroll and fire flickers by moving their materials' textures every tick. Both
        // performance variants move, so a change of setting never shows a still frame.
        for (const bool low : {false, true}) {
            vm::TextureAnimator animator(_worldObjects->ChunkletMaterial(2, low),
                                         _worldObjects->ChunkletMaterial(3, low),
                                         _worldObjects->ChunkletMaterial(6, low));
            _worldHooks.push_back(
                stageEvents.OnTick.Subscribe([animator, stage = &_stage](std::int64_t tick) mutable {
                    animator.OnTick(static_cast<std::uint64_t>(tick), stage->Time().time);
                }));
        }
    }
    if (auto* saves = _saveManager.get()) {
        if (NetworkServiceLocator::I().IsServer()) {
            _worldHooks.push_back(stageEvents.OnTick.Subscribe(
                [saves, notices = std::make_shared<HostSaveNotices>()](std::int64_t tick) {
                    notices->Tick(saves->Trouble(), tick);
                }));
        }
        // A column leaving the window saves itself on its way out, on the worker that releases it; the
        // world's periodic and whole saves write the columns, then the header, on the saver's thread.
        vm::World::Saves worldSaves;
        worldSaves.chunk = [saves, world = _world.get()](Chunk& chunk) {
            saves->SaveIfChanged(chunk, world->GameTick());
        };
        worldSaves.players = [] {
            for (const std::shared_ptr<IPlayer>& player : GamePlayers()) player->SavePlayer();
        };
        worldSaves.periodic = [saves, world = _world.get()](std::int64_t tick) {
            saves->SavePeriodically(*world, tick);
        };
        worldSaves.world = [this, saves, world = _world.get()](std::function<void()> done, bool showLoading) {
            std::function<void()> finish;
            if (done) {
                finish = [this, done = std::move(done)] {
                    if (!_gameData->WorldData.WasCreative)
                        GooglePlayController::Instance().LeaderboardController().UpdateChangedScores();
                    done();
                };
            }
            saves->SaveNow(*world, world->GameTick(), std::move(finish), showLoading);
        };
        _world->SetSaves(std::move(worldSaves));
    }
    _worldHooks.push_back(stageEvents.OnUpdate([world = _world.get()] { world->OnUpdate(); }));
    _worldHooks.push_back(
        stageEvents.OnLateUpdate.Subscribe([world = _world.get()] { world->OnLateUpdate(); }));
}

void ServiceLocatorInstance::MakeItemArtAndClock(const GameComponents& gameComponents,
                                                 vm::StageEvents& stageEvents) {
    // The builder reaches the item atlases, made next, when it first extrudes an icon. Its tool models
    // are the world objects' where this device draws.
    _itemMeshBuilder = std::make_unique<vm::ItemMeshBuilder>(
        _worldObjects ? _worldObjects->Tools()
                      : vm::LoadToolMeshes(_streamingAssetsPath / "models", engine::Shader::Find("Unlit")),
        engine::Shader::Find("Unlit"),
        [this](ItemId id, std::uint8_t variant) -> std::optional<vm::PixelSprite> {
            if (!_spriteManager) return std::nullopt;
            return vm::ItemMeshBuilder::IconsFrom(*_spriteManager)(id, variant);
        },
        _worldObjects.get());
    _spriteManager = std::make_unique<vm::SpriteManager>(_streamingAssetsPath / "textures");
    // The clock holds the sky fully lit while the local player is in the lower world, and runs the day
    // or night start again when the player changes world.
    _dayNightTime = std::make_unique<vm::DayNightTimeManager>(
        *_eventManager, stageEvents, gameComponents.ShaderGlobals, [] {
            const auto local = NetworkServiceLocator::I().PlayerManager().GetPlayer("");
            const vm::IPlayer* player = local.get();
            return player != nullptr && player->PlayerData().DimensionType == vm::DimensionType::Nether;
        });
}

void ServiceLocatorInstance::MakeMushrooms() {
    vm::World* world = _world.get();
    _mushroomController = std::make_unique<vm::MushroomController>(
        *world, [world](std::function<void()> action) { world->QueueOnMainThread(std::move(action)); },
        [this] { return _dropManager.get(); });
    // A joined device shows its host's mushrooms: only the host takes one away, and that change comes
    // like any other. Its own light, reckoned from the columns it holds so far, is not the host's.
    if (NetworkServiceLocator::I().IsJoinedClient()) return;
    // A light change reaches a mushroom's rules on the main thread, where its cell may be rewritten.
    world->SetMushroomLitHandler([this, world](Chunk& chunk, const Vector3i& cell) {
        std::weak_ptr<Chunk> column = chunk.weak_from_this();
        const std::uint32_t generation = chunk.Generation();
        world->QueueOnMainThread([this, column, generation, cell] {
            const auto alive = column.lock();
            if (!alive || alive->Generation() != generation || alive->IsCached() || !_mushroomController)
                return;
            _mushroomController->LightChanged(*alive, cell);
        });
    });
}

void ServiceLocatorInstance::MakeTileEntities(vm::StageEvents& stageEvents) {
    _tileEntities =
        std::make_unique<vm::TileEntityManager>(_world.get(), &stageEvents, &vm::CraftManager::Instance());
    // Rain lets a player sleep by day; the weather comes later in the registry, so it is asked each time.
    _tileEntities->GetBedManager().SetRainQuery(
        [this] { return _weatherController && _weatherController->CanSleep(); });
    if (_saveManager) _saveManager->Chunks().SetTileEntities(_tileEntities.get());
    // A column leaving the window takes its tile entities along, once the save above has written them.
    _worldHooks.push_back(_eventManager->ChunkDisposed.Subscribe([tiles = _tileEntities.get()](Chunk& chunk) {
        tiles->UnregisterTileEntitiesOnChunk(chunk.WorldPos());
    }));
}

PlayerClient* ServiceLocatorInstance::MakeLocalPlayer() {
    auto& network = NetworkServiceLocator::I();
    // A host has no player of its own, and a joined device's player is made by its networked player
    // once the host has sent its record.
    PlayerClient* localPlayer = nullptr;
    if (!network.IsRenderOff() && !network.IsServer() && !network.IsMultiplayer())
        localPlayer = &_stage.CreateObject("Player").AddComponent<PlayerClient>(*_world, _gameSettings.get());
    _tileEntities->GetChestManager().SetLocalPlayer(localPlayer);
    // Alone in the world, the player is the game's one player record; a host and a joined client list
    // theirs as they connect. The scene owns the player, so the record only points at it and goes
    // with the world.
    if (localPlayer != nullptr && !network.IsMultiplayer()) {
        NetPlayer record;
        record.Id = PlayerBase::LocalPlayerId();
        record.Player = std::shared_ptr<IPlayer>(static_cast<IPlayer*>(localPlayer), [](IPlayer*) {});
        record.IsConnected = true;
        network.PlayerManager().AddPlayer(record);
        _worldHooks.push_back(ServiceLocatorEjectedGame.Subscribe(
            [id = record.Id] { NetworkServiceLocator::I().PlayerManager().RemovePlayer(id); }));
    }
    return localPlayer;
}

void ServiceLocatorInstance::FillGamePools(int renderDistance) {
    auto& network = NetworkServiceLocator::I();
    if (_poolManager) {
        _poolManager->InitializeGame(ComputeRenderCapacities(renderDistance, network.IsServer(),
                                                             network.IsRenderOff(), Constants::MaxWorldSize),
                                     *_world, _stage, _world->Scene());
    }
}

void ServiceLocatorInstance::ProtectSpawn() {
    auto& network = NetworkServiceLocator::I();
    // In a game of several players nobody changes the ground around the world's spawn.
    if (network.IsMultiplayer()) {
        // The host keeps the world's header in its store; a joined device has the one its host sent.
        _world->SetProtectedSpawn([this, host = network.IsServer()] {
            return host && _saveManager ? _saveManager->Game().WorldData.WorldSpawnPosition
                                        : _gameData->WorldData.WorldSpawnPosition;
        });
    }
}

void ServiceLocatorInstance::MakeChunkStreamer(bool unreadable) {
    auto& network = NetworkServiceLocator::I();
    // The chunk streamer of the network role; a joined client's columns come from its host.
    _receivedChunks.reset();
    if (network.IsServer()) {
        auto host = std::make_unique<vm::GeneratorServer>(*_world, ThreadProcessor::Instance());
        if (_saveManager) chunk_roles::ConnectHost(*_world, *_saveManager, *host);
        _generator = std::move(host);
    } else if (network.IsMultiplayer()) {
        auto remote = std::make_unique<vm::GeneratorClientRemote>(*_world, ThreadProcessor::Instance());
        // The reader names no folder: a joined client keeps no column of its own.
        _receivedChunks = std::make_unique<vm::ChunkSerializer>(std::filesystem::path());
        _receivedChunks->SetTileEntities(_tileEntities.get());
        chunk_roles::ConnectRemote(*_world, *_receivedChunks, *remote);
        _generator = std::move(remote);
    } else {
        _generator = std::make_unique<vm::GeneratorClientLocal>(*_world, ThreadProcessor::Instance());
    }
    _generator->Init();
    if (unreadable) {
        if (_loadingScreen)
            _loadingScreen->OfferExit(LocalizationController::Instance().GetDescription("WorldCorrupted"));
    } else if (!network.IsJoinedClient()) {
        InitializeGenerator();
    }
}

void ServiceLocatorInstance::MakeTemplatesAndLight(const GameComponents& gameComponents) {
    auto& network = NetworkServiceLocator::I();
    // The creature templates load over the next frames; nothing needs them where nothing is drawn.
    if (!network.IsRenderOff() && gameComponents.Scene != nullptr)
        _prefabManager = std::make_unique<vm::PrefabManager>(_stage, _streamingAssetsPath / "models");
    // Light spreads by the performance setting, read once for the world's life. No column is lit
    // before this: the player starts streaming only once this registration has returned.
    _light =
        std::make_unique<vm::LightController>(_gameSettings ? static_cast<int>(_gameSettings->Performance())
                                                            : vm::LightController::PerformanceHigh);
}

void ServiceLocatorInstance::MakeExplosions(vm::StageEvents& stageEvents) {
    auto& network = NetworkServiceLocator::I();
    if (_randomManager) {
        engine::Stage* stage = &_stage;
        _explosionManager = std::make_unique<vm::ExplosionManager>(*_world, *_randomManager, &stageEvents,
                                                                   network.IsMultiplayer());
        auto& services = _explosionManager->GetServices();
        services.players = [stage] {
            std::vector<IPlayer*> players;
            for (const auto& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers())
                if (record.Player) players.push_back(record.Player.get());
            if (players.empty())
                if (auto* player = stage->FindByType<PlayerClient>()) players.push_back(player);
            return players;
        };
        services.building = [this] { return _buildManager.get(); };
        services.drops = [this] { return _dropManager.get(); };
        if (network.IsMultiplayer() && network.IsServer())
            services.announce = [](const glm::vec3& at, float power) {
                WorldEventMessages::AnnounceExplosion(at, power);
            };
    }
}

void ServiceLocatorInstance::MakeWeather(vm::StageEvents& stageEvents) {
    auto& network = NetworkServiceLocator::I();
    vm::WeatherController::Context weather;
    weather.world = _world.get();
    weather.stage = &stageEvents;
    weather.random = _randomManager.get();
    weather.header = _saveManager ? &_saveManager->Game().WorldData : nullptr;
    weather.role = !network.IsMultiplayer() ? WeatherRole::SinglePlayer
                   : network.IsServer()     ? WeatherRole::Host
                                            : WeatherRole::Client;
    weather.highPerformance = [settings = _gameSettings.get()] {
        return settings && settings->Performance() == DevicePerformance::High;
    };
    if (network.IsMultiplayer()) {
        weather.sendEnableWeather = [](bool enable) { WorldEventMessages::EnableWeatherForAll(enable); };
        weather.sendShowLighting = [](LightningType type, const Vector3i& cell) {
            WorldEventMessages::ShowLightingForAll(static_cast<std::int32_t>(type), cell);
        };
        weather.sendWeatherStatus = [] { WorldEventMessages::AskWeatherStatus(); };
    }
    weather.creative = [this] {
        if (auto* player = _stage.FindByType<PlayerClient>()) return player->IsCreative();
        return _saveManager && _saveManager->Game().WorldData.GameType == GameType::Creative;
    };
    _weatherController = std::make_unique<vm::WeatherController>(std::move(weather));
    if (!network.IsJoinedClient() && _randomManager) {
        auto* controller = _weatherController.get();
        auto extinguisher = std::make_unique<vm::FireExtinguishController>(
            *_world, &stageEvents, *_randomManager,
            [controller] {
                const auto type = controller->WeatherType();
                return type == vm::WeatherType::Rain || type == vm::WeatherType::Automatic;
            },
            [controller](const Vector3i& cell) { return controller->IsBlockUnderRain(cell); });
        _fireExtinguish = extinguisher.get();
        _weatherController->SetFireExtinguisher(std::move(extinguisher));
        // Fires in columns read from storage are watched too, so rain puts them out.
        if (_saveManager) _saveManager->Chunks().SetWeather(_weatherController.get());
    }
    _worldHooks.push_back(ServiceLocatorEjectedGame.Subscribe([this] {
        if (_weatherController) _weatherController->ResetWeather();
    }));
}

void ServiceLocatorInstance::MakeBlockRules() {
    auto& network = NetworkServiceLocator::I();
    // The signal network, in every role. Nothing subscribes it to the tick and the block changes, so in
    // play it stays idle.
    _redstone = std::make_unique<vm::RedstoneManager>(_tileEntities.get());

    // The block rules of the role: a host repeats its players' changes under its own checks, a joined
    // device predicts its own and leaves its items to the host.
    if (!network.IsMultiplayer()) {
        _buildManager = std::make_unique<vm::BuildManagerBase>(*_world);
    } else if (network.IsServer()) {
        auto rules = std::make_unique<vm::BuildManagerServer>(*_world);
        _worldHooks.push_back(
            rules->CooldownRefused.Subscribe([](IPlayer& player, ItemId id, std::uint8_t decor) {
                engine::LogInfo("Build cooldown: player {} may not place {} {} yet", player.PlayerId(),
                                static_cast<int>(id), decor);
                ChatMessages::SendNotice(player.PlayerId(), NoticeElement::BuildCooldown, id, decor);
            }));
        _buildManager = std::move(rules);
    } else {
        _buildManager = std::make_unique<vm::BuildManagerRemote>(*_world);
    }
    // With others about, nothing is built into the cells their bodies stand in.
    if (network.IsMultiplayer()) {
        _world->SetPlayerBodies([](const Vector3i& cell) {
            for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
                if (!record.Player) continue;
                const Vector3i feet = record.Player->CurrentPosWorld();
                if (cell == feet || cell == feet + Vector3i(0, 1, 0)) return true;
            }
            return false;
        });
    }
}

void ServiceLocatorInstance::MakeWorldChanges(vm::StageEvents& stageEvents) {
    auto& network = NetworkServiceLocator::I();
    // A new world starts with no blueprint received and none sent.
    _blueprints = std::make_unique<vm::BlueprintCache>(_streamingAssetsPath / vm::Blueprint::CacheDir);
    // The journal of changed cells that keeps every device's world the host's.
    if (network.IsMultiplayer()) {
        _worldChanges = std::make_unique<vm::WorldChangeManager>(
            *_world, network.IsServer(),
            []() -> std::optional<std::int64_t> {
                const TickNetworkBehaviour* tick = NetworkServiceLocator::I().ServerTick();
                if (tick == nullptr) return std::nullopt;
                return tick->Timestamp();
            },
            [](const NetWorldChanges& batch) { return SharedWorldMessages::SendWorldChanges(batch); },
            _tileEntities.get());
        _worldChanges->OnServiceLocatorInjected(stageEvents);
        if (network.IsServer()) {
            _worldHooks.push_back(network.PlayerManager().OnPlayerRemoved.Subscribe(
                [journal = _worldChanges.get()](const NetPlayer& record) {
                    journal->OnPlayerRemoved(record.Id);
                }));
        }
    }
}

void ServiceLocatorInstance::MakeCreatures(const GameComponents& gameComponents, vm::StageEvents& stageEvents,
                                           PlayerClient* localPlayer) {
    auto& network = NetworkServiceLocator::I();
    // The entity registry of the role: single player's, the host's that shares every creature, or the
    // joined device's that shows the host's.
    if (_randomManager) {
        const SpawnRole role = !network.IsMultiplayer() ? SpawnRole::SinglePlayer
                               : network.IsServer()     ? SpawnRole::Host
                                                        : SpawnRole::Joined;
        _spawnManager = MakeSpawnManager(
            *_world, _gameSettings.get(), *_randomManager, stageEvents, _dayNightTime.get(), _stage,
            network.IsRenderOff() ? nullptr : gameComponents.Scene, localPlayer, role);
        // Creatures wait for their templates; a world drawn by nobody needs none.
        // The hostile cap reads which world the local player's stored record stands in: the records of
        // the world being saved, or those the world was opened with when nothing is saved.
        _spawnManager->SetPlayerRecords(
            [this]() -> const vm::GameData* {
                return _saveManager ? &_saveManager->Game() : _gameData.get();
            },
            [] {
                vm::JavaPlayerData* identity = NetworkServiceLocator::I().JavaPlayerData();
                return identity ? identity->PlayerPublicKey() : std::string();
            });
        if (_prefabManager)
            _spawnManager->SetTemplatesLoaded([prefabs = _prefabManager.get()] { return prefabs->Loaded(); });
    }
    if (_spawnManager && _weatherController) {
        _spawnManager->SetRainQuery([weather = _weatherController.get()](const Vector3i& cell) {
            return weather->IsBlockUnderRain(cell);
        });
    }
    // Spawner blocks ask this registry for their creatures.
    _tileEntities->GetMobSpawnerManager().SetSpawnManager(_spawnManager.get());
}

void ServiceLocatorInstance::StartWorld(int renderDistance, bool joinedClient) {
    vm::World::Services services;
    services.showLoading = [this, renderDistance, joinedClient] {
        ShowWorldLoading(renderDistance, joinedClient);
    };
    // A framed item or another tile entity that flowing water washes away lets go of what it held.
    services.washedAway = [this](const Vector3i& at, const BlockData& old, bool drop) {
        // Something of the same kind built there since keeps its place.
        if (!_tileEntities || _world->GetBlock(at).GetItemId() == old.GetItemId()) return;
        const std::vector<ItemPtr> contents = _tileEntities->UnregisterAndTakeContents(old, at);
        if (!drop || !_dropManager) return;
        for (const ItemPtr& item : contents) _dropManager->DropItem(at, item);
    };
    // The changed leaderboard scores go out once a minute of play in a world that was never creative.
    services.updateChangedScores = [] {
        GooglePlayController::Instance().LeaderboardController().UpdateChangedScores();
    };
    services.wasCreative = [this] { return _gameData->WorldData.WasCreative; };
    _world->SetServices(std::move(services));
    // The first-generation flag of the loading screen reads the world's header, open by now.
    _world->Init();
}

void ServiceLocatorInstance::HookBedHostiles() {
    // Hostile creatures near a bed keep its sleeper awake.
    _tileEntities->GetBedManager().SetHostileQuery([this](const Vector3i& around) {
        std::vector<Vector3i> hostiles;
        if (!_spawnManager) return hostiles;
        for (const Entity* entity : _spawnManager->GetNearbyEntities(around)) {
            if (EntityKinds::IsHostileMob(entity->Id()) || EntityKinds::IsAggressiveAnimal(entity->Id()))
                hostiles.push_back(entity->NearestPosition());
        }
        return hostiles;
    });
}

void ServiceLocatorInstance::MakePortals() {
    auto& network = NetworkServiceLocator::I();
    // Last of the game services: portals live in the world header, which the save services hold.
    _portals = std::make_unique<vm::PortalManager>(
        *_world, _saveManager ? &_saveManager->Game().WorldData.Portals : nullptr, network.IsMultiplayer(),
        _explosionManager.get());
}

void ServiceLocatorInstance::FinishFalling() {
    if (_buildManager) _buildManager->FinishFalling();
}

vm::IWorldSimulation::FlowControllers ServiceLocatorInstance::CreateFlowControllers() {
    auto* stageEvents = StageEvents();
    if (stageEvents == nullptr || !_world || !_randomManager) return {_waterFlow.get(), _lavaFlow.get()};
    // Each build makes its own controllers; the previous build's go, and their subscriptions with them.
    _waterFlow = std::make_unique<vm::WaterFlowController>(*_world, _eventManager.get(), stageEvents);
    _lavaFlow = std::make_unique<vm::LavaFlowController>(*_world, _eventManager.get(), stageEvents);
    for (vm::BaseLiquid* liquid :
         {static_cast<vm::BaseLiquid*>(_waterFlow.get()), static_cast<vm::BaseLiquid*>(_lavaFlow.get())}) {
        liquid->SetExtinguishSound([this] {
            if (vm::SoundManager* sounds = Sounds()) sounds->PlayExtinguish();
        });
        liquid->SetItemDrop([this](const vm::Vector3i& cell, vm::ItemId id, std::uint8_t decorId) {
            if (_dropManager) _dropManager->DropItem(cell, std::make_shared<vm::Item>(1, id, decorId));
        });
    }
    return {_waterFlow.get(), _lavaFlow.get()};
}

vm::IRandomTicks* ServiceLocatorInstance::CreateEvolutionManager() {
    auto* stageEvents = StageEvents();
    if (stageEvents == nullptr || !_world || !_randomManager) return _evolutionManager.get();
    auto& network = NetworkServiceLocator::I();
    _evolutionManager.reset();
    vm::World* world = _world.get();
    EvolutionContext context{*world, *_randomManager};
    context.dayNight = _dayNightTime.get();
    context.noise = _noiseGen.get();
    context.features = _featureGen.get();
    context.fires = _weatherController ? _weatherController->FireExtinguisher() : nullptr;
    context.mushrooms = _mushroomController.get();
    context.multiplayer = network.IsMultiplayer();
    if (_saveManager) context.worldType = _saveManager->Game().WorldData.WorldType;
    context.onMainThread = [world](std::function<void()> action) {
        world->QueueOnMainThread(std::move(action));
    };
    context.building = [this] { return _buildManager.get(); };
    context.drops = [this] { return _dropManager.get(); };
    // Fire and lava light TNT from the random-tick worker; the primed TNT is made on the main thread.
    context.igniteTnt = [this, world](const Vector3i& cell) {
        world->QueueOnMainThread([cell] { Block::IgniteTNT(cell, nullptr); });
    };
    std::optional<Vector2i> spawnChunk;
    if (network.IsMultiplayer() && network.IsServer() && _saveManager) {
        const Vector3i spawn = _saveManager->Game().WorldData.WorldSpawnPosition;
        spawnChunk = Vector2i(spawn.x & ~15, spawn.z & ~15);
    }
    const bool low = _gameSettings && _gameSettings->Performance() == DevicePerformance::Low;
    _evolutionManager =
        std::make_unique<vm::EvolutionManager>(std::move(context), stageEvents, low, spawnChunk);
    const int worldSize = _gameSettings ? _gameSettings->RenderDistance() : Constants::MinWorldSize;
    engine::Stage* stage = &_stage;
    _evolutionManager->SetPlayers([stage, worldSize] {
        std::vector<EvolutionManager::PlayerRange> players;
        for (const auto& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
            if (!record.Player) continue;
            const Vector3i p = record.Player->CurrentPosWorld();
            players.push_back({{p.x & ~15, p.z & ~15}, worldSize});
        }
        if (players.empty()) {
            if (auto* player = stage->FindByType<PlayerClient>()) {
                const Vector3i p = player->CurrentPosWorld();
                players.push_back({{p.x & ~15, p.z & ~15}, worldSize});
            }
        }
        return players;
    });
    return _evolutionManager.get();
}

void ServiceLocatorInstance::ShowWorldLoading(int renderDistance, bool joinedClient) {
    if (!_loadingScreen) return;
    const bool firstGeneration =
        _saveManager ? _saveManager->Game().WorldData.IsNew : _gameData->WorldData.IsNew;
    // A joined client makes no world map, whose thirty steps would leave its bar never full.
    const int mapSteps = joinedClient ? 0 : 30;
    _loadingScreen->Show(renderDistance * renderDistance + mapSteps,
                         LocalizationController::Instance().LoadingBuild(), joinedClient, firstGeneration);
    // Thirty steps come from the world map, one from each column of the window around the player. While
    // the world is entered a column counts once it stands drawn inside the window the player has now: a
    // column drawn twice, or one of a window left behind, would otherwise close the screen over a window
    // still being built. Later jobs (a passage to the other world) count every column drawn.
    _worldHooks.push_back(
        _world->AddOnChunkRenderer([self = this, screen = _loadingScreen, stage = &_stage,
                                    world = _world.get(), counted = 0, entered = false](Chunk&) mutable {
            // A cover shown while leaving (the saving one) is not the world's job.
            if (self->_leaving) return;
            if (!screen->IsShown()) {
                entered = true;
                return;
            }
            // Drawn, whether it counts or not: the world is being built.
            screen->KeepWaiting();
            const auto* player = stage->FindByType<PlayerClient>();
            if (entered || player == nullptr || !player->IsStreaming()) {
                screen->OnAmountChanged(1, "");
                return;
            }
            const StreamingView view = player->StreamedView();
            const int s = 16 * view.SideSize();
            int drawn = 0;
            for (int x = view.CurrentPosChunk.x - s; x <= view.CurrentPosChunk.x + s; x += 16)
                for (int z = view.CurrentPosChunk.z - s; z <= view.CurrentPosChunk.z + s; z += 16)
                    if (const Chunk* chunk = world->GetChunk(x, z);
                        chunk && !chunk->IsCached() && chunk->RenderedCount() >= Chunk::CHUNKLET_COUNT)
                        ++drawn;
            if (drawn <= counted) return;
            const int more = drawn - counted;
            counted = drawn;
            screen->OnAmountChanged(more, "");
            entered = !screen->IsShown();
        }));
    // A joined client makes no map of its own: the host's columns are the whole job, and the screen goes
    // once the window around the player stands.
    if (joinedClient)
        _worldHooks.push_back(_world->AddStartWorldBuilded([self = this, screen = _loadingScreen] {
            // Columns drawn while the world is left (a stalled join asked for again) end nothing.
            if (!self->_leaving) screen->Hide();
        }));
}

void ServiceLocatorInstance::RegisterDrops(vm::StageEvents& stageEvents) {
    auto& network = NetworkServiceLocator::I();
    // What the pooled item objects draw with and read.
    ItemGOContext context;
    context.Scene = network.IsRenderOff() ? nullptr : _gameComponents.Scene;
    context.Meshes = _itemMeshBuilder.get();
    context.GameWorld = _world.get();
    context.LowPerformance = _gameSettings && _gameSettings->Performance() == DevicePerformance::Low;
    if (_worldObjects) {
        context.BlockMaterial = engine::Material::Create(
            engine::Shader::Find("Item"), _worldObjects->ChunkletMaterial(0, false)->MainTexture());
        context.BlockMaterial->SetBlend(engine::BlendMode::Cutout);
    }
    ItemGO::SetContext(context);
    // Sign texts and framed items stand in the world beside the dropped items.
    _stage.CreateObject("TileEntityViews").AddComponent<vm::TileEntityViews>();

    if (network.IsJoinedClient()) {
        _dropManager = std::make_unique<vm::DropManagerRemote>(*_world, &stageEvents);
    } else if (network.IsMultiplayer()) {
        _dropManager = std::make_unique<vm::DropManagerServer>(*_world, &stageEvents);
    } else {
        _dropManager = std::make_unique<vm::DropManagerClient>(*_world, &stageEvents);
    }
    _dropManager->ListenToWashedAway(*_eventManager);
    // Projectiles meet the creatures of the spawn manager, and eggs hatch through it.
    if (vm::SpawnManagerBase* spawn = _spawnManager.get()) {
        BaseProjectile::SetCreatureSource([spawn](const Chunk* chunk) {
            std::vector<ILivingCreature*> creatures;
            auto add = [&](Entity* entity) {
                // A primed TNT is an entity but no creature: nothing to report a hit on.
                if (auto* creature = dynamic_cast<ILivingCreature*>(entity)) creatures.push_back(creature);
            };
            if (chunk != nullptr) {
                for (Entity* entity : spawn->GetEntities(chunk)) add(entity);
            } else {
                for (const auto& entity : spawn->Entities()) add(entity.get());
            }
            return creatures;
        });
        Egg::SetHatcher([spawn](Chunk& chunk, const Vector3i& cell) {
            EntityData chicken;
            chicken.SetId(EntityId::Chicken);
            chicken.SetPos(cell);
            chicken.SetRotation(0);
            spawn->SpawnEntityByPlayer(chunk, chicken, {});
        });
    }
    engine::Stage* stage = &_stage;
    auto local = std::make_shared<engine::ComponentRef<PlayerClient>>();
    _dropManager->SetPlayersSource([stage, local] {
        std::vector<IPlayer*> players;
        for (const NetPlayer& record : NetworkServiceLocator::I().PlayerManager().GetNetPlayers()) {
            if (record.Player) players.push_back(record.Player.get());
        }
        // A host does not list its own player among the records yet; its player is asked of the scene.
        if (players.empty()) {
            PlayerClient* player = local->Get(*stage);
            if (player == nullptr && (player = stage->FindByType<PlayerClient>()) != nullptr)
                *local = engine::ComponentRef<PlayerClient>(player);
            if (player != nullptr) players.push_back(player);
        }
        return players;
    });
}

void ServiceLocatorInstance::ConnectExplosions(bool renderOff) {
    if (!_explosionManager) return;
    auto& services = _explosionManager->GetServices();
    // What a blast breaks lets go of what it held, as it does when dug.
    services.unregisterTileEntity = [tiles = _tileEntities.get()](const BlockData& cell, const Vector3i& at) {
        return tiles->UnregisterAndTakeContents(cell, at);
    };
    if (vm::SpawnManagerBase* spawn = _spawnManager.get()) {
        services.spawnPrimedTnt = [spawn, world = _world.get()](const Vector3i& cell, int fuse,
                                                                const std::string& owner) {
            Chunk* chunk = world->GetChunk(cell.x, cell.z);
            if (chunk == nullptr || chunk->IsCached()) return false;
            EntityData record;
            record.SetId(EntityId::PrimedTNT);
            record.SetPos(cell);
            record.SetRotation(0);
            record.SetAdditionalData(std::make_shared<std::vector<std::int32_t>>(1, fuse));
            if (!owner.empty()) record.SetStrData(std::make_shared<std::string>(owner));
            spawn->SpawnEntity(*chunk, record, MobType::None, false);
            return true;
        };
        services.entities = [spawn](const Chunk& chunk) { return spawn->GetEntities(&chunk); };
        // A falling anvil hurts the same bodies; the registry's current ones are asked at each cell.
        vm::FallingGO::Targets targets;
        targets.entities = [this](const Chunk& chunk) {
            return _spawnManager ? _spawnManager->GetEntities(&chunk) : std::vector<Entity*>{};
        };
        targets.players = [this] {
            return _explosionManager && _explosionManager->GetServices().players
                       ? _explosionManager->GetServices().players()
                       : std::vector<IPlayer*>{};
        };
        vm::FallingGO::SetTargets(std::move(targets));
        _worldHooks.push_back(spawn->Inited.Subscribe([this](Entity& entity) {
            if (entity.Id() == EntityId::PrimedTNT && _explosionManager)
                _explosionManager->OnEntityInited(entity.Position());
        }));
    }
    engine::Engine* engine = _stage.GetEngine();
    if (renderOff || engine == nullptr) return;
    vm::ExplosionEffects::Look look;
    if (const auto path = engine->GetResources().Resolve("textures/smoke.png")) {
        look.smoke =
            engine::Material::Create(engine::Shader::Find("Particle"), engine::Texture::Load(path->string()));
        look.smoke->SetBlend(engine::BlendMode::Transparent);
        look.smoke->SetCull(engine::CullMode::Off);
    }
    if (vm::SoundManager* sounds = Sounds()) look.clip = sounds->GetClip(SoundType::Explode);
    engine::Stage* stage = &_stage;
    look.camera = [stage]() -> const engine::Camera* {
        auto* player = stage->FindByType<PlayerClient>();
        return player != nullptr && player->CameraController() != nullptr
                   ? &player->CameraController()->View()
                   : nullptr;
    };
    look.volume = [settings = _gameSettings.get()] { return settings ? settings->Volume() : 1.0f; };
    look.firstPersonCamera = [settings = _gameSettings.get()] {
        return !settings || settings->CamType() == static_cast<int>(CamType::FPC);
    };
    engine::SceneObject& container = _stage.CreateObject("ExplosionEffectsContainer");
    auto& pool = container.AddComponent<vm::ExplosionEffectsPool>(std::move(look));
    services.playEffect = [stage, ref = engine::ComponentRef<vm::ExplosionEffectsPool>(&pool)](
                              const glm::vec3& at, float power) {
        if (vm::ExplosionEffectsPool* effects = ref.Get(*stage)) effects->Play(at, power);
    };
}

void ServiceLocatorInstance::InitializeGenerator() {
    // The menu's registry holds no world to generate.
    if (_generation || !_world) return;
    gen::WorldGeneration::Settings settings;
    settings.seed = _gameComponents.Seed;
    settings.assetsFolder = _streamingAssetsPath;
    // The world's header decides its generator; the map is kept in its folder, the biome table beside
    // every world in the save root.
    const WorldData& header = _gameData->WorldData;
    // A joined device learns its world's seed from the host's header, after the scene started.
    if (!header.WorldName.empty()) settings.seed = header.RandomSeed;
    if (header.DataVersion > 0) settings.dataVersion = header.DataVersion;
    if (header.BiomeMapVersion > 0) settings.biomeMapVersion = header.BiomeMapVersion;
    settings.worldType = header.WorldType == WorldType::Flat     ? gen::GenerationWorldType::Flat
                         : header.WorldType == WorldType::Editor ? gen::GenerationWorldType::Editor
                                                                 : gen::GenerationWorldType::Endless;
    if (_saveManager) settings.worldFolder = _saveManager->WorldFolder();
    settings.saveRoot = PathHelper::SavePath();
    try {
        _noiseGen = gen::WorldGeneration::MakeNoise(settings);
        _biomeManager = gen::WorldGeneration::MakeBiomes(settings, *_noiseGen, _villageGenerator.get());
        _featureGen = gen::WorldGeneration::MakeFeatures(*_noiseGen, *_biomeManager);
        _generation = std::make_unique<gen::WorldGeneration>(settings, *_noiseGen, *_biomeManager);
    } catch (const std::exception& e) {
        // Without its built-in data the world cannot be generated; it stays empty rather than half
        // made, and nothing streams.
        engine::LogError("ServiceLocatorInstance: the world cannot be generated: {}", e.what());
        if (_loadingScreen)
            _loadingScreen->OfferExit(LocalizationController::Instance().GetDescription("WorldCorrupted"));
        _generation.reset();
        _featureGen.reset();
        _biomeManager.reset();
        _noiseGen.reset();
        _generator.reset();
        return;
    }
    _generation->SetServices(_tileEntities.get(), _randomManager.get());
    _world->SetGeneration(_generation.get());
    // The streamer builds each player's window once the world map is ready; a player that starts
    // later is built as it registers.
    auto viewOf = [](const std::shared_ptr<IPlayer>& player) -> std::optional<StreamingView> {
        const auto* local = dynamic_cast<const PlayerClient*>(player.get());
        if (local == nullptr || !local->IsStreaming()) return std::nullopt;
        return local->StreamedView();
    };
    _worldHooks.push_back(_eventManager->WorldPreGenerationFinished.Subscribe([this, viewOf] {
        std::vector<StreamingView> views;
        for (const auto& player : NetworkServiceLocator::I().PlayerManager().GetPlayers())
            if (const auto view = viewOf(player)) views.push_back(*view);
        if (_generator) _generator->OnWorldPreGenerationFinished(views);
    }));
    _worldHooks.push_back(
        _eventManager->PlayerRegistered.Subscribe([this, viewOf](const std::shared_ptr<IPlayer>& player) {
            if (const auto view = viewOf(player); view && _generator) _generator->OnPlayerRegistered(*view);
        }));
    if (auto* saves = _saveManager.get(); saves && _generator) {
        _generator->SetChunkStore([saves](const Chunk2i& pos) { return saves->IsChunkSaved(pos); },
                                  [saves](Chunk& chunk, const ChunkData& request) {
                                      return saves->DeserializeChunk(chunk,
                                                                     request.Data ? &*request.Data : nullptr);
                                  });
    }
    // The map comes in the background; no column is asked for before it is in.
    gen::WorldGeneration::MapLoadHooks hooks;
    hooks.onWorker = [](std::function<void()> task) {
        ThreadProcessor::Instance().AddTask(std::move(task), Priority::High);
    };
    hooks.onMain = [world = _world.get()](std::function<void()> task) {
        world->QueueOnMainThread(std::move(task));
    };
    hooks.everyFrame = [stage = &_stage, owner = _stageEvents](std::function<bool()> step) {
        auto frames = [](std::function<bool()> each) -> engine::Routine {
            while (!each()) co_await engine::NextFrame{};
        };
        if (vm::StageEvents* events = owner.Get(*stage))
            stage->StartRoutine(*events, frames(std::move(step)));
    };
    hooks.progress = [screen = _loadingScreen](int steps, const std::string& captionKey) {
        if (screen == nullptr) return;
        screen->OnAmountChanged(steps, captionKey.empty()
                                           ? std::string()
                                           : LocalizationController::Instance().GetDescription(captionKey));
    };
    hooks.ready = [events = _eventManager.get()](const std::string& line) {
        engine::LogInfo("{}", line);
        events->RaiseWorldPreGenerationFinished();
    };
    hooks.failed = [screen = _loadingScreen](const std::string& error) {
        // Without a map the world cannot be made; it stays unstarted rather than half made.
        engine::LogError("ServiceLocatorInstance: the world cannot be generated: {}", error);
        if (screen) screen->OfferExit(LocalizationController::Instance().GetDescription("WorldCorrupted"));
    };
    _generation->StartMapLoad(std::move(hooks));
}

void ServiceLocatorInstance::StopStageEvents(bool logWhenMissing) {
    if (auto* stageEvents = StageEvents()) {
        stageEvents->StopEvents();
    } else if (logWhenMissing) {
        engine::LogError("ServiceLocatorInstance: StageEvents is null!");
    }
}

void ServiceLocatorInstance::UnregisterTileEntities(bool logWhenMissing) {
    if (_tileEntities) {
        _tileEntities->UnregisterTileEntities();
    } else if (logWhenMissing) {
        engine::LogError("ServiceLocatorInstance: ServiceLocator.Instance.TileEntityManager is null!");
    }
}

void ServiceLocatorInstance::UnloadComponents(bool /*death*/, std::function<void()> onComplete) {
    if (_leaving) return;  // a second quit while the first is under way
    _leaving = true;
    _isExitInProgress = true;
    StopStageEvents(false);
    auto& network = NetworkServiceLocator::I();
    if (network.IsJoinedClient()) {
        LeaveHost(std::move(onComplete));
        return;
    }
    ILoadingScreen* loading = _saveManager && _world ? LoadingScreen() : nullptr;
    if (loading == nullptr) {
        SaveAndTeardown(std::move(onComplete));
        return;
    }
    // The saving cover is drawn once before the save holds the main thread; the menu's entry takes
    // it away, as it does after every other job of one step.
    loading->Show(1, LocalizationController::Instance().LoadingSave(), ExitButton::Off, FirstWorldTip::Off);
    ThreadProcessorComponent::Ensure(_stage).StartRoutine(
        [](ServiceLocatorInstance* self, std::function<void()> then) -> engine::Routine {
            // Started from a tap, before the stage's own frame, the first wait ends within that frame:
            // the second lets the frame with the cover be drawn.
            co_await engine::NextFrame{};
            co_await engine::NextFrame{};
            self->SaveAndTeardown(std::move(then));
        }(this, std::move(onComplete)));
}

void ServiceLocatorInstance::LeaveHost(std::function<void()> onComplete) {
    // A joined device saves nothing: its host keeps the world and the players. The connection goes
    // first, and with it every copy of the host's players and objects, which still hold this
    // registry's world.
    if (ILoadingScreen* loading = LoadingScreen())
        loading->Show(1, LocalizationController::Instance().LoadingSave(), ExitButton::Off,
                      FirstWorldTip::Off);
    NetworkServiceLocator::I().Transport()->SendPlayerDisconnected(
        [this, onComplete = std::move(onComplete)]() mutable {
            NetworkServiceLocator::I().Unload();
            UnregisterTileEntities(false);
            _isExitInProgress = false;
            Teardown(std::move(onComplete), false);
        });
}

void ServiceLocatorInstance::SettleLiquids() {
    // A host's liquids keep moving: its world goes on for the players still in it.
    if (NetworkServiceLocator::I().IsMultiplayer()) return;
    if (_waterFlow) _waterFlow->UpdateBeforeExit();
    if (_lavaFlow) _lavaFlow->UpdateBeforeExit();
}

void ServiceLocatorInstance::SettleForSave() {
    // No block is saved in flight: each lands at once on the first support below it.
    FinishFalling();
    SettleLiquids();
}

void ServiceLocatorInstance::SaveAndTeardown(std::function<void()> onComplete) {
    // A joined client saves nothing: its host keeps the world.
    if (_saveManager && _world) {
        try {
            SaveOnLeaving();
        } catch (const std::exception& error) {
            // A save that breaks off still leaves the world: the player is told what was lost, and the
            // exit goes on to the menu (or the quit) as after any other failed save.
            engine::LogError("ServiceLocatorInstance: the save on leaving broke off: {}", error.what());
            SaveTrouble::NoteLostOnLeaving(fmt::format("the world {} was left unsaved: {}",
                                                       _saveManager->WorldFolder().string(), error.what()));
            SaveTrouble::State trouble;
            trouble.cause = SaveTrouble::Cause::Other;
            trouble.detail = error.what();
            if (_dialogs) _dialogs->Show(SaveTroubleViewer::Text("SaveLeftUnsaved", trouble));
        }
    }
    _isExitInProgress = false;
    UnregisterTileEntities(false);
    Teardown(std::move(onComplete), false);
}

void ServiceLocatorInstance::SaveOnLeaving() {
    // The world header takes the tick and the day time, then players are saved.
    SettleForSave();
    // The creatures' records go into their columns first, so the columns save them.
    if (_spawnManager) _spawnManager->StoreEntityRecords(true);
    _saveManager->StopSaving();  // a pass still running finishes first; the last save follows it
    // The header goes after its columns, and not at all while one of them is not on disk.
    const SaveManager::LeavingSave saved = _saveManager->SaveOnLeaving(*_world);
    const int failed = saved.unsavedColumns;
    if (failed > 0)
        engine::LogError("ServiceLocatorInstance: {} chunks could not be saved on leaving", failed);
    const bool headerSaved = saved.headerSaved;
    if (headerSaved && failed == 0) {
        engine::LogInfo("World saved in {}", _saveManager->WorldFolder().string());
    } else {
        // What could not be written is lost with the world's memory: the player is told, in the menu
        // the exit goes to, and the process ends with a failure.
        const SaveTrouble::State trouble = _saveManager->Trouble().Now();
        SaveTrouble::NoteLostOnLeaving(fmt::format("the world {} was left with {} columns{} not saved: {}",
                                                   _saveManager->WorldFolder().string(), failed,
                                                   headerSaved ? "" : " and its header", trouble.detail));
        if (_dialogs) _dialogs->Show(SaveTroubleViewer::Text("SaveLeftUnsaved", trouble));
    }
    if (!_saveManager->Game().WorldData.WasCreative)
        GooglePlayController::Instance().LeaderboardController().UpdateChangedScores();
}

void ServiceLocatorInstance::UnloadComponentsWithoutSave(bool /*death*/, std::function<void()> onComplete) {
    if (_leaving) return;  // the exit under way ends with the menu too
    _leaving = true;
    _isExitInProgress = true;
    StopStageEvents(false);
    if (_saveManager) _saveManager->StopSaving();
    auto& network = NetworkServiceLocator::I();
    if (auto* transport = network.Transport()) transport->SendPlayerDisconnected({});
    network.Unload();
    UnregisterTileEntities(false);
    _isExitInProgress = false;
    Teardown(std::move(onComplete), false);
}

void ServiceLocatorInstance::UnloadComponentsWithoutSaveByUser(bool /*death*/,
                                                               std::function<void()> onComplete) {
    if (_leaving) return;  // a second press while the first is under way
    _leaving = true;
    _isExitInProgress = true;
    StopStageEvents(true);
    auto& network = NetworkServiceLocator::I();
    auto teardown = [this, onComplete = std::move(onComplete)]() mutable {
        auto& network = NetworkServiceLocator::I();
        network.SetGameInProgress(false);
        network.Unload();
        UnregisterTileEntities(true);
        _isExitInProgress = false;
        Teardown(std::move(onComplete), true);
    };
    if (auto* transport = network.Transport()) {
        transport->SendPlayerDisconnected(teardown);
    } else {
        // Without a transport there is no host to tell; stopping here would leave the game stuck
        // half-way out with the exit flag set, so the registry is torn down all the same.
        engine::LogError("ServiceLocatorInstance: ((NetworkServiceLocator.I.Transport is null!");
        teardown();
    }
}

namespace {

/// One step of a world's exit: a failure is logged and the exit goes on with its next step.
template <class Step>
void RunExitStep(const char* what, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        engine::LogError("ServiceLocatorInstance: the exit went on past {}, which failed: {}", what,
                         e.what());
    } catch (...) {
        engine::LogError("ServiceLocatorInstance: the exit went on past {}, which failed", what);
    }
}

engine::Routine WaitForIdleWorkers(std::function<void()> then) {
    // Never inside the call that asked: an exit tapped before the stage's frame (a player's game on a
    // host has nothing to save, so nothing covers it) would drop the registry under the objects that
    // still run this frame. The first wait ends in this frame's routines, after every object's frame.
    do {
        co_await engine::NextFrame{};
    } while (!ThreadProcessor::Instance().AllThreadsIsClear());
    then();
}

}  // namespace

void ServiceLocatorInstance::Teardown(std::function<void()> onComplete, bool logMissingPools) {
    if (_saveManager) _saveManager->StopSaving();
    ThreadProcessor::Instance().StopPool();
    auto finish = [this, onComplete = std::move(onComplete), logMissingPools] {
        // Every step runs, whatever one before it threw: an exit stopped half-way would leave the
        // registry up, the menu never entered and a quit waiting for ever.
        RunExitStep("clearing the pools", [&] {
            if (_poolManager) {
                _poolManager->ClearPools();
            } else if (logMissingPools) {
                engine::LogError("ServiceLocatorInstance: PoolManager is null!");
            }
        });
        RunExitStep("the ejected event", [&] { ServiceLocatorEjectedGame.Raise(); });
        RunExitStep("the drops", [&] {
            if (_dropManager) _dropManager->OnServiceLocatorEjectedGame();
        });
        RunExitStep("the creatures", [&] {
            if (_spawnManager) _spawnManager->OnServiceLocatorEjectedGame();
        });
        ItemGO::SetContext({});
        BaseProjectile::SetCreatureSource({});
        Egg::SetHatcher({});
        auto done = onComplete;  // this registry is gone after Drop
        engine::Stage& stage = _stage;
        const bool quit = _quitPending;
        ServiceLocator::Drop();
        if (done) RunExitStep("what follows the exit", done);
        if (quit) stage.Quit();
    };
    // Nothing may touch this registry after the routine starts: its first step may already drop it.
    ThreadProcessorComponent::Ensure(_stage).StartRoutine(WaitForIdleWorkers(std::move(finish)));
}

}  // namespace vm
