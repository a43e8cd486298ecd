#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

namespace engine::ui {
class Text;
}

namespace vm {

struct GameData;

/// The last question before a world is deleted: its name, a delete and a cancel button. It deletes
/// nothing itself; the edit window that asked answers its OnWorldDelete. Main thread only.
class DeleteWorldWindow final : public BaseWindow {
  public:
    explicit DeleteWorldWindow(engine::ui::Element* root);
    void Init(const GameData& data);

    engine::Event<> OnWorldDelete;

  private:
    engine::ui::Element* _deleteButton;
    engine::ui::Element* _cancelButton;
    engine::ui::Text* _text;
};

}  // namespace vm
