#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "engine/base/Event.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityId.h"
#include "entities/core/ILivingCreature.h"
#include "entities/pathfinding/LeePathfinder.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/view/EntityCuller.h"

#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vm {

class Chunk;
class DayNightTimeManager;
class Entity;
class EntityGo;
class ExplosionController;
struct GameData;
class GameSettings;
class IPlayer;
class LivingCreature;
class RandomManager;
class StageEvents;
class World;
enum class ItemId : std::int16_t;
enum class ItemAction : std::int32_t;
enum class SoundType : std::int32_t;

/// The local player's body as creatures see it: a target they hunt and hit, whose cell they hear
/// about. Owned by the registry; main thread only.
class PlayerBody final : public ILivingCreature {
  public:
    /// What the registry needs of the player of this device, each answered now.
    struct Hooks {
        std::function<IPlayer*()> Find;
        /// The player takes an impact from a creature (damage already scaled by difficulty).
        std::function<void(float damage, DamageType type, glm::vec3 dir)> Hurt;
        std::function<bool()> IsDead;
        /// What the player holds, or null.
        std::function<const HeldItem*()> ItemInHand;
        /// Takes a count from the stack in hand (a dye used up).
        std::function<void(int count)> TakeFromHand;
        /// Wears the item in hand by an amount of durability (a mount's run at full speed).
        std::function<void(int amount)> WearItemInHand;
        /// Wears the item in hand as one use of an action (shears on a sheep).
        std::function<void(ItemAction action)> UseItemInHand;
        /// A mount carries the player: the centre of the cell of the feet goes to a point.
        std::function<void(glm::vec3 position)> Carry;
        /// Where the player faces, level.
        std::function<glm::vec3()> Forward;
        /// Gives the player a new stack (a cow's milk): into the backpack, or thrown ahead of the player
        /// when it has no room.
        std::function<void(ItemId item, int count)> Give;
    };

    void SetHooks(Hooks hooks) { _hooks = std::move(hooks); }
    IPlayer* Player() const override { return _hooks.Find ? _hooks.Find() : nullptr; }
    const HeldItem* ItemInHand() const { return _hooks.ItemInHand ? _hooks.ItemInHand() : nullptr; }
    bool InWater() const;
    void WearItemInHand(int amount) const {
        if (_hooks.WearItemInHand) _hooks.WearItemInHand(amount);
    }
    void UseItemInHand(ItemAction action) const {
        if (_hooks.UseItemInHand) _hooks.UseItemInHand(action);
    }
    /// The mount the player rides; one that can carry no one any more is dropped.
    IVehicle* Vehicle() const override;
    void SetVehicle(IVehicle* vehicle) override { _vehicle = vehicle; }
    void SetRiddenPosition(const glm::vec3& position) override {
        if (_hooks.Carry) _hooks.Carry(position);
    }
    void TakeFromHand(int count) const {
        if (_hooks.TakeFromHand) _hooks.TakeFromHand(count);
    }
    void Give(ItemId item, int count) const {
        if (_hooks.Give) _hooks.Give(item, count);
    }

    EntityId Id() const override { return EntityId::NotSet; }
    bool IsDead() const override;
    void ProduceImpact(float damage, glm::vec3 dir, const HeldItem* item, DamageType type, IPlayer* player,
                       ILivingCreature* attacker) override;
    glm::vec3 TrPosition() const override;
    Vector3i NearestPosition() const override;
    Vector3i Position() const override { return NearestPosition(); }
    Box RotatedBoundBox() const override;
    glm::vec3 Forward() const override { return _hooks.Forward ? _hooks.Forward() : glm::vec3(0, 0, 1); }

  private:
    Hooks _hooks;
    mutable IVehicle* _vehicle = nullptr;
};

