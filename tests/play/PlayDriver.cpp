#include "play/PlayDriver.h"

#include "engine/input/Input.h"
#include "engine/input/WidgetLocator.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace play {
namespace {

std::filesystem::path MakeDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellmark-play-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
    return pattern;
}

}  // namespace

PlayDriver::PlayDriver(glm::ivec2 size) : PlayDriver(MakeDataFolder(), size) {
    _ownsDataFolder = true;
}

PlayDriver::PlayDriver(std::filesystem::path dataFolder, glm::ivec2 size)
    : _dataFolder(std::move(dataFolder)) {
    _ownsDataFolder = false;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    engine::WindowSettings windowSettings;
    windowSettings.size = size;
    auto window = engine::SdlWindow::Open(windowSettings, error);
    if (!window) throw std::runtime_error(error);
    auto renderer = engine::CreateGlRenderer();
    if (!renderer) throw std::runtime_error("no OpenGL ES 3.0");

    engine::Backends backends;
    backends.clock = std::make_unique<engine::ManualClock>();
    backends.window = std::move(window);
    backends.renderer = std::move(renderer);
    app::Options options;
    options.dataDir = _dataFolder;
    options.size = size;
    _app = std::make_unique<app::Application>(options, std::move(backends));
    _app->Start();
    Step();
}

PlayDriver::~PlayDriver() {
    _app.reset();
    std::error_code ignored;
    if (_ownsDataFolder) std::filesystem::remove_all(_dataFolder, ignored);
}

void PlayDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!Engine().RunFrame()) return;
        Engine().Pace();
    }
}

bool PlayDriver::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

bool PlayDriver::WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        Step();
    }
    return condition();
}

std::optional<glm::vec2> PlayDriver::WidgetCenter(std::string_view name) const {
    const engine::WidgetLocator* locator = _app->GetEngine().GetInput().Locator();
    return locator ? locator->CenterOf(name) : std::nullopt;
}

bool PlayDriver::TapWidget(std::string_view name) {
    const auto centre = WidgetCenter(name);
    if (!centre) return false;
    Tap(*centre);
    return true;
}

void PlayDriver::Tap(glm::vec2 at) {
    const int finger = Press(at);
    Step();
    Release(finger);
    Step();
}

int PlayDriver::Press(glm::vec2 at) {
    engine::Input& input = Engine().GetInput();
    const int finger = input.FreeFinger();
    input.InjectTouch(finger, engine::TouchEdge::Down, at);
    return finger;
}

void PlayDriver::MoveTo(int finger, glm::vec2 at) {
    Engine().GetInput().InjectTouch(finger, engine::TouchEdge::Move, at);
}

void PlayDriver::Release(int finger) {
    engine::Input& input = Engine().GetInput();
    input.InjectTouch(finger, engine::TouchEdge::Up, input.LastPosition(finger));
}

std::optional<std::filesystem::path> PlayDriver::Screenshot(std::string_view name) {
    const auto image = Engine().GetRenderer().ReadScreen();
    if (!image) return std::nullopt;
    const std::filesystem::path folder = engine::ExecutableDirectory() / "shots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path path = folder / (std::string(name) + ".png");
    if (!engine::SavePng(path.string(), *image)) return std::nullopt;
    return path;
}

}  // namespace play
