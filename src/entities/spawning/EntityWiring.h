#pragma once

#include "entities/spawning/SpawnManagerBase.h"

#include <functional>
#include <memory>

namespace engine {
class RenderScene;
class Stage;
}  // namespace engine

namespace vm {

class DayNightTimeManager;
class GameSettings;
class PlayerClient;
class PlayerBase;
class RandomManager;
class SpawnManagerBase;
class StageEvents;
class World;

/// Which registry a world scene gets: single player's simulates alone, a host's shares every creature
/// with the joined devices, a joined device's shows the host's.
enum class SpawnRole { SinglePlayer, Host, Joined };

/// Makes the entity registry of the world scene for its role and connects it to the local player (as
/// the creatures' target), the views (when something is drawn, from the registry's creature templates)
/// and the tick.
std::unique_ptr<SpawnManagerBase> MakeSpawnManager(World& world, GameSettings* settings,
                                                   RandomManager& random, StageEvents& stageEvents,
                                                   DayNightTimeManager* dayNight, engine::Stage& stage,
                                                   engine::RenderScene* scene, PlayerClient* player,
                                                   SpawnRole role = SpawnRole::SinglePlayer);

/// Lets creatures reach what a player's body holds: the stack in hand, taken from, worn or used, and
/// stacks given to it. The player is looked up at each call; none found, each does nothing.
void AddItemHooks(PlayerBody::Hooks& hooks, std::function<PlayerBase*()> find);

}  // namespace vm
