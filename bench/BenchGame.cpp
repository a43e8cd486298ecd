/*
 * Runs the whole application inside the benchmark's process and reads that process's memory. The
 * constructor builds it on a fresh temporary folder, and Enter, Settle and Leave then call Step in
 * a loop until their condition holds or a time limit passes. The waits use the steady clock,
 * whichever clock the game runs on. Callers enter before they settle, since Settle reads the open
 * world, and reach the game through the process-wide service locator and the stage.
 */
#include "BenchGame.h"

#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <string>

#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"
#include "engine/ui/InterfaceHost.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "generation/WorldGeneration.h"
#include "generation/population/BiomeGeneratorManager.h"
#include "generation/population/CaveGenerator.h"
#include "players/PlayerClient.h"
#include "ui/menu/LoadingScreen.h"
#include "world/World.h"

namespace vm::bench {

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number follows the label in kB, so "VmRSS: 204800 kB" gives 200; stod skips the
        // blanks and stops at the unit.
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double TrimmedResidentMegabytes() {
    // Trimming has to come before the reading, or the free pages would still count.
    malloc_trim(0);
    return ResidentMegabytes();
}

double HeapInUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks mapped on their own lie outside uordblks, so hblkhd is added.
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double CachedCaveWorms() {
    IServiceLocator* services = ServiceLocator::Instance();
    World* world = services ? services->World() : nullptr;
    gen::WorldGeneration* generation = world ? world->Generation() : nullptr;
    return generation ? static_cast<double>(generation->Biomes().GetCaveGenerator().CachedWorms()) : 0;
}

BenchGame::BenchGame(int renderDistance, Display display, bool realClock) {
    // mkdtemp rewrites the X's in place, so the path needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "vellmark-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    _folder = pattern;
    engine::Backends backends = engine::Backends::Null();
    if (realClock) backends.clock = std::make_unique<engine::RealClock>();
    if (display == Display::Window) {
        // The zero keeps a video driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        auto window = engine::SdlWindow::Open(engine::WindowSettings{}, error);
        // Returning here leaves _app null, which is how Ready reports it; the destructor still
        // removes the folder.
        if (!window) return;
        auto renderer = engine::CreateGlRenderer();
        if (!renderer) return;
        backends.window = std::move(window);
        backends.renderer = std::move(renderer);
    }
    app::Options options;
    options.dataDir = _folder;
    _app = std::make_unique<app::Application>(options, std::move(backends));
    _app->GetEngine().GetSettings()->SetInt(GameSettings::RENDER_DISTANCE, renderDistance);
    _app->Start();
    Step();
}

BenchGame::~BenchGame() {
    // The application goes first, so that the folder is not deleted under a running game.
    _app.reset();
    std::error_code ignored;
    if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
}

void BenchGame::Step() {
    _app->GetEngine().RunFrame();
    _app->GetEngine().Pace();
}

// Gives up after 300 seconds and returns the time all the same, so callers check that the player
// has spawned.
double BenchGame::Enter() {
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    _app->EnterWorld();
    _loadingScreen = 0;
    bool screenSeen = false;
    while (since() < 5 * 60) {
        // Still standing after a frame is drawn: it was seen for at least that long.
        const bool shown = LoadingScreen::IsShown(_app->Interface().GetCanvas());
        // Time also counts before the screen first appears. If it is last seen at 4.0 s and the
        // player is ready at 4.5 s, this stays at 4.0.
        if (shown || !screenSeen) _loadingScreen = since();
        screenSeen = screenSeen || shown;
        if (PlayerClient* player = Player();
            !shown && player && player->IsSpawned() && Creatures() && Creatures()->IsActive())
            break;
        Step();
    }
    return since();
}

bool BenchGame::Leave() {
    IServiceLocator* services = Services();
    if (services == nullptr) return false;
    bool left = false;
    engine::Stage& stage = _app->GetStage();
    services->UnloadComponents(false, [&] {
        left = true;
        stage.LoadScene("menu");
    });
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::minutes(2)) {
        Step();
        // Both are needed: the flag says the unloading has called back, the name that the menu
        // scene is in place.
        if (left && stage.SceneName() == "menu") return true;
    }
    return false;
}

void BenchGame::Settle() {
    std::size_t last = 0;
    auto since = std::chrono::steady_clock::now();
    const auto start = since;
    while (std::chrono::steady_clock::now() - start < std::chrono::minutes(5)) {
        Step();
        const std::size_t now = Services()->World()->GetAllChunks().size();
        // Any change in the number of columns restarts the two seconds: a count last changed at
        // 3.0 s lets this return just after 5.0 s. After five minutes it returns regardless.
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(2)) {
            return;
        }
    }
}

IServiceLocator* BenchGame::Services() const {
    return ServiceLocator::Instance();
}

SpawnManagerBase* BenchGame::Creatures() const {
    return Services() ? Services()->SpawnManager() : nullptr;
}

PlayerClient* BenchGame::Player() const {
    return _app ? _app->GetStage().FindByType<PlayerClient>() : nullptr;
}

}  // namespace vm::bench
