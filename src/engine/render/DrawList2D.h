#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Texture;

/// Screen-space triangles the interface hands to the renderer each frame, already batched: one command
/// per run of triangles with the same texture and clip rectangle. Positions are pixels from the bottom
/// left of the screen. Filled and drawn on the main thread.
struct DrawList2D {
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        Color32 color;
    };
    struct Command {
        const Texture* texture = nullptr;  // alive at least until the frame is drawn
        glm::ivec4 clip{0, 0, 0, 0};       // x, y, width, height in pixels; zero width means none
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Command> commands;
    /// Something opaque covers the whole screen: the scene under it need not be drawn.
    bool hidesScene = false;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        hidesScene = false;
    }
    /// Adds a quad from its four corners (bottom left, top left, top right, bottom right), merging it
    /// into the last command when texture and clip agree.
    void AddQuad(const Texture* texture, glm::ivec4 clip, const Vertex (&corners)[4]);
};

}  // namespace engine
