/*
 * Turns the command line into Options in stages. The network root's server options are taken out
 * first, then CLI11 reads the rest into a CommandLineValues whose fields the declaring functions
 * bind by reference, and last CheckedOptions tests what CLI11 was not asked to and copies the
 * values over. The first fault ends the work with a message on the error stream and exit code 2,
 * while a call for help ends it with code 0. ApplySwitches is a separate step that hands the
 * storage and outline choices to static setters, so they are not tied to one object.
 */
#include "app/Options.h"

#include "core/config/Constants.h"
#include "net/multiplayer/CommandLineArguments.h"
#include "physics/geometry/DrawHelper.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace app {

// Splits at the first lower-case 'x' and reads the two sides as whole numbers without going
// through the locale or throwing.
std::optional<glm::ivec2> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0;
    int h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [wEnd, wError] = std::from_chars(begin, begin + x, w);
    auto [hEnd, hError] = std::from_chars(begin + x + 1, end, h);
    // Each number must use up its side entirely, so "x800", "1280x800px" and "1280x800x2" all give
    // none. A number too large for an int sets the error code and is refused here as well.
    if (wError != std::errc() || hError != std::errc() || wEnd != begin + x || hEnd != end)
        return std::nullopt;
    // Both bounds are allowed sizes: 64x64 passes and 63x64 does not. A negative side gets through
    // the number reading and is stopped here.
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
    return glm::ivec2(w, h);
}