/// What the registry asks of the services of other folders: loot, experience, explosions, views and
/// the camera. Each is optional; an absent one does nothing.
struct EntityServices {
    /// The death loot of a kind at a cell, with the decor (wool colour) and whether it burnt.
    std::function<void(EntityId kind, Vector3i cell, std::uint8_t decor, bool burning)> DropLoot;
    /// One stack at a cell.
    std::function<void(Vector3i cell, ItemId item, std::uint8_t decor, int count)> DropStack;
    /// An experience orb of an amount at a cell.
    std::function<void(Vector3i cell, int experience)> DropExperience;
    /// Reserves an idle explosion controller for a lit fuse (a new one when every one is busy).
    std::function<ExplosionController*()> ActivateExplosion;
    /// Hands back a reserved controller whose fuse never burnt down (its body left the world).
    std::function<void(ExplosionController* controller)> ReleaseExplosion;
    /// An explosion through a reserved controller (none: a fresh one) at a point, with a power,
    /// flammable or not, caused by the player of an id (empty: by nobody). The controller is idle
    /// again once the explosion is over.
    std::function<void(ExplosionController* controller, glm::vec3 at, float power, bool flammable,
                       const std::string& causer)>
        Explode;
    /// Makes the view of a kind (none where nothing is drawn).
    std::function<EntityGo*(EntityId kind)> MakeView;
    /// Takes back a view that its body or spawner no longer shows; without it the view is destroyed.
    std::function<void(EntityGo* view)> ReleaseView;
    /// A body of a kind kept from an earlier life (none: a new one is made).
    std::function<std::unique_ptr<Entity>(EntityId kind)> TakeBody;
    /// Keeps a disposed body for a later life; without it the body is freed.
    std::function<void(std::unique_ptr<Entity> body)> ReturnBody;
    /// The local player's camera (none while there is none); a device that draws nothing has no query.
    using Camera = CullingCamera;
    std::function<std::optional<Camera>()> GetCamera;
    /// A body's sound where it stands: its kind's hurt cry for `Hurt`, else the shared clip of the sound.
    std::function<void(const Entity& body, SoundType sound)> PlaySound;
};

/// The one service that owns every entity of the world being played: the registry of live bodies, their
/// creation, insertion, tick, frame, position and block-change relays, removal and disposal, the queries
/// by column and neighbourhood, and the group counters that natural spawning (in the role classes)
/// limits. Made with the world scene's services, filed as `SpawnManager`.
///
/// Threads: everything runs on the main thread. `ObligateSpawn` queues the insertion on the main-thread
/// queue. The counters are atomics. The registry lock (re-entrant) guards the list; bodies are freed only
/// after the pass that disposed them, so a body disposing itself inside its tick is read safely after.
class SpawnManagerBase {
  public:
    static constexpr int FreeZone = 24;
    static constexpr int MinSpawnLimit = 100;
    static constexpr int MaxSpawnLimit = 200;
    static constexpr int AnimalMobChunkNumber = 3;
    static constexpr int HostileMobChunkNumber = 1;
    static constexpr int AggressiveAnimalChunkNumber = 1;
    static constexpr int PeacefulFishChunkNumber = 1;
    static constexpr int AggressiveFishChunkNumber = 1;
    /// Ticks a dead body lies before it is disposed.
    static constexpr int DeathTicks = 20;

    SpawnManagerBase(World& world, GameSettings* settings, RandomManager& random);
    virtual ~SpawnManagerBase();
    SpawnManagerBase(const SpawnManagerBase&) = delete;
    SpawnManagerBase& operator=(const SpawnManagerBase&) = delete;

