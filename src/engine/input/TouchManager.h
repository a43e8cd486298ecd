#pragma once

#include "engine/base/Event.h"
#include "engine/input/Touch.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

#include <array>

namespace engine {

/// A touch source of its own for screens that want raw fingers rather than the input layer's
/// gestures: once a frame it looks at the first two touches the platform reports and raises finger
/// events shaped like the gestures (down, up with the seconds held, drag begin once a finger is 15 px
/// from where it landed, drag move with the touch's step, drag end, stationary with the seconds since
/// the finger last moved). Fingers 0 to 9 have a slot each; higher ones are not followed. A finger
/// first seen already down (it landed while two others were) counts as landing then.
/// The platform always reports every finger, so there is no multi-touch switch to turn on; on a
/// desktop the mouse and keys arrive as fingers already. Scene component; main thread only.
class TouchManager : public Component {
  public:
    static constexpr int kFingerSlots = 10;
    static constexpr int kTouchesPerFrame = 2;
    static constexpr float _dragSensetivitySquare = 225;  // 15 px from the press position

    // Shared by every touch manager, as the screens that listen do not know which one is placed.
    static inline Event<int, glm::vec2> OnFingerDown;
    static inline Event<int, glm::vec2, float> OnFingerUp;  // seconds held
    static inline Event<int, glm::vec2> OnFingerDragBegin;
    static inline Event<int, glm::vec2> OnFingerDragEnd;
    static inline Event<int, glm::vec2, glm::vec2> OnFingerDragMove;  // the touch's step this frame
    static inline Event<int, glm::vec2, float> OnFingerStationary;    // seconds since it last moved

    /// Makes a touch of the mouse for a screen that wants one: finger 1 at the mouse, its step since the
    /// last call, landing on the frame the primary button went down and lifting on the frame it went up.
    class MouseTouchSimulation {
      public:
        Touch FillTouchFromMouse(glm::vec2 mousePosition, bool pressedThisFrame, bool releasedThisFrame);

      private:
        glm::vec2 _lastMousePosition{0};
    };

  protected:
    void OnFrame() override;
    void OnDisable() override;

  private:
    struct TouchInfo {
        glm::vec2 PressPosition{0};
        bool DragStarted = false;
        bool down = false;  // the manager saw it land and not yet lift
        double PressTime = 0;
        double LastMoveTime = 0;
    };
    void Land(int finger, glm::vec2 position, double now);

    std::array<TouchInfo, kFingerSlots> _touchInfos{};
};

}  // namespace engine
