/*
 * Keeps one scene renderable and its mesh in step with a chunklet, through reuse from a pool. Init
 * binds the object to a position and its chunk pointers, RenderMesh then uploads whole meshes or
 * just new vertex colours, and Disable empties and parks it on the main thread. The colour count
 * of the last non-empty full upload links these steps, because a light-only update is accepted
 * only when its count matches. Debug drawing reads the bound chunklet's masks and leaves the mesh
 * alone.
 */
#include "world/render/ChunkletGO.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "meshing/buffers/MeshData.h"
#include "native/ChunkletVisibility.h"
#include "physics/geometry/DrawHelper.h"
#include "world/Chunk.h"
#include "world/Chunklet.h"
#include "world/render/WorldObjects.h"

namespace vm {

static_assert(sizeof(MeshColor) == sizeof(engine::Color32), "vertex colours upload as they are");

namespace {

std::span<const engine::Color32> AsColors(std::span<const MeshColor> colors) {
    // Reinterprets in place without copying, so the result is valid only as long as the source
    // colours are.
    return {reinterpret_cast<const engine::Color32*>(colors.data()), colors.size()};
}

// The native mesher's flat arrays where it filled them, else the lists.
template <class T>
std::span<const T> Either(const std::optional<std::vector<T>>& flat, const std::vector<T>& list) {
    // Presence decides, not size: a flat array that is set but empty still wins over the list. The
    // span borrows from the mesh data.
    return flat ? std::span<const T>(*flat) : std::span<const T>(list);
}

}  // namespace

ChunkletGO::ChunkletGO(engine::RenderScene& scene, ThreadProcessor& threads)
    : _threads(threads), _renderable(scene), _mesh(std::make_shared<engine::Mesh>("chunklet")) {
    _renderable.SetMesh(_mesh);
    _renderable.SetEnabled(false);
}

ChunkletGO::~ChunkletGO() = default;

namespace {

constexpr float kEmptyDrop = 10000.0f;
constexpr float kParkedY = -1000000.0f;

// Empty chunklets are moved down instead of being disabled: one at y = 64 is placed at y = -9936.
glm::mat4 At(const Vector3i& p, bool isEmpty) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(p.x, float(p.y) - (isEmpty ? kEmptyDrop : 0.0f), p.z));
}

}  // namespace

// Built on the first call and shared by all callers, so a change to the returned mesh shows up
// everywhere it is used.
const std::shared_ptr<engine::Mesh>& ChunkletGO::CullerGizmo::Quad() {
    static const std::shared_ptr<engine::Mesh> quad = [] {
        constexpr float kHalf = 13.0f / 2.0f;
        auto mesh = std::make_shared<engine::Mesh>("culler gizmo quad");
        const std::vector<glm::vec3> corners{
            {-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {-kHalf, 0, kHalf}, {kHalf, 0, kHalf}};
        mesh->SetPositions(corners);
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(0, std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3});
        return mesh;
    }();
    return quad;
}

void ChunkletGO::Init(const Vector3i& worldPos, Chunk* chunk, Chunklet* chunklet, bool isEmpty) {
    _worldPos = worldPos;
    _renderable.SetMatrix(At(worldPos, isEmpty));
    // An empty chunklet leaves the enabled state as it was; a renderable that came through Disable
    // is already enabled.
    if (!isEmpty) _renderable.SetEnabled(true);
    _chunk = chunk;
    _chunklet = chunklet;
}

void ChunkletGO::OnGetFromPool() {
    _mesh->Clear();
}

void ChunkletGO::GetHash() const {
    engine::LogInfo("ChunkletGO: hash {}", std::hash<const ChunkletGO*>{}(this));
}

