#include "core/pool/PoolManager.h"

#include "composition/PrefabManager.h"
#include "core/services/NetworkRole.h"
#include "engine/render/WorldText.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "entities/core/Entity.h"
#include "entities/spawning/EntityKinds.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "entities/view/EntityGo.h"
#include "gameplay/drops/ItemGO.h"
#include "gameplay/tileentities/SignGO.h"
#include "generation/population/Biome.h"
#include "meshing/chunklets/GroundShadow.h"
#include "meta/coins/CoinViews.h"
#include "meta/quests/QuestWindow.h"
#include "meta/shop/ItemShopView.h"
#include "simulation/explosions/FallingGO.h"
#include "ui/menu/LanguageWindow.h"
#include "ui/windows/ItemViewer.h"
#include "ui/windows/ItemViewerPool.h"
#include "ui/worlds/WorldBanerView.h"
#include "world/render/ChunkletGO.h"

#include <algorithm>

namespace vm {

const PoolBase* PoolManager::Biomes() const {
    return Find<gen::Biome>().get();
}

const PoolBase* PoolManager::ChunkletGOs() const {
    return Find<ChunkletGO>().get();
}

const PoolBase* PoolManager::ItemGOs() const {
    const auto entry = FindEntry(typeid(SceneObjectPool<ItemGO>));
    return entry ? entry->pool.get() : nullptr;
}

const PoolBase* PoolManager::FallingGOs() const {
    return Find<FallingGO>().get();
}

std::map<EntityId, const PoolBase*> PoolManager::Entity() const {
    std::map<EntityId, const PoolBase*> pools;
    std::shared_lock lock(_poolsMutex);
    for (const auto& [kind, pool] : _entityPools) pools.emplace(kind, pool.get());
    return pools;
}

std::map<EntityId, const PoolBase*> PoolManager::EntityGo() const {
    std::map<EntityId, const PoolBase*> pools;
    std::shared_lock lock(_poolsMutex);
    for (const auto& [kind, pool] : _entityGoPools) pools.emplace(kind, pool.get());
    return pools;
}

void PoolManager::InitFLyingCoins(engine::ui::Element* coinTemplate, engine::ui::Element* container) {
    constexpr int kFlyingCoins = 50;
    _flyingCoins = coinTemplate && container
                       ? std::make_shared<FlyingCoinPool>(coinTemplate, container, kFlyingCoins)
                       : nullptr;
}

FlyingCoinView* PoolManager::GetFlyingCoin() {
    return _flyingCoins ? &_flyingCoins->GetFlyingCoin() : nullptr;
}

void PoolManager::Put(FlyingCoinView& coin) {
    PutOnMainThread(_flyingCoins, [&coin](FlyingCoinPool& coins) { coins.Put(coin); });
}

quests::QuestBanerView* PoolManager::GetQuestBanner() {
    return _questBanners ? _questBanners->GetQuestBanner() : nullptr;
}

void PoolManager::Put(quests::QuestBanerView* banner) {
    if (banner) PutOnMainThread(_questBanners, [banner](quests::QuestBannerPool& rows) { rows.Put(banner); });
}

const PoolBase* PoolManager::ItemViewers() const {
    return _itemViewers.get();
}

ItemViewer* PoolManager::GetItemViewer() {
    return _itemViewers ? &_itemViewers->Get() : nullptr;
}

void PoolManager::Put(ItemViewer* view) {
    if (view) PutOnMainThread(_itemViewers, [view](ItemViewerPool& views) { views.Put(*view); });
}

SelectedShopItemViewer* PoolManager::GetShopItemViewer() {
    return GetRow(_shopItemViewers);
}

void PoolManager::Put(SelectedShopItemViewer* entry) {
    PutRow(_shopItemViewers, entry);
}

WorldBanerView* PoolManager::GetWorldBanner() {
    return _worldBanners ? _worldBanners->GetWorldBanner() : nullptr;
}

void PoolManager::Put(WorldBanerView* banner) {
    if (banner) PutOnMainThread(_worldBanners, [banner](WorldBannerPool& rows) { rows.Put(banner); });
}

LanguageBanner* PoolManager::GetLanguageBanner() {
    return GetRow(_languageBanners);
}

void PoolManager::Put(LanguageBanner* banner) {
    PutRow(_languageBanners, banner);
}

void PoolManager::ClearPools() {
    {
        std::unique_lock lock(_poolsMutex);
        for (auto& entry : _pools) entry.pool->Clear();
        _entityPools.clear();
        _entityGoPools.clear();
    }
    // The interface's rows that wait here are forgotten too; their elements go with their canvas.
    const std::initializer_list<PoolBase*> rows = {_itemViewers.get(), _shopItemViewers.get(),
                                                   _worldBanners.get(), _languageBanners.get()};
    for (PoolBase* pool : rows) {
        if (pool) pool->Clear();
    }
}

void PoolManager::InitializeMenu() {
    // The menu's pooled rows join here as the front end builds them.
}

void PoolManager::InitializeGame(const RenderCapacities& capacities, World& world, engine::Stage& stage,
                                 engine::RenderScene* scene) {
    // A world's population drivers are made as its biome pairs first appear; those of a world left
    // wait here for the next one.
    Build<gen::Biome>("Biomes", 0, 50, true, PoolReturn::Worker);
    // Chunklet renderers are made ahead of play, eight for each column of the view. Only they keep a
    // bounded number of free objects, which grows with the players a host serves.
    if (scene != nullptr) {
        Build<ChunkletGO>("ChunkletGOs", capacities.chunklets, 2 * capacities.chunklets, false,
                          PoolReturn::MainThread,
                          [scene, this] { return std::make_unique<ChunkletGO>(*scene, _threads); });
        ScaleWithPlayers<ChunkletGO>();
    }
    // One glyph atlas serves every sign; the pooled texts keep it alive.
    std::shared_ptr<engine::WorldFonts> fonts = scene ? std::make_shared<engine::WorldFonts>() : nullptr;
    Build<SignGO>("SignGO", 0, 512, true, PoolReturn::MainThread,
                  [scene, fonts] { return std::make_unique<SignGO>(scene, fonts); });
    BuildItemGOs(stage);
    // The creature pools follow, one kind at a time, as the templates are filed.
    _stage = &stage;
    _scene = scene;
    // The creature views are made under one container, which steps the ones in use each frame.
    engine::SceneObject& entities = stage.CreateObject("EntitiesContainer");
    entities.AddComponent<EntityGOUpdater>();
    _entitiesContainer = entities.Id();
    {
        std::unique_lock lock(_poolsMutex);
        _entityPools.clear();
        _entityGoPools.clear();
    }
    Build<FallingGO>("FallingGOs", 0, 10, true, PoolReturn::MainThread,
                     [&world] { return std::make_unique<FallingGO>(world); });
}

void PoolManager::BuildItemGOs(engine::Stage& stage) {
    // An item object is a mesh under a turning parent; the container drives the ones in use each frame.
    engine::SceneObject& prefab = stage.CreateTemplate("ItemGO");
    stage.CreateObject("Mesh", &prefab);
    prefab.AddComponent<ItemGO>();
    engine::SceneObject& container = stage.CreateObject("DroppableItemsContainer");
    container.AddComponent<ItemGOUpdater>();
    container.AddComponent<ShadowUpdater>();
    BuildScene<ItemGO>("ItemGOs", stage, prefab.Id(), container.Id(), 0, 512, true);
}

void PoolManager::InitEntityCache(EntityId kind, const EntityPrefab& prefab) {
    const auto& allowed = SpawnManagerBase::Allowed;
    if (std::find(allowed.begin(), allowed.end(), kind) == allowed.end()) return;
    std::shared_ptr<SceneObjectPool<vm::EntityGo>> views;
    if (_stage != nullptr && _scene != nullptr) {
        engine::Stage* stage = _stage;
        engine::RenderScene* scene = _scene;
        const engine::ObjectId container = _entitiesContainer;
        // The template's parts are shared: a kind's prefab lives as long as the world's templates.
        auto assets = std::make_shared<EntityPrefab>(prefab);
        views = std::make_shared<SceneObjectPool<vm::EntityGo>>(
            *stage,
            [stage, scene, container, assets, kind] {
                return vm::EntityGo::Make(*stage, *scene, *assets, kind, stage->Resolve(container));
            },
            0, 0, true);
    }
    // A device joined to a host keeps puppets: the host runs the creatures themselves.
    const bool puppets = NetworkRole().IsJoinedClient();
    auto bodies = std::make_shared<ObjectPool<vm::Entity>>(
        0, 0, [kind, puppets] { return SpawnManagerBase::CreateEntity(kind, puppets); }, true);
    std::unique_lock lock(_poolsMutex);
    _entityGoPools[kind] = std::move(views);
    _entityPools[kind] = std::move(bodies);
}

// A kind's get gives none where its pool is not built (nothing drawn, a world of a tool).
std::unique_ptr<gen::Biome> PoolManager::GetBiome() {
    return Find<gen::Biome>() ? Get<gen::Biome>() : nullptr;
}

void PoolManager::Put(std::unique_ptr<gen::Biome> biome) {
    Put<gen::Biome>(std::move(biome));
}

std::unique_ptr<ChunkletGO> PoolManager::GetChunkletGo() {
    return Find<ChunkletGO>() ? Get<ChunkletGO>() : nullptr;
}

void PoolManager::Put(std::unique_ptr<ChunkletGO> go) {
    Put<ChunkletGO>(std::move(go));
}

std::unique_ptr<SignGO> PoolManager::GetSignGO() {
    return Find<SignGO>() ? Get<SignGO>() : nullptr;
}

void PoolManager::Put(std::unique_ptr<SignGO> go) {
    Put<SignGO>(std::move(go));
}

std::unique_ptr<FallingGO> PoolManager::GetFallingGo() {
    return Find<FallingGO>() ? Get<FallingGO>() : nullptr;
}

void PoolManager::Put(std::unique_ptr<FallingGO> go) {
    if (go && !Find<FallingGO>()) {
        // A fall is handed back from inside its own landing event: with no pool to keep it, it is freed
        // once that raise is over.
        _threads.AddTask([dead = std::shared_ptr<FallingGO>(std::move(go))] {}, Priority::MainThread);
        return;
    }
    Put<FallingGO>(std::move(go));
}

ItemGO* PoolManager::GetItemGO() {
    return GetScene<ItemGO>();
}

void PoolManager::Put(ItemGO* go) {
    Put<ItemGO>(go);
}

bool PoolManager::HasEntityPools(EntityId kind) const {
    std::shared_lock lock(_poolsMutex);
    return _entityPools.contains(kind);
}

std::shared_ptr<ObjectPool<vm::Entity>> PoolManager::FindEntityPool(EntityId kind) const {
    std::shared_lock lock(_poolsMutex);
    auto found = _entityPools.find(kind);
    return found != _entityPools.end() ? found->second : nullptr;
}

std::shared_ptr<SceneObjectPool<vm::EntityGo>> PoolManager::FindEntityGoPool(EntityId kind) const {
    std::shared_lock lock(_poolsMutex);
    auto found = _entityGoPools.find(kind);
    return found != _entityGoPools.end() ? found->second : nullptr;
}

std::unique_ptr<vm::Entity> PoolManager::GetEntity(EntityId kind) {
    auto pool = FindEntityPool(kind);
    return pool ? pool->Get() : nullptr;
}

void PoolManager::Put(std::unique_ptr<vm::Entity> body) {
    if (!body) return;
    auto pool = FindEntityPool(body->Id());
    if (!pool) return;
    // Bodies belong to the main thread with the rest of the creatures.
    ThreadSafePut(std::move(pool), std::move(body), true, "vm::Entity");
}

vm::EntityGo* PoolManager::GetEntityGo(EntityId kind) {
    auto pool = FindEntityGoPool(kind);
    return pool ? pool->Get() : nullptr;
}

void PoolManager::Put(vm::EntityGo* view) {
    if (view == nullptr) return;
    if (auto views = FindEntityGoPool(view->Id())) {
        ThreadSafePut(std::move(views), view, "vm::EntityGo");
        return;
    }
    // A kind without a pool of views: the view goes with its scene object.
    auto destroy = [ref = engine::ComponentRef<vm::EntityGo>(view), stage = &view->GetStage()] {
        if (vm::EntityGo* alive = ref.Get(*stage)) stage->Destroy(alive->Object());
    };
    if (_threads.IsMainThread()) {
        destroy();
    } else {
        _threads.AddTask(destroy, Priority::MainThread);
    }
}

}  // namespace vm
