/*
 * Runs one Dear ImGui frame inside each engine frame and turns its output into an engine draw
 * list. The first widget call of a frame opens it through EnsureFrame, which feeds the input and
 * picks the scripted press; later widgets join it, and OnEndOfFrame renders it. Compose then hands
 * the list to the engine as the overlay, on top of whatever source was installed before. The
 * scripted presses, the busy and hold counts and the frame counter decide together when a run
 * closes itself.
 */
#include "devscenes/DevPanel.h"

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Texture.h"
#include "engine/scene/Stage.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace vm::dev {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontPixels = 16;
/// The screen a headless panel lays its widgets out on.
const ImVec2 kHeadlessScreen{1280, 800};
/// Frames the scene's objects get to start before the first press.
constexpr std::uint64_t kSettleFrames = 2;

/// The panel's key index of an editing key; -1 for none.
int KeyOf(engine::TextKey key) {
    switch (key) {
        case engine::TextKey::Backspace:
            return ImGuiKey_Backspace;
        case engine::TextKey::Delete:
            return ImGuiKey_Delete;
        case engine::TextKey::Left:
            return ImGuiKey_LeftArrow;
        case engine::TextKey::Right:
            return ImGuiKey_RightArrow;
        case engine::TextKey::Home:
            return ImGuiKey_Home;
        case engine::TextKey::End:
            return ImGuiKey_End;
        case engine::TextKey::Enter:
            return ImGuiKey_Enter;
        case engine::TextKey::Escape:
            return ImGuiKey_Escape;
        case engine::TextKey::SelectAll:
            return ImGuiKey_A;
        case engine::TextKey::Copy:
            return ImGuiKey_C;
        case engine::TextKey::Cut:
            return ImGuiKey_X;
        case engine::TextKey::Paste:
            return ImGuiKey_V;
    }
    return -1;
}

// Dear ImGui knows these four as Ctrl with A, C, X and V, so the letter that KeyOf gives for them
// needs the modifier as well.
bool NeedsCtrl(engine::TextKey key) {
    return key == engine::TextKey::SelectAll || key == engine::TextKey::Copy || key == engine::TextKey::Cut ||
           key == engine::TextKey::Paste;
}

/// A window that covers the screen, draws nothing of its own and lets the scene through where no
/// widget stands: the home of the fixed-rectangle widgets.
void BeginScreenLayer() {
    // Several widgets call this in one frame: a repeated Begin with the same name appends to the
    // same window, and each call needs its own End. With the window at 0,0, a cursor position
    // inside it equals a screen position.
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
}

}  // namespace

DevPanel::DevPanel(DevSceneOptions options, std::shared_ptr<int> exitCode)
    : _options(std::move(options)), _exitCode(std::move(exitCode)) {
    for (const std::string& press : _options.presses) _presses.push_back(press);
    // A headless run has nobody to close it, so it always leaves by itself.
    if (_options.headless) _options.closeWhenDone = true;
}

DevPanel::~DevPanel() {
    if (_context) ImGui::DestroyContext(_context);
}

void DevPanel::OnCreate() {
    IMGUI_CHECKVERSION();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // With null names Dear ImGui keeps no settings or log file on disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_IsTouchScreen;
    // Gives each key its own number as its slot, so that the values from KeyOf index KeysDown
    // directly.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4;
    style.FrameRounding = 3;
    style.FramePadding = ImVec2(8, 5);
    style.ItemSpacing = ImVec2(8, 6);
    std::error_code ignored;
    // The error code overload keeps a failed look-up from throwing; without the file the built-in
    // font is used.
    if (std::filesystem::exists(kFontFile, ignored)) io.Fonts->AddFontFromFileTTF(kFontFile, kFontPixels);
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    engine::Image image(width, height);
    // Four bytes make one pixel: pixel 3 is read from bytes 12 to 15.
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
    // Rows go up as they are in memory: the panel's texture coordinates count from its first row.
    _font = engine::Texture::Create("dev-panel-font", std::move(image));
    _font->SetFilter(engine::FilterMode::Linear);
    _font->SetWrap(engine::WrapMode::Clamp);
    // The id is a bare pointer that Finish casts back to a texture, so _font must keep the texture
    // alive as long as draw lists name it.
    io.Fonts->SetTexID(static_cast<ImTextureID>(_font.get()));

    engine::Engine& engine = *GetStage().GetEngine();
    engine::Input& input = engine.GetInput();
    _connections.push_back(input.TextEntered.Subscribe([this](const std::string& text) {
        ImGui::SetCurrentContext(_context);
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
    }));
    _connections.push_back(input.TextKeyPressed.Subscribe([this](engine::TextKey key) {
        // Keys come before the frame's widgets: they are put down when the panel's frame begins.
        const int index = KeyOf(key);
        if (index < 0) return;
        _keysPressed.push_back(index);
        if (NeedsCtrl(key)) _ctrlPressed = true;
    }));
    // The earlier source is kept so that Compose can draw it underneath and OnDestroy can put it
    // back. The new one captures this panel and must not outlive it.
    _underneath = engine.OverlaySource();
    engine.SetOverlaySource([this] { return Compose(); });
}

