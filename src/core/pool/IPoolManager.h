#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace engine {
class RenderScene;
class Stage;
}  // namespace engine

namespace engine::ui {
class Element;
}

namespace vm {

enum class EntityId : std::int32_t;
class ChunkletGO;
class Entity;
class EntityGo;
class FallingGO;
class FlyingCoinPool;
class FlyingCoinView;
class ItemGO;
class ItemViewer;
class ItemViewerPool;
class SelectedShopItemViewer;
class WorldBanerView;
class WorldBannerPool;
class LanguageBanner;
class PoolBase;
template <class T>
class ElementPool;
class SignGO;
class World;
struct EntityPrefab;

namespace gen {
class Biome;
}

namespace quests {
class QuestBanerView;
class QuestBannerPool;
}  // namespace quests

/// How many chunk columns and chunklet renderers a world needs ahead of play.
struct RenderCapacities {
    int chunklets = 0;  // R: eight chunklet renderers and mesh buffers per chunk of the view
    int chunks = 0;     // C
};

/// The pool service as the game reaches it through the registry: one get and one put for each pooled
/// kind, and the set-up and clearing of the pools as the scenes come and go. A get gives none when its
/// kind's pool is not built here (a world of a tool, a host that draws nothing). A put never touches
/// the cache at once, so it never blocks its caller: plain objects travel through the "lo" worker,
/// scene objects through the main-thread queue. Gets of scene objects are made on the main thread.
class IPoolManager {
  public:
    virtual ~IPoolManager() = default;

    virtual void InitializeMenu() = 0;
    /// Builds the world's pools with the capacities of this device: the chunklet renderers and sign
    /// texts of `scene` (none drawn when it is null), the item objects of `stage` and the falling
    /// blocks of `world`. Main thread.
    virtual void InitializeGame(const RenderCapacities& capacities, World& world, engine::Stage& stage,
                                engine::RenderScene* scene) = 0;

    /// A bare population driver, to be joined to its world and set up for a biome pair; none before
    /// the world's pools are built. Any thread.
    virtual std::unique_ptr<gen::Biome> GetBiome() = 0;
    virtual void Put(std::unique_ptr<gen::Biome> biome) = 0;
    virtual std::unique_ptr<ChunkletGO> GetChunkletGo() = 0;
    virtual void Put(std::unique_ptr<ChunkletGO> go) = 0;
    virtual std::unique_ptr<SignGO> GetSignGO() = 0;
    virtual void Put(std::unique_ptr<SignGO> go) = 0;
    virtual std::unique_ptr<FallingGO> GetFallingGo() = 0;
    virtual void Put(std::unique_ptr<FallingGO> go) = 0;
    virtual ItemGO* GetItemGO() = 0;
    virtual void Put(ItemGO* go) = 0;
    /// A view of the kind; none when the kind has no view pool or nothing is drawn. Main thread.
    virtual vm::EntityGo* GetEntityGo(EntityId kind) = 0;
    /// Hands a view back to its kind's pool (destroyed when the kind has none); on the main thread.
    virtual void Put(vm::EntityGo* view) = 0;
    /// A body of the kind from its pool, to be attached and initialised; none when the kind has none.
    virtual std::unique_ptr<vm::Entity> GetEntity(EntityId kind) = 0;
    /// Hands a disposed body back to its kind's pool (freed when the kind has none). It reaches the
    /// cache on the main thread, which owns the bodies.
    virtual void Put(std::unique_ptr<vm::Entity> body) = 0;

    /// Builds the two pools of one creature kind as its template is filed: views made from `prefab`
    /// under the creatures' container (only where the world is drawn) and bodies of the kind's class.
    /// A kind the world may not hold gets none. Replaces the kind's earlier pools. Main thread.
    virtual void InitEntityCache(EntityId kind, const EntityPrefab& prefab) = 0;
    /// Empties every cache in build order and drops the creature pools; nothing is told.
    virtual void ClearPools() = 0;
    /// Lets the chunklet renderer pool keep free objects for `players` players (host).
    virtual void ResizePoolsByFactor(int players) = 0;

