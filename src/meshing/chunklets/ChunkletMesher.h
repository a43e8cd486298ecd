#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "blocks/BlockData.h"
#include "blocks/BlockDatas.h"
#include "meshing/XRaySettings.h"

namespace vm {

class ChunkletNeighbourhood;
class MeshData;

/// The geometry core shared by both mesh paths: walks the 4096 cells of one chunklet in a copied
/// neighbourhood, culls the faces that cannot be seen and sends each visible face and each
/// non-cube cell to its builder. Stateless; runs on whichever thread meshes and allocates nothing
/// beyond the growth of the mesh's own lists.
namespace ChunkletMesher {

/// Meshes `around`'s chunklet into `mesh` (full or, with `mesh.OnlyLight`, colours only), reading
/// block kinds from `mesh.Blocks`, which the caller picks for the performance setting. The lowest performance
/// setting makes leaves opaque, shades faces without corner light and builds every liquid face from both
/// sides. Returns false when the chunklet holds nothing to draw. When `isDisposed` is given it is asked
/// before every cell, and the walk stops at the first cell at which it holds: the chunk the copy came
/// from has gone, and what was built so far is for nobody.
bool Mesh(const ChunkletNeighbourhood& around, MeshData& mesh, bool lowPerformance,
          const std::function<bool()>& isDisposed = {});

}  // namespace ChunkletMesher

}  // namespace vm
