#pragma once

#include <algorithm>  // the text element's header uses std::clamp

#include "engine/scene/Component.h"
#include "engine/ui/Graphics.h"

namespace vm {

/// Sits on a version label: when its object starts, the label (if the object carries one) is left
/// empty, as this build shows no version there. Main thread.
class VersionGetter final : public engine::Component {
  public:
    explicit VersionGetter(engine::ui::Text* label = nullptr) : _label(label) {}

  protected:
    void OnStart() override {
        if (_label != nullptr) _label->SetText("");
    }

  private:
    engine::ui::Text* _label;
};

}  // namespace vm
