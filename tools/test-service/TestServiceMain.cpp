// The tests' online service, run by hand to try the game against it:
//   vellmark-test-service [--port N] [--sealed] [--tcp] [--seconds S] [--data DIR] [--coins N]
//                         [--daily-period S] [--oldest-version V] [--players-per-world N] [--one-device]
// then `vellmark --online 127.0.0.1:N` (with `--online-frames plain` unless --sealed, and
// `--online-link tcp` with --tcp). It listens on the loopback address only, starts a dedicated server
// of the game beside this program for every world it is asked to run, and stops after S seconds
// (default 600) or on Ctrl-C, ending those servers by their own ids. Its accounts, coins, purchases,
// daily rewards, friends, worlds and access lists are kept under --data and known again when it starts
// on the same folder; every change is written before the next request is read. New players start with N coins
// (default 500); a daily reward may be claimed every S seconds (default a day). Shop blueprints cost
// the prices of the game's own blueprint list. With --oldest-version a game older than V may not play in
// a world; --players-per-world caps a running world; with --one-device an account signed in again
// elsewhere is signed out on the first device.

#include "online/JavaAdapter.h"
#include "online/TestService.h"
#include "play/ChildGame.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

std::filesystem::path ProgramDirectory() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::filesystem::current_path();
    return std::filesystem::path(std::string(path, static_cast<std::size_t>(length))).parent_path();
}

/// The shop blueprints' prices, from the list the game is built with.
std::map<std::string, std::int32_t> BlueprintPrices(const std::filesystem::path& list) {
    std::map<std::string, std::int32_t> prices;
    std::ifstream in(list);
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("blueprints") || !json["blueprints"].is_array()) return prices;
    for (const auto& entry : json["blueprints"])
        if (entry.is_object() && entry.value("id", "") != "")
            prices[entry.value("id", "")] = entry.value("price", 0);
    return prices;
}

}  // namespace

int main(int argc, char** argv) {
    vm::test::TestService::Economy economy;
    int port = 0;
    int seconds = 600;
    bool sealed = false;
    bool tcp = false;
    std::string oldestVersion;
    int playersPerWorld = 10;
    bool oneDevice = false;
    std::filesystem::path data = std::filesystem::temp_directory_path() / "vellmark-test-service";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (arg == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (arg == "--coins" && i + 1 < argc) {
            economy.startingCoins = std::atoi(argv[++i]);
        } else if (arg == "--daily-period" && i + 1 < argc) {
            economy.dailyPeriodSeconds = std::atoll(argv[++i]);
        } else if (arg == "--oldest-version" && i + 1 < argc) {
            oldestVersion = argv[++i];
        } else if (arg == "--players-per-world" && i + 1 < argc) {
            playersPerWorld = std::atoi(argv[++i]);
        } else if (arg == "--one-device") {
            oneDevice = true;
        } else if (arg == "--sealed") {
            sealed = true;
        } else if (arg == "--tcp") {
            tcp = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--port N] [--sealed] [--tcp] [--seconds S] [--data DIR] [--coins N] "
                         "[--daily-period S] [--oldest-version V] [--players-per-world N] [--one-device]\n",
                         argv[0]);
            return 2;
        }
    }
    ::signal(SIGINT, OnSignal);
    ::signal(SIGTERM, OnSignal);

    using vm::test::TestService;
    economy.blueprintPrices =
        BlueprintPrices(ProgramDirectory() / "assets" / "blueprints" / "blueprints.json");
    TestService::Options options{tcp ? TestService::Transport::Tcp : TestService::Transport::WebSocket,
                                 sealed ? vm::EncryptionMode::All : vm::EncryptionMode::None,
                                 std::string(vm::kDefaultServicePassPhrase), true, economy};
    options.oldestClientVersion = oldestVersion;
    options.playersPerWorld = playersPerWorld;
    options.oneDevicePerAccount = oneDevice;
    options.dataFolder = data;
    TestService service(options, port);
    const std::string game = (ProgramDirectory() / "vellmark").string();
    std::mutex mutex;
    std::vector<std::unique_ptr<play::ChildGame>> servers;
    service.SetLauncher([&](const std::string& uuid, const std::vector<int>& ports,
                            const vm::test::TestService::SharedSave* save) {
        std::lock_guard lock(mutex);
        const auto folder = data / uuid;
        std::filesystem::create_directories(folder);
        if (save && !save->WriteUnder(folder / "saves")) return false;
        const std::string portList =
            std::to_string(ports[0]) + "_" + std::to_string(ports[1]) + "_" + std::to_string(ports[2]);
        servers.push_back(std::make_unique<play::ChildGame>(
            game,
            std::vector<std::string>{"--dedicated", "--data-dir", folder.string(), "-server_port", portList,
                                     "-server_ip", "127.0.0.1", "-bridge_host", service.Url(), "-uuid", uuid},
            folder / "server.err", std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"}));
        std::printf("started a world server %s (log %s)\n", uuid.c_str(), (folder / "server.err").c_str());
        std::fflush(stdout);
        return servers.back()->Started();
    });
    std::printf("serving on 127.0.0.1:%d for %d s\n", service.Port(), seconds);
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g_stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::string& action : service.ReceivedActions()) std::printf("%s\n", action.c_str());
    std::lock_guard lock(mutex);
    // Each world server is asked to stop, so that it saves its world and tells its players the host
    // has stopped; one that has not ended within its time is killed, each by its own id.
    for (auto& server : servers) server->Terminate();
    for (auto& server : servers) server->Wait(std::chrono::seconds(20));
    servers.clear();
    return 0;
}