    /// Connects the registry to the tick and the frame, once the world reports its start area built.
    void Connect(StageEvents& stage, DayNightTimeManager* dayNight);
    /// The game's tick and frame events, once connected; none before.
    StageEvents* Stage() const { return _stageEvents; }
    void SetServices(EntityServices services) { _services = std::move(services); }
    /// The day clock that decides which kinds may spawn now and how bright the sky is.
    void SetDayNight(DayNightTimeManager* dayNight) { _dayNight = dayNight; }
    const EntityServices& Services() const { return _services; }
    PlayerBody& LocalPlayerBody() { return _playerBody; }
    /// The bodies of every player in the world that creatures may hunt, alive or not: this device's own
    /// player's when it has one, and on a host each joined player's as well.
    virtual std::vector<PlayerBody*> PlayerBodies();
    /// The body of the player of an id, or of a player, among `PlayerBodies`; null when none is here.
    PlayerBody* BodyOf(const std::string& playerId);
    PlayerBody* BodyOf(const IPlayer& player);
    World& GetWorld() const { return _world; }
    GameSettings* Settings() const { return _settings; }
    RandomManager& Random() const { return _random; }
    /// What the creatures' path requests search with; searches still running when the registry goes are
    /// waited for, and later answers are dropped.
    PathContext PathWork() const { return {&_world, &_random, _pathGuard}; }
    DayNightTimeManager* DayNight() const { return _dayNight; }
    /// Where rain falls, as the weather tells it; with no weather connected, nowhere.
    void SetRainQuery(std::function<bool(const Vector3i&)> query) { _rainQuery = std::move(query); }
    bool IsUnderRain(const Vector3i& cell) const { return _rainQuery && _rainQuery(cell); }
    /// Where the world's stored player records are kept (none: nowhere) and the key the local player's
    /// record goes by; without them the local player counts as standing in the upper world.
    void SetPlayerRecords(std::function<const GameData*()> game,
                          std::function<std::string()> localPlayerKey) {
        _gameData = std::move(game);
        _localPlayerKey = std::move(localPlayerKey);
    }
    /// The current game tick.
    std::int64_t Time() const { return _time; }
    /// The current frame's engine time in seconds.
    double EngineTime() const { return _engineTime; }
    bool IsActive() const { return _active; }
    /// Whether the world is a creative one (no hunting, no loot from blocks).
    bool IsCreativeWorld() const;

    /// Makes a body of a kind (none, logged, for the kinds without a class).
    static std::unique_ptr<Entity> CreateEntity(EntityId id, bool dummy);
    /// Obtains a body at once, counts it and queues its insertion and `Init` on the main thread.
    Entity* ObligateSpawn(Chunk& chunk, const EntityData& record, bool dummy);
    /// The same, with word of the insertion: `inserted` runs on the main thread with the body once it is
    /// in the registry and set up, or with null when it was dropped (its column left first).
    Entity* ObligateSpawn(Chunk& chunk, const EntityData& record, bool dummy,
                          std::function<void(Entity*)> inserted);
    /// Whether the creature templates are loaded, as the template manager tells; spawns asked before
    /// wait for them, frame by frame. Without the query nothing waits.
    void SetTemplatesLoaded(std::function<bool()> loaded) { _templatesLoaded = std::move(loaded); }
    bool TemplatesLoaded() const { return !_templatesLoaded || _templatesLoaded(); }
    /// Keeps a spawn until the templates are loaded; it is dropped if its column leaves first. Any thread.
    void DelayedSpawn(Chunk& chunk, const EntityData& record);
    std::size_t HeldCount() const;
    /// Takes a body out of the registry (not disposed), marks its column changed (`chunk`, which may be
    /// null) and counts it down.
    void RemoveEntity(Chunk* chunk, Entity& entity);
    /// Optionally takes it out of the registry and its column `chunk` (counted down, the column's
    /// records written again), then disposes it: its view goes and it is freed after the current pass.
    virtual void DisposeEntity(Chunk* chunk, Entity& entity, bool needRemoving);
    /// The same in the body's own column.
    void DisposeEntity(Entity& entity, bool needRemoving);
    /// Every hunt of a creature that leaves the world ends, so that no hunter keeps it past its free.
    void ForgetAsTarget(const ILivingCreature& gone);
    /// A dead creature lies out of the registry for its death animation, then is disposed.
    void BeginDeath(LivingCreature& creature);
    void UpdateEntityCounter(EntityId id, int change);
    void EntityPositionChanged(const Vector3i& position, ILivingCreature& creature);

