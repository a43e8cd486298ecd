#pragma once

#include "core/pool/ObjectPool.h"
#include "core/pool/SceneObjectPool.h"
#include "core/threading/ThreadProcessor.h"

#include "engine/base/Log.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class RenderScene;
class Stage;
}  // namespace engine

namespace vm {

enum class EntityId : std::int32_t;
class ChunkletGO;
class Entity;
class EntityGo;
class FallingGO;
class ItemGO;
class SignGO;
class World;
struct EntityPrefab;

/// How many chunk columns and chunklet renderers a world needs ahead of play.
struct RenderCapacities {
    int chunklets = 0;  // R: eight chunklet renderers and mesh buffers per chunk of the view
    int chunks = 0;     // C
};

/// R and C from the render distance D (the side of the square of columns around a player): a
/// player's device needs D x D x 8 and D x D + 2D; a host that renders keeps room for the largest
/// world W; a host that renders nothing needs none.
RenderCapacities ComputeRenderCapacities(int renderDistance, bool isHost, bool isRenderOff, int maxWorldSize);

/// Where a returned object travels before it reaches its cache: plain objects through the "lo"
/// worker, scene objects through the main-thread queue (scene objects live on the main thread).
enum class PoolReturn { Worker, MainThread };

/// Owns one pool per pooled kind and hands objects out and back. One per registry: made with the
/// menu registration, filled for the world when the world scene starts, cleared when it is left.
/// Gets may come from any thread for plain kinds; a put never touches the cache at once, so it
/// never blocks its caller. Each kind is one Build line in InitializeMenu or InitializeGame.
class PoolManager {
  public:
    explicit PoolManager(ThreadProcessor& threads = ThreadProcessor::Instance()) : _threads(threads) {}

    void InitializeMenu();
    /// Builds the world's pools with the capacities of this device: the chunklet renderers and sign
    /// texts of `scene` (none drawn when it is null), the item objects of `stage` (their template and
    /// container are made here) and the falling blocks of `world`. Main thread.
    void InitializeGame(const RenderCapacities& capacities, World& world, engine::Stage& stage,
                        engine::RenderScene* scene);
    /// Builds the two pools of one creature kind as its template is filed: views made from `prefab`
    /// under the creatures' container (only where the world is drawn) and bodies of the kind's class.
    /// A kind the world may not hold gets none. Replaces the kind's earlier pools. Main thread.
    void InitEntityCache(EntityId kind, const EntityPrefab& prefab);
    /// A body of the kind from its pool, to be attached and initialised; null when the kind has none.
    std::unique_ptr<Entity> GetEntity(EntityId kind);
    /// Hands a disposed body back to its kind's pool (freed when the kind has none). It reaches the
    /// cache on the main thread, which owns the bodies.
    void PutEntity(std::unique_ptr<Entity> body);
    /// A view of the kind; null when the kind has no view pool or nothing is drawn. Main thread.
    EntityGo* GetEntityGo(EntityId kind);
    /// Hands a view back to its kind's pool (destroyed when the kind has none); on the main thread.
    void PutEntityGo(EntityGo* view);
    bool HasEntityPools(EntityId kind) const;

    // The get of each pooled kind of the world under its own name; each goes back through Put (PutScene
    // for the item objects). Main thread, as they are drawn.
    std::unique_ptr<ChunkletGO> GetChunkletGo();
    std::unique_ptr<SignGO> GetSignGO();
    std::unique_ptr<FallingGO> GetFallingGo();
    /// Null when the world's item objects are not built.
    ItemGO* GetItemGO();

    /// Empties every cache in build order and drops the creature pools; nothing is told.
    void ClearPools();
    /// Lets the chunklet renderer pool keep free objects for `players` players (host).
    void ResizePoolsByFactor(int players);

    template <class T>
    std::unique_ptr<T> Get() {
        auto pool = Find<T>();
        if (!pool) throw std::logic_error(std::string("no pool for ") + typeid(T).name());
        return pool->Get();
    }

    /// Hands the object back; it reaches its cache later, on the worker or the main thread.
    template <class T>
    void Put(std::unique_ptr<T> object) {
        auto entry = FindEntry(typeid(T));
        if (!entry || !object) return;
        std::weak_ptr<ObjectPool<T>> pool = std::static_pointer_cast<ObjectPool<T>>(entry->pool);
        auto held = std::make_shared<std::unique_ptr<T>>(std::move(object));
        auto put = [pool, held, name = entry->name] {
            auto alive = pool.lock();
            if (!alive) return;
            if (!alive->Put(std::move(*held))) {
                engine::LogInfo("Object {} removed from pool due to max size overflow", name);
            }
        };
        if (entry->route == PoolReturn::Worker) {
            _threads.AddTask(put, Priority::Low);
        } else if (_threads.IsMainThread()) {
            put();
        } else {
            _threads.AddTask(put, Priority::MainThread);
        }
    }

