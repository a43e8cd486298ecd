#pragma once

#include "app/Options.h"
#include "core/types/GameEnums.h"
#include "engine/Engine.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class InterfaceHost;
}

namespace vm {
class DialogMessageHandler;
struct NetRootSettings;
}  // namespace vm

namespace app {

class DataFolderLock;

/// The game as a program: the engine with its back ends, the data folder and the two scenes, "menu"
/// (index 0) and "world" (index 1). main() launches it with a window; the play tests build it on
/// their own back ends. Main thread only.
class Application {
  public:
    static constexpr int kFrameRate = 30;
    /// A headless host steps its world this many times a second, one game tick a frame.
    static constexpr int kHostTickRate = 20;
    /// The stored setting that keeps the player's local-network user id.
    static constexpr const char* kUserIdKey = "LanUserId";

    /// The built assets the game cannot start without.
    static const std::vector<std::string>& RequiredAssets();
    /// Why the game cannot start with the assets under `root`, or empty when it can.
    static std::string CheckAssets(const std::filesystem::path& root);

    /// The exit code of a data folder that cannot be used (its path, its disk, its rights).
    static constexpr int kUnusableDataFolder = 2;
    /// Holds and prepares the data folder, checks the assets and opens the window; null, with a
    /// one-line reason and the exit code to end with, when any of that fails.
    static std::unique_ptr<Application> Launch(const Options& options, std::string& error,
                                               int* exitCode = nullptr);
    /// On given back ends and an already prepared data folder.
    Application(const Options& options, engine::Backends backends);
    ~Application();

    engine::Engine& GetEngine() { return *_engine; }
    engine::Stage& GetStage() { return _engine->GetStage(); }
    /// The interface laid over the game, fed by the fingers.
    engine::ui::InterfaceHost& Interface() { return *_interface; }

    /// Builds the menu scene.
    void Start();
    /// Leaves the menu for the world scene at the end of this frame: the world of the current seed is
    /// generated around the player as it loads.
    void EnterWorld();
    /// Frames until the game quits; the process's exit code.
    int Run();
    /// A developer scene's outcome so far: 0, or 1 once it failed.
    int DevSceneExitCode() const { return *_devExitCode; }

  private:
    /// Launch's second half, once the data folder is held and writable.
    static std::unique_ptr<Application> Open(Options resolved, std::string& error);
    void RegisterScenes();
    void RegisterDevScene(const Options& options);
    void RegisterHostScenes();
    static vm::NetRootSettings RootSettings(const Options& options);

    std::filesystem::path _dataDir;
    bool _play = false;
    bool _bot = false;
    bool _headless = false;  // a local-network host: no interface, nothing drawn
    std::string _devScene;   // a developer scene runs in place of the game
    std::shared_ptr<int> _devExitCode = std::make_shared<int>(0);
    // A developer scene that works on a running world: built into the world scene it enters.
    std::function<void(engine::Stage&)> _devWorldScene;
    vm::WorldType _devWorldType = vm::WorldType::Flat;
    std::int64_t _devWorldSeed = 5;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::ui::InterfaceHost> _interface;  // dropped before the engine
    std::unique_ptr<vm::DialogMessageHandler> _dialogs;     // on the interface, for the process's life
    std::unique_ptr<DataFolderLock> _folderLock;            // held by a launched program until it ends
};

}  // namespace app
