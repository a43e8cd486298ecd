#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "blocks/mesher/BlockMap.h"

namespace vm::native_mesh {

/// A cell as the native mesher reads it: the chunk's own word (`BlockData::ToWord`), read atomically.
using CellWord = std::atomic<std::uint64_t>;
/// A light byte as the native mesher reads it: block light in the low four bits, sky light in the high.
using LightByte = std::atomic<std::uint8_t>;

/// What one native mesh call reads: the tables, the chunk's cells and light and those of its eight
/// neighbours (null where one is missing), the chunklet and the light settings. Plain record, passed by
/// address; the caller keeps every array alive for the call. Cell and light arrays hold a chunk's 32768
/// cells in its own order (index y x 256 + x x 16 + z).
struct MeshBuilderConfig {
    const BlockMap::Configuration* bcfg_ptr = nullptr;
    const BlockMap::FaceConfiguration* face_ptr = nullptr;
    const float* tcoord_ptr = nullptr;
    const std::uint16_t* remap_ptr = nullptr;
    const CellWord* bdat_current_ptr = nullptr;
    const CellWord* bdat_forward_ptr = nullptr;        // +z
    const CellWord* bdat_forward_right_ptr = nullptr;  // +z, +x
    const CellWord* bdat_forward_left_ptr = nullptr;   // +z, -x
    const CellWord* bdat_backward_ptr = nullptr;       // -z
    const CellWord* bdat_backward_right_ptr = nullptr;
    const CellWord* bdat_backward_left_ptr = nullptr;
    const CellWord* bdat_right_ptr = nullptr;  // +x
    const CellWord* bdat_left_ptr = nullptr;   // -x
    const LightByte* ldat_current_ptr = nullptr;
    const LightByte* ldat_forward_ptr = nullptr;
    const LightByte* ldat_forward_right_ptr = nullptr;
    const LightByte* ldat_forward_left_ptr = nullptr;
    const LightByte* ldat_backward_ptr = nullptr;
    const LightByte* ldat_backward_right_ptr = nullptr;
    const LightByte* ldat_backward_left_ptr = nullptr;
    const LightByte* ldat_right_ptr = nullptr;
    const LightByte* ldat_left_ptr = nullptr;
    float tile_scale = 0;
    std::int32_t chunklet_idx = 0;  // 0 bottom (y 0 to 15) to 7 top
    std::int32_t only_light = 0;    // 1: colours only, in the order of the last full mesh
    std::int32_t min_sky_light = 0;
    std::int32_t max_sky_light = 0;
    std::int32_t light_scale_b = 0;
    std::int32_t light_scale_k = 0;
    std::int32_t night_sky_light = 0;
    std::int32_t current_sky_light = 0;  // the day's sky level x 16, 0 to 240
    std::int32_t simple_light = 0;       // -1 on the lowest performance setting, else 0
};

inline constexpr int kRegionCount = 31;

/// What one native mesh call writes, and where. `verticies`, `colors`, `tex_coords` and `index` point
/// into the caller's mesh block; the mesher may move them while it works, the caller sets them back.
struct MeshResult {
    std::int32_t vertex_count = 0;
    std::int32_t index_count[kRegionCount] = {};
    void* cull_ptr = nullptr;
    void* buf_ptr = nullptr;
    float* verticies = nullptr;
    std::uint32_t* colors = nullptr;
    float* tex_coords = nullptr;
    std::int32_t visibility_flags = 0;
    std::int32_t vi_reserved = 0;
    std::int64_t index[kRegionCount] = {};
    std::int32_t do_not_touch[114] = {};  // the mesher's own; zero at first, never written by the caller
};

// Pointers take 4 bytes on the 32-bit build, which these sizes describe.
static_assert(sizeof(void*) != 4 || sizeof(MeshBuilderConfig) == 128);
static_assert(sizeof(void*) != 4 || sizeof(MeshResult) == 864);
static_assert(offsetof(MeshResult, index_count) == 4);

/// The mesh block: vertices, colours, texture coordinates, then 31 index regions.
inline constexpr std::size_t kMeshBlockBytes = 0x690000;
inline constexpr std::size_t kCullBlockBytes = 0x8000;
inline constexpr std::size_t kColorsOffset = 0x60000;
inline constexpr std::size_t kTexCoordsOffset = 0x80000;
inline constexpr std::size_t kIndexOffset = 0xC0000;
inline constexpr std::size_t kIndexRegionBytes = 0x30000;
inline constexpr int kMaxVertices = 32768;
inline constexpr int kMaxIndicesPerRegion = 49152;

/// The fixed light values of the configuration block.
inline constexpr std::int32_t kMinSkyLight = 0;
inline constexpr std::int32_t kMaxSkyLight = 4369;
inline constexpr std::int32_t kLightScaleB = 87381;
inline constexpr std::int32_t kLightScaleK = 397;
inline constexpr std::int32_t kNightSkyLight = 48;
inline constexpr float kTileScale = 0.03125f;

/// Meshes chunklet `chunklet_idx` of the chunk at `bdat_current_ptr` into the regions of `result`, and
/// sets the counts and the chunklet's visibility mask. A light-only call writes the colours of the same
/// vertices, in the same order, as the last full call for the chunklet. Answers the vertex count. Any
/// thread; each thread passes its own records and block.
std::int32_t CalculateChunkletMesh(MeshResult* result, const MeshBuilderConfig* config);
/// The same call under a second name; the game meshes through the first.
std::int32_t CalculateChunkletMesh2(MeshResult* result, const MeshBuilderConfig* config);
/// Copies one finished array to `destination`: 0 the vertices (x, y, z floats), 1 the colours (four
/// bytes each), 2 the texture coordinates (u, v floats), 3 + i index region i; `destination` holds
/// exactly that many elements. Answers the elements copied, or -1 for an unknown type.
std::int32_t CopyMeshArray(void* destination, const MeshResult* result, std::int32_t array_type);

}  // namespace vm::native_mesh
