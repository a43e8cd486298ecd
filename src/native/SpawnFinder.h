#pragma once

#include "core/math/Vector3i.h"

namespace vm {

namespace gen {
class WorldGeneration;
}

/// Writes x and z of a new world's spawn column, a dry land column the world's map chooses from its
/// seed; y is left to the caller. The world's map must be loaded. Any thread.
void nInit(const gen::WorldGeneration& generation, Vector3i* spawn);

/// A new world's spawn position: the spawn column at y 126, from where the player falls to the ground.
Vector3i NewWorldSpawnPosition(const gen::WorldGeneration& generation);

}  // namespace vm
