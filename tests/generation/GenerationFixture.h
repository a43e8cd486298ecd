#pragma once
#include <filesystem>
#include <memory>

#include "engine/platform/Paths.h"
#include "generation/WorldGeneration.h"

namespace vm::gen::testing {

/// The built-in maps as the build unpacks them beside the programs.
inline std::filesystem::path BuiltInAssets() {
    return ::engine::ExecutableDirectory() / "assets";
}

/// A world's generation with its built-in map loaded and nothing kept on disk.
inline std::unique_ptr<WorldGeneration> MakeWorld(int64_t seed,
                                                  GenerationWorldType type = GenerationWorldType::Endless) {
    WorldGeneration::Settings settings;
    settings.seed = seed;
    settings.worldType = type;
    settings.assetsFolder = BuiltInAssets();
    auto world = std::make_unique<WorldGeneration>(settings);
    world->LoadMap();
    return world;
}

}  // namespace vm::gen::testing
