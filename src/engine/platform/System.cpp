#include "engine/platform/System.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

std::string SystemLanguage() {
    std::string language = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) language = locales[0].language;
        SDL_free(locales);
    }
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return language;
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
