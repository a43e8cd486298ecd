#pragma once

#include "core/types/GameEnums.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Stage;
namespace ui {
class Canvas;
}
}  // namespace engine

namespace vm::dev {

class DevPanel;

/// What the command line hands a developer scene.
struct DevSceneOptions {
    std::string name;
    /// Drawn with the null renderer and no window: for tests and batch runs.
    bool headless = false;
    /// Leave once the pressed buttons have run and the scene is no longer busy (always so headless).
    bool closeWhenDone = false;
    /// Buttons to press, in order, one a frame once the scene is idle: "--press Generate".
    std::vector<std::string> presses;
    /// Scene values by name: "--set id=3".
    std::map<std::string, std::string> values;
    /// Where a tool that writes files writes them when told ("--out DIR"); empty: its own default.
    std::filesystem::path outDir;
    std::filesystem::path dataDir;

    /// The value of `key`, or `fallback` when the command line did not set it.
    std::string Value(const std::string& key, const std::string& fallback = {}) const;
    /// A whole-number value; `fallback` when unset or not a number.
    int IntValue(const std::string& key, int fallback) const;
};

/// What a scene builder gets: the engine it runs on, the developer panel made for it, the game's
/// interface canvas when there is one, and its options.
struct DevSceneContext {
    engine::Stage& stage;
    engine::Engine& engine;
    DevPanel& panel;
    engine::ui::Canvas* canvas;
    const DevSceneOptions& options;
};

/// How a scene wants to run when the command line does not say.
enum class DevSceneDisplay {
    Drawn,     // opens a window: it shows something to look at
    Headless,  // draws nothing: it logs or writes files
    InWorld,   // enters a world of its own first; the scene is built into the world scene, drawn
};

/// A developer scene: a tool or test started by name from the command line ("vellmark --scene NAME").
struct DevSceneInfo {
    std::string name;
    /// One line for "--scene list".
    std::string summary;
    DevSceneDisplay display = DevSceneDisplay::Drawn;
    /// Makes the scene's objects; the panel already stands.
    std::function<void(DevSceneContext&)> build;
    /// The kind of world an in-world scene enters (one named after the scene, in the data folder).
    WorldType world = WorldType::Flat;
};

/// Adds a scene to the list. A scene's own file calls it from a static initialiser:
///   static const bool kRegistered = vm::dev::RegisterDevScene({"tree-tester", "...", ..., Build});
/// A second scene of one name is refused (false, and a log line). Any thread, before main() mostly.
bool RegisterDevScene(DevSceneInfo info);
/// Every registered scene, by name.
std::vector<const DevSceneInfo*> AllDevScenes();
const DevSceneInfo* FindDevScene(std::string_view name);
/// The text "--scene list" prints: one line a scene, its name and summary.
std::string DevSceneList();

}  // namespace vm::dev