void DevPanel::OnDestroy() {
    engine::Engine* engine = GetStage().GetEngine();
    if (engine) {
        if (_context) {
            ImGui::SetCurrentContext(_context);
            // A field still being edited would otherwise leave text input switched on after the
            // panel has gone.
            if (ImGui::GetIO().WantTextInput) engine->GetInput().SetTextInput(false);
        }
        engine->SetOverlaySource(std::move(_underneath));
    }
    _connections.clear();
}

void DevPanel::FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    engine::Engine& engine = *GetStage().GetEngine();
    const glm::ivec2 size = engine.GetWindow().Size();
    // Without a window size the fixed headless screen is used, so that layout and clipping still
    // work.
    io.DisplaySize = size.x > 0 && size.y > 0 ? ImVec2(float(size.x), float(size.y)) : kHeadlessScreen;
    const float delta = GetStage().Time().delta;
    // Dear ImGui requires a positive time step after its first frame, so a zero delta counts as a
    // thirtieth of a second.
    io.DeltaTime = delta > 0 ? delta : 1.0f / 30;

    // Comes before the touches are read, so that a new touch in this frame can press again after
    // the postponed lift.
    if (_releaseNext) {
        _mouseDown = false;
        _releaseNext = false;
    }
    for (const engine::Touch& touch : engine.GetInput().Touches()) {
        if (touch.finger != 0) continue;
        // Touches count y from the bottom, Dear ImGui from the top: on an 800-pixel screen, y 700
        // becomes 100.
        io.MousePos = ImVec2(touch.position.x, io.DisplaySize.y - touch.position.y);
        if (touch.phase == engine::TouchPhase::Ended) {
            // Landed and lifted within one frame: hold it down for this frame, lift it in the next.
            if (_mouseDown)
                _mouseDown = false;
            else
                _mouseDown = _releaseNext = true;
        } else {
            _mouseDown = true;
        }
    }
    io.MouseDown[0] = _mouseDown;
}

void DevPanel::EnsureFrame() {
    const std::uint64_t frame = GetStage().Time().frame;
    ImGui::SetCurrentContext(_context);
    // Widgets of different components share the frame opened by the first of them.
    if (_inFrame && _frameOfImGui == frame) return;
    // A frame that was never rendered is ended here, because NewFrame may not follow an open one.
    if (_inFrame) ImGui::EndFrame();
    _frameOfImGui = frame;
    _inFrame = true;
    _commandsOpen = false;
    ImGuiIO& io = ImGui::GetIO();
    // A key is down for one frame of the panel, so that its widgets see it pressed, then lifted.
    for (int key : std::exchange(_keysDown, {})) io.KeysDown[key] = false;
    for (int key : _keysPressed) io.KeysDown[key] = true;
    _keysDown = std::exchange(_keysPressed, {});
    io.KeyCtrl = std::exchange(_ctrlPressed, false);
    FeedInput();
    ImGui::NewFrame();
    // This frame's press, once the scene has settled and is idle.
    _pressNow.clear();
    _pressTaken = false;
    // _framesSeen grows at the end of each frame, so with two settling frames the first press
    // comes in the third. Holds do not delay presses; busy work does.
    if (!_presses.empty() && _busy == 0 && _framesSeen >= kSettleFrames && !_closing) {
        _pressNow = std::move(_presses.front());
        _presses.pop_front();
        engine::LogInfo("developer panel: pressing \"{}\"", _pressNow);
    }
}

bool DevPanel::Pressed(const char* caption) {
    // Only the first button with exactly this caption takes the press, including any "##" part of
    // it.
    if (_pressNow.empty() || _pressTaken || _pressNow != caption) return false;
    _pressTaken = true;
    return true;
}

