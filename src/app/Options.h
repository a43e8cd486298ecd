#pragma once

#include <glm/vec2.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What this process is, fixed when it starts.
enum class Mode {
    SinglePlayer,  // the player's game with its menu, as it always was
    LanHost,       // a headless host of one world for players on the local network; no window, no player
    LanClient,     // the player's game, whose multiplayer menu plays on a local-network host
    OnlineClient,  // the player's game, whose multiplayer menu plays through the online service
    Dedicated,     // a headless server of one online world, started and ordered by the online service
};

/// What the command line chose.
struct Options {
    Mode mode = Mode::SinglePlayer;
    /// The host a local-network client plays on.
    std::string lanAddress;
    /// The online service, HOST:PORT, and how its link is carried and whether its frames are sealed.
    std::string onlineAddress;
    bool onlineWebSocket = true;
    bool onlineSealed = true;
    /// The TCP port of the host's world service (a host listens on it; a client reaches its host there).
    int servicePort = 9201;
    /// The whole command line as given, which the network root reads its server options from.
    std::vector<std::string> arguments;
    std::filesystem::path dataDir;  // empty: the user's data folder
    glm::ivec2 size{1280, 800};
    bool play = false;  // enter the world at once
    bool bot = false;   // the player flies about with nobody at the controls
    // Chunk storage: the native store coder, and for the game's own NBT chunk format gzip and
    // regions (none: the defaults, which follow the native store).
    bool nativeStore = true;
    std::optional<bool> gzipChunks;
    std::optional<bool> chunkRegions;
    /// Outline the boxes the motion code tests and the own network position (a device's world only).
    bool debugBoxes = false;
    /// A developer scene to run in place of the game ("list" prints them), with its job: buttons to
    /// press in order, values by name ("KEY=VALUE"), a folder for what it writes, no window, and
    /// whether to leave once the job is done.
    std::string scene;
    std::vector<std::string> scenePresses;
    std::vector<std::string> sceneValues;
    std::filesystem::path sceneOut;
    bool sceneHeadless = false;
    bool sceneCloseWhenDone = false;
};

/// Sets the performance switches the options chose, for the run.
void ApplySwitches(const Options& options);

/// The outcome of reading the command line: options to run with, or an exit code (after --help, or
/// after a bad option, whose one-line message has then been printed).
struct ParsedOptions {
    std::optional<Options> options;
    int exitCode = 0;
};

ParsedOptions ParseOptions(int argc, const char* const* argv);
/// "1280x800" to a size; none for anything else or sizes outside 64..16384.
std::optional<glm::ivec2> ParseSize(const std::string& text);

}  // namespace app
