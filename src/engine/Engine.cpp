/*
 * Drives the game one frame at a time: measure time, collect events, run the stage, move the sound
 * on, then draw and present. RunFrame does one such pass and Run repeats it, with Pace waiting in
 * between. Back ends the caller left empty are filled in by the constructor, so the loop uses them
 * without checks. Quitting ends in a single shutdown, after which RunFrame only returns false.
 */
#include "engine/Engine.h"

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/System.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

// Defaulted here and not in the header, where the window, renderer and audio types are only
// declared: unique_ptr needs the complete type to delete its object.
Backends::Backends() = default;
Backends::Backends(Backends&&) noexcept = default;
Backends& Backends::operator=(Backends&&) noexcept = default;
Backends::~Backends() = default;

Backends Backends::Null() {
    Backends b;
    b.clock = std::make_unique<ManualClock>();
    b.window = std::make_unique<NullWindow>();
    b.renderer = std::make_unique<NullRenderer>();
    b.audio = std::make_unique<NullAudioDevice>();
    return b;
}

Engine::Engine(Backends backends, std::filesystem::path assetRoot)
    : _resources(assetRoot.empty() ? ExecutableDirectory() / "assets" : std::move(assetRoot)),
      _audio(_resources),
      _backends(std::move(backends)),
      _input(std::make_unique<Input>()) {
    KeepHeapsTrimmed();
    _stage.SetEngine(this);
    if (!_backends.clock) _backends.clock = std::make_unique<RealClock>();
    if (!_backends.window) _backends.window = std::make_unique<NullWindow>();
    if (!_backends.renderer) _backends.renderer = std::make_unique<NullRenderer>();
    // Done in the body because the device is opened on the mixer, which the member order has built
    // by now.
    if (!_backends.audio) {
        _backends.audio =
            _backends.openAudio ? OpenAudioDevice(_audio.Mixer()) : std::make_unique<NullAudioDevice>();
    }
}

Engine::~Engine() {
    // For an engine destroyed without quitting through RunFrame; the stage shuts down while input
    // and back ends still exist.
    if (!_shutDown) _stage.Shutdown();
    _backends.audio.reset();  // the sound card stops pulling before the mixer goes
}

bool Engine::RunFrame() {
    if (_shutDown) return false;
    const double now = _backends.clock->Now();
    // The first frame has no predecessor and gets 0. A stall of 2 seconds is handed on as a third
    // of a second.
    const double delta = _lastFrameStart < 0 ? 0.0 : std::min(now - _lastFrameStart, kMaxFrameDelta);
    _lastFrameStart = now;
    ++_time.frame;
    _time.delta = static_cast<float>(delta);
    _time.time += delta;

    _input->SetScreen(_backends.window->Size(), _backends.window->Dpi());
    _backends.window->PumpEvents(*_input);
    if (_backends.window->TakeCloseRequest() || TakeQuitSignal()) _stage.RequestQuit();
    if (const auto focus = _backends.window->TakeFocusChange()) _stage.FocusChanged.Raise(*focus);
    _input->BeginFrame(_time.time);
    _stage.RunFrame(_time);
    // With a device that does not pull, frame time moves the mixer instead.
    if (!_backends.audio->Pulls()) _audio.Mixer().Advance(delta);
    if (!_stage.IsQuitting()) {
        _renderScene.Globals().time = static_cast<float>(_time.time);
        const DrawList2D* overlay = _overlay ? _overlay() : nullptr;
        _backends.renderer->RenderFrame(_renderScene, _backends.window->Size(), overlay);
        _backends.window->Present();
        return true;
    }
    _stage.Shutdown();
    if (_settings) _settings->Flush();
    _shutDown = true;
    return false;
}

void Engine::Pace() {
    if (_targetFrameRate <= 0) return;
    const double period = 1.0 / _targetFrameRate;
    const double now = _backends.clock->Now();
    // Counting from the previous due time, not from now, keeps small oversleeps from adding up.
    // The due time also falls behind while the rate is 0, since Pace then returns early.
    _nextFrameDue += period;
    // Far behind (a stall, a debugger): start counting again from now rather than rushing frames.
    if (_nextFrameDue < now - period) _nextFrameDue = std::max(now, _lastFrameStart + period);
    _backends.clock->WaitUntil(_nextFrameDue);
}

void Engine::Run() {
    _nextFrameDue = _backends.clock->Now();
    while (RunFrame()) Pace();
}

}  // namespace engine
