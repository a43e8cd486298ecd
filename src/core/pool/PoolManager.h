#pragma once

#include "core/pool/ElementPool.h"
#include "core/pool/IPoolManager.h"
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

namespace vm {

/// R and C from the render distance D (the side of the square of columns around a player): a
/// player's device needs D x D x 8 and D x D + 2D; a host that renders keeps room for the largest
/// world W; a host that renders nothing needs none.
RenderCapacities ComputeRenderCapacities(int renderDistance, bool isHost, bool isRenderOff, int maxWorldSize);

/// Where a returned object travels before it reaches its cache: plain objects through the "lo"
/// worker, scene objects through the main-thread queue (scene objects live on the main thread).
enum class PoolReturn { Worker, MainThread };

/// Owns one pool per pooled kind and hands objects out and back. One per registry: made with the
/// menu registration, filled for the world when the world scene starts, cleared when it is left.
/// Gets may come from any thread for plain kinds; every put goes through ThreadSafePut, so a put from
/// a worker never waits on a cache. Each kind is one Build line in InitializeMenu or InitializeGame; the
/// generic Build, Get, Put and Find serve the kinds as the tools and checks make them.
class PoolManager final : public IPoolManager {
  public:
    explicit PoolManager(ThreadProcessor& threads = ThreadProcessor::Instance()) : _threads(threads) {}

    void InitializeMenu() override;
    void InitializeGame(const RenderCapacities& capacities, World& world, engine::Stage& stage,
                        engine::RenderScene* scene) override;
    void InitEntityCache(EntityId kind, const EntityPrefab& prefab) override;

    std::unique_ptr<gen::Biome> GetBiome() override;
    void Put(std::unique_ptr<gen::Biome> biome) override;
    std::unique_ptr<ChunkletGO> GetChunkletGo() override;
    void Put(std::unique_ptr<ChunkletGO> go) override;
    std::unique_ptr<SignGO> GetSignGO() override;
    void Put(std::unique_ptr<SignGO> go) override;
    std::unique_ptr<FallingGO> GetFallingGo() override;
    void Put(std::unique_ptr<FallingGO> go) override;
    ItemGO* GetItemGO() override;
    void Put(ItemGO* go) override;
    vm::EntityGo* GetEntityGo(EntityId kind) override;
    void Put(vm::EntityGo* view) override;
    std::unique_ptr<vm::Entity> GetEntity(EntityId kind) override;
    void Put(std::unique_ptr<vm::Entity> body) override;
    bool HasEntityPools(EntityId kind) const;

    void ClearPools() override;
    void ResizePoolsByFactor(int players) override;
    void InitFLyingCoins(engine::ui::Element* coinTemplate, engine::ui::Element* container) override;
    FlyingCoinView* GetFlyingCoin() override;
    void Put(FlyingCoinView& coin) override;
    const FlyingCoinPool* FlyingCoins() const override { return _flyingCoins.get(); }
    void SetQuestBanners(std::shared_ptr<quests::QuestBannerPool> pool) override {
        _questBanners = std::move(pool);
    }
    const quests::QuestBannerPool* QuestBanners() const override { return _questBanners.get(); }
    quests::QuestBanerView* GetQuestBanner() override;
    void Put(quests::QuestBanerView* banner) override;
    void SetShopItemViewers(std::shared_ptr<ElementPool<SelectedShopItemViewer>> pool) override {
        _shopItemViewers = std::move(pool);
    }
    const ElementPool<SelectedShopItemViewer>* ShopItemViewers() const override {
        return _shopItemViewers.get();
    }
    SelectedShopItemViewer* GetShopItemViewer() override;
    void Put(SelectedShopItemViewer* entry) override;
    void SetWorldBanners(std::shared_ptr<WorldBannerPool> pool) override { _worldBanners = std::move(pool); }
    const WorldBannerPool* WorldBanners() const override { return _worldBanners.get(); }
    WorldBanerView* GetWorldBanner() override;
    void Put(WorldBanerView* banner) override;
    void SetLanguageBanners(std::shared_ptr<ElementPool<LanguageBanner>> pool) override {
        _languageBanners = std::move(pool);
    }
    const ElementPool<LanguageBanner>* LanguageBanners() const override { return _languageBanners.get(); }
    LanguageBanner* GetLanguageBanner() override;
    void Put(LanguageBanner* banner) override;
    const PoolBase* Biomes() const override;
    const PoolBase* Chunks() const override { return nullptr; }
    const PoolBase* ItemViewers() const override;
    void SetItemViewers(std::shared_ptr<ItemViewerPool> pool) override { _itemViewers = std::move(pool); }
    ItemViewer* GetItemViewer() override;
    void Put(ItemViewer* view) override;
    const PoolBase* ChunkletGOs() const override;
    const PoolBase* ItemGOs() const override;
    const PoolBase* FallingGOs() const override;
    std::map<EntityId, const PoolBase*> Entity() const override;
    std::map<EntityId, const PoolBase*> EntityGo() const override;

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
        ThreadSafePut(std::static_pointer_cast<ObjectPool<T>>(entry->pool), std::move(object),
                      entry->route == PoolReturn::MainThread, entry->name);
    }

    template <class T>
    std::shared_ptr<ObjectPool<T>> Find() const {
        auto entry = FindEntry(typeid(T));
        return entry ? std::static_pointer_cast<ObjectPool<T>>(entry->pool) : nullptr;
    }

    /// Adds (or replaces) the pool of one kind; a plain kind is made with its parameterless constructor.
    template <class T>
    void Build(std::string name, int start, int max, bool overflow, PoolReturn route,
               std::unique_ptr<ObjectPoolActions<T>> actions = std::make_unique<NonGOActions<T>>()) {
        auto pool = std::make_shared<ObjectPool<T>>(start, max, std::move(actions), overflow);
        Store(typeid(T), std::move(name), std::move(pool), route);
    }