    /// A chunk that may receive natural spawns.
    void AddChunkForSpawn(Chunk& chunk);
    /// Respawn or portal: spawning and relays stop until the world is built again. The counters keep
    /// counting the bodies that still exist.
    void EventsDetaching();
    /// The game's registry is going: the world's next build no longer wakes the registry, and it
    /// detaches as for a rebuild.
    void OnServiceLocatorEjectedGame();
    /// A player's window changed size: natural spawning waits until every window is loaded again.
    void OnWorldChanged() { _worldFinished = false; }
    /// The view distance changed (either distance is beside the point): the windows load anew.
    void OnRenderDistanceChange(int, int) { _worldFinished = false; }
    /// Whether every player's window was loaded when natural spawning last looked; it spawns only then.
    bool WorldFinished() const { return _worldFinished; }
    /// Difficulty turned Peaceful: every kind Peaceful does not keep is disposed.
    void OnDifficultyChanged(int difficulty);

    // Queries.
    const std::vector<std::unique_ptr<Entity>>& Entities() const { return _entities; }
    /// The live bodies of a column, neither disposed nor dead.
    std::vector<Entity*> GetEntities(const Chunk* chunk) const;
    /// Those of the column holding a position and its eight neighbours.
    std::vector<Entity*> GetNearbyEntities(const Vector3i& position) const;
    /// The first living creature a ray meets within `maxDistance`, with the distance.
    std::pair<LivingCreature*, float> RaycastCreature(glm::vec3 origin, glm::vec3 direction,
                                                      float maxDistance) const;
    int AnimalCounter() const { return _animalCounter.load(); }
    int MobCounter() const { return _mobCounter.load(); }
    int AggressiveAnimalCounter() const { return _aggressiveAnimalCounter.load(); }
    /// Bodies waiting for their insertion.
    std::size_t PendingCount() const { return _pending.size(); }
    /// Bodies lying dead.
    std::size_t DyingCount() const { return _dying.size(); }

    /// The kinds a world may hold; only these get pools.
    static constexpr const auto& Allowed = EntityKinds::Allowed;
    static std::vector<EntityId> GetAgressiveNightMobs();
    static std::vector<EntityId> GetAllowedMobs();

    /// Natural spawning off (a developer switch).
    bool DisableSpawn = false;
    engine::Event<Entity&> Inited;
    /// For listeners of a finished spawn; the registry itself raises it nowhere.
    engine::Event<Entity&> SuccessfullySpawned;

    /// The abstract spawns of the role classes.
    virtual void SpawnEntity(Chunk& chunk, const EntityData& record, MobType group, bool dummy) = 0;
    virtual void SpawnEntityByPlayer(Chunk& chunk, const EntityData& record,
                                     std::function<void()> callback) = 0;

    /// Writes every loaded column's entity records into the column, marking the ones that changed.
    void StoreEntityRecords(bool markChanged);
    /// The same for one column (a body entered or left it).
    void StoreEntityRecords(Chunk& chunk, bool markChanged);

    // Driven by the stage (public for tests that drive them directly).
    virtual void OnTick(std::int64_t tick);
    virtual void OnUpdate(float seconds, double engineTime);
    void OnBlockChanged(Chunk& chunk, const std::vector<Vector3i>& cells);
    /// The world's start area is built: ticks, frames and spawning begin.
    void OnStartWorldBuilded() { _active = true; }
    /// Runs queued insertions now (they run from the main-thread queue otherwise).
    void RunPendingInsertions();

