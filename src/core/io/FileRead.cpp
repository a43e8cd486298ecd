/*
 * Reads a file in 64 KiB blocks until a short one, turning each failure into an empty optional
 * and, on request, a message.
 */
#include "core/io/FileRead.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vm {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& path,
                                                       std::size_t maxBytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = fmt::format("cannot read {} ({})", path.string(), why);
        return std::nullopt;
    };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return fail(std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        if (n > 0) {
            // Tested before the block is added, so the result never grows past `maxBytes`; a file
            // of exactly that size is accepted.
            if (bytes.size() + n > maxBytes) return fail(fmt::format("larger than {} bytes", maxBytes));
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        // A short block means end of file or an error, and `ferror` tells them apart. A file of
        // exactly 64 KiB ends on a second read of 0 bytes.
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) return fail("read error");
            break;
        }
    }
    return bytes;
}

}  // namespace vm
