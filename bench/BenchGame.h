// The real game in the benchmark's process, driven frame by frame.
#pragma once

#include <filesystem>
#include <memory>

#include "app/Application.h"

namespace vm {
class PlayerClient;
class IServiceLocator;
class SpawnManagerBase;
}  // namespace vm

namespace vm::bench {

/// Resident memory of this process in megabytes.
double ResidentMegabytes();
/// Resident memory in megabytes once the allocator has handed its free pages back to the system: what the
/// game holds, without what its heap keeps in reserve. Changes what the allocator keeps, so it is read last.
double TrimmedResidentMegabytes();
/// What the allocator holds in use in the heaps of all threads, in megabytes.
double HeapInUseMegabytes();
/// The cave worms the open world's generation keeps; 0 with none open.
double CachedCaveWorms();

/// The game on a temporary data folder at a render distance. With no window it draws nothing and runs on
/// the manual clock unless `realClock`; with a window it draws through the offscreen video driver's GL at
/// 1280 x 800 on the real clock, as a player's game does.
class BenchGame {
  public:
    enum class Display { None, Window };
    BenchGame(int renderDistance, Display display, bool realClock);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    /// False when the window or its GL could not be had.
    bool Ready() const { return _app != nullptr; }
    /// One frame and the wait for the next.
    void Step();
    /// Enters the world; the wall seconds until the player stands in it with the loading screen gone and
    /// the creatures about.
    double Enter();
    /// Wall seconds from entering the world until the last frame that showed the loading screen, as of
    /// the last Enter.
    double LoadingScreenSeconds() const { return _loadingScreen; }
    /// Leaves for the menu, saving; true once the menu is back.
    bool Leave();
    /// Steps until the loaded columns stop changing for two seconds of wall time: the streaming, light
    /// and meshing around the player are done.
    void Settle();

    IServiceLocator* Services() const;
    SpawnManagerBase* Creatures() const;
    PlayerClient* Player() const;
    engine::Engine& Engine() { return _app->GetEngine(); }

  private:
    std::filesystem::path _folder;
    std::unique_ptr<app::Application> _app;
    double _loadingScreen = 0;
};

}  // namespace vm::bench
