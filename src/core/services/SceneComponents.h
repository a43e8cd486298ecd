#pragma once

#include "engine/scene/ObjectId.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class GlobalShaderValues;
class RenderScene;
class SettingsStore;
}  // namespace engine

namespace engine::ui {
class Canvas;
}

namespace vm {

class DialogMessageHandler;
class ILoadingScreen;

/// What the menu scene hands its registration: where the game's read-only assets and its writable
/// data live. Templates of the menu's pooled and singleton objects join it as they are built.
struct MenuComponents {
    std::filesystem::path StreamingAssetsPath;
    std::filesystem::path ApplicationDataPath;
    /// The player's stored settings; the game settings are made only when they are given.
    engine::SettingsStore* Settings = nullptr;
    /// The dialog and the loading screen, which live for the process on the interface; absent with no
    /// interface.
    DialogMessageHandler* DialogManager = nullptr;
    ILoadingScreen* Loading = nullptr;
};

/// What the world scene hands its registration. The renderer's shader values are absent when
/// nothing is drawn.
struct GameComponents {
    engine::GlobalShaderValues* ShaderGlobals = nullptr;
    /// Where the world's chunklets are drawn; absent when nothing is drawn.
    engine::RenderScene* Scene = nullptr;
    /// The interface the world's controls are laid out on; absent when nothing is drawn.
    engine::ui::Canvas* Interface = nullptr;
    /// The seed of the world being played.
    std::int64_t Seed = 20240611;
    /// The folder name of the world being played, under the save root.
    std::string WorldName = "World";
};

/// The argument of the menu's injected event: the scene's main menu object, when there is one.
struct EventArgsGameObject {
    engine::ObjectId Attachment;
};

}  // namespace vm
