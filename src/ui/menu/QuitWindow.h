#pragma once

#include "ui/windows/BaseWindow.h"

namespace vm {

/// Asked when the back key is pressed on the play window: leave the game, or stay. Main thread only.
class QuitWindow final : public BaseWindow {
  public:
    /// `quit` ends the program.
    QuitWindow(engine::ui::Element* root, std::function<void()> quit);

  private:
    engine::ui::Element* _quitButton = nullptr;
    engine::ui::Element* _cancelButton = nullptr;
};

}  // namespace vm
