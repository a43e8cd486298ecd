#pragma once

#include "engine/base/Event.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Button;
}

namespace vm {

class JavaAdapterClient;
class JavaClient;

/// Keeps a button usable only while an online connection exists: the local-network world service's,
/// or the online service's with the player signed in. The local-network client reports from its
/// worker thread; those changes are queued to the main thread. The button belongs to the canvas and
/// must outlive this; the clients must too. A change queued before this goes is dropped. Main thread.
class ButtonDisabler {
  public:
    /// `button` or `lan` may be null (no button: nothing is ever changed; no client: none is heard).
    ButtonDisabler(engine::ui::Button* button, JavaAdapterClient& backend, JavaClient* lan);
    ~ButtonDisabler();
    ButtonDisabler(const ButtonDisabler&) = delete;
    ButtonDisabler& operator=(const ButtonDisabler&) = delete;

  private:
    struct Target {
        engine::ui::Button* button;
    };
    void SetUsable(bool usable);
    void QueueUsable(bool usable);

    std::shared_ptr<Target> _target;  // the queued changes hold it weakly
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
