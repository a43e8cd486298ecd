/*
 * Finds the program's folder through Linux's /proc and the user's data folder through the
 * environment, falling back to the working directory, and tests whether a folder can be written
 * to.
 */
#include "engine/platform/Paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

std::filesystem::path DefaultDataDirectory() {
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks. With /data the result is
    // /data/vellmark.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "vellmark";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "vellmark";
    }
    return std::filesystem::current_path() / "vellmark-data";
}

std::string PrepareWritableFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(folder, error)) return "not a folder";
    // Permissions alone do not tell (read-only mounts, full disks): write a probe.
    const std::filesystem::path probe = folder / ".write-probe";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        // The flush pushes the bytes out of the stream's buffer, so a failed write shows here and
        // not at the close, where it would pass unnoticed.
        if (!out || !(out << "ok") || !out.flush()) {
            const int code = errno;
            return code ? std::strerror(code) : "cannot write there";
        }
    }
    // The block above has closed the probe by now. A failed removal is not reported.
    std::filesystem::remove(probe, error);
    return {};
}

}  // namespace engine