    /// The same for a kind whose objects `creator` makes (and `destroyer`, when given, disposes of).
    template <class T>
    void Build(std::string name, int start, int max, bool overflow, PoolReturn route,
               typename ObjectPool<T>::Creator creator, typename ObjectPool<T>::Destroyer destroyer = {}) {
        Build<T>(std::move(name), start, max, overflow, route,
                 std::make_unique<FunctionActions<T>>(std::move(creator), std::move(destroyer)));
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
    void Put(T* object) {
        auto entry = FindEntry(typeid(SceneObjectPool<T>));
        if (!entry || !object) return;
        ThreadSafePut(std::static_pointer_cast<SceneObjectPool<T>>(entry->pool), object, entry->name);
    }

    /// Names the pool whose kept objects grow with the number of players (chunklet renderers).
    template <class T>
    void ScaleWithPlayers() {
        std::unique_lock lock(_poolsMutex);
        _factorPool = typeid(T);
    }

    /// Logs "{name} size - {free objects}" for one pool.
    static void ShowSize(std::string_view name, const PoolBase& pool) {
        engine::LogInfo("{} size - {}", name, pool.Count());
    }

    std::size_t PoolCount() const {
        std::shared_lock lock(_poolsMutex);
        return _pools.size();
    }

  private:
    /// The one way back into a pool. A plain object (`isMain` false) is put on the "lo" worker; one
    /// that must reach its cache on the main thread is put at once there and queued for it from any
    /// other thread. Either way the cache is changed later than the call when the caller is a worker.
    template <class T>
    void ThreadSafePut(std::shared_ptr<ObjectPool<T>> target, std::unique_ptr<T> object, bool isMain,
                       std::string name) {
        std::weak_ptr<ObjectPool<T>> pool = target;
        auto held = std::make_shared<std::unique_ptr<T>>(std::move(object));
        auto put = [pool, held, name = std::move(name)] {
            auto alive = pool.lock();
            if (!alive) return;
            if (!alive->Put(std::move(*held))) {
                engine::LogInfo("Object {} removed from pool due to max size overflow", name);
            }
        };
        if (!isMain) {
            _threads.AddTask(put, Priority::Low);
        } else if (_threads.IsMainThread()) {
            put();
        } else {
            _threads.AddTask(put, Priority::MainThread);
        }
    }

    /// A scene object lives on the main thread, so its return always goes there; one destroyed by
    /// its scene before the queue reaches it is forgotten, and one whose pool is gone by then (the
    /// creature pools go when the world is left) goes with its scene object.
    template <class T>
    void ThreadSafePut(std::shared_ptr<SceneObjectPool<T>> target, T* object, std::string name) {
        std::weak_ptr<SceneObjectPool<T>> pool = target;
        auto put = [pool, name = std::move(name)](T* alive) {
            auto views = pool.lock();
            if (!views) {
                alive->GetStage().Destroy(alive->Object());
            } else if (!views->Put(alive)) {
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

    /// The return of an interface row, which lives on the main thread: at once there, else on its next
    /// turn, and not at all when the pool that owns the row has gone by then.
    template <class Pool, class PutInto>
    void PutOnMainThread(const std::shared_ptr<Pool>& target, PutInto put) {
        if (!target) return;
        if (_threads.IsMainThread()) {
            put(*target);
            return;
        }
        _threads.AddTask(
            [pool = std::weak_ptr<Pool>(target), put] {
                if (auto alive = pool.lock()) put(*alive);
            },
            Priority::MainThread);
    }

    /// A row of an interface pool set by its window; none while no pool is set.
    template <class T>
    static T* GetRow(const std::shared_ptr<ElementPool<T>>& pool) {
        return pool ? pool->Get() : nullptr;
    }
    template <class T>
    void PutRow(const std::shared_ptr<ElementPool<T>>& pool, T* row) {
        if (row) PutOnMainThread(pool, [row](ElementPool<T>& rows) { rows.Put(row); });
    }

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

    std::shared_ptr<ObjectPool<vm::Entity>> FindEntityPool(EntityId kind) const;
    std::shared_ptr<SceneObjectPool<vm::EntityGo>> FindEntityGoPool(EntityId kind) const;

    ThreadProcessor& _threads;
    // Where the creature views are made, set by InitializeGame.
    engine::Stage* _stage = nullptr;
    engine::RenderScene* _scene = nullptr;
    engine::ObjectId _entitiesContainer;
    std::map<EntityId, std::shared_ptr<ObjectPool<vm::Entity>>> _entityPools;           // under _poolsMutex
    std::map<EntityId, std::shared_ptr<SceneObjectPool<vm::EntityGo>>> _entityGoPools;  // under _poolsMutex
    mutable std::shared_mutex _poolsMutex;  // changed on the main thread, read by any putting thread
    std::vector<Entry> _pools;              // in build order
    std::type_index _factorPool = typeid(void);
    std::shared_ptr<FlyingCoinPool> _flyingCoins;                   // the menu's; made by the reward window
    std::shared_ptr<quests::QuestBannerPool> _questBanners;         // made by the quest window
    std::shared_ptr<ElementPool<LanguageBanner>> _languageBanners;  // made by the language window
    std::shared_ptr<ItemViewerPool> _itemViewers;                   // made by the HUD
    std::shared_ptr<WorldBannerPool> _worldBanners;                 // the world list being filled
    std::shared_ptr<ElementPool<SelectedShopItemViewer>> _shopItemViewers;  // made by the item shop
};

}  // namespace vm
