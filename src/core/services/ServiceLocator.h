#pragma once

#include "core/events/OneShotEvent.h"
#include "core/services/SceneComponents.h"
#include "engine/base/Event.h"
#include "engine/scene/Stage.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vm {

class BuildManagerBase;
class ChunkSerializer;
class CoinsController;
class CraftManager;
class DayNightTimeManager;
class DialogMessageHandler;
class DropManagerBase;
class EventManager;
class ILoadingScreen;
struct GameData;
class GameSettings;
class EvolutionManager;
class ExplosionManager;
class FireExtinguishController;
class LavaFlowController;
class LightController;
class MushroomController;
class PlayerClient;
class WaterFlowController;
class IPoolManager;
class ItemMeshBuilder;
class MeshBuilder;
class PoolManager;
class PrefabManager;
class RandomManager;
class SaveManager;
class SpawnManagerBase;
class SpriteManager;
class SoundManager;
class WeatherController;
class RedstoneManager;
class StageEvents;
class TileEntityManager;
class PortalManager;
class BlueprintCache;
class World;
class WorldChangeManager;
class WorldObjects;
class GeneratorBase;
namespace gen {
class BiomeGeneratorManager;
class FeatureGeneratorManager;
class NoiseGenManager;
class VillageGenerator;
class WorldGeneration;
}  // namespace gen

/// The registry through which every game service is reached: the services of the menu part, made
/// when the menu scene starts, and of the game part, made when the world scene starts, and the three
/// exits that drop it all. Read on the main thread and by workers while it is current; a worker must
/// expect it to be gone after an exit.
class IServiceLocator {
  public:
    virtual ~IServiceLocator() = default;

    /// The end of menu registration; a late subscriber is called at once.
    OneShotEvent<IServiceLocator&, EventArgsGameObject> ServiceLocatorInjectedMenu;
    /// The end of game registration, once every game service exists; late subscribers at once.
    OneShotEvent<> ServiceLocatorInjectedGame;
    /// Raised once per exit, just before the registry is dropped.
    engine::Event<> ServiceLocatorEjectedGame;

    virtual void RegisterMenuComponents(bool mock, const MenuComponents& menuComponents, bool isEditor) = 0;
    virtual void RegisterGameComponents(const GameComponents& gameComponents) = 0;
    /// Leaves the world with saving (the in-game quit, also after death). `onComplete` runs once the
    /// registry has been dropped, after the workers went idle.
    virtual void UnloadComponents(bool death, std::function<void()> onComplete) = 0;
    /// Leaves without saving when the network layer drops the local player.
    virtual void UnloadComponentsWithoutSave(bool death, std::function<void()> onComplete) = 0;
    /// Leaves without saving from the loading screen's exit and retry buttons.
    virtual void UnloadComponentsWithoutSaveByUser(bool death, std::function<void()> onComplete) = 0;
    /// Makes the world generators; a joined client calls it when the host confirms the connection.
    virtual void InitializeGenerator() = 0;

    virtual bool IsExitInProgress() const = 0;
    virtual const std::filesystem::path& StreamingAssetsPath() const = 0;
    virtual const std::filesystem::path& ApplicationDataPath() const = 0;
    virtual engine::Stage& GetStage() const = 0;

