/*
 * Reads the touches that Input's last BeginFrame left and raises a separate set of finger events
 * from them. OnFrame keeps each followed finger's landing point, times and drag state in the slot
 * of its index, and works out the events from the touch's phase and that slot. Land starts a slot
 * afresh, a lift marks it as up, and OnDisable empties them all.
 */
#include "engine/input/TouchManager.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

void TouchManager::Land(int finger, glm::vec2 position, double now) {
    TouchInfo& info = _touchInfos[static_cast<std::size_t>(finger)];
    info.PressTime = info.LastMoveTime = now;
    info.PressPosition = position;
    info.DragStarted = false;
    info.down = true;
    OnFingerDown.Raise(finger, position);
}

void TouchManager::OnFrame() {
    Engine* engine = GetStage().GetEngine();
    if (!engine) return;
    const double now = GetStage().Time().time;
    const std::vector<Touch>& touches = engine->GetInput().Touches();
    // The limit counts entries of the list, where fingers that lifted this frame come before those
    // still down.
    const std::size_t count = std::min<std::size_t>(touches.size(), kTouchesPerFrame);
    for (std::size_t i = 0; i < count; ++i) {
        const Touch& touch = touches[i];
        if (touch.finger < 0 || touch.finger >= kFingerSlots) continue;
        TouchInfo& info = _touchInfos[static_cast<std::size_t>(touch.finger)];
        // A finger this manager has not seen land (it came down while two others were) lands now, so
        // that its later reports measure from a press of its own; one that also lifted is a tap.
        if (touch.phase == TouchPhase::Began || !info.down) {
            Land(touch.finger, touch.position, now);
            // Only an Ended touch goes on to the switch, so a tap within one frame raises down and
            // then up with 0 seconds held.
            if (touch.phase != TouchPhase::Ended) continue;
        }
        switch (touch.phase) {
            case TouchPhase::Began:
                break;
            case TouchPhase::Moved: {
                // Small trembles below the drag threshold reset this too, unlike in Input, so the
                // stationary time starts over after them.
                info.LastMoveTime = now;
                const glm::vec2 away = touch.position - info.PressPosition;
                // Both sides are squared, which spares a square root: 9 px across and 12 px up
                // give 81 + 144 = 225 and start the drag, while 10 and 11 give 221 and do not.
                if (!info.DragStarted && glm::dot(away, away) < _dragSensetivitySquare) break;
                if (!info.DragStarted) {
                    info.DragStarted = true;
                    OnFingerDragBegin.Raise(touch.finger, touch.position);
                }
                OnFingerDragMove.Raise(touch.finger, touch.position, touch.delta);
                break;
            }
            case TouchPhase::Stationary:
                OnFingerStationary.Raise(touch.finger, touch.position,
                                         static_cast<float>(now - info.LastMoveTime));
                break;
            case TouchPhase::Ended:
                info.down = false;
                // A drag end is raised only where a drag began, and before the up event.
                if (info.DragStarted) OnFingerDragEnd.Raise(touch.finger, touch.position);
                OnFingerUp.Raise(touch.finger, touch.position, static_cast<float>(now - info.PressTime));
                break;
        }
    }
}

Touch TouchManager::MouseTouchSimulation::FillTouchFromMouse(glm::vec2 mousePosition, bool pressedThisFrame,
                                                             bool releasedThisFrame) {
    Touch touch;
    touch.finger = 1;
    touch.position = mousePosition;
    // The first call measures from (0, 0), as there is no earlier position.
    touch.delta = mousePosition - _lastMousePosition;
    if (pressedThisFrame)
        touch.phase = TouchPhase::Began;
    else if (releasedThisFrame)
        touch.phase = TouchPhase::Ended;
    else
        touch.phase = touch.delta == glm::vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    _lastMousePosition = mousePosition;
    return touch;
}

void TouchManager::OnDisable() {
    // Fingers that lift while the manager is off would otherwise stay down in its slots.
    _touchInfos = {};
}

}  // namespace engine
