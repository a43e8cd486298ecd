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

/// The registry through which every game service is reached, and the composition root that makes
/// them in a fixed order: the menu part when the menu scene starts, the game part when the world
/// scene starts, and all of it dropped by one of the three exits. It owns what it makes; services
/// live until it is dropped. Made, filled and dropped on the main thread; workers may read the
/// services while it is current and must expect it to be gone after an exit.
class ServiceLocatorInstance {
  public:
    explicit ServiceLocatorInstance(engine::Stage& stage);
    ~ServiceLocatorInstance();
    ServiceLocatorInstance(const ServiceLocatorInstance&) = delete;
    ServiceLocatorInstance& operator=(const ServiceLocatorInstance&) = delete;

    /// The end of menu registration; a late subscriber is called at once.
    OneShotEvent<ServiceLocatorInstance&, EventArgsGameObject> ServiceLocatorInjectedMenu;
    /// The end of game registration, once every game service exists; late subscribers at once.
    OneShotEvent<> ServiceLocatorInjectedGame;
    /// Raised once per exit, just before the registry is dropped.
    engine::Event<> ServiceLocatorEjectedGame;

    void RegisterMenuComponents(bool mock, const MenuComponents& menuComponents, bool isEditor);
    void RegisterGameComponents(const GameComponents& gameComponents);
    /// Leaves the world with saving (the in-game quit, also after death). `onComplete` runs once the
    /// registry has been dropped, after the workers went idle.
    void UnloadComponents(bool death, std::function<void()> onComplete);
    /// Leaves without saving when the network layer drops the local player.
    void UnloadComponentsWithoutSave(bool death, std::function<void()> onComplete);
    /// Leaves without saving from the loading screen's exit and retry buttons.
    void UnloadComponentsWithoutSaveByUser(bool death, std::function<void()> onComplete);
    /// Makes the world generators; a joined client calls it when the host confirms the connection.
    void InitializeGenerator();

    bool IsExitInProgress() const { return _isExitInProgress; }
    const std::filesystem::path& StreamingAssetsPath() const { return _streamingAssetsPath; }
    const std::filesystem::path& ApplicationDataPath() const { return _applicationDataPath; }
    engine::Stage& GetStage() const { return _stage; }

