/*
 * Queues raw finger edges as they are reported and turns them into gesture events once a frame.
 * Device and injected touches go straight into _edges, while mouse and key reports go to _desktop,
 * which BeginFrame updates before it drains the queue. The edges are then applied in order to
 * _fingers, and the fingers still down have their motion reported last. The events here are raised
 * from BeginFrame alone, so it has to run each frame for reports to reach the listeners.
 */
#include "engine/input/Input.h"

#include "engine/input/WidgetLocator.h"

#include <glm/geometric.hpp>

#include <utility>

namespace engine {

Input::Input() : _desktop(*this) {}
Input::~Input() = default;

std::vector<std::string> Input::WidgetsAt(glm::vec2 point) const {
    return _locator ? _locator->ActiveNamesAt(point) : std::vector<std::string>{};
}

void Input::SetScreen(glm::ivec2 size, float dpi) {
    _screenSize = size;
    _dpi = dpi;
}

// An index counts as taken while its finger is down, held by the desktop, or has a landing queued.
// With finger 0 down and a landing of 1 queued, the answer is 2.
int Input::FreeFinger() const {
    for (int finger = 0;; ++finger) {
        if (_fingers.count(finger) || _desktop.Holds(finger)) continue;
        bool queued = false;
        for (const Edge& e : _edges) queued = queued || (e.finger == finger && e.edge == TouchEdge::Down);
        if (!queued) return finger;
    }
}

glm::vec2 Input::LastPosition(int finger) const {
    // The newest queued edge wins over the position of the last frame. A finger found in neither
    // place gives (0, 0).
    for (auto it = _edges.rbegin(); it != _edges.rend(); ++it) {
        if (it->finger == finger) return it->position;
    }
    auto known = _fingers.find(finger);
    return known == _fingers.end() ? glm::vec2(0) : known->second.position;
}

void Input::InjectTouch(int finger, TouchEdge edge, glm::vec2 position) {
    _edges.push_back({finger, edge, position});
}

void Input::OnDeviceTouch(std::int64_t deviceFinger, TouchEdge edge, glm::vec2 position) {
    auto known = _deviceFingers.find(deviceFinger);
    if (edge == TouchEdge::Down) {
        if (known != _deviceFingers.end()) return;  // a repeated landing of a finger already down
        const int finger = FreeFinger();
        // The device's ids may be any 64-bit number, so each keeps a small index of ours from
        // landing to lift.
        _deviceFingers[deviceFinger] = finger;
        InjectTouch(finger, edge, position);
        return;
    }
    if (known == _deviceFingers.end()) return;
    InjectTouch(known->second, edge, position);
    // The device's id is free at once, but the index stays taken until the queued lift is applied,
    // so a new landing before then gets another one.
    if (edge == TouchEdge::Up) _deviceFingers.erase(known);
}

void Input::OnMouseButton(MouseButton button, bool down, glm::vec2 position) {
    _desktop.OnMouseButton(button, down, position);
}
void Input::OnMouseMotion(glm::vec2 position, glm::vec2 relative) {
    _desktop.OnMouseMotion(position, relative);
}
void Input::OnKey(Key key, bool down) {
    // While a text field has the keyboard, letters are text, not fingers; Escape stays the back key.
    if (_textInput && key != Key::Escape && down) return;
    // Releases pass even during text input, so a key that was down when the field opened is still
    // seen to go up.
    _desktop.OnKey(key, down);
}

void Input::OnText(const std::string& utf8) {
    if (_textInput) _pendingText += utf8;
}

void Input::OnTextKey(TextKey key) {
    if (_textInput) _pendingTextKeys.push_back(key);
}

void Input::SetTextInput(bool active) {
    // Asking for the current state again must not drop pending text; only a real change clears it
    // below.
    if (active == _textInput) return;
    _textInput = active;
    if (active) _desktop.ReleaseKeys();
    _pendingText.clear();
    _pendingTextKeys.clear();
}

void Input::ReleaseAll() {
    _desktop.ReleaseAll();
    for (const auto& [device, finger] : _deviceFingers) {
        InjectTouch(finger, TouchEdge::Up, LastPosition(finger));
    }
    // With the map empty, later moves and lifts of these device fingers are ignored until they
    // land again.
    _deviceFingers.clear();
}

void Input::BeginFrame(double now) {
    _touches.clear();
    _primaryPressed = false;
    for (auto& [finger, state] : _fingers) {
        state.frameStep = glm::vec2(0);
        state.landedThisFrame = false;
    }
    // Runs before the queue is swapped out below, so that edges it injects are applied in this
    // same frame.
    _desktop.Update(now);
    if (_backPending) {
        _backPending = false;
        BackPressed.Raise();
    }
    // The buffers are emptied before the handlers run, so a handler may call SetTextInput, which
    // clears them, without disturbing what is being raised.
    if (!_pendingText.empty()) TextEntered.Raise(std::exchange(_pendingText, {}));
    for (TextKey key : std::exchange(_pendingTextKeys, {})) TextKeyPressed.Raise(key);

    // Handlers may inject more edges (a test's, or the desktop's), which wait for the next frame.
    std::vector<Edge> edges;
    edges.swap(_edges);
    for (const Edge& edge : edges) Apply(edge, now);

    for (auto& [finger, state] : _fingers) {
        // A finger that landed this frame and has not moved is skipped, so FingerStationary starts
        // the frame after FingerDown.
        if (!state.landedThisFrame || state.frameStep != glm::vec2(0)) ReportMotion(finger, state, now);
        const bool moved = state.frameStep != glm::vec2(0);
        _touches.push_back({finger, state.position, state.frameStep,
                            state.landedThisFrame ? TouchPhase::Began
                            : moved               ? TouchPhase::Moved
                                                  : TouchPhase::Stationary});
    }
}

void Input::Apply(const Edge& edge, double now) {
    auto it = _fingers.find(edge.finger);
    switch (edge.edge) {
        case TouchEdge::Down: {
            if (it != _fingers.end()) return;
            Finger state;
            state.position = state.pressPosition = edge.position;
            state.pressTime = state.lastMoveTime = now;
            _fingers.emplace(edge.finger, state);
            // FreeFinger gives out 0 first, so a finger that lands while another holds 0 is no
            // primary press.
            if (edge.finger == 0) _primaryPressed = true;
            FingerDown.Raise(edge.finger, edge.position);
            break;
        }
        case TouchEdge::Move:
            if (it == _fingers.end()) return;
            // Steps add up, so several moves in a frame become one: x going from 100 to 104 to 110
            // leaves a frameStep of 10.
            it->second.frameStep += edge.position - it->second.position;
            it->second.position = edge.position;
            break;
        case TouchEdge::Up: {
            if (it == _fingers.end()) return;
            // A copy, because the entry is erased before the drag end and up events, whose
            // handlers then find the finger no longer down. Motion is reported first, so a swipe
            // that lands, moves and lifts within one frame still begins and ends its drag.
            Finger state = it->second;
            state.frameStep += edge.position - state.position;
            state.position = edge.position;
            if (state.frameStep != glm::vec2(0)) ReportMotion(edge.finger, state, now);
            _fingers.erase(it);
            if (state.dragging) FingerDragEnd.Raise(edge.finger, edge.position);
            FingerUp.Raise(edge.finger, edge.position, static_cast<float>(now - state.pressTime));
            // Lifted fingers enter the list here, ahead of those still down. One that landed in
            // this same frame appears only as Ended, with no Began.
            _touches.push_back({edge.finger, edge.position, state.frameStep, TouchPhase::Ended});
            break;
        }
    }
}

void Input::ReportMotion(int finger, Finger& state, double now) {
    const glm::vec2 step = state.frameStep;
    // The distance is taken from the landing point, so slow movement adds up over frames. From
    // (100, 100), a finger at (109, 112) is exactly 15 px away and starts the drag; at (108, 110)
    // it is about 12.8 px away and does not.
    if (!state.dragging && step != glm::vec2(0) &&
        glm::distance(state.position, state.pressPosition) >= kDragStartPixels) {
        state.dragging = true;
        state.lastMoveTime = now;
        FingerDragBegin.Raise(finger, state.position, state.pressPosition);
        FingerDragMove.Raise(finger, state.position, step);
        return;
    }
    if (state.dragging && step != glm::vec2(0)) {
        state.lastMoveTime = now;
        FingerDragMove.Raise(finger, state.position, step);
        return;
    }
    // A finger that has not begun to drag counts as resting through small trembles, or a real finger
    // would never hold still long enough to dig.
    FingerStationary.Raise(finger, state.position, static_cast<float>(now - state.lastMoveTime));
}

}  // namespace engine
