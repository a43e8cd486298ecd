#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

namespace {

template <typename T>
void Release(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

}  // namespace

void Mesh::Clear() {
    // The storage goes too: a pooled mesh refilled many times would otherwise keep the largest
    // list it ever held, and the next lists are allocated at their own size.
    Release(_positions);
    Release(_uvs);
    Release(_colors);
    Release(_normals);
    Release(_subMeshes);
    _bounds = {};
    ++_version;
    ++_colorVersion;
}

void Mesh::SetPositions(std::span<const glm::vec3> positions) {
    _positions.assign(positions.begin(), positions.end());
    RecalculateBounds();
    ++_version;
}

void Mesh::SetUvs(std::span<const glm::vec2> uvs) {
    _uvs.assign(uvs.begin(), uvs.end());
    ++_version;
}

void Mesh::SetColors(std::span<const Color32> colors) {
    _colors.assign(colors.begin(), colors.end());
    ++_colorVersion;
}

void Mesh::SetNormals(std::span<const glm::vec3> normals) {
    _normals.assign(normals.begin(), normals.end());
    ++_version;
}

void Mesh::SetSubMeshCount(int count) {
    _subMeshes.resize(std::size_t(std::clamp(count, 0, kMaxSubMeshes)));
    ++_version;
}

void Mesh::SetIndices(int subMesh, std::span<const std::uint32_t> indices) {
    if (subMesh < 0 || subMesh >= kMaxSubMeshes) return;
    if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
    _subMeshes[std::size_t(subMesh)].assign(indices.begin(), indices.end());
    ++_version;
}

std::size_t Mesh::TriangleCount() const {
    std::size_t count = 0;
    for (const auto& list : _subMeshes) count += list.size() / 3;
    return count;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(_positions.size(), glm::vec3(0));
    for (const auto& list : _subMeshes) {
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            std::uint32_t a = list[i], b = list[i + 1], c = list[i + 2];
            if (a >= _positions.size() || b >= _positions.size() || c >= _positions.size()) continue;
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
            glm::vec3 n = glm::cross(_positions[b] - _positions[a], _positions[c] - _positions[a]);
            normals[a] += n, normals[b] += n, normals[c] += n;
        }
    }
    for (auto& n : normals) {
        float length = glm::length(n);
        n = length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
    }
    _normals = std::move(normals);
    ++_version;
}

void Mesh::RecalculateBounds() {
    _bounds = {};
    for (const auto& p : _positions) _bounds.Encapsulate(p);
}

}  // namespace engine
