/*
 * Connects one canvas to a running engine. The constructor routes finger, text and key events from
 * the input layer into the canvas and installs clipboard and keyboard hooks; the engine then calls
 * Frame through the overlay source to update the canvas and fetch its draw list.
 */
#include "engine/ui/InterfaceHost.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

namespace engine::ui {
namespace {

// The input layer's editing keys and ours are listed in the same order.
static_assert(int(TextKey::Paste) == int(EditKey::Paste) &&
              int(TextKey::Backspace) == int(EditKey::Backspace));

std::string ReadClipboard() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    // SDL allocates the returned string, so it is copied and then released with SDL_free.
    char* text = SDL_GetClipboardText();
    std::string value = text ? text : "";
    SDL_free(text);
    return value;
}

void WriteClipboard(const std::string& value) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(value.c_str());
}

}  // namespace

InterfaceHost::InterfaceHost(Engine& engine, const std::string& skinDirectory)
    : _engine(engine), _canvas(skinDirectory) {
    Input& input = engine.GetInput();
    input.SetWidgetLocator(&_canvas);
    _canvas.SetScreenSize(engine.GetWindow().Size());
    _canvas.SetDpi(input.Dpi());
    Hooks& hooks = _canvas.GetHooks();
    hooks.getClipboard = ReadClipboard;
    hooks.setClipboard = WriteClipboard;
    hooks.showKeyboard = [&input](bool shown) { input.SetTextInput(shown); };
    _connections.push_back(
        input.FingerDown.Subscribe([this](int f, glm::vec2 p) { _canvas.PointerDown(f, p); }));
    _connections.push_back(input.FingerDragBegin.Subscribe(
        [this](int f, glm::vec2 p, glm::vec2) { _canvas.PointerMove(f, p); }));
    _connections.push_back(
        input.FingerDragMove.Subscribe([this](int f, glm::vec2 p, glm::vec2) { _canvas.PointerMove(f, p); }));
    _connections.push_back(
        input.FingerUp.Subscribe([this](int f, glm::vec2 p, float) { _canvas.PointerUp(f, p); }));
    _connections.push_back(
        input.TextEntered.Subscribe([this](const std::string& text) { _canvas.TextInput(text); }));
    // The cast carries the key over by number, so the two enums must keep the same order.
    _connections.push_back(
        input.TextKeyPressed.Subscribe([this](TextKey key) { _canvas.EditKeyPressed(EditKey(int(key))); }));
    engine.SetOverlaySource([this] { return Frame(); });
}

// The engine and input layer hold a callback on this object and a pointer to its canvas. They are
// cleared here, while the members still exist.
InterfaceHost::~InterfaceHost() {
    _engine.SetOverlaySource(nullptr);
    _engine.GetInput().SetWidgetLocator(nullptr);
    _engine.GetInput().SetTextInput(false);
}

const DrawList2D* InterfaceHost::Frame() {
    double now = _engine.GetClock().Now();
    // The first frame passes 0 seconds, as there is no earlier time. Later steps are capped, so a
    // 2 second stall advances the interface by only a third of a second.
    float seconds = _lastFrame < 0 ? 0.0f : float(std::min(now - _lastFrame, 1.0 / 3.0));
    _lastFrame = now;
    _canvas.SetScreenSize(_engine.GetWindow().Size());
    _canvas.SetDpi(_engine.GetInput().Dpi());
    _canvas.Update(seconds);
    return &_canvas.Build();
}

}  // namespace engine::ui