    // Menu services.
    virtual vm::GameSettings* GameSettings() const = 0;
    virtual vm::RandomManager* RandomManager() const = 0;
    virtual vm::IPoolManager* PoolManager() const = 0;
    /// The player's coins and purchases; made anew on every menu registration.
    virtual vm::CoinsController* CoinsController() const = 0;
    /// The builder of the villages the world map marks; made anew on every menu registration, and
    /// used by the population of whichever world is played.
    virtual gen::VillageGenerator* VillageGenerator() const = 0;
    /// The crafting recipes and smelting pairs, registered in their fixed order.
    virtual vm::CraftManager* CraftManager() const = 0;
    /// The world being entered or played: the menu's windows make it the chosen or new world before
    /// they hand it on, and the world scene plays the world it holds. Lives with the registry.
    virtual vm::GameData& GameData() const = 0;
    /// The one message dialog and the loading screen; both outlive the registry. None without an
    /// interface.
    virtual vm::DialogMessageHandler* DialogMessageHandler() const = 0;
    virtual ILoadingScreen* LoadingScreen() const = 0;
    /// The flat sounds of the game; it lives across the menu and the world and goes with this registry.
    virtual vm::SoundManager* Sounds() const = 0;
    // Game services.
    virtual const GameComponents& GetGameComponents() const = 0;
    /// The tick relay, while the world scene holds it.
    virtual vm::StageEvents* StageEvents() const = 0;
    virtual vm::EventManager* EventManager() const = 0;
    virtual vm::World* World() const = 0;
    /// The chunk streamer, once the world's generation exists (single player and host).
    virtual vm::GeneratorBase* Generator() const = 0;
    /// Chunk saving and loading of the world being played: none before the world scene binds one, and
    /// none for a world that is not kept (no save folder, a corrupted world, a joined client, whose
    /// host keeps it).
    virtual vm::SaveManager* SaveManager() const = 0;
    /// The world's noise layers and map, its population services and its feature generators, made by
    /// `InitializeGenerator`; none before it (a joined client until its host confirms the connection).
    virtual gen::NoiseGenManager* NoiseGenManager() const = 0;
    virtual gen::BiomeGeneratorManager* BiomeManager() const = 0;
    virtual gen::FeatureGeneratorManager* FeatureGenManager() const = 0;
    /// The terrain of the world over the three managers above, as the chunk workers ask for it.
    virtual gen::WorldGeneration* Generation() const = 0;
    virtual vm::SpriteManager* SpriteManager() const = 0;
    /// The creature templates, filed over the first frames of a world that is drawn.
    virtual vm::PrefabManager* PrefabManager() const = 0;
    virtual vm::ItemMeshBuilder* ItemMeshBuilder() const = 0;
    virtual vm::DayNightTimeManager* DayNightTime() const = 0;
    /// The registries of chests, furnaces, beds, doors, signs, frames and crafting tables.
    virtual vm::TileEntityManager* TileEntityManager() const = 0;
    /// The portals between the two worlds, kept in the world header.
    virtual vm::PortalManager* PortalManager() const = 0;
    virtual vm::MushroomController* MushroomController() const = 0;
    /// The explosion controllers and the fuse lengths of TNT and creepers.
    virtual vm::ExplosionManager* ExplosionManager() const = 0;
    /// The random block ticks, once the world is built (single player and host).
    virtual vm::EvolutionManager* EvolutionManager() const = 0;
    /// The liquid controllers of the world's current build; none on a joined client.
    virtual vm::WaterFlowController* WaterFlow() const = 0;
    virtual vm::LavaFlowController* LavaFlow() const = 0;
    /// Runs water and then lava to rest, in single player only, so that a world saved as a whole (left,
    /// left dead, or taken down for a portal passage or a respawn far off) holds its liquids still: the
    /// moving front is not stored and would stay half spread.
    virtual void SettleLiquids() = 0;
    /// Lands every block in mid-fall and settles the liquids as above: what a world is brought to
    /// before it is saved whole, by leaving it or by a host's stop.
    virtual void SettleForSave() = 0;
    /// The watch list of fires that rain puts out (single player and host).
    virtual vm::FireExtinguishController* FireExtinguish() const = 0;
    /// The dropped items of the game, in the variant of the network role.
    virtual vm::DropManagerBase* DropManager() const = 0;
    /// The weather schedule, its lightning and the rain's shelter test.
    virtual vm::WeatherController* WeatherController() const = 0;
    /// The rules of placing and digging blocks, for every player of the game.
    virtual vm::BuildManagerBase* GeneralBuildManager() const = 0;
    /// The blueprints other players sent and the built-in ones, by id, for the world being played.
    virtual vm::BlueprintCache* Blueprints() const = 0;
    /// The journal of changed cells of a multiplayer game; none in single player.
    virtual vm::WorldChangeManager* WorldChangeManager() const = 0;
    /// The entity registry: every creature and primed TNT of the world being played.
    virtual vm::SpawnManagerBase* SpawnManager() const = 0;
    /// The signal network of torches, leaves and wooden doors. It follows no block changes in play.
    virtual vm::RedstoneManager* RedstoneManager() const = 0;
};

/// The registry through which every game service is reached, and the composition root that makes
/// them in a fixed order: the menu part when the menu scene starts, the game part when the world
/// scene starts, and all of it dropped by one of the three exits. It owns what it makes; services
/// live until it is dropped. Made, filled and dropped on the main thread; workers may read the
/// services while it is current and must expect it to be gone after an exit.
class ServiceLocatorInstance final : public IServiceLocator {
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
    vm::CraftManager* CraftManager() const override { return _craftManager.get(); }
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
    vm::PrefabManager* PrefabManager() const override { return _prefabManager.get(); }
    vm::ItemMeshBuilder* ItemMeshBuilder() const override { return _itemMeshBuilder.get(); }
    vm::DayNightTimeManager* DayNightTime() const override { return _dayNightTime.get(); }
    vm::TileEntityManager* TileEntityManager() const override { return _tileEntities.get(); }
    vm::PortalManager* PortalManager() const override { return _portals.get(); }
    vm::MushroomController* MushroomController() const override { return _mushroomController.get(); }
    vm::ExplosionManager* ExplosionManager() const override { return _explosionManager.get(); }
    vm::EvolutionManager* EvolutionManager() const override { return _evolutionManager.get(); }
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
    vm::RedstoneManager* RedstoneManager() const override { return _redstone.get(); }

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
    void HookWashedAwayTileEntities();
    void HookBedHostiles();
    void MakePortals();
    void StopStageEvents(bool logWhenMissing);
    void UnregisterTileEntities(bool logWhenMissing);
    /// Stops the workers and, once they are idle (checked at once, then every frame), clears the
    /// pools, raises the ejected event, drops the registry and calls `onComplete`. The registry may
    /// be gone when this returns.
    void SaveAndTeardown(std::function<void()> onComplete);
    /// The saving exit of a device joined to a host: leaves the host, then tears down.
    void LeaveHost(std::function<void()> onComplete);
    void Teardown(std::function<void()> onComplete, bool logMissingPools);

    void OnQuitRequested();
    /// The world counts as built (again, after a rebuild): the simulation of the old build is retired and
    /// made anew for this one.
    void OnWorldBuilt();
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
    std::unique_ptr<vm::CraftManager> _craftManager;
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

/// Holds the current registry. Instance() is null between an exit and the next menu visit.
class ServiceLocator {
  public:
    static IServiceLocator* Instance() { return _instance.load(std::memory_order_acquire); }
    /// Both make a registry when none is current (one per scene entry; the same operation).
    static IServiceLocator& CreateServiceLocatorMenu(engine::Stage& stage);
    static IServiceLocator& CreateServiceLocatorGame(engine::Stage& stage);
    /// Drops the current registry and every service it holds.
    static void Drop();

  private:
    static std::mutex _lock;
    static std::unique_ptr<ServiceLocatorInstance> _owner;
    static std::atomic<ServiceLocatorInstance*> _instance;
};

}  // namespace vm
