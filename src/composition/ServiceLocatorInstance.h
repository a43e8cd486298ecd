#pragma once

#include "core/services/ServiceLocator.h"
#include "world/IWorldSimulation.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace vm {

class ChunkSerializer;
class EvolutionManager;
class LightController;
class MeshBuilder;
class PlayerClient;
class PoolManager;
class PrefabManager;
class RedstoneManager;
class WorldObjects;

/// The registry through which every game service is reached, and the composition root that makes
/// them in a fixed order: the menu part when the menu scene starts, the game part when the world
/// scene starts, and all of it dropped by one of the three exits. It owns what it makes; services
/// live until it is dropped. Made, filled and dropped on the main thread; workers may read the
/// services while it is current and must expect it to be gone after an exit.
class ServiceLocatorInstance final : public IServiceLocator, public IWorldSimulation {
  public:
    explicit ServiceLocatorInstance(engine::Stage& stage);
    ~ServiceLocatorInstance() override;
    ServiceLocatorInstance(const ServiceLocatorInstance&) = delete;
    ServiceLocatorInstance& operator=(const ServiceLocatorInstance&) = delete;
    void RegisterMenuComponents(bool mock, const MenuComponents& menuComponents, bool isEditor) override;
    void RegisterGameComponents(const GameComponents& gameComponents) override;
    void UnloadComponents(bool death, std::function<void()> onComplete) override;
    void UnloadComponentsWithoutSave(bool death, std::function<void()> onComplete) override;
    void UnloadComponentsWithoutSaveByUser(bool death, std::function<void()> onComplete) override;
    void InitializeGenerator() override;
    bool IsExitInProgress() const override { return _isExitInProgress; }
    const std::filesystem::path& StreamingAssetsPath() const override { return _streamingAssetsPath; }
    const std::filesystem::path& ApplicationDataPath() const override { return _applicationDataPath; }
    engine::Stage& GetStage() const override { return _stage; }
    vm::GameSettings* GameSettings() const override { return _gameSettings.get(); }
    vm::RandomManager* RandomManager() const override { return _randomManager.get(); }
    vm::IPoolManager* PoolManager() const override;
    vm::CoinsController* CoinsController() const override { return _coins.get(); }
    gen::VillageGenerator* VillageGenerator() const override { return _villageGenerator.get(); }
    vm::CraftManager* CraftManager() const override;
    vm::GameData& GameData() const override { return *_gameData; }
    vm::DialogMessageHandler* DialogMessageHandler() const override { return _dialogs; }
    ILoadingScreen* LoadingScreen() const override { return _loadingScreen; }
    vm::SoundManager* Sounds() const override { return _sounds.Get(_stage); }
    const GameComponents& GetGameComponents() const override { return _gameComponents; }
    vm::StageEvents* StageEvents() const override { return _stageEvents.Get(_stage); }
    vm::EventManager* EventManager() const override { return _eventManager.get(); }
    vm::World* World() const override { return _world.get(); }
    vm::GeneratorBase* Generator() const override { return _generator.get(); }
    vm::SaveManager* SaveManager() const override;
    gen::NoiseGenManager* NoiseGenManager() const override { return _noiseGen.get(); }
    gen::BiomeGeneratorManager* BiomeManager() const override { return _biomeManager.get(); }
    gen::FeatureGeneratorManager* FeatureGenManager() const override { return _featureGen.get(); }
    gen::WorldGeneration* Generation() const override { return _generation.get(); }
    vm::SpriteManager* SpriteManager() const override { return _spriteManager.get(); }
    vm::ItemMeshBuilder* ItemMeshBuilder() const override { return _itemMeshBuilder.get(); }
    vm::DayNightTimeManager* DayNightTime() const override { return _dayNightTime.get(); }
    vm::TileEntityManager* TileEntityManager() const override { return _tileEntities.get(); }
    vm::PortalManager* PortalManager() const override { return _portals.get(); }
    vm::MushroomController* MushroomController() const override { return _mushroomController.get(); }
    vm::ExplosionManager* ExplosionManager() const override { return _explosionManager.get(); }
    vm::WaterFlowController* WaterFlow() const override { return _waterFlow.get(); }
    vm::LavaFlowController* LavaFlow() const override { return _lavaFlow.get(); }
    void SettleLiquids() override;
    void SettleForSave() override;
    vm::FireExtinguishController* FireExtinguish() const override { return _fireExtinguish; }
    vm::DropManagerBase* DropManager() const override { return _dropManager.get(); }
    vm::WeatherController* WeatherController() const override { return _weatherController.get(); }
    vm::BuildManagerBase* GeneralBuildManager() const override { return _buildManager.get(); }
    vm::BlueprintCache* Blueprints() const override { return _blueprints.get(); }
    vm::WorldChangeManager* WorldChangeManager() const override { return _worldChanges.get(); }
    vm::SpawnManagerBase* SpawnManager() const override { return _spawnManager.get(); }

