#include "app/Options.h"

#include "core/config/Constants.h"

#include <CLI/CLI.hpp>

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
    CLI::App cli{"Vellmark: a first-person voxel sandbox game played by touch."};
    cli.name("vellmark");
    std::string dataDir;
    std::string size = "1280x800";
    cli.add_option("--data-dir", dataDir, "Folder for worlds and settings (default: the user's data folder)");
    cli.add_option("--size", size, "Window size as WIDTHxHEIGHT")->capture_default_str();
    bool play = false;
    cli.add_flag("--play", play, "Go straight into the world from the menu");
    bool bot = false;
    cli.add_flag("--bot", bot, "Go into the world and let the player fly about by itself (implies --play)");
    const std::map<std::string, bool> onOff{{"on", true}, {"off", false}};
    bool nativeStore = true;
    cli.add_option("--native-store", nativeStore,
                   "Keep chunks with the native store coder (on) or in the NBT chunk format (off)")
        ->transform(CLI::CheckedTransformer(onOff))
        ->capture_default_str();
    std::optional<bool> gzipChunks;
    cli.add_option("--gzip-chunks", gzipChunks,
                   "Gzip the NBT chunk and region files (default: when the native store is off)")
        ->transform(CLI::CheckedTransformer(onOff));
    std::optional<bool> chunkRegions;
    cli.add_option(
           "--chunk-regions", chunkRegions,
           "Group NBT chunks into region files of 4 x 4 chunks (default: when the native store is on)")
        ->transform(CLI::CheckedTransformer(onOff));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(cli.help().c_str(), stdout);
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "vellmark: %s (try --help)\n", e.what());
        return {std::nullopt, 2};
    }
    Options options;
    options.dataDir = dataDir;
    options.play = play || bot;
    options.bot = bot;
    options.nativeStore = nativeStore;
    options.gzipChunks = gzipChunks;
    options.chunkRegions = chunkRegions;
    const auto parsed = ParseSize(size);
    if (!parsed) {
        std::fprintf(stderr, "vellmark: --size wants WIDTHxHEIGHT such as 1280x800, not '%s'\n",
                     size.c_str());
        return {std::nullopt, 2};
    }
    options.size = *parsed;
    return {options, 0};
}

void ApplySwitches(const Options& options) {
    vm::DebugPerf::SetCpp(options.nativeStore);
    vm::Constants::SetGZipEnabled(options.gzipChunks);
    vm::Constants::SetRegionsEnabled(options.chunkRegions);
}

}  // namespace app
