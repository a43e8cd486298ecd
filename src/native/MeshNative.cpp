/*
 * Builds the mesh of one chunklet from raw cell and light arrays and hands it over through plain
 * records. CalculateChunkletMesh gathers the chunklet with its border, runs the mesher into lists
 * kept per thread, then copies them, cut to the region limits, into the caller's memory. It also
 * computes the visibility mask from the same cells. CopyMeshArray afterwards reads the counts and
 * pointers left in the result, so it must follow a finished mesh call.
 */
#include "native/MeshNative.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "blocks/BlockData.h"
#include "blocks/BlockTable.h"
#include "meshing/buffers/MeshData.h"
#include "meshing/chunklets/BlockMeshTable.h"
#include "meshing/chunklets/ChunkletMesher.h"
#include "meshing/chunklets/ChunkletNeighbourhood.h"
#include "native/ChunkletVisibility.h"
#include "world/ChunkCell.h"

namespace vm::native_mesh {

namespace {

// The top cell of a chunk, x 15, y 127, z 15, gives 15 + 240 + 32512 = 32767, the last of its
// 32768 cells.
constexpr int CellIndex(int x, int y, int z) {
    return z + (x << 4) + (y << 8);
}

// One chunk column to copy from, placed by its offset in chunks from the meshed one; +z is forward
// and +x is right.
struct Column {
    int dx, dz;
    const CellWord* cells;
    const LightByte* light;
};

// The cells and light of the chunklet and its border, gathered from the arrays the block names.
void Gather(const MeshBuilderConfig& config, ChunkletNeighbourhood& around) {
    around.Reset(config.chunklet_idx);
    const Column columns[] = {
        {0, 0, config.bdat_current_ptr, config.ldat_current_ptr},
        {0, 1, config.bdat_forward_ptr, config.ldat_forward_ptr},
        {1, 1, config.bdat_forward_right_ptr, config.ldat_forward_right_ptr},
        {-1, 1, config.bdat_forward_left_ptr, config.ldat_forward_left_ptr},
        {0, -1, config.bdat_backward_ptr, config.ldat_backward_ptr},
        {1, -1, config.bdat_backward_right_ptr, config.ldat_backward_right_ptr},
        {-1, -1, config.bdat_backward_left_ptr, config.ldat_backward_left_ptr},
        {1, 0, config.bdat_right_ptr, config.ldat_right_ptr},
        {-1, 0, config.bdat_left_ptr, config.ldat_left_ptr},
    };
    for (const Column& c : columns) {
        if (c.cells == nullptr) continue;  // missing: void and unlit
        around.CopyColumn(
            c.dx, c.dz,
            [&](int x, int y, int z) {
                // A relaxed load reads each word whole even if another thread writes it meanwhile,
                // but gives no order between cells.
                return BlockData::FromWord(c.cells[CellIndex(x, y, z)].load(std::memory_order_relaxed));
            },
            [&](int x, int y, int z) {
                // A column with cells but no light is still copied, with light 0.
                return c.light == nullptr ? std::uint8_t{0}
                                          : c.light[CellIndex(x, y, z)].load(std::memory_order_relaxed);
            });
    }
}

// Uses the same opacity rule as ChunkletVisibility::ComputeMask for a Chunk, but reads the raw
// cell array, so no Chunk object is needed.
std::uint32_t VisibilityOf(const CellWord* cells, int chunkletIndex) {
    const BlockTable& table = BlockTable::Get();
    std::array<std::uint8_t, 4096> opaque{};
    const int base = chunkletIndex * 4096;
    for (int i = 0; i < 4096; ++i) {
        const std::uint8_t id = ChunkCell::KindId(cells[base + i].load(std::memory_order_relaxed));
        opaque[i] = table.IsCube(id) && !table.IsTransparent(id);
    }
    return ChunkletVisibility::ComputeMask(std::span<const std::uint8_t, 4096>(opaque));
}

/// A copy of `bytes` from `from`: an empty list may hold no storage at all, and a copy from no storage
/// is undefined even of nothing.
void CopyBytes(void* destination, const void* from, std::size_t bytes) {
    if (bytes == 0 || from == nullptr || destination == nullptr) return;
    std::memcpy(destination, from, bytes);
}

// The limit counts elements, not bytes: ten 32-bit values with limit 4 copy 16 bytes.
template <class T>
void Put(void* region, const std::vector<T>& from, std::size_t limit) {
    CopyBytes(region, from.data(), std::min(from.size(), limit) * sizeof(T));
}

}  // namespace

// A null record or a missing centre chunk answers 0 and leaves the result untouched.
std::int32_t CalculateChunkletMesh(MeshResult* result, const MeshBuilderConfig* config) {
    if (result == nullptr || config == nullptr || config->bdat_current_ptr == nullptr) return 0;
    const int chunklet = std::clamp(config->chunklet_idx, 0, ChunkletNeighbourhood::kChunkletCount - 1);
    // Both kept per thread and reused: the copy is 41 kB, and the lists keep their storage.
    thread_local ChunkletNeighbourhood around;
    thread_local MeshData mesh;
    Gather(*config, around);
    const bool simple = config->simple_light != 0;
    // The lists still hold this thread's previous mesh, so they are emptied before the mesher
    // appends to them.
    mesh.Clear();
    mesh.OnlyLight = config->only_light != 0;
    mesh.Blocks = &BlockMeshTable::Game(simple);
    ChunkletMesher::Mesh(around, mesh, simple);
    // The mesh outlives the call, so it keeps no neighbourhood pointer from one call to the next.
    mesh.Neighbourhood = nullptr;

    // A light-only call grows only the colours; they count its vertices.
    const std::size_t count = std::min<std::size_t>(mesh.Colors().size(), kMaxVertices);
    // The limit matches the mesh block's layout: 32768 vertices of 12 bytes fill 0x60000, exactly
    // up to the colours.
    result->vertex_count = static_cast<std::int32_t>(count);
    Put(result->colors, mesh.Colors(), count);
    // On a light-only call the positions and texture coordinates already in the caller's block
    // stay as they are.
    if (!mesh.OnlyLight) {
        Put(result->verticies, mesh.Vertices(), count);
        Put(result->tex_coords, mesh.Uv(), count);
    }
    // Every region's count is written, so none keeps an old value. Regions past the mesher's
    // submeshes get 0, and on a light-only call all of them do, while the index data itself is not
    // touched.
    for (int i = 0; i < kRegionCount; ++i) {
        const std::vector<std::uint32_t> none;
        const auto& list = i < MeshData::SubMeshCount && !mesh.OnlyLight ? mesh.Triangles(i) : none;
        const std::size_t n = std::min<std::size_t>(list.size(), kMaxIndicesPerRegion);
        result->index_count[i] = static_cast<std::int32_t>(n);
        // Addresses are stored as 64-bit integers in the record; going through intptr_t narrows
        // them to pointer size on a 32-bit build.
        if (n > 0) Put(reinterpret_cast<void*>(static_cast<std::intptr_t>(result->index[i])), list, n);
    }
    result->visibility_flags = static_cast<std::int32_t>(VisibilityOf(config->bdat_current_ptr, chunklet));
    return result->vertex_count;
}

std::int32_t CalculateChunkletMesh2(MeshResult* result, const MeshBuilderConfig* config) {
    return CalculateChunkletMesh(result, config);
}

std::int32_t CopyMeshArray(void* destination, const MeshResult* result, std::int32_t array_type) {
    if (destination == nullptr || result == nullptr) return -1;
    // A negative count would become a huge size once unsigned, so it is raised to 0 first.
    const std::size_t vertices = static_cast<std::size_t>(std::max(result->vertex_count, 0));
    switch (array_type) {
        case 0:
            CopyBytes(destination, result->verticies, vertices * 3 * sizeof(float));
            return static_cast<std::int32_t>(vertices);
        case 1:
            CopyBytes(destination, result->colors, vertices * sizeof(std::uint32_t));
            return static_cast<std::int32_t>(vertices);
        case 2:
            CopyBytes(destination, result->tex_coords, vertices * 2 * sizeof(float));
            return static_cast<std::int32_t>(vertices);
        default:
            break;
    }
    // Type 3 is region 0 and type 33 is region 30; type 34 and negative types answer -1.
    const int region = array_type - 3;
    if (region < 0 || region >= kRegionCount) return -1;
    const std::size_t n = static_cast<std::size_t>(std::max(result->index_count[region], 0));
    CopyBytes(destination, reinterpret_cast<const void*>(static_cast<std::intptr_t>(result->index[region])),
              n * sizeof(std::uint32_t));
    return static_cast<std::int32_t>(n);
}

}  // namespace vm::native_mesh
