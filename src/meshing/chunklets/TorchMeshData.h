#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "blocks/BlockData.h"

namespace vm {

class MeshData;

/// Standing and wall torches. Stateless; any meshing thread.
namespace TorchMeshData {

/// The upright box [startX, finX] x [0, height] x [startZ, finZ] (cell units).
void AddTorchBlockMeshData(MeshData& meshData, int x, int y, int z, BlockData blockData,
                           std::uint8_t lightData, float startX, float finX, float startZ, float finZ,
                           float height);
/// A leaning prism whose foot rests against the side named by the cell's overlay direction.
void AddTorchBlockMeshDataDecor(MeshData& meshData, int x, int y, int z, BlockData blockData,
                                std::uint8_t lightData, float width, float height);
/// Turns a point about the cell's vertical axis so that the model's West side faces `direction`.
glm::vec3 RotateDirection(glm::vec3 v, Direction direction);
/// One quarter turn: West to North, North to East.
inline glm::vec3 RotateClockwise(glm::vec3 v) {
    return {v.z, v.y, -v.x};
}

}  // namespace TorchMeshData

}  // namespace vm
