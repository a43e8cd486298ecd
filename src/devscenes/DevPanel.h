#pragma once

#include "devscenes/DevScenes.h"
#include "engine/base/Event.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Component.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;
struct ImDrawList;

namespace engine {
class Texture;
}

namespace vm::dev {

/// The developer panel of a developer scene: immediate-mode buttons, fields and text drawn with
/// Dear ImGui over the scene, fed by the engine's fingers and typed text. Only developer scenes make
/// one; the game's own interface never draws with it.
///
/// Widgets are called from the scene's components during their frame hooks; positions are pixels
/// from the top left of the screen. The panel also runs the scene's job for the command line: the
/// buttons named by "--press" are pressed one a frame while the scene is idle, a press that no
/// button answers fails the run, and once nothing is left to press and nothing is busy a headless
/// run (or one given "--close-when-done") leaves. Main thread only; one panel at a time.
class DevPanel final : public engine::Component {
  public:
    /// `exitCode` is where the run's outcome is left for the program (0, or 1 after a failure).
    DevPanel(DevSceneOptions options, std::shared_ptr<int> exitCode);
    ~DevPanel() override;
    DevPanel(const DevPanel&) = delete;

    const DevSceneOptions& Options() const { return _options; }
    bool Headless() const { return _options.headless; }

    /// A button at a fixed rectangle; true in the frame it is pressed, by a finger or the command
    /// line.
    bool Button(const char* caption, int x, int y, int width, int height);
    /// A button in the panel's "Commands" window, laid out one under another.
    bool Command(const char* caption);
    /// A whole-number field at a fixed rectangle (label to its right); true when it changed.
    bool IntField(const char* label, int& value, int x, int y, int width);
    /// A one-line text field at a fixed rectangle (a label not starting with "##" stands to its right);
    /// true in the frame its text changed.
    bool TextField(const char* label, std::string& text, int x, int y, int width, int height = 0);
    /// A line of text in the panel's "Commands" window, this frame.
    void Text(std::string_view line);
    /// A line of text at a fixed place, this frame.
    void TextAt(std::string_view line, int x, int y);

    /// Where a scene draws its own shapes under the panel's windows this frame (pixels from the top left).
    ImDrawList* Background();

    /// Queues a press of the button named `caption`, as "--press" does.
    void Press(std::string caption);
    /// The scene is working (a routine runs): presses wait, and the run does not close.
    void AddBusy() { ++_busy; }
    void RemoveBusy() {
        if (_busy > 0) --_busy;
    }
    bool Busy() const { return _busy > 0; }
    /// Keeps the run open while held, the presses going on: for work from outside the scene.
    void Hold() { ++_holds; }
    void Release() {
        if (_holds > 0) --_holds;
    }
    /// Logs `message` as an error and marks the run failed; it goes on.
    void Fail(std::string_view message);
    bool Failed() const { return _exitCode && *_exitCode != 0; }
    /// Leaves at the end of this frame.
    void Close();

    /// The draw list of the panel's last frame (empty headless too, but counted).
    const engine::DrawList2D& PanelDrawList() const { return _panelList; }

  protected:
    void OnCreate() override;
    void OnEndOfFrame() override;
    void OnDestroy() override;

  private:
    void EnsureFrame();
    void FeedInput();
    void Finish();
    bool Pressed(const char* caption);
    void BeginCommands();
    const engine::DrawList2D* Compose();

    DevSceneOptions _options;
    std::shared_ptr<int> _exitCode;
    ImGuiContext* _context = nullptr;
    std::shared_ptr<engine::Texture> _font;
    std::function<const engine::DrawList2D*()> _underneath;
    engine::DrawList2D _panelList;
    engine::DrawList2D _merged;
    std::deque<std::string> _presses;
    std::string _pressNow;  // the press of this frame, if any
    bool _pressTaken = false;
    std::uint64_t _frameOfImGui = 0;
    std::uint64_t _framesSeen = 0;
    bool _inFrame = false;
    bool _commandsOpen = false;
    bool _closing = false;
    int _busy = 0;
    int _holds = 0;
    // Fingers as the mouse: a finger that landed and lifted within one frame is held for a frame.
    bool _mouseDown = false;
    bool _releaseNext = false;
    // Editing keys: pressed since the last frame, and down during the last frame (lifted in the next).
    std::vector<int> _keysPressed;
    std::vector<int> _keysDown;
    bool _ctrlPressed = false;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm::dev
