#pragma once

#include "engine/audio/Audio.h"
#include "engine/base/Clock.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/Stage.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

class Window;
class Input;
class Renderer;
class AudioDevice;
struct DrawList2D;

/// The back ends, chosen at run time. Null ones run the whole game with no display, sound or input.
struct Backends {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    /// Opened by the engine for its mixer when left empty and `openAudio` is set.
    std::unique_ptr<AudioDevice> audio;
    bool openAudio = false;

    Backends();
    Backends(Backends&&) noexcept;
    Backends& operator=(Backends&&) noexcept;
    ~Backends();

    /// Manual clock, null window and null renderer: for servers and tests.
    static Backends Null();
};

/// Owns the stage, the render scene and the back ends and runs the frame loop: events, input, the
/// stage's frame, drawing, presenting, then waiting for the next frame's turn. Main thread only.
class Engine {
  public:
    /// `assetRoot` is where the built assets are; by default `assets/` beside the program.
    explicit Engine(Backends backends, std::filesystem::path assetRoot = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Stage& GetStage() { return _stage; }
    Clock& GetClock() { return *_backends.clock; }
    Window& GetWindow() { return *_backends.window; }
    Input& GetInput() { return *_input; }
    Renderer& GetRenderer() { return *_backends.renderer; }
    RenderScene& GetRenderScene() { return _renderScene; }
    Audio& GetAudio() { return _audio; }
    const Resources& GetResources() const { return _resources; }
    /// The player's stored settings, once the application has opened them; flushed as the game quits.
    SettingsStore* GetSettings() { return _settings.get(); }
    void SetSettings(std::unique_ptr<SettingsStore> settings) { _settings = std::move(settings); }
    /// What the interface draws over the scene this frame; asked after the stage's frame.
    void SetOverlaySource(std::function<const DrawList2D*()> source) { _overlay = std::move(source); }
    /// The source set last, so that a layer drawn over the interface can draw it first.
    const std::function<const DrawList2D*()>& OverlaySource() const { return _overlay; }

    /// Frames a second that the loop keeps to; 0 runs as fast as it can.
    void SetTargetFrameRate(int framesPerSecond) { _targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return _targetFrameRate; }

    /// Runs one frame; false once the stage has quit and been shut down.
    bool RunFrame();
    /// Waits for the next frame's turn by the target frame rate.
    void Pace();
    /// Frames until quit.
    void Run();

    /// The longest frame time handed on, so that a stall does not hurl everything forward.
    static constexpr double kMaxFrameDelta = 1.0 / 3.0;

  private:
    Resources _resources;
    Audio _audio;
    Backends _backends;  // after the mixer: the sound card's thread reads it until the device closes
    std::unique_ptr<Input> _input;
    std::unique_ptr<SettingsStore> _settings;
    RenderScene _renderScene;  // before the stage: its objects unregister their drawables as they go
    Stage _stage;
    std::function<const DrawList2D*()> _overlay;
    int _targetFrameRate = 0;
    double _lastFrameStart = -1;
    double _nextFrameDue = 0;
    FrameTime _time;
    bool _shutDown = false;
};

}  // namespace engine