bool DevPanel::Button(const char* caption, int x, int y, int width, int height) {
    EnsureFrame();
    BeginScreenLayer();
    ImGui::SetCursorPos(ImVec2(float(x), float(y)));
    // A caption wider than its button is drawn smaller, so that it can still be read whole.
    const float room = float(width) - 2 * ImGui::GetStyle().FramePadding.x;
    const float text = ImGui::CalcTextSize(caption, nullptr, true).x;
    const bool shrink = text > room && room > 0;
    // A 100-pixel button with 8 pixels of padding on each side has room for 84, so a 120-pixel
    // caption is scaled to 0.7. Below 0.45 it is not shrunk further. The scale belongs to the
    // shared window and has to be set back to 1 after the button.
    if (shrink) ImGui::SetWindowFontScale(std::max(0.45f, room / text));
    const bool clicked = ImGui::Button(caption, ImVec2(float(width), float(height)));
    if (shrink) ImGui::SetWindowFontScale(1);
    ImGui::End();
    // Pressed is asked first: if a real click cut the test short, the scripted press would stay
    // untaken and fail the run at the end of the frame.
    return Pressed(caption) || clicked;
}

void DevPanel::BeginCommands() {
    EnsureFrame();
    // Later calls in a frame append to the window already placed. Either way the caller must call
    // End.
    if (_commandsOpen) {
        ImGui::Begin("Commands");
        return;
    }
    _commandsOpen = true;
    const ImGuiIO& io = ImGui::GetIO();
    // The pivot 1,0 pins the window's top right corner 16 pixels in from the screen's, so it grows
    // to the left and downwards.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 16, 16), ImGuiCond_Always, ImVec2(1, 0));
    ImGui::SetNextWindowSizeConstraints(ImVec2(260, 0),
                                        ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y - 32));
    ImGui::Begin("Commands", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

bool DevPanel::Command(const char* caption) {
    BeginCommands();
    const bool clicked = ImGui::Button(caption, ImVec2(-1, 0));
    ImGui::End();
    return Pressed(caption) || clicked;
}

bool DevPanel::IntField(const char* label, int& value, int x, int y, int width) {
    EnsureFrame();
    BeginScreenLayer();
    ImGui::SetCursorPos(ImVec2(float(x), float(y)));
    ImGui::SetNextItemWidth(float(width));
    const bool changed = ImGui::InputInt(label, &value);
    ImGui::End();
    return changed;
}

bool DevPanel::TextField(const char* label, std::string& text, int x, int y, int width, int height) {
    EnsureFrame();
    BeginScreenLayer();
    ImGui::SetCursorPos(ImVec2(float(x), float(y)));
    char buffer[256] = {};
    // At most 255 bytes are copied and the zeroed last byte ends the string. The caller's text is
    // replaced only after an edit, then by the buffer's content.
    text.copy(buffer, sizeof buffer - 1);
    bool changed = false;
    if (height > 0) {
        // A taller field: the frame padding centres the text in the rectangle.
        const float pad = std::max(0.0f, (float(height) - ImGui::GetFontSize()) * 0.5f);
        // A height of 40 with a 16-pixel font gives a padding of 12 above and below.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, pad));
        ImGui::SetNextItemWidth(float(width));
        changed = ImGui::InputText(label, buffer, sizeof buffer);
        ImGui::PopStyleVar();
    } else {
        ImGui::SetNextItemWidth(float(width));
        changed = ImGui::InputText(label, buffer, sizeof buffer);
    }
    ImGui::End();
    if (changed) text = buffer;
    return changed;
}

void DevPanel::Text(std::string_view line) {
    BeginCommands();
    // A string view need not end in a zero byte, so both ends are passed.
    ImGui::TextUnformatted(line.data(), line.data() + line.size());
    ImGui::End();
}

void DevPanel::TextAt(std::string_view line, int x, int y) {
    EnsureFrame();
    BeginScreenLayer();
    ImGui::SetCursorPos(ImVec2(float(x), float(y)));
    ImGui::TextUnformatted(line.data(), line.data() + line.size());
    ImGui::End();
}

ImDrawList* DevPanel::Background() {
    EnsureFrame();
    return ImGui::GetBackgroundDrawList();
}

void DevPanel::Press(std::string caption) {
    _presses.push_back(std::move(caption));
}

void DevPanel::Fail(std::string_view message) {
    engine::LogError("{}", message);
    // Without an exit code to write to, the message is only logged and Failed stays false.
    if (_exitCode) *_exitCode = 1;
}

void DevPanel::Close() {
    if (_closing) return;
    _closing = true;
    GetStage().RequestQuit();
}

void DevPanel::OnEndOfFrame() {
    // Opens a frame even when no widget was called, so that Finish always has one to render.
    EnsureFrame();
    ++_framesSeen;
    // The frame's widgets have had their chance by now. The remaining presses are dropped with the
    // failed one, so a run set to close is not kept open by them.
    if (!_pressNow.empty() && !_pressTaken) {
        Fail("developer panel: no button \"" + _pressNow + "\" in this scene");
        _presses.clear();
    }
    _pressNow.clear();
    Finish();
    // At least three frames pass before closing. A press that starts busy work in its own frame
    // keeps the run open through _busy.
    if (_options.closeWhenDone && _presses.empty() && _busy == 0 && _holds == 0 &&
        _framesSeen > kSettleFrames)
        Close();
    // A failed headless run leaves at once, even while busy or held.
    if (Failed() && _options.headless) Close();
}

void DevPanel::Finish() {
    ImGuiIO& io = ImGui::GetIO();
    engine::Input& input = GetStage().GetEngine()->GetInput();
    ImGui::Render();
    _inFrame = false;
    if (io.WantTextInput != input.TextInputActive()) input.SetTextInput(io.WantTextInput);

    _panelList.Clear();
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    const float screenHeight = io.DisplaySize.y;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each Dear ImGui list numbers its vertices from 0, while the panel's list is one array:
        // after a first list of 100 vertices, index 5 of the second becomes 105.
        const auto base = static_cast<std::uint32_t>(_panelList.vertices.size());
        for (const ImDrawVert& v : list->VtxBuffer) {
            const engine::Color32 colour{static_cast<std::uint8_t>(v.col >> IM_COL32_R_SHIFT),
                                         static_cast<std::uint8_t>(v.col >> IM_COL32_G_SHIFT),
                                         static_cast<std::uint8_t>(v.col >> IM_COL32_B_SHIFT),
                                         static_cast<std::uint8_t>(v.col >> IM_COL32_A_SHIFT)};
            _panelList.vertices.push_back({{v.pos.x, screenHeight - v.pos.y}, {v.uv.x, v.uv.y}, colour});
        }
        const auto firstIndex = static_cast<std::uint32_t>(_panelList.indices.size());
        for (ImDrawIdx index : list->IdxBuffer) _panelList.indices.push_back(base + index);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // The clip rectangle holds left, top, right and bottom, with y downwards. Flipping
            // swaps the edges: on an 800-pixel screen, top 100 and bottom 300 become y0 500 and y1
            // 700, a height of 200.
            const int x0 = std::max(0, int(cmd.ClipRect.x));
            const int y0 = std::max(0, int(screenHeight - cmd.ClipRect.w));
            const int x1 = int(cmd.ClipRect.z);
            const int y1 = int(screenHeight - cmd.ClipRect.y);
            if (x1 <= x0 || y1 <= y0) continue;
            engine::DrawList2D::Command command;
            command.texture = static_cast<const engine::Texture*>(cmd.TextureId);
            command.clip = {x0, y0, x1 - x0, y1 - y0};
            command.firstIndex = firstIndex + cmd.IdxOffset;
            command.indexCount = cmd.ElemCount;
            _panelList.commands.push_back(command);
        }
    }
}

const engine::DrawList2D* DevPanel::Compose() {
    const engine::DrawList2D* under = _underneath ? _underneath() : nullptr;
    // With nothing underneath, the panel's own list is returned uncopied.
    if (!under || under->commands.empty()) return &_panelList;
    _merged = *under;
    const auto base = static_cast<std::uint32_t>(_merged.vertices.size());
    const auto firstIndex = static_cast<std::uint32_t>(_merged.indices.size());
    _merged.vertices.insert(_merged.vertices.end(), _panelList.vertices.begin(), _panelList.vertices.end());
    for (std::uint32_t index : _panelList.indices) _merged.indices.push_back(base + index);
    // Commands are taken by value, so the shift does not touch _panelList and composing again
    // gives the same result. Appended last, they are drawn over the earlier overlay.
    for (engine::DrawList2D::Command command : _panelList.commands) {
        command.firstIndex += firstIndex;
        _merged.commands.push_back(command);
    }
    return &_merged;
}

}  // namespace vm::dev