void ChunkletGO::DrawGizmos(bool selected, int cameraChunklet) const {
    if (!CullerGizmo::Enabled) return;
    const glm::vec3 corner(_worldPos.x, _worldPos.y, _worldPos.z);
    if (selected && CullerGizmo::BoxesSelectedEnabled)
        DrawHelper::DrawBox(corner, DebugBoxColors::White, false, 16, 16, 16, 0);
    // The shift turns a block height into a chunklet index, rounding down below zero. With y = 80,
    // a camera chunklet of 3, plane 0 and count 1, |5 - 3| exceeds 1 and nothing more is drawn.
    // The selection box above is not subject to this limit.
    if (CullerGizmo::SliceEnabled &&
        std::abs((_worldPos.y >> 4) - (cameraChunklet + CullerGizmo::SlicePlane)) > CullerGizmo::SliceCount)
        return;
    const std::uint32_t mask = _chunklet != nullptr ? _chunklet->VisibilityMask() : 0;
    using ChunkletVisibility::Face;
    const bool sides = CullerGizmo::FilterSides;
    // Indexed by face number, so the entries must stay in the order of the Face values.
    const bool shownFace[6] = {CullerGizmo::FilterBack || sides, CullerGizmo::FilterFront || sides,
                               CullerGizmo::FilterLeft || sides, CullerGizmo::FilterRight || sides,
                               CullerGizmo::FilterBottom,        CullerGizmo::FilterTop};
    for (int face = Face::Back; face <= Face::Top; ++face) {
        if (CullerGizmo::FilterEnabled && !CullerGizmo::FilterAll && !shownFace[face]) continue;
        bool open = false;
        // One set pair bit is enough to draw the face. Without a chunklet the mask is 0 and no
        // face appears.
        for (int other = Face::Back; other <= Face::Top; ++other)
            open = open || (mask >> ChunkletVisibility::PairBit(face, other) & 1u) != 0;
        if (!open) continue;
        // The face as a flat box on the chunklet's side.
        const int axis = face / 2;
        glm::vec3 size(16.0f);
        glm::vec3 at = corner;
        // Face pairs map to z, x and y in turn. Face 3 gives axis 1, so the box is flat in x and
        // the next line shifts it 16 along x to the far side.
        size[axis == 0 ? 2 : axis == 1 ? 0 : 1] = 0.0f;
        if (face % 2 == 1) at[axis == 0 ? 2 : axis == 1 ? 0 : 1] += 16.0f;
        DrawHelper::DrawBox(at, DebugBoxColors::Green, false, size.x, size.y, size.z, 0);
    }
    if (CullerGizmo::WaveEnabled && _chunklet != nullptr && _chunklet->WaveMask() != 0) {
        const float y = corner.y + (CullerGizmo::WavePlane ? 8.0f : 0.0f);
        // An inset of 1.5 on both sides centres the 13-wide square in the 16-wide chunklet.
        DrawHelper::DrawBox(glm::vec3(corner.x + 1.5f, y, corner.z + 1.5f), DebugBoxColors::Cyan, false,
                            13.0f, 0.0f, 13.0f, 0);
    }
}

void ChunkletGO::RenderMesh(const MeshData& meshData, const WorldObjects& materials, bool lowPerformance,
                            bool isEmpty) {
    const std::span<const MeshColor> colors = Either(meshData.a_colors, meshData.Colors());
    if (meshData.OnlyLight) {
        // Colours are per vertex, so they fit only the geometry they were computed for. If 400
        // were uploaded and 396 arrive, the old colours stay and the chunklet's mesh is marked
        // dirty instead.
        if (static_cast<int>(colors.size()) != _c) {
            if (_chunklet != nullptr) _chunklet->SetMeshChunkletDirty();
            return;
        }
        if (_chunk != nullptr && _chunk->IsCached()) return;
        _mesh->SetColors(AsColors(colors));
        return;
    }
    if (!isEmpty) _renderable.SetEnabled(true);
    _mesh->Clear();
    // Emptiness can differ from what Init was told, so the position is set again with each full
    // upload.
    _renderable.SetMatrix(At(_worldPos, isEmpty));
    if (isEmpty) {
        _mesh->SetSubMeshCount(0);
        return;
    }
    _c = static_cast<int>(colors.size());
    _mesh->SetPositions(Either(meshData.a_verticies, meshData.Vertices()));
    _mesh->SetUvs(Either(meshData.a_t_coords, meshData.Uv()));
    _mesh->SetColors(AsColors(colors));
    // One sub-mesh per kind that has triangles, in kind order, each with that kind's material.
    std::array<std::span<const std::uint32_t>, MeshData::SubMeshCount> triangles;
    // Slots are packed: if only kinds 0 and 3 have triangles, they take sub-meshes 0 and 1.
    // Material slots must follow the same numbering, hence the separate slot counter below.
    int used = 0;
    for (int k = 0; k < MeshData::SubMeshCount; ++k) {
        triangles[k] = Either(meshData.a_triangles[k], meshData.Triangles(k));
        used += triangles[k].empty() ? 0 : 1;
    }
    _mesh->SetSubMeshCount(used);
    int slot = 0;
    for (int k = 0; k < MeshData::SubMeshCount; ++k) {
        if (triangles[k].empty()) continue;
        _mesh->SetIndices(slot, triangles[k]);
        _renderable.SetMaterial(slot++, materials.ChunkletMaterial(k, lowPerformance));
    }
    // Drops materials left over from an earlier mesh that used more slots.
    for (; slot < MeshData::SubMeshCount; ++slot) _renderable.SetMaterial(slot, nullptr);
}

void ChunkletGO::Disable() {
    auto park = [this] {
        _renderable.SetMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, kParkedY, 0.0f)));
        _renderable.SetEnabled(true);
        // Emptied here rather than when next handed out: a parked renderer would otherwise hold the
        // storage of the last mesh it showed for as long as it waits in the pool.
        _mesh->Clear();
        // With the count at zero, a late light-only update that carries colours fails the size
        // check and is not applied to the cleared mesh.
        _c = 0;
        _chunk = nullptr;
        _chunklet = nullptr;
    };
    if (_threads.IsMainThread()) {
        park();
        return;
    }
    // Off the main thread the work is queued, so the old mesh, position and pointers stay in place
    // until the task runs. The task captures a raw this; the weak pointer makes it do nothing once
    // _lifetime has been released.
    _threads.AddTask(
        [park, alive = std::weak_ptr<int>(_lifetime)] {
            if (alive.lock()) park();
        },
        Priority::MainThread);
}

}  // namespace vm
