#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vm {

/// Names the places where saves live: the save root, one world's folder and a file in it. Touches
/// no file. The root is set once at start-up (the application's private data folder); every other
/// call may come from any thread.
class PathHelper {
  public:
    /// Sets the save root; called by the application before any world is opened.
    static void SetSavePath(std::filesystem::path root);
    static const std::filesystem::path& SavePath();

    /// The folder of a world. In a multiplayer game run through the online service the name gets
    /// "$" and the decimal id appended, unless it already holds a "$". Throws std::invalid_argument
    /// for an empty name, or one with a slash, a backslash, or only one or two dots, so no path can
    /// leave the save root.
    static std::filesystem::path WorldPath(std::string_view worldName, int worldId, bool onlineMultiplayer);
    static std::filesystem::path FilePath(std::string_view worldName, int worldId, bool onlineMultiplayer,
                                          std::string_view fileName);
    /// The same for the running game: an empty name is the current world's (the registry's game
    /// data), an id of -1 its id, each on its own; the suffix is added in a multiplayer game through
    /// the online service. Throws std::logic_error when a default is needed and there is no registry.
    static std::filesystem::path WorldPath(std::string_view worldName, int worldId);
    static std::filesystem::path FilePath(std::string_view worldName, int worldId, std::string_view fileName);
    /// The same test WorldPath applies.
    static bool IsValidWorldName(std::string_view worldName);

  private:
    /// The save root: the application's private data folder, set before any world is opened.
    static std::filesystem::path MobileSavePath;
};

}  // namespace vm
