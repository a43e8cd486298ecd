#pragma once

#include "engine/base/Event.h"
#include "ui/windows/BaseWindow.h"

namespace vm {

struct GameData;

/// The last question before a world is deleted: its name, a delete and a cancel button. It deletes
/// nothing itself; the edit window that asked answers its OnWorldDelete. Main thread only.
class DeleteWorldWindow final : public BaseWindow {
  public:
    explicit DeleteWorldWindow(engine::ui::Element* root);
    void Init(const GameData& data);

    engine::Event<> OnWorldDelete;
};

}  // namespace vm
