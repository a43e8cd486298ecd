/*
 * Asks SDL, the Linux /proc and /sys files and the C library about the machine, opens links, and
 * tunes how the heap returns memory. Missing sources are tolerated: the language falls back to
 * English and the device fields read from them stay empty. The heap functions do something only
 * with glibc.
 */
#include "engine/platform/System.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

std::string SystemLanguage() {
    std::string language = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list comes in order of preference; its first entry is copied before the list is
        // freed.
        if (locales[0].language) language = locales[0].language;
        SDL_free(locales);
    }
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language;
}

namespace {

std::string Trimmed(std::string text) {
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
    // base() turns the reverse position into the one just after the last non-space character.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
    return text;
}

/// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string CpuField(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        // Cuts at the first colon, so a value may contain further ones.
        if (colon != std::string::npos && Trimmed(line.substr(0, colon)) == key)
            return Trimmed(line.substr(colon + 1));
    }
    return {};
}

}  // namespace

DeviceInfo GetDeviceInfo() {
    DeviceInfo info;
    std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
    std::getline(product, info.Model);
    info.Model = Trimmed(info.Model);
    char host[256] = {};
    // One byte less than the zeroed buffer is offered, so a name cut short still ends in zero.
    if (gethostname(host, sizeof host - 1) == 0) info.Name = host;
    info.Type = "Desktop";
    info.Frequency = CpuField("cpu MHz");
    info.Processor = CpuField("model name");
    return info;
}

bool OpenLink(const std::string& url) {
    // A link from a server or a news item must not open files or programs on this machine.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        LogWarning("refusing to open '{}': not a web address", url);
        return false;
    }
    return SDL_OpenURL(url.c_str()) == 0;
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void KeepHeapsTrimmed() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace engine
