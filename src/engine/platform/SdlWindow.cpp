/*
 * Opens the SDL window with its GL ES 3.0 context and turns SDL's event queue into calls on the
 * input layer. Open sets up hints, video, GL attributes, window and context in that order, and
 * undoes what it had built when a step fails. PumpEvents drains the queue, converts positions to
 * drawable pixels, and then makes mouse capture and text input match what the input layer wants.
 * Close requests and focus changes wait in members until the Take methods read and reset them.
 */
#include "engine/platform/SdlWindow.h"

#include "engine/base/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace engine {
namespace {

// A fallback for displays that do not say: a typical desktop monitor.
constexpr float kUnknownDpi = 96;

struct KeyName {
    SDL_Keycode sdl;
    Key key;
};
constexpr KeyName kKeys[] = {
    {SDLK_w, Key::W},          {SDLK_a, Key::A},           {SDLK_s, Key::S},
    {SDLK_d, Key::D},          {SDLK_UP, Key::W},          {SDLK_LEFT, Key::A},
    {SDLK_DOWN, Key::S},       {SDLK_RIGHT, Key::D},       {SDLK_SPACE, Key::Space},
    {SDLK_LSHIFT, Key::Shift}, {SDLK_RSHIFT, Key::Shift},  {SDLK_f, Key::F},
    {SDLK_TAB, Key::Tab},      {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
    {SDLK_1, Key::Digit1},     {SDLK_2, Key::Digit2},      {SDLK_3, Key::Digit3},
    {SDLK_4, Key::Digit4},     {SDLK_5, Key::Digit5},      {SDLK_6, Key::Digit6},
    {SDLK_7, Key::Digit7},     {SDLK_8, Key::Digit8},
};

// A key that edits text. `control` has to equal the state of Ctrl, so A alone and Ctrl with Left
// both match no row.
struct TextKeyName {
    SDL_Keycode sdl;
    bool control;
    TextKey key;
};
constexpr TextKeyName kTextKeys[] = {
    {SDLK_BACKSPACE, false, TextKey::Backspace},
    {SDLK_DELETE, false, TextKey::Delete},
    {SDLK_LEFT, false, TextKey::Left},
    {SDLK_RIGHT, false, TextKey::Right},
    {SDLK_HOME, false, TextKey::Home},
    {SDLK_END, false, TextKey::End},
    {SDLK_RETURN, false, TextKey::Enter},
    {SDLK_KP_ENTER, false, TextKey::Enter},
    {SDLK_a, true, TextKey::SelectAll},
    {SDLK_c, true, TextKey::Copy},
    {SDLK_x, true, TextKey::Cut},
    {SDLK_v, true, TextKey::Paste},
};

// Searches the table in order. An unlisted key becomes Key::Other, so its presses and releases
// still reach the input layer.
Key KeyOf(SDL_Keycode sym) {
    for (const KeyName& k : kKeys) {
        if (k.sdl == sym) return k.key;
    }
    return Key::Other;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowSettings& settings, std::string& error) {
    // Touches and the mouse stay apart: the input layer makes fingers of the mouse itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint while video starts, so it has to be set before the init call below.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context; set afterwards they
    // would affect neither.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    SDL_Window* window = SDL_CreateWindow(
        settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.size.x,
        settings.size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // SDL counts the users of a subsystem, so each way out after a successful init has to give
        // it back once.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL ES 3.0: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces itself
    SDL_StopTextInput();        // keys are fingers until a text field asks for the keyboard
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlVersion = 0x1F02;
    // The function is looked up at run time, and calling it needs the context made current above.
    // A null version string is logged as unknown.
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        const unsigned char* version = getString(kGlVersion);
        LogInfo("graphics: {}", version ? reinterpret_cast<const char*>(version) : "unknown");
    }

    float dpi = 0;
    // Only the diagonal figure is asked for. A display that reports zero is treated like a failed
    // query, so Dpi stays above zero.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
        dpi = kUnknownDpi;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, dpi));
}