namespace {

/// What the command line names, as it is read, before it is checked.
struct CommandLineValues {
    std::string dataDir;
    // The initial values here are the defaults that count, since CheckedOptions copies them over
    // those in Options. Help shows this one too, through capture_default_str.
    std::string size = "1280x800";
    bool play = false;
    bool bot = false;
    bool debugBoxes = false;
    bool nativeStore = true;
    // Stays empty unless the option is given, which keeps "not chosen" apart from "off".
    std::optional<bool> gzipChunks;
    std::optional<bool> chunkRegions;
    bool lanHost = false;
    std::string lanAddress;
    bool dedicated = false;
    std::string onlineAddress;
    std::string onlineLink = "ws";
    std::string onlineFrames = "sealed";
    int servicePort = 9201;
    std::string scene;
    std::vector<std::string> presses;
    std::vector<std::string> values;
    std::string sceneOut;
    bool headless = false;
    bool closeWhenDone = false;
    // These pointers belong to the CLI::App and are usable only while it lives. Each is null until
    // its declaring function has run.
    CLI::Option* dataDirOption = nullptr;
    CLI::Option* host = nullptr;
    CLI::Option* client = nullptr;
    CLI::Option* server = nullptr;
    CLI::Option* online = nullptr;
    CLI::Option* sceneOption = nullptr;
};

// A server's own options ("-server_port 9702_9703_9704" and the like) are read by the network root
// from the whole line; the rest is read here without them.
std::vector<const char*> WithoutServerOptions(int argc, const char* const* argv) {
    // Holds pointers into argv, not copies, so argv must outlive the result.
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        // "-server_ip ADDRESS" takes the next argument too; "-server_ip=ADDRESS" is one argument.
        const bool joined = std::string_view(argv[i]).find('=') != std::string_view::npos;
        // The program's name at index 0 is kept because CLI11 expects it there. A separate option
        // that is the last argument has no value to take along, so it stays in the list for CLI11
        // to judge.
        if (i > 0 && (joined || i + 1 < argc) && vm::CommandLineArgumentsExtractor::IsOption(argv[i])) {
            // Steps over the value as well: "vellmark -server_port 9702_9703_9704 --play" leaves
            // "vellmark --play".
            if (!joined) ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    return rest;
}

/// The folder, the window, the way into the world and the chunk store.
void DeclareWorldOptions(CLI::App& cli, CommandLineValues& line) {
    // The option itself is kept because the string alone cannot tell an empty folder that was
    // given from no folder at all.
    line.dataDirOption = cli.add_option("--data-dir", line.dataDir,
                                        "Folder for worlds and settings (default: the user's data folder)");
    cli.add_option("--size", line.size, "Window size as WIDTHxHEIGHT")->capture_default_str();
    cli.add_flag("--play", line.play, "Go straight into the world from the menu");
    cli.add_flag("--bot", line.bot,
                 "Go into the world and let the player fly about by itself (implies --play)");
    cli.add_flag("--debug-boxes", line.debugBoxes,
                 "Outline the boxes the motion code tests and the player's network position");
    // The transformer swaps the word for its bool before the value is stored, and a word it does
    // not know is a parse error. Its own description is blanked so that help shows just the
    // "on|off" type name.
    const std::map<std::string, bool> onOff{{"on", true}, {"off", false}};
    cli.add_option("--native-store", line.nativeStore,
                   "Keep chunks with the native store coder (on) or in the NBT chunk format (off)")
        ->transform(CLI::CheckedTransformer(onOff).description(""))
        ->type_name("on|off")
        ->default_str("on");
    cli.add_option("--gzip-chunks", line.gzipChunks,
                   "Gzip the NBT chunk and region files (default: when the native store is off)")
        ->transform(CLI::CheckedTransformer(onOff).description(""))
        ->type_name("on|off");
    cli.add_option(
           "--chunk-regions", line.chunkRegions,
           "Group NBT chunks into region files of 4 x 4 chunks (default: when the native store is on)")
        ->transform(CLI::CheckedTransformer(onOff).description(""))
        ->type_name("on|off");
}

/// The roles of a game of several players and the ways to the online service.
void DeclareNetworkOptions(CLI::App& cli, CommandLineValues& line) {
    line.host = cli.add_flag("--lan-host", line.lanHost,
                             "Host worlds for players on the local network: no window, no player of its own");
    line.client = cli.add_option("--lan", line.lanAddress,
                                 "Play the multiplayer worlds of the local-network host at ADDRESS");
    // Together with the exclusions below, this lets at most one of the four roles appear on a
    // line, so CheckedOptions never has to settle a conflict between them.
    line.client->excludes(line.host);
    line.server = cli.add_flag("--dedicated", line.dedicated,
                               "Serve one world for the online service, which starts and orders this process "
                               "(-bridge_host, -uuid, -io console)");
    line.server->excludes(line.host)->excludes(line.client);
    line.online = cli.add_option("--online", line.onlineAddress,
                                 "Play the multiplayer worlds of the online service at HOST:PORT");
    line.online->excludes(line.host)->excludes(line.client)->excludes(line.server);
    cli.add_option("--online-link", line.onlineLink,
                   "How the online service is reached: ws (WebSocket) or tcp")
        ->check(CLI::IsMember({"ws", "tcp"}))
        ->capture_default_str();
    cli.add_option("--online-frames", line.onlineFrames,
                   "Whether messages to the online service are sealed or plain")
        ->check(CLI::IsMember({"sealed", "plain"}))
        ->capture_default_str();
    // The range check refuses port 0 and anything above 65535 while the line is being read.
    cli.add_option("--service-port", line.servicePort, "TCP port of the host's world service")
        ->capture_default_str()
        ->check(CLI::Range(1, 65535));
}

/// The developer scenes, which play none of the roles above.
void DeclareSceneOptions(CLI::App& cli, CommandLineValues& line) {
    line.sceneOption = cli.add_option("--scene", line.scene,
                                      "Run the developer scene NAME in place of the game; 'list' names them");
    // Uses the pointers that DeclareNetworkOptions stores, so that function must run first. As no
    // role can accompany a scene, a scene's mode comes out as SinglePlayer.
    line.sceneOption->excludes(line.host)
        ->excludes(line.client)
        ->excludes(line.server)
        ->excludes(line.online);
    // A vector option would otherwise go on taking the arguments after it. With one value expected
    // per use and all uses kept, "--press A --press B" gives A then B.
    cli.add_option("--press", line.presses,
                   "Press the developer panel's button CAPTION (repeatable, in order)")
        ->needs(line.sceneOption)
        ->expected(1)
        ->take_all();
    cli.add_option("--set", line.values, "Give the developer scene a value, KEY=VALUE (repeatable)")
        ->needs(line.sceneOption)
        ->expected(1)
        ->take_all();
    cli.add_option("--out", line.sceneOut, "Folder the developer scene writes its files into")
        ->needs(line.sceneOption);
    cli.add_flag("--headless", line.headless,
                 "Run the developer scene with no window; it leaves when its job is done")
        ->needs(line.sceneOption);
    cli.add_flag("--close-when-done", line.closeWhenDone, "Leave the developer scene once its job is done")
        ->needs(line.sceneOption);
}

/// The options the values name, or the exit code of the line's first fault, told on the error stream.
ParsedOptions CheckedOptions(const CommandLineValues& line, const std::vector<std::string>& arguments) {
    // An empty folder would be taken for none given, and the game would play in the default one.
    if (line.dataDirOption->count() > 0 && line.dataDir.empty()) {
        std::fprintf(stderr, "vellmark: --data-dir wants a folder, not an empty value\n");
        return {std::nullopt, 2};
    }
    Options options;
    // The two flags are read by value, but the two address options by whether they were given, so
    // an empty address still selects its role and is then refused below instead of starting a
    // single-player game.
    options.mode = line.dedicated             ? Mode::Dedicated
                   : line.lanHost             ? Mode::LanHost
                   : line.client->count() > 0 ? Mode::LanClient
                   : line.online->count() > 0 ? Mode::OnlineClient
                                              : Mode::SinglePlayer;
    // An empty address has no colon either, so this test covers it too.
    if (options.mode == Mode::OnlineClient && line.onlineAddress.find(':') == std::string::npos) {
        std::fprintf(stderr, "vellmark: --online wants the service as HOST:PORT\n");
        return {std::nullopt, 2};
    }
    options.onlineAddress = line.onlineAddress;
    // CLI11 has already limited the word to "ws" or "tcp", so false can only mean tcp. The frames
    // on the next line work the same way, with "sealed" and "plain".
    options.onlineWebSocket = line.onlineLink == "ws";
    options.onlineSealed = line.onlineFrames == "sealed";
    if (options.mode == Mode::LanClient && line.lanAddress.empty()) {
        std::fprintf(stderr, "vellmark: --lan wants the address of the host\n");
        return {std::nullopt, 2};
    }
    // Applies to every mode but SinglePlayer, the hosting ones included.
    if (options.mode != Mode::SinglePlayer && (line.play || line.bot)) {
        std::fprintf(stderr,
                     "vellmark: --play and --bot enter a world of this device, not a local-network game\n");
        return {std::nullopt, 2};
    }
    options.lanAddress = line.lanAddress;
    options.servicePort = line.servicePort;
    options.arguments = arguments;
    options.dataDir = line.dataDir;
    // The bot implies play, so code that asks only about play also sees a bot run.
    options.play = line.play || line.bot;
    options.bot = line.bot;
    options.nativeStore = line.nativeStore;
    options.gzipChunks = line.gzipChunks;
    options.chunkRegions = line.chunkRegions;
    options.debugBoxes = line.debugBoxes;
    const auto parsed = ParseSize(line.size);
    if (!parsed) {
        std::fprintf(stderr, "vellmark: --size wants WIDTHxHEIGHT such as 1280x800, not '%s'\n",
                     line.size.c_str());
        return {std::nullopt, 2};
    }
    options.size = *parsed;
    for (const std::string& value : line.values) {
        // The search for '=' comes first because front() must not be called on an empty string.
        // "KEY=" passes with an empty value, while "=5" is refused for its missing key.
        if (value.find('=') == std::string::npos || value.front() == '=') {
            std::fprintf(stderr, "vellmark: --set wants KEY=VALUE, not '%s'\n", value.c_str());
            return {std::nullopt, 2};
        }
    }
    if (!line.scene.empty() && (line.play || line.bot)) {
        std::fprintf(stderr, "vellmark: --scene runs a developer scene, not the game's world\n");
        return {std::nullopt, 2};
    }
    options.scene = line.scene;
    options.scenePresses = line.presses;
    options.sceneValues = line.values;
    options.sceneOut = line.sceneOut;
    options.sceneHeadless = line.headless;
    options.sceneCloseWhenDone = line.closeWhenDone;
    return {options, 0};
}

}  // namespace

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    // Copied before the filtering, so the server options are still in the list that ends up in
    // Options.
    const std::vector<std::string> arguments(argv, argv + argc);
    std::vector<const char*> rest = WithoutServerOptions(argc, argv);
    CLI::App cli{"Vellmark: a first-person voxel sandbox game played by touch."};
    cli.name("vellmark");
    // CLI11 writes through references to these fields while parsing, so the object must stay where
    // it is until then.
    CommandLineValues line;
    DeclareWorldOptions(cli, line);
    DeclareNetworkOptions(cli, line);
    DeclareSceneOptions(cli, line);
    cli.footer(
        "A host also takes -server_ip ADDRESS (where its game and world service listen; every interface\n"
        "by default) and -server_port COMMAND_CHUNK_SPARE (its game ports, 9702_9703_9704 by default),\n"
        "each also as -option=VALUE; a client given -server_port reaches its host on those ports.");
    // CallForHelp derives from ParseError, so it has to be caught first; in the other order a
    // request for help would be reported as a fault.
    try {
        cli.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vellmark: %s (try --help)\n", e.what());
        return {std::nullopt, 2};
    }
    // Called while cli is still alive, as the check asks its options how often they were given.
    return CheckedOptions(line, arguments);
}

void ApplySwitches(const Options& options) {
    vm::DebugPerf::SetCpp(options.nativeStore);
    // An unset choice is passed on as unset, not resolved here.
    vm::Constants::SetGZipEnabled(options.gzipChunks);
    vm::Constants::SetRegionsEnabled(options.chunkRegions);
    // A host draws nothing, so it queues no outlines either.
    const bool hosting = options.mode == Mode::LanHost || options.mode == Mode::Dedicated;
    vm::DrawHelper::SetEnabled(options.debugBoxes && !hosting);
}

}  // namespace app
