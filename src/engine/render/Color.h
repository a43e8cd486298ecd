#pragma once

#include <glm/vec4.hpp>

#include <cstdint>

namespace engine {

/// One RGBA pixel or vertex colour, 8 bits a channel; the form textures and vertex colours are stored in.
struct Color32 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    friend bool operator==(Color32, Color32) = default;
};

/// Linear colour, channels 0..1 (a material tint may go outside that range).
using Color = glm::vec4;

inline Color ToColor(Color32 c) {
    return Color(c.r, c.g, c.b, c.a) / 255.0f;
}
inline Color32 ToColor32(Color c) {
    auto channel = [](float v) {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace engine
