#include "engine/input/TouchManager.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

void TouchManager::Land(int finger, glm::vec2 position, double now) {
    TouchInfo& info = _touchInfos[static_cast<std::size_t>(finger)];
    info.pressTime = info.lastMoveTime = now;
    info.pressPosition = position;
    info.dragStarted = false;
    info.down = true;
    OnFingerDown.Raise(finger, position);
}

void TouchManager::OnFrame() {
    Engine* engine = GetStage().GetEngine();
    if (!engine) return;
    const double now = GetStage().Time().time;
    const std::vector<Touch>& touches = engine->GetInput().Touches();
    const std::size_t count = std::min<std::size_t>(touches.size(), kTouchesPerFrame);
    for (std::size_t i = 0; i < count; ++i) {
        const Touch& touch = touches[i];
        if (touch.finger < 0 || touch.finger >= kFingerSlots) continue;
        TouchInfo& info = _touchInfos[static_cast<std::size_t>(touch.finger)];
        // A finger this manager has not seen land (it came down while two others were) lands now, so
        // that its later reports measure from a press of its own; one that also lifted is a tap.
        if (touch.phase == TouchPhase::Began || !info.down) {
            Land(touch.finger, touch.position, now);
            if (touch.phase != TouchPhase::Ended) continue;
        }
        switch (touch.phase) {
            case TouchPhase::Began:
                break;
            case TouchPhase::Moved: {
                info.lastMoveTime = now;
                const glm::vec2 away = touch.position - info.pressPosition;
                if (!info.dragStarted && glm::dot(away, away) < kDragStartSquare) break;
                if (!info.dragStarted) {
                    info.dragStarted = true;
                    OnFingerDragBegin.Raise(touch.finger, touch.position);
                }
                OnFingerDragMove.Raise(touch.finger, touch.position, touch.delta);
                break;
            }
            case TouchPhase::Stationary:
                OnFingerStationary.Raise(touch.finger, touch.position,
                                         static_cast<float>(now - info.lastMoveTime));
                break;
            case TouchPhase::Ended:
                info.down = false;
                if (info.dragStarted) OnFingerDragEnd.Raise(touch.finger, touch.position);
                OnFingerUp.Raise(touch.finger, touch.position, static_cast<float>(now - info.pressTime));
                break;
        }
    }
}

void TouchManager::OnDisable() {
    // Fingers that lift while the manager is off would otherwise stay down in its slots.
    _touchInfos = {};
}

}  // namespace engine
