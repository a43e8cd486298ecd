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
/// The two slanted flame planes of one burning side, or the crossed pair under a ceiling; `invNorm`
/// flips their winding (each is called once each way, so the planes show from both sides).
void FaceDataNorthFire(MeshData& meshData, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                       bool invNorm);
void FaceDataSouthFire(MeshData& meshData, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                       bool invNorm);
void FaceDataEastFire(MeshData& meshData, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                      bool invNorm);
void FaceDataWestFire(MeshData& meshData, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                      bool invNorm);
void FaceDataUpFire(MeshData& meshData, int x, int y, int z, BlockData blockData, std::uint8_t lightData,
                    bool invNorm);
inline bool IsAirFire(ItemId id) {
    return id == ItemId::Air || id == ItemId::Fire;
}

}  // namespace FireMeshData

}  // namespace vm
