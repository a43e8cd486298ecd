/*
 * Compiles the stb image code into the including source file and wraps it in two functions that
 * move pixels between files and Image, throwing on failure. Neither function is inline, so a
 * second inclusion in one program would define them twice.
 */
#pragma once
// The PNG codec behind Png.h. Include from exactly one source file of each program.

#include <stdexcept>
#include <string>

#include "paint/Png.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace paint {

void WritePng(const Image& image, const std::string& path) {
    if (!stbi_write_png(path.c_str(), image.Width(), image.Height(), 4, image.Bytes(), image.Width() * 4))
        throw std::runtime_error("cannot write " + path);
}

Image ReadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to match Rgba; n goes unused.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) throw std::runtime_error("cannot read " + path);
    Image image(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 4, image.Bytes());
    stbi_image_free(data);
    return image;
}

}  // namespace paint
