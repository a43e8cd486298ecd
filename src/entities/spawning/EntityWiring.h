#pragma once

#include <memory>

namespace engine {
class RenderScene;
class Stage;
}  // namespace engine

namespace vm {

class DayNightTimeManager;
class GameSettings;
class LocalPlayer;
class RandomManager;
class SpawnManagerBase;
class StageEvents;
class World;

/// Makes the single-player entity registry of the world scene and connects it to the local player (as
/// the creatures' target), the views (when something is drawn, from the registry's creature templates)
/// and the tick.
std::unique_ptr<SpawnManagerBase> MakeSpawnManager(World& world, GameSettings* settings,
                                                   RandomManager& random, StageEvents& stageEvents,
                                                   DayNightTimeManager* dayNight, engine::Stage& stage,
                                                   engine::RenderScene* scene, LocalPlayer* player);

}  // namespace vm
