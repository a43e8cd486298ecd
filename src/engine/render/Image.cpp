/*
 * Turns PNG or JPEG bytes into RGBA images and back, and reads and writes them as files. Loading
 * gathers the whole file in memory and hands it to the decoder; saving encodes into a byte vector
 * first, so the disk is touched only once the encoder has returned. Both directions ask stb to
 * flip rows, because its top-first order is the reverse of the one images keep here.
 */
#include "engine/render/Image.h"

#include "engine/base/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <atomic>
#include <cstdio>
#include <string>

#include <unistd.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace engine {

// Overwrites the covered pixels, alpha included, with no blending. With x = -2, source columns 0
// and 1 are skipped and column 2 lands in column 0.
void Image::Blit(const Image& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= height) continue;
        for (int sx = 0; sx < source.width; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= width) continue;
            At(tx, ty) = source.At(sx, sy);
        }
    }
}

namespace {
constexpr int kMaxImageSide = 8192;
}  // namespace

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes) {
    // stb takes the length as an int, so a longer span would be cut by the casts below.
    if (bytes.empty() || bytes.size() > std::size_t(std::numeric_limits<int>::max())) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // Check the size a file claims before decoding it, so a damaged one cannot ask for gigabytes.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels)) return std::nullopt;
    // At the limit a picture takes 8192 * 8192 * 4 bytes, 256 MiB.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return std::nullopt;
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 makes stb deliver RGBA whatever the file holds; `channels` still reports the
    // file's own count.
    std::uint8_t* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    Image image(w, h);
    std::memcpy(image.pixels.data(), data, std::size_t(w) * h * 4);
    stbi_image_free(data);
    return image;
}

std::optional<Image> LoadImageFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes);
}

namespace {

// stb may call this several times for one picture, so each piece is appended to the vector passed
// as `context`.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        LogError("Could not encode the image for {}", path);
        return false;
    }
    // A temporary name of this writer's own: two programs saving the same picture must not share one.
    static std::atomic<unsigned> counter{0};
    // The process id separates programs and the counter separates calls within one. Staying in the
    // target's directory keeps the rename on one file system.
    const std::string temporary =
        path + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The calls stand before `&& ok` so that the file is flushed and closed even after a short
    // write. A full disk may show up only here.
    if (f) ok = (std::fflush(f) == 0) && ok, ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        LogError("Could not write {}", path);
    }
    return ok;
}

}  // namespace

// stb writes rows top first; our images keep the bottom row first.
std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> out;
    if (image.Empty()) return out;
    stbi_flip_vertically_on_write(1);
    stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                           image.width * 4);
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const Image& image, int quality) {
    std::vector<std::uint8_t> out;
    if (image.Empty()) return out;
    stbi_flip_vertically_on_write(1);
    // JPEG has no alpha, so stb ignores the fourth channel.
    stbi_write_jpg_to_func(AppendBytes, &out, image.width, image.height, 4, image.pixels.data(), quality);
    return out;
}

bool SavePng(const std::string& path, const Image& image) {
    return WriteWhole(path, EncodePng(image));
}
bool SaveJpeg(const std::string& path, const Image& image, int quality) {
    return WriteWhole(path, EncodeJpeg(image, quality));
}

}  // namespace engine
