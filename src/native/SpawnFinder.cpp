/*
 * Turns the column the world generation picks into a spawn position: nInit fills x and z, and
 * NewWorldSpawnPosition then adds the height.
 */
#include "native/SpawnFinder.h"

#include "generation/WorldGeneration.h"

namespace vm {

void nInit(const gen::WorldGeneration& generation, Vector3i* spawn) {
    if (spawn == nullptr) return;
    const Vector3i column = generation.FindSpawnColumn();
    spawn->x = column.x;
    spawn->z = column.z;
}

Vector3i NewWorldSpawnPosition(const gen::WorldGeneration& generation) {
    Vector3i spawn;
    nInit(generation, &spawn);
    spawn.y = 126;
    return spawn;
}

}  // namespace vm