  private:
    /// Fills the recipe tables (tools, armour, weapons, crafting, furnace) and the item catalogue.
    void InitCraftRecipe();
    void RegisterDrops(vm::StageEvents& stageEvents);
    /// Joins the explosions to primed TNT, creatures, tile entities and their smoke and sound.
    void ConnectExplosions(bool renderOff);
    // The steps of `RegisterGameComponents`, in the order it calls them.
    void ChooseWorld(const GameComponents& gameComponents);
    void RetireWorldServices();
    vm::StageEvents& MakeWorld();
    void BindSaves();
    /// Opens the bound world's header; true when it cannot be read, and the world is not played.
    bool OpenKeptWorld(vm::StageEvents& stageEvents);
    void MakeMeshing(const GameComponents& gameComponents, int renderDistance);
    void HookWorldTicks(vm::StageEvents& stageEvents);
    void MakeItemArtAndClock(const GameComponents& gameComponents, vm::StageEvents& stageEvents);
    void MakeMushrooms();
    void MakeTileEntities(vm::StageEvents& stageEvents);
    PlayerClient* MakeLocalPlayer();
    void FillGamePools(int renderDistance);
    void ProtectSpawn();
    void MakeChunkStreamer(bool unreadable);
    void MakeTemplatesAndLight(const GameComponents& gameComponents);
    void MakeExplosions(vm::StageEvents& stageEvents);
    void MakeWeather(vm::StageEvents& stageEvents);
    void MakeBlockRules();
    void MakeWorldChanges(vm::StageEvents& stageEvents);
    void MakeCreatures(const GameComponents& gameComponents, vm::StageEvents& stageEvents,
                       PlayerClient* localPlayer);
    void StartWorld(int renderDistance, bool joinedClient);
    void HookBedHostiles();
    void MakePortals();
    void StopStageEvents(bool logWhenMissing);
    void UnregisterTileEntities(bool logWhenMissing);
    /// Stops the workers and, once they are idle (checked at once, then every frame), clears the
    /// pools, raises the ejected event, drops the registry and calls `onComplete`. The registry may
    /// be gone when this returns.
    void SaveAndTeardown(std::function<void()> onComplete);
    /// The last save of the world as the player leaves it: a write that fails is logged and told to
    /// the player; what breaks the save off (it throws) is told by `SaveAndTeardown`, which goes on.
    void SaveOnLeaving();
    /// The saving exit of a device joined to a host: leaves the host, then tears down.
    void LeaveHost(std::function<void()> onComplete);
    void Teardown(std::function<void()> onComplete, bool logMissingPools);

    void OnQuitRequested();
    // The world counts as built (again, after a rebuild): the simulation of the old build is retired and
    // made anew for this one.
    FlowControllers CreateFlowControllers() override;
    IRandomTicks* CreateEvolutionManager() override;
    void FinishFalling() override;
    /// The loading screen over the world's first window of chunks, one step a chunk drawn.
    void ShowWorldLoading(int renderDistance, bool joinedClient);

