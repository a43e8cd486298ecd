#pragma once

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"
#include "engine/render/GpuResource.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Triangles to draw: positions, texture coordinates, optional RGBA8 colours and normals, and up to
/// `kMaxSubMeshes` index lists, each drawn with its own material. Colours sit in a buffer of their own so
/// that relighting re-uploads only them. Front faces wind clockwise. The CPU copy stays, so a headless
/// run keeps meshes too. Main thread only; usually shared between its renderers.
class Mesh {
  public:
    static constexpr int kMaxSubMeshes = 9;

    explicit Mesh(std::string name = {}) : _name(std::move(name)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    /// Drops every vertex and index list and gives their storage back.
    void Clear();
    void SetPositions(std::span<const glm::vec3> positions);
    void SetUvs(std::span<const glm::vec2> uvs);
    /// Only the colour buffer is uploaded again when nothing else changed.
    void SetColors(std::span<const Color32> colors);
    void SetNormals(std::span<const glm::vec3> normals);
    /// Sub-mesh count 0..kMaxSubMeshes; a larger count is clamped.
    void SetSubMeshCount(int count);
    /// Indices into the vertex lists; a list with an index past the vertices is not drawn.
    void SetIndices(int subMesh, std::span<const std::uint32_t> indices);

    /// Face normals averaged per vertex, from every sub-mesh.
    void RecalculateNormals();
    void RecalculateBounds();

    const std::vector<glm::vec3>& Positions() const { return _positions; }
    const std::vector<glm::vec2>& Uvs() const { return _uvs; }
    const std::vector<Color32>& Colors() const { return _colors; }
    const std::vector<glm::vec3>& Normals() const { return _normals; }
    int SubMeshCount() const { return int(_subMeshes.size()); }
    const std::vector<std::uint32_t>& Indices(int subMesh) const { return _subMeshes[subMesh]; }
    std::size_t VertexCount() const { return _positions.size(); }
    std::size_t TriangleCount() const;
    /// Local-space box round every position; kept current by SetPositions.
    const Bounds& LocalBounds() const { return _bounds; }

    /// For back ends.
    std::uint64_t Version() const { return _version; }
    std::uint64_t ColorVersion() const { return _colorVersion; }
    GpuSlot& Gpu() const { return _gpu; }

  private:
    std::string _name;
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec2> _uvs;
    std::vector<Color32> _colors;
    std::vector<glm::vec3> _normals;
    std::vector<std::vector<std::uint32_t>> _subMeshes;
    Bounds _bounds;
    std::uint64_t _version = 1;
    std::uint64_t _colorVersion = 1;
    mutable GpuSlot _gpu;
};

}  // namespace engine
