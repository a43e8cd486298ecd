#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Pixels on the CPU, RGBA8, row 0 at the bottom (the way textures and the screen count rows).
/// A plain value; any thread.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // width * height, rows bottom to top

    Image() = default;
    Image(int w, int h, Color32 fill = {0, 0, 0, 0})
        : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    Color32& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    Color32 At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    /// Copies `source` with its bottom-left corner at (x, y), clipped to this image.
    void Blit(const Image& source, int x, int y);
};

/// Decodes PNG or JPEG bytes; flips them so that row 0 is the bottom. Empty on unreadable data or a
/// side over 8192 pixels.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes);
std::optional<Image> LoadImageFile(const std::string& path);

std::vector<std::uint8_t> EncodePng(const Image& image);
/// Quality 1..100.
std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality);

/// Writes through a temporary file beside the target and a rename, so a failed write leaves the old
/// file. False (and a log line) on failure.
bool SavePng(const std::string& path, const Image& image);
bool SaveJpeg(const std::string& path, const Image& image, int quality);

}  // namespace engine