  protected:
    virtual bool CanSpawn(Chunk& chunk, MobType group) = 0;
    /// The columns that natural spawning tries now and then: one picked in each player's window, an
    /// empty entry where that column is not loaded.
    virtual std::vector<Chunk*> PickCandidateChunks(int worldSize);
    /// Whether the columns around the players are all there, so that natural spawning may begin.
    virtual bool StartAreaLoaded(int worldSize) const;
    virtual void TrySpawnEntity(Chunk& chunk) = 0;
    virtual int AnimalMobsWorldNumber(int worldSize) const { return 3 * worldSize; }
    static int AggressiveAnimalsWorldNumber(int worldSize) { return (worldSize + 3) / 4; }
    int HostileMobsWorldNumber(int worldSize) const;
    /// A cap for creatures made by the player's hand; no rule limits them by it.
    static int ArtificialMobsWorldNumber(int worldSize) { return worldSize; }
    virtual int WorldSize() const;
    int CountInChunk(const Chunk& chunk, MobType group) const;
    int CountInRegistry(MobType group) const;
    void AddEntityToChunk(Chunk& chunk, MobType group);
    /// One water attempt: a spot among `positions` (surface water cells) for a fish of the group.
    void AddFishToChunk(Chunk& chunk, const std::vector<Vector3i>& positions, bool peaceful);
    EntityId PickEntity(const Chunk& chunk, MobType group);
    /// The room check and hand-over of natural spawning.
    void SpawnEntity(EntityId id, MobType group, Chunk& chunk, const Vector3i& position);
    bool IsCellFree(const Chunk& chunk, const Vector3i& world) const;
    /// Whether any player stands nearer than `FreeZone` to a cell.
    virtual bool IsNearPlayer(const Vector3i& cell) const;
    /// Whether the registry follows the world's block changes, day and night, difficulty and view
    /// distance (a joined device's only follows the frame and the tick).
    virtual bool FollowsWorld() const { return true; }
    void OnDayNightAlternation();
    std::recursive_mutex& RegistryLock() const { return _lock; }

    World& _world;
    GameSettings* _settings;
    RandomManager& _random;

  private:
    /// False for none and for a body that is not a creature.
    static bool IsDeadCreature(const Entity* entity);
    struct Pending {
        std::unique_ptr<Entity> entity;
        Chunk* chunk;
        std::uint32_t generation;
        EntityData record;
        std::function<void(Entity*)> inserted;
    };
    struct Dying {
        std::unique_ptr<Entity> entity;
        int ticksLeft;
    };
    struct KnownChunk {
        Chunk* chunk;
        std::uint32_t generation;
    };

    struct Held {
        Chunk* chunk;
        std::uint32_t generation;
        EntityData record;
    };
    /// Main thread, each frame: once the templates are loaded, the held spawns are made.
    void SpawnHeld();
    void TickSpawning();
    /// Follows columns appearing and leaving: restores stored bodies, disposes those of gone columns.
    void FollowChunks();
    void RestoreEntities(Chunk& chunk);
    /// The bodies whose column left the world go back to their pools, counted down.
    void DisposeEntities();
    void ReportPlayerPosition();
    void DeliverMessages();
    void FreeDisposed();
    std::unique_ptr<Entity> TakeOut(Entity& entity);
    void ForgetReports(const ILivingCreature& creature);

    mutable std::recursive_mutex _lock;
    std::vector<std::unique_ptr<Entity>> _entities;
    std::vector<Pending> _pending;
    std::function<bool()> _templatesLoaded;
    mutable std::mutex _heldLock;
    std::vector<Held> _held;
    std::vector<Dying> _dying;
    std::vector<std::unique_ptr<Entity>> _disposed;
    std::vector<std::pair<ILivingCreature*, Vector3i>> _positionChangeList;
    std::vector<Chunk*> _chunksForTry;
    std::unordered_map<std::int64_t, KnownChunk> _knownChunks;
    std::atomic<int> _animalCounter{0};
    std::atomic<int> _mobCounter{0};
    std::atomic<int> _aggressiveAnimalCounter{0};
    int DelayCounter = 0;  // ticks left until spawn candidates are collected again
    bool _worldFinished = false;
    bool _active = false;
    int _passDepth = 0;
    std::int64_t _time = 0;
    double _engineTime = 0;
    std::unordered_map<const PlayerBody*, Vector3i> _lastPlayerCells;
    PlayerBody _playerBody;
    EntityServices _services;
    DayNightTimeManager* _dayNight = nullptr;
    StageEvents* _stageEvents = nullptr;
    std::function<bool(const Vector3i&)> _rainQuery;
    std::function<const GameData*()> _gameData;
    std::function<std::string()> _localPlayerKey;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::shared_ptr<PathWorkGuard> _pathGuard = std::make_shared<PathWorkGuard>();
    std::vector<engine::Connection> _connections;
    engine::Connection _startWorldBuilded;
    std::function<void()> _stageUpdate;
};

}  // namespace vm
