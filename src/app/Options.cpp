#include "app/Options.h"

#include "core/config/Constants.h"
#include "net/multiplayer/CommandLineArguments.h"
#include "physics/DrawHelper.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace app {

std::optional<glm::ivec2> ParseSize(const std::string& text) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0;
    int h = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [wEnd, wError] = std::from_chars(begin, begin + x, w);
    auto [hEnd, hError] = std::from_chars(begin + x + 1, end, h);
    if (wError != std::errc() || hError != std::errc() || wEnd != begin + x || hEnd != end)
        return std::nullopt;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return std::nullopt;
    return glm::ivec2(w, h);
}

ParsedOptions ParseOptions(int argc, const char* const* argv) {
    // A server's own options ("-server_port 9702_9703_9704" and the like) are read by the network root
    // from the whole line; the rest is read here without them.
    const std::vector<std::string> arguments(argv, argv + argc);
    std::vector<const char*> rest;
    for (int i = 0; i < argc; ++i) {
        // "-server_ip ADDRESS" takes the next argument too; "-server_ip=ADDRESS" is one argument.
        const bool joined = std::string_view(argv[i]).find('=') != std::string_view::npos;
        if (i > 0 && (joined || i + 1 < argc) && vm::CommandLineArgumentsExtractor::IsOption(argv[i])) {
            if (!joined) ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    CLI::App cli{"Vellmark: a first-person voxel sandbox game played by touch."};
    cli.name("vellmark");
    std::string dataDir;
    std::string size = "1280x800";
    auto* dataDirOption = cli.add_option("--data-dir", dataDir,
                                         "Folder for worlds and settings (default: the user's data folder)");
    cli.add_option("--size", size, "Window size as WIDTHxHEIGHT")->capture_default_str();
    bool play = false;
    cli.add_flag("--play", play, "Go straight into the world from the menu");
    bool bot = false;
    cli.add_flag("--bot", bot, "Go into the world and let the player fly about by itself (implies --play)");
    bool debugBoxes = false;
    cli.add_flag("--debug-boxes", debugBoxes,
                 "Outline the boxes the motion code tests and the player's network position");
    const std::map<std::string, bool> onOff{{"on", true}, {"off", false}};
    bool nativeStore = true;
    cli.add_option("--native-store", nativeStore,
                   "Keep chunks with the native store coder (on) or in the NBT chunk format (off)")
        ->transform(CLI::CheckedTransformer(onOff).description(""))
        ->type_name("on|off")
        ->default_str("on");
    std::optional<bool> gzipChunks;
    cli.add_option("--gzip-chunks", gzipChunks,
                   "Gzip the NBT chunk and region files (default: when the native store is off)")
        ->transform(CLI::CheckedTransformer(onOff).description(""))
        ->type_name("on|off");
    std::optional<bool> chunkRegions;
    cli.add_option(
           "--chunk-regions", chunkRegions,
           "Group NBT chunks into region files of 4 x 4 chunks (default: when the native store is on)")
        ->transform(CLI::CheckedTransformer(onOff).description(""))
        ->type_name("on|off");
    bool lanHost = false;
    auto* host =
        cli.add_flag("--lan-host", lanHost,
                     "Host worlds for players on the local network: no window, no player of its own");
    std::string lanAddress;
    auto* client = cli.add_option("--lan", lanAddress,
                                  "Play the multiplayer worlds of the local-network host at ADDRESS");
    client->excludes(host);
    bool dedicated = false;
    auto* server =
        cli.add_flag("--dedicated", dedicated,
                     "Serve one world for the online service, which starts and orders this process "
                     "(-bridge_host, -uuid, -io console)");
    server->excludes(host)->excludes(client);
    std::string onlineAddress;
    auto* online = cli.add_option("--online", onlineAddress,
                                  "Play the multiplayer worlds of the online service at HOST:PORT");
    online->excludes(host)->excludes(client)->excludes(server);
    std::string onlineLink = "ws";
    cli.add_option("--online-link", onlineLink, "How the online service is reached: ws (WebSocket) or tcp")
        ->check(CLI::IsMember({"ws", "tcp"}))
        ->capture_default_str();
    std::string onlineFrames = "sealed";
    cli.add_option("--online-frames", onlineFrames,
                   "Whether messages to the online service are sealed or plain")
        ->check(CLI::IsMember({"sealed", "plain"}))
        ->capture_default_str();
    int servicePort = 9201;
    cli.add_option("--service-port", servicePort, "TCP port of the host's world service")
        ->capture_default_str()
        ->check(CLI::Range(1, 65535));
    std::string scene;
    auto* sceneOption = cli.add_option(
        "--scene", scene, "Run the developer scene NAME in place of the game; 'list' names them");
    sceneOption->excludes(host)->excludes(client)->excludes(server)->excludes(online);
    std::vector<std::string> presses;
    cli.add_option("--press", presses, "Press the developer panel's button CAPTION (repeatable, in order)")
        ->needs(sceneOption)
        ->expected(1)
        ->take_all();
    std::vector<std::string> values;
    cli.add_option("--set", values, "Give the developer scene a value, KEY=VALUE (repeatable)")
        ->needs(sceneOption)
        ->expected(1)
        ->take_all();
    std::string sceneOut;
    cli.add_option("--out", sceneOut, "Folder the developer scene writes its files into")->needs(sceneOption);
    bool headless = false;
    cli.add_flag("--headless", headless,
                 "Run the developer scene with no window; it leaves when its job is done")
        ->needs(sceneOption);
    bool closeWhenDone = false;
    cli.add_flag("--close-when-done", closeWhenDone, "Leave the developer scene once its job is done")
        ->needs(sceneOption);
    cli.footer(
        "A host also takes -server_ip ADDRESS (where its game and world service listen; every interface\n"
        "by default) and -server_port COMMAND_CHUNK_SPARE (its game ports, 9702_9703_9704 by default),\n"
        "each also as -option=VALUE; a client given -server_port reaches its host on those ports.");
    try {
        cli.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vellmark: %s (try --help)\n", e.what());
        return {std::nullopt, 2};
    }
    // An empty folder would be taken for none given, and the game would play in the default one.
    if (dataDirOption->count() > 0 && dataDir.empty()) {
        std::fprintf(stderr, "vellmark: --data-dir wants a folder, not an empty value\n");
        return {std::nullopt, 2};
    }
    Options options;
    options.mode = dedicated             ? Mode::Dedicated
                   : lanHost             ? Mode::LanHost
                   : client->count() > 0 ? Mode::LanClient
                   : online->count() > 0 ? Mode::OnlineClient
                                         : Mode::SinglePlayer;
    if (options.mode == Mode::OnlineClient && onlineAddress.find(':') == std::string::npos) {
        std::fprintf(stderr, "vellmark: --online wants the service as HOST:PORT\n");
        return {std::nullopt, 2};
    }
    options.onlineAddress = onlineAddress;
    options.onlineWebSocket = onlineLink == "ws";
    options.onlineSealed = onlineFrames == "sealed";
    if (options.mode == Mode::LanClient && lanAddress.empty()) {
        std::fprintf(stderr, "vellmark: --lan wants the address of the host\n");
        return {std::nullopt, 2};
    }
    if (options.mode != Mode::SinglePlayer && (play || bot)) {
        std::fprintf(stderr,
                     "vellmark: --play and --bot enter a world of this device, not a local-network game\n");
        return {std::nullopt, 2};
    }
    options.lanAddress = lanAddress;
    options.servicePort = servicePort;
    options.arguments = arguments;
    options.dataDir = dataDir;
    options.play = play || bot;
    options.bot = bot;
    options.nativeStore = nativeStore;
    options.gzipChunks = gzipChunks;
    options.chunkRegions = chunkRegions;
    options.debugBoxes = debugBoxes;
    const auto parsed = ParseSize(size);
    if (!parsed) {
        std::fprintf(stderr, "vellmark: --size wants WIDTHxHEIGHT such as 1280x800, not '%s'\n",
                     size.c_str());
        return {std::nullopt, 2};
    }
    options.size = *parsed;
    for (const std::string& value : values) {
        if (value.find('=') == std::string::npos || value.front() == '=') {
            std::fprintf(stderr, "vellmark: --set wants KEY=VALUE, not '%s'\n", value.c_str());
            return {std::nullopt, 2};
        }
    }
    if (!scene.empty() && (play || bot)) {
        std::fprintf(stderr, "vellmark: --scene runs a developer scene, not the game's world\n");
        return {std::nullopt, 2};
    }
    options.scene = scene;
    options.scenePresses = presses;
    options.sceneValues = values;
    options.sceneOut = sceneOut;
    options.sceneHeadless = headless;
    options.sceneCloseWhenDone = closeWhenDone;
    return {options, 0};
}

void ApplySwitches(const Options& options) {
    vm::DebugPerf::SetCpp(options.nativeStore);
    vm::Constants::SetGZipEnabled(options.gzipChunks);
    vm::Constants::SetRegionsEnabled(options.chunkRegions);
    // A host draws nothing, so it queues no outlines either.
    const bool hosting = options.mode == Mode::LanHost || options.mode == Mode::Dedicated;
    vm::DrawHelper::SetEnabled(options.debugBoxes && !hosting);
}

}  // namespace app