    engine::Stage& _stage;
    engine::Connection _quitRequested;
    bool _quitPending = false;
    bool _isMenuComponentsRegistered = false;
    bool _isGameComponentsRegistered = false;
    bool _isExitInProgress = false;
    // Set when any exit starts and never cleared: the registry is dropped at the end of that exit, so
    // a second one (a quit, a network drop, a second press) must not start on it.
    bool _leaving = false;
    std::filesystem::path _streamingAssetsPath;
    std::filesystem::path _applicationDataPath;
    GameComponents _gameComponents;

    std::unique_ptr<vm::CoinsController> _coins;
    std::unique_ptr<gen::VillageGenerator> _villageGenerator;
    std::unique_ptr<vm::GameSettings> _gameSettings;
    std::unique_ptr<vm::RandomManager> _randomManager;
    std::unique_ptr<vm::PoolManager> _poolManager;
    std::unique_ptr<vm::GameData> _gameData;
    vm::DialogMessageHandler* _dialogs = nullptr;
    ILoadingScreen* _loadingScreen = nullptr;
    engine::ComponentRef<vm::SoundManager> _sounds;
    engine::ComponentRef<vm::StageEvents> _stageEvents;
    std::unique_ptr<vm::EventManager> _eventManager;
    std::unique_ptr<vm::LightController> _light;  // fixes the light setting for the world's life
    // The world's generation and the chunklet materials outlive the world that points at them; the
    // generation works over the three managers, which outlive it.
    std::unique_ptr<gen::NoiseGenManager> _noiseGen;
    std::unique_ptr<gen::BiomeGeneratorManager> _biomeManager;
    std::unique_ptr<gen::FeatureGeneratorManager> _featureGen;
    std::unique_ptr<gen::WorldGeneration> _generation;
    std::unique_ptr<vm::WorldObjects> _worldObjects;
    std::unique_ptr<vm::SaveManager> _saveManager;  // outlives the world, whose disposals it saves
    // A joined client's reader of the columns its host sends; it keeps nothing on disk.
    std::unique_ptr<vm::ChunkSerializer> _receivedChunks;
    std::unique_ptr<vm::World> _world;
    std::unique_ptr<vm::GeneratorBase> _generator;  // before the world goes: it feeds the world
    std::unique_ptr<vm::MeshBuilder> _meshBuilder;  // after the world: stops meshing before the world goes
    std::vector<engine::Connection> _worldHooks;
    std::unique_ptr<vm::SpriteManager> _spriteManager;
    std::unique_ptr<vm::PrefabManager> _prefabManager;
    std::unique_ptr<vm::ItemMeshBuilder> _itemMeshBuilder;  // after the sprites: it asks for them by call
    std::unique_ptr<vm::DayNightTimeManager> _dayNightTime;
    // After the world, which it reads, so it goes first; the chunk store forgets it in the destructor.
    std::unique_ptr<vm::TileEntityManager> _tileEntities;
    std::unique_ptr<vm::PortalManager> _portals;
    // Liquids flow only in single player and on a host; both go before the world, whose events they hold.
    std::unique_ptr<vm::MushroomController> _mushroomController;
    std::unique_ptr<vm::ExplosionManager> _explosionManager;
    vm::FireExtinguishController* _fireExtinguish = nullptr;  // owned by the weather
    // The simulation runs only in single player and on a host; it goes before the world, whose events it
    // holds, and is made anew each time the world is built.
    std::unique_ptr<vm::WaterFlowController> _waterFlow;
    std::unique_ptr<vm::LavaFlowController> _lavaFlow;
    std::unique_ptr<vm::EvolutionManager> _evolutionManager;
    std::unique_ptr<vm::DropManagerBase> _dropManager;  // before the world, whose events it holds
    std::unique_ptr<vm::WeatherController> _weatherController;
    std::unique_ptr<vm::RedstoneManager> _redstone;
    // After the world: it holds the world's events, and goes before it.
    std::unique_ptr<vm::SpawnManagerBase> _spawnManager;
    // After the world, which it changes; its falling blocks go before the world does.
    std::unique_ptr<vm::BuildManagerBase> _buildManager;
    // After the world and the tile entities, whose events and registrations it uses.
    std::unique_ptr<vm::WorldChangeManager> _worldChanges;
    std::unique_ptr<vm::BlueprintCache> _blueprints;
};

}  // namespace vm
