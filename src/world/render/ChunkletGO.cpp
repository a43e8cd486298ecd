#include "world/render/ChunkletGO.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "meshing/buffers/MeshData.h"
#include "world/Chunk.h"
#include "world/Chunklet.h"
#include "world/render/WorldObjects.h"

namespace vm {

static_assert(sizeof(MeshColor) == sizeof(engine::Color32), "vertex colours upload as they are");

namespace {

std::span<const engine::Color32> AsColors(const std::vector<MeshColor>& colors) {
    return {reinterpret_cast<const engine::Color32*>(colors.data()), colors.size()};
}

}  // namespace

ChunkletGO::ChunkletGO(engine::RenderScene& scene)
    : _renderable(scene), _mesh(std::make_shared<engine::Mesh>("chunklet")) {
    _renderable.SetMesh(_mesh);
    _renderable.SetEnabled(false);
}

ChunkletGO::~ChunkletGO() = default;

void ChunkletGO::Init(const Vector3i& worldPos, Chunk* chunk, Chunklet* chunklet) {
    _worldPos = worldPos;
    _renderable.SetMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(worldPos.x, worldPos.y, worldPos.z)));
    _renderable.SetEnabled(true);
    _chunk = chunk;
    _chunklet = chunklet;
}

void ChunkletGO::RenderMesh(const MeshData& meshData, const WorldObjects& materials, bool lowPerformance) {
    if (meshData.OnlyLight) {
        if (static_cast<int>(meshData.Colors().size()) != _c) {
            if (_chunklet != nullptr) _chunklet->SetMeshChunkletDirty();
            return;
        }
        if (_chunk != nullptr && _chunk->IsCached()) return;
        _mesh->SetColors(AsColors(meshData.Colors()));
        return;
    }
    _c = static_cast<int>(meshData.Colors().size());
    _mesh->Clear();
    _mesh->SetPositions(meshData.Vertices());
    _mesh->SetUvs(meshData.Uv());
    _mesh->SetColors(AsColors(meshData.Colors()));
    // One sub-mesh per kind that has triangles, in kind order, each with that kind's material.
    const auto& triangles = meshData.Triangles();
    int used = 0;
    for (const auto& list : triangles) used += list.empty() ? 0 : 1;
    _mesh->SetSubMeshCount(used);
    int slot = 0;
    for (int k = 0; k < MeshData::SubMeshCount; ++k) {
        if (triangles[k].empty()) continue;
        _mesh->SetIndices(slot, triangles[k]);
        _renderable.SetMaterial(slot++, materials.ChunkletMaterial(k, lowPerformance));
    }
    for (; slot < MeshData::SubMeshCount; ++slot) _renderable.SetMaterial(slot, nullptr);
    _renderable.SetEnabled(true);
}

void ChunkletGO::Disable() {
    _renderable.SetEnabled(false);
    _mesh->Clear();
    _c = 0;
    _chunk = nullptr;
    _chunklet = nullptr;
}

}  // namespace vm
