#pragma once

#include "engine/base/Event.h"
#include "entities/core/EntityId.h"
#include "entities/view/EntityPrefab.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>

namespace engine {
class SceneObject;
class Stage;
}  // namespace engine

namespace vm {

/// The templates of the creature kinds, read from the models folder when the world scene starts: once
/// the registry has its pools, every kind's files are read in one frame, then the kinds are filed one a
/// frame, each with its creature pools built, and `Loaded` is set one frame after the last. The spawn manager
/// holds spawns back until then. A kind without a model file has no template. Made and used on the main
/// thread, but for `Loaded`, which spawns ask from any thread; the loading stops for good when the manager
/// goes.
class PrefabManager {
  public:
    PrefabManager(engine::Stage& stage, std::filesystem::path models);
    ~PrefabManager();
    PrefabManager(const PrefabManager&) = delete;
    PrefabManager& operator=(const PrefabManager&) = delete;

    bool Loaded() const { return _state->loaded.load(std::memory_order_acquire); }
    /// The template of a kind once it is filed; none before that or when the kind has no files.
    const EntityPrefab* Find(EntityId kind) const;
    const std::map<EntityId, EntityPrefab>& EntityPrefabs() const { return _state->prefabs; }

    /// For a player template loaded with the creatures'; the world makes its players from templates of
    /// its own, so nothing raises it.
    engine::Event<engine::SceneObject&> PlayerPrefabLoaded;

  private:
    struct State {
        std::map<EntityId, EntityPrefab> prefabs;
        std::atomic<bool> loaded{false};
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace vm
