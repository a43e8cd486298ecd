#pragma once

#include <cstdint>

#include "blocks/BlockData.h"

namespace vm {

class MeshData;

/// Flame planes of a fire cell. Stateless; any meshing thread.
namespace FireMeshData {

void AddFireBlockMeshData(MeshData& meshData, int x, int y, int z, BlockData blockData,
                          std::uint8_t lightData, BlockData top, BlockData bottom, BlockData forward,
                          BlockData backward, BlockData right, BlockData left);
inline bool IsAirFire(ItemId id) {
    return id == ItemId::Air || id == ItemId::Fire;
}

}  // namespace FireMeshData

}  // namespace vm