SdlWindow::~SdlWindow() {
    // The reverse of the order in Open: the context goes before its window, and video last, as
    // both depend on it.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::Size() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

void SdlWindow::PumpEvents(Input& input) {
    // Both sizes are read once, so every event of this call is converted with the same scale, even
    // if the window is resized meanwhile.
    const glm::ivec2 size = Size();
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(_window, &windowW, &windowH);
    // Mouse coordinates come in window points, top left; the game counts drawable pixels from the bottom.
    const glm::vec2 scale(windowW > 0 ? float(size.x) / windowW : 1.0f,
                          windowH > 0 ? float(size.y) / windowH : 1.0f);
    // With a 1280x800 window on a 2560x1600 drawable the scale is 2, so mouse (100, 50) becomes
    // (200, 1500).
    auto mousePixel = [&](int x, int y) { return glm::vec2(x * scale.x, size.y - y * scale.y); };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                _closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) _closeRequested = true;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Releases that happen while another window has the focus do not arrive here,
                    // so held keys would otherwise stay down.
                    input.ReleaseAll();
                    _focusChange = false;
                }
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) _focusChange = true;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window from the top left: y 0.25
                // on a height of 800 becomes 600.
                const glm::vec2 position(event.tfinger.x * size.x, (1.0f - event.tfinger.y) * size.y);
                const TouchEdge edge = event.type == SDL_FINGERDOWN ? TouchEdge::Down
                                       : event.type == SDL_FINGERUP ? TouchEdge::Up
                                                                    : TouchEdge::Move;
                input.OnDeviceTouch(static_cast<std::int64_t>(event.tfinger.fingerId), edge, position);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Mouse events that SDL made from a touch are dropped, since the finger events
                // already report it.
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                const MouseButton button = event.button.button == SDL_BUTTON_LEFT    ? MouseButton::Left
                                           : event.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                                                                                     : MouseButton::Other;
                input.OnMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                                    mousePixel(event.button.x, event.button.y));
                break;
            }
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                // Movement has a direction but no origin, so y is only negated, not subtracted
                // from the height.
                input.OnMouseMotion(mousePixel(event.motion.x, event.motion.y),
                                    glm::vec2(event.motion.xrel * scale.x, -event.motion.yrel * scale.y));
                break;
            case SDL_TEXTINPUT:
                // The text lives inside `event`, which the next poll overwrites.
                input.OnText(event.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Runs before the repeat check, so a held Backspace keeps sending text keys while
                // OnKey below gets a single press. The same key press goes to both.
                if (input.TextInputActive() && event.type == SDL_KEYDOWN) {
                    const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
                    for (const TextKeyName& k : kTextKeys) {
                        if (k.sdl == event.key.keysym.sym && k.control == control) input.OnTextKey(k.key);
                    }
                }
                if (event.key.repeat) break;
                input.OnKey(KeyOf(event.key.keysym.sym), event.type == SDL_KEYDOWN);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                input.ReleaseAll();
                _focusChange = false;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                _focusChange = true;
                break;
            default:
                break;
        }
    }
    // Done once the queue is empty, so a wish that this frame's events changed in the input layer
    // takes effect in the same call.
    SetMouseCaptured(input.WantsMouseCaptured());
    if (input.TextInputActive() != static_cast<bool>(SDL_IsTextInputActive())) {
        input.TextInputActive() ? SDL_StartTextInput() : SDL_StopTextInput();
    }
}

bool SdlWindow::TakeCloseRequest() {
    const bool requested = _closeRequested;
    _closeRequested = false;
    return requested;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(_window);
}

void SdlWindow::SetMouseCaptured(bool captured) {
    if (static_cast<bool>(SDL_GetRelativeMouseMode()) != captured) {
        SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
    }
}

}  // namespace engine
