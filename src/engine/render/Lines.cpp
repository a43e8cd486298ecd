/*
 * Builds line drawings as flat quads, since a mesh holds only triangles. Each public function
 * feeds its segments to a local Builder, which collects vertices and indices and finally replaces
 * the mesh's whole content. With no usable segment the mesh ends up empty.
 */
#include "engine/render/Lines.h"

#include "engine/render/Mesh.h"

#include <vector>

namespace engine {
namespace {

struct Builder {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;

    // `side` is half the ribbon's width as a vector. Texture u runs from a to b and v across the
    // ribbon. Indices start at the vertex count before insertion: the second quad gets 4, 5, 6 and
    // 4, 6, 7.
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 side, Color32 color) {
        auto base = std::uint32_t(positions.size());
        positions.insert(positions.end(), {a - side, a + side, b + side, b - side});
        uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        colors.insert(colors.end(), {color, color, color, color});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    void Segment(glm::vec3 a, glm::vec3 b, float width, Color32 color, std::optional<glm::vec3> viewer) {
        glm::vec3 along = b - a;
        // Compares the squared length, so pieces shorter than about 1e-6 are dropped before
        // normalize could divide by zero.
        if (glm::dot(along, along) < 1e-12f) return;
        along = glm::normalize(along);
        float half = width * 0.5f;
        if (viewer) {
            glm::vec3 toViewer = *viewer - (a + b) * 0.5f;
            // Perpendicular to both the line and the view direction, which turns the flat face to
            // the viewer.
            glm::vec3 side = glm::cross(along, toViewer);
            if (glm::dot(side, side) < 1e-12f) side = glm::cross(along, glm::vec3(0, 1, 0));
            Quad(a, b, glm::normalize(side) * half, color);
            return;
        }
        // A helper nearly parallel to the line would give a vanishing cross product, so steep
        // lines use the x axis.
        glm::vec3 helper = std::abs(along.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        glm::vec3 first = glm::normalize(glm::cross(along, helper));
        glm::vec3 second = glm::cross(along, first);
        Quad(a, b, first * half, color);
        Quad(a, b, second * half, color);
    }

    void Store(Mesh& mesh) const {
        // Also drops normals and further sub-meshes left from earlier use, which the setters below
        // would not touch.
        mesh.Clear();
        mesh.SetPositions(positions);
        mesh.SetUvs(uvs);
        mesh.SetColors(colors);
        mesh.SetIndices(0, indices);
    }
};

}  // namespace

void BuildLineMesh(Mesh& mesh, std::span<const glm::vec3> points, float width, Color32 color,
                   std::optional<glm::vec3> viewer) {
    Builder builder;
    for (std::size_t i = 1; i < points.size(); ++i)
        builder.Segment(points[i - 1], points[i], width, color, viewer);
    builder.Store(mesh);
}

void BuildSegmentsMesh(Mesh& mesh, std::span<const LineSegment> segments, float width) {
    Builder builder;
    for (const LineSegment& segment : segments)
        builder.Segment(segment.from, segment.to, width, segment.color, std::nullopt);
    builder.Store(mesh);
}

void BuildBoxOutlineMesh(Mesh& mesh, glm::vec3 min, glm::vec3 max, float width, Color32 color) {
    Builder builder;
    // Bits 0, 1 and 2 choose max over min for x, y and z: corner 5 is (max.x, min.y, max.z).
    auto corner = [&](int i) {
        return glm::vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    };
    for (int i = 0; i < 8; ++i) {
        for (int bit : {1, 2, 4}) {
            // Going only from a clear bit to a set one visits each edge once: 8 * 3 / 2 = 12.
            if (!(i & bit)) builder.Segment(corner(i), corner(i | bit), width, color, std::nullopt);
        }
    }
    builder.Store(mesh);
}

}  // namespace engine
