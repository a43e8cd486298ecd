/*
 * Fills the template map from a coroutine that outlives the constructor call and holds the
 * manager's state only weakly. The constructor just starts it; `Find` reads whatever has been
 * filed so far. Once the manager releases the state, the routine ends at its next check.
 */
#include "composition/PrefabManager.h"

#include "core/pool/PoolManager.h"
#include "core/services/ServiceLocator.h"
#include "core/threading/ThreadProcessorComponent.h"
#include "engine/animation/ModelAssets.h"
#include "engine/base/Log.h"
#include "engine/scene/Routine.h"

#include <string>
#include <utility>
#include <vector>

namespace vm {

namespace {

/// The kinds that have a model file, with their parts read.
std::vector<std::pair<EntityId, EntityPrefab>> ReadAll(const std::filesystem::path& models) {
    std::vector<std::pair<EntityId, EntityPrefab>> read;
    for (const auto& row : AllValues<EntityId>()) {
        const EntityId kind = row.value;
        const std::string name(row.name);
        std::error_code missing;
        // The error-code overload does not throw: a path that cannot be checked counts as absent.
        if (kind == EntityId::NotSet || !std::filesystem::exists(models / (name + ".json"), missing))
            continue;
        const engine::ModelAssets& assets = engine::LoadModelAssets(models, name);
        // A missing part is only logged; the kind is still filed, so a template may hold a null
        // model or controller.
        if (!assets.model) engine::LogError("prefab == null: {}", name);
        if (!assets.controller) engine::LogError("PrefabManager: no animation for {}", name);
        read.emplace_back(kind, EntityPrefab{assets.model, assets.controller, assets.texture});
    }
    return read;
}

// `State` is deduced because the manager's struct is private. Both parameters are taken by value,
// since references would dangle across the waits.
template <class State>
engine::Routine LoadTemplates(std::weak_ptr<State> state, std::filesystem::path models) {
    for (;;) {
        if (state.expired()) co_return;
        IServiceLocator* services = ServiceLocator::Instance();
        if (services != nullptr && services->PoolManager() != nullptr) break;
        co_await engine::NextFrame{};
    }
    auto read = ReadAll(models);
    co_await engine::NextFrame{};
    for (auto& [kind, prefab] : read) {
        auto alive = state.lock();
        // Asked again each frame, as the registry may have been dropped during the wait.
        IServiceLocator* services = ServiceLocator::Instance();
        if (!alive || services == nullptr || services->PoolManager() == nullptr) co_return;
        const EntityPrefab& filed = alive->prefabs[kind] = std::move(prefab);
        // The kind's creatures can be pooled from the frame its template is filed.
        services->PoolManager()->InitEntityCache(kind, filed);
        // Released before the wait, or the suspended routine would keep the state alive without
        // its manager.
        alive.reset();
        co_await engine::NextFrame{};
    }
    // Pairs with the acquire in `Loaded`: a thread that reads true also sees the filled map.
    if (auto alive = state.lock()) alive->loaded.store(true, std::memory_order_release);
}

}  // namespace

PrefabManager::PrefabManager(engine::Stage& stage, std::filesystem::path models) {
    ThreadProcessorComponent::Ensure(stage).StartRoutine(
        LoadTemplates(std::weak_ptr<State>(_state), std::move(models)));
}

PrefabManager::~PrefabManager() = default;

const EntityPrefab* PrefabManager::Find(EntityId kind) const {
    const auto found = _state->prefabs.find(kind);
    return found != _state->prefabs.end() ? &found->second : nullptr;
}

}  // namespace vm
