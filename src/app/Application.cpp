#include "app/Application.h"

#include "core/io/FileWrite.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Renderer.h"

namespace app {

std::unique_ptr<Application> Application::Launch(const Options& options, std::string& error) {
    Options resolved = options;
    if (resolved.dataDir.empty()) resolved.dataDir = engine::DefaultDataDirectory();
    if (const std::string reason = engine::PrepareWritableFolder(resolved.dataDir); !reason.empty()) {
        error = "cannot write to the data folder " + resolved.dataDir.string() + ": " + reason;
        return nullptr;
    }
    engine::WindowSettings windowSettings;
    windowSettings.size = resolved.size;
    auto window = engine::SdlWindow::Open(windowSettings, error);
    if (!window) return nullptr;
    auto renderer = engine::CreateGlRenderer();
    if (!renderer) {
        error = "the graphics driver has no OpenGL ES 3.0";
        return nullptr;
    }

    engine::Backends backends;
    backends.clock = std::make_unique<engine::RealClock>();
    backends.window = std::move(window);
    backends.renderer = std::move(renderer);
    backends.openAudio = true;
    auto application = std::make_unique<Application>(resolved, std::move(backends));
    engine::InstallQuitSignals();
    return application;
}

Application::Application(const Options& options, engine::Backends backends)
    : _dataDir(options.dataDir), _engine(std::move(backends)) {
    _engine.SetTargetFrameRate(kFrameRate);
    _engine.SetSettings(std::make_unique<engine::SettingsStore>(
        _dataDir / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
            return vm::WriteFileAtomically(path, text).error;
        }));
    RegisterScenes();
}

Application::~Application() = default;

void Application::RegisterScenes() {
    engine::Stage& stage = _engine.GetStage();
    stage.RegisterScene("menu", [](engine::Stage& s) { s.CreateObject("Menu"); });
    stage.RegisterScene("world", [](engine::Stage& s) { s.CreateObject("World"); });
}

void Application::Start() {
    _engine.GetStage().LoadSceneNow("menu");
}

int Application::Run() {
    Start();
    _engine.Run();
    engine::LogInfo("vellmark: goodbye");
    return 0;
}

}  // namespace app
