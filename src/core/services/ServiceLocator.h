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
class CoinsController;
class CraftManager;
class DayNightTimeManager;
class DialogMessageHandler;
class DropManagerBase;
class EventManager;
class ILoadingScreen;
struct GameData;
class GameSettings;
class ExplosionManager;
class FireExtinguishController;
class LavaFlowController;
class MushroomController;
class WaterFlowController;
class IPoolManager;
class ItemMeshBuilder;
class RandomManager;
class SaveManager;
class SpawnManagerBase;
class SpriteManager;
class SoundManager;
class WeatherController;
class StageEvents;
class TileEntityManager;
class PortalManager;
class BlueprintCache;
class World;
class WorldChangeManager;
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
    /// The registry makes its own sound service; one offered from outside is taken and left unused.
    virtual void RegisterSoundManager(SoundManager* /*soundManager*/) {}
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
    virtual vm::ItemMeshBuilder* ItemMeshBuilder() const = 0;
    virtual vm::DayNightTimeManager* DayNightTime() const = 0;
    /// The registries of chests, furnaces, beds, doors, signs, frames and crafting tables.
    virtual vm::TileEntityManager* TileEntityManager() const = 0;
    /// The portals between the two worlds, kept in the world header.
    virtual vm::PortalManager* PortalManager() const = 0;
    virtual vm::MushroomController* MushroomController() const = 0;
    /// The explosion controllers and the fuse lengths of TNT and creepers.
    virtual vm::ExplosionManager* ExplosionManager() const = 0;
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
};

/// The registry that the composition root makes (`composition/ServiceLocatorInstance.h`).
class ServiceLocatorInstance;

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
    static std::atomic<IServiceLocator*> _instance;
};

}  // namespace vm