    template <class T>
    std::shared_ptr<ObjectPool<T>> Find() const {
        auto entry = FindEntry(typeid(T));
        return entry ? std::static_pointer_cast<ObjectPool<T>>(entry->pool) : nullptr;
    }

    /// Adds (or replaces) the pool of one kind.
    template <class T>
    void Build(std::string name, int start, int max, bool overflow, PoolReturn route,
               typename ObjectPool<T>::Creator creator = &MakePooled<T>,
               typename ObjectPool<T>::Destroyer destroyer = {}) {
        auto pool =
            std::make_shared<ObjectPool<T>>(start, max, std::move(creator), overflow, std::move(destroyer));
        Store(typeid(T), std::move(name), std::move(pool), route);
    }

    /// Adds (or replaces) the pool of a kind of scene object, copied from `prefab` under `container`.
    template <class T>
    void BuildScene(std::string name, engine::Stage& stage, engine::ObjectId prefab,
                    engine::ObjectId container, int start, int max, bool overflow) {
        auto pool = std::make_shared<SceneObjectPool<T>>(stage, prefab, container, start, max, overflow);
        Store(typeid(SceneObjectPool<T>), std::move(name), std::move(pool), PoolReturn::MainThread);
    }

    /// A scene object of the kind; main thread. Null when the kind has no pool or its template is gone.
    template <class T>
    T* GetScene() {
        auto entry = FindEntry(typeid(SceneObjectPool<T>));
        return entry ? std::static_pointer_cast<SceneObjectPool<T>>(entry->pool)->Get() : nullptr;
    }

    /// Hands a scene object back: at once on the main thread, else on the main thread's next turn (and
    /// not at all if the object is gone by then).
    template <class T>
    void PutScene(T* object) {
        auto entry = FindEntry(typeid(SceneObjectPool<T>));
        if (!entry || !object) return;
        std::weak_ptr<SceneObjectPool<T>> pool = std::static_pointer_cast<SceneObjectPool<T>>(entry->pool);
        auto put = [pool, name = entry->name](T* target) {
            auto alive = pool.lock();
            if (alive && !alive->Put(target)) {
                engine::LogInfo("Object {} removed from pool due to max size overflow", name);
            }
        };
        if (_threads.IsMainThread()) {
            put(object);
            return;
        }
        engine::ComponentRef<T> ref(object);
        engine::Stage* stage = &object->GetStage();
        _threads.AddTask(
            [put, ref, stage] {
                if (T* alive = ref.Get(*stage)) put(alive);
            },
            Priority::MainThread);
    }

    /// Names the pool whose kept objects grow with the number of players (chunklet renderers).
    template <class T>
    void ScaleWithPlayers() {
        std::unique_lock lock(_poolsMutex);
        _factorPool = typeid(T);
    }

    /// How many objects wait in each pool, for a developer's view; read without the pools' own locks,
    /// so a count may be a frame old. This game keeps no pools of biomes, columns or item viewers.
    struct Counts {
        std::size_t biomes = 0, chunks = 0, itemViewers = 0, chunkletGos = 0, itemGos = 0, fallingGos = 0;
        std::size_t entityPools = 0, entityGoPools = 0;  // pools, one a creature kind
    };
    Counts CountsForDebugging() const;

    std::size_t PoolCount() const {
        std::shared_lock lock(_poolsMutex);
        return _pools.size();
    }

  private:
    struct Entry {
        std::type_index type;
        std::string name;
        std::shared_ptr<PoolBase> pool;
        PoolReturn route;
    };
    /// A copy, so that it stays valid when the pools are rebuilt.
    std::optional<Entry> FindEntry(std::type_index type) const;
    void BuildItemGOs(engine::Stage& stage);
    void Store(std::type_index type, std::string name, std::shared_ptr<PoolBase> pool, PoolReturn route);

    std::shared_ptr<ObjectPool<Entity>> FindEntityPool(EntityId kind) const;
    std::shared_ptr<SceneObjectPool<EntityGo>> FindEntityGoPool(EntityId kind) const;

    ThreadProcessor& _threads;
    // Where the creature views are made, set by InitializeGame.
    engine::Stage* _stage = nullptr;
    engine::RenderScene* _scene = nullptr;
    engine::ObjectId _entitiesContainer;
    std::map<EntityId, std::shared_ptr<ObjectPool<Entity>>> _entityPools;           // under _poolsMutex
    std::map<EntityId, std::shared_ptr<SceneObjectPool<EntityGo>>> _entityGoPools;  // under _poolsMutex
    mutable std::shared_mutex _poolsMutex;  // changed on the main thread, read by any putting thread
    std::vector<Entry> _pools;              // in build order
    std::type_index _factorPool = typeid(void);
};

}  // namespace vm
