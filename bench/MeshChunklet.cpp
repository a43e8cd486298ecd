// Meshing the surface chunklet of a generated land column, the copy of its neighbourhood included, as a
// ratio to the yardstick.
#include <benchmark/benchmark.h>

#include <memory>

#include "GeneratedLand.h"
#include "meshing/buffers/MeshBuilder.h"
#include "meshing/buffers/MeshData.h"

namespace vm::bench {
namespace {

void MeshChunklet(benchmark::State& state) {
    GeneratedLand& land = TheLand();
    const std::shared_ptr<IChunkletMeshSource> source = land.Centre().MeshSource();
    const int chunklet = land.SurfaceChunklet();
    MeshData mesh;
    Measure(state, [&] {
        mesh.Clear();
        MeshBuilder::BuildChunklet(*source, chunklet, mesh, false);
    });
    state.counters["vertices"] = static_cast<double>(mesh.VertexCount());
}
BENCHMARK(MeshChunklet)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vm::bench
