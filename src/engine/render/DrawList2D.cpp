#include "engine/render/DrawList2D.h"

namespace engine {

void DrawList2D::AddQuad(const Texture* texture, glm::ivec4 clip, const Vertex (&corners)[4]) {
    if (commands.empty() || commands.back().texture != texture || commands.back().clip != clip) {
        commands.push_back({texture, clip, std::uint32_t(indices.size()), 0});
    }
    auto base = std::uint32_t(vertices.size());
    vertices.insert(vertices.end(), corners, corners + 4);
    // Clockwise on screen: bottom left, top left, top right; then bottom left, top right, bottom right.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    commands.back().indexCount += 6;
}

}  // namespace engine
