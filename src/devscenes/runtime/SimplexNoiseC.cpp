/*
 * Loads a native noise library on first use and forwards each call to its function. The function
 * pointer is cached under a mutex, which every call takes briefly.
 */
#include "devscenes/runtime/SimplexNoiseC.h"

#include "engine/platform/Paths.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace vm::dev::SimplexNoiseC {

namespace {

constexpr const char* kLibrary = "libsimplexnoise.so";
constexpr const char* kFunction = "raw_noise_3d";

using RawNoise3D = float (*)(float, float, float);

RawNoise3D Function() {
    static std::mutex mutex;
    static RawNoise3D function = nullptr;
    std::lock_guard lock(mutex);
    if (function) return function;
    void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    // A bare file name makes dlopen search the loader's own path.
    if (!library) library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(std::string("cannot load the native library ") + kLibrary);
    void* symbol = dlsym(library, kFunction);
    if (!symbol) {
        // The handle is given up only on failure; after success the library must stay loaded,
        // because the cached pointer leads into it.
        dlclose(library);
        throw std::runtime_error(std::string("the native library ") + kLibrary + " has no " + kFunction);
    }
    function = reinterpret_cast<RawNoise3D>(symbol);
    return function;
}

}  // namespace

std::filesystem::path LibraryPath() {
    return engine::ExecutableDirectory() / kLibrary;
}

float Raw3D(float x, float y, float z) {
    return Function()(x, y, z);
}

}  // namespace vm::dev::SimplexNoiseC