    /// The daily reward's flying coins: 50 made at once from `coinTemplate` under `container`, more
    /// when all are out, every one kept when it comes back; called again, the pool is made anew.
    /// Main thread.
    virtual void InitFLyingCoins(engine::ui::Element* coinTemplate, engine::ui::Element* container) = 0;
    /// An idle coin, or a new one when all are out; none before the pool is made. Main thread.
    virtual FlyingCoinView* GetFlyingCoin() = 0;
    virtual void Put(FlyingCoinView& coin) = 0;
    /// The flying-coin pool as it stands, for a developer's view; none before it is made.
    virtual const FlyingCoinPool* FlyingCoins() const = 0;

    /// The quest list's rows, made by the quest window from its own row under its hidden container
    /// (none before it stands); set again, the earlier pool is dropped. Main thread.
    virtual void SetQuestBanners(std::shared_ptr<quests::QuestBannerPool> pool) = 0;
    virtual const quests::QuestBannerPool* QuestBanners() const = 0;
    /// A waiting row, or a new one when all are out; none while no pool is set. Main thread.
    virtual quests::QuestBanerView* GetQuestBanner() = 0;
    virtual void Put(quests::QuestBanerView* banner) = 0;

    /// The slot views of the windows, made by the HUD under its hidden container (50 at once on a
    /// player's device); set again, the earlier pool is dropped. Main thread.
    virtual void SetItemViewers(std::shared_ptr<ItemViewerPool> pool) = 0;
    /// A view, active and empty, left under the pool's container for its taker to place; none while
    /// no pool is set. Main thread.
    virtual ItemViewer* GetItemViewer() = 0;
    /// Parks a view again (its `Dispose` does this); kept whatever the number parked.
    virtual void Put(ItemViewer* view) = 0;

    /// The item shop's entries, each with its slot view, made by the shop from its entry template under
    /// its hidden container (50 at once on a player's device); set again, the earlier pool is dropped.
    /// Main thread.
    virtual void SetShopItemViewers(std::shared_ptr<ElementPool<SelectedShopItemViewer>> pool) = 0;
    virtual const ElementPool<SelectedShopItemViewer>* ShopItemViewers() const = 0;
    /// A waiting entry, or a new one when all are out; none while no pool is set. Main thread.
    virtual SelectedShopItemViewer* GetShopItemViewer() = 0;
    virtual void Put(SelectedShopItemViewer* entry) = 0;

    /// The world lists' rows: the pool of the list being filled, which each list hands over as it
    /// takes its rows (rows made from its own row under its hidden container); a row goes back to
    /// the pool it came from. None before a list stands. Main thread.
    virtual void SetWorldBanners(std::shared_ptr<WorldBannerPool> pool) = 0;
    virtual const WorldBannerPool* WorldBanners() const = 0;
    /// A waiting row, or a new one when all are out, shown at the end of its list; none while no pool
    /// is set. Main thread.
    virtual WorldBanerView* GetWorldBanner() = 0;
    virtual void Put(WorldBanerView* banner) = 0;

    /// The language list's banners, made by the language window from its own banner under its hidden
    /// container (none before it stands); set again, the earlier pool is dropped. Main thread.
    virtual void SetLanguageBanners(std::shared_ptr<ElementPool<LanguageBanner>> pool) = 0;
    virtual const ElementPool<LanguageBanner>* LanguageBanners() const = 0;
    /// A waiting banner, or a new one when all are out; none while no pool is set. Main thread.
    virtual LanguageBanner* GetLanguageBanner() = 0;
    virtual void Put(LanguageBanner* banner) = 0;

    /// The pools as a developer's view counts them (`PoolBase::Count`, the objects waiting in each,
    /// read without the pools' own locks, so a count may be a frame old). None where the pool is not
    /// built here; this game keeps no pool of columns. Main thread.
    virtual const PoolBase* Biomes() const = 0;
    virtual const PoolBase* Chunks() const = 0;
    virtual const PoolBase* ItemViewers() const = 0;
    virtual const PoolBase* ChunkletGOs() const = 0;
    virtual const PoolBase* ItemGOs() const = 0;
    virtual const PoolBase* FallingGOs() const = 0;
    /// The creature pools, one a kind: the bodies' and the views'. Declared last, as their names are
    /// those of the pooled classes.
    virtual std::map<EntityId, const PoolBase*> Entity() const = 0;
    virtual std::map<EntityId, const PoolBase*> EntityGo() const = 0;
};

}  // namespace vm