    // Menu services.
    vm::GameSettings* GameSettings() const { return _gameSettings.get(); }
    vm::RandomManager* RandomManager() const { return _randomManager.get(); }
    vm::IPoolManager* PoolManager() const;
    /// The player's coins and purchases; made anew on every menu registration.
    vm::CoinsController* CoinsController() const { return _coins.get(); }
    /// The builder of the villages the world map marks; made anew on every menu registration, and
    /// used by the population of whichever world is played.
    gen::VillageGenerator* VillageGenerator() const { return _villageGenerator.get(); }
    /// The crafting recipes and smelting pairs, registered in their fixed order.
    vm::CraftManager* CraftManager() const { return _craftManager.get(); }
    /// The world being entered or played: the menu's windows make it the chosen or new world before
    /// they hand it on, and the world scene plays the world it holds. Lives with the registry.
    vm::GameData& GameData() const { return *_gameData; }
    /// The one message dialog and the loading screen; both outlive the registry. None without an
    /// interface.
    vm::DialogMessageHandler* DialogMessageHandler() const { return _dialogs; }
    ILoadingScreen* LoadingScreen() const { return _loadingScreen; }
    /// The flat sounds of the game; it lives across the menu and the world and goes with this registry.
    vm::SoundManager* Sounds() const { return _sounds.Get(_stage); }
    // Game services.
    const GameComponents& GetGameComponents() const { return _gameComponents; }
    /// The tick relay, while the world scene holds it.
    vm::StageEvents* StageEvents() const { return _stageEvents.Get(_stage); }
    vm::EventManager* EventManager() const { return _eventManager.get(); }
    vm::World* World() const { return _world.get(); }
    /// The chunk streamer, once the world's generation exists (single player and host).
    vm::GeneratorBase* Generator() const { return _generator.get(); }
    /// Chunk saving and loading of the world being played: none before the world scene binds one, and
    /// none for a world that is not kept (no save folder, a corrupted world, a joined client, whose
    /// host keeps it).
    vm::SaveManager* SaveManager() const;
    /// The world's noise layers and map, its population services and its feature generators, made by
    /// `InitializeGenerator`; none before it (a joined client until its host confirms the connection).
    gen::NoiseGenManager* NoiseGenManager() const { return _noiseGen.get(); }
    gen::BiomeGeneratorManager* BiomeManager() const { return _biomeManager.get(); }
    gen::FeatureGeneratorManager* FeatureGenManager() const { return _featureGen.get(); }
    /// The terrain of the world over the three managers above, as the chunk workers ask for it.
    gen::WorldGeneration* Generation() const { return _generation.get(); }
    vm::SpriteManager* SpriteManager() const { return _spriteManager.get(); }
    /// The creature templates, filed over the first frames of a world that is drawn.
    vm::PrefabManager* PrefabManager() const { return _prefabManager.get(); }
    vm::ItemMeshBuilder* ItemMeshBuilder() const { return _itemMeshBuilder.get(); }
    vm::DayNightTimeManager* DayNightTime() const { return _dayNightTime.get(); }
    /// The registries of chests, furnaces, beds, doors, signs, frames and crafting tables.
    vm::TileEntityManager* TileEntityManager() const { return _tileEntities.get(); }
    /// The portals between the two worlds, kept in the world header.
    vm::PortalManager* PortalManager() const { return _portals.get(); }
    vm::MushroomController* MushroomController() const { return _mushroomController.get(); }
    /// The explosion controllers and the fuse lengths of TNT and creepers.
    vm::ExplosionManager* ExplosionManager() const { return _explosionManager.get(); }
    /// The random block ticks, once the world is built (single player and host).
    vm::EvolutionManager* EvolutionManager() const { return _evolutionManager.get(); }
    /// The liquid controllers of the world's current build; none on a joined client.
    vm::WaterFlowController* WaterFlow() const { return _waterFlow.get(); }
    vm::LavaFlowController* LavaFlow() const { return _lavaFlow.get(); }
    /// Runs water and then lava to rest, in single player only, so that a world saved as a whole (left,
    /// left dead, or taken down for a portal passage or a respawn far off) holds its liquids still: the
    /// moving front is not stored and would stay half spread.
    void SettleLiquids();
    /// Lands every block in mid-fall and settles the liquids as above: what a world is brought to
    /// before it is saved whole, by leaving it or by a host's stop.
    void SettleForSave();
    /// The watch list of fires that rain puts out (single player and host).
    vm::FireExtinguishController* FireExtinguish() const { return _fireExtinguish; }
    /// The dropped items of the game, in the variant of the network role.
    vm::DropManagerBase* DropManager() const { return _dropManager.get(); }
    /// The weather schedule, its lightning and the rain's shelter test.
    vm::WeatherController* WeatherController() const { return _weatherController.get(); }
    /// The rules of placing and digging blocks, for every player of the game.
    vm::BuildManagerBase* GeneralBuildManager() const { return _buildManager.get(); }
    /// The blueprints other players sent and the built-in ones, by id, for the world being played.
    vm::BlueprintCache* Blueprints() const { return _blueprints.get(); }
    /// The journal of changed cells of a multiplayer game; none in single player.
    vm::WorldChangeManager* WorldChangeManager() const { return _worldChanges.get(); }
    /// The entity registry: every creature and primed TNT of the world being played.
    vm::SpawnManagerBase* SpawnManager() const { return _spawnManager.get(); }
    /// The signal network of torches, leaves and wooden doors. It follows no block changes in play.
    vm::RedstoneManager* RedstoneManager() const { return _redstone.get(); }

  private:
    void RegisterDrops(vm::StageEvents& stageEvents);
    /// Joins the explosions to primed TNT, creatures, tile entities and their smoke and sound.
    void ConnectExplosions(bool renderOff);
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
    static ServiceLocatorInstance* Instance() { return _instance.load(std::memory_order_acquire); }
    /// Both make a registry when none is current (one per scene entry; the same operation).
    static ServiceLocatorInstance& CreateServiceLocatorMenu(engine::Stage& stage);
    static ServiceLocatorInstance& CreateServiceLocatorGame(engine::Stage& stage);
    /// Drops the current registry and every service it holds.
    static void Drop();

  private:
    static std::mutex _lock;
    static std::unique_ptr<ServiceLocatorInstance> _owner;
    static std::atomic<ServiceLocatorInstance*> _instance;
};

}  // namespace vm
