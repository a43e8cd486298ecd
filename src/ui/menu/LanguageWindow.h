#pragma once

#include "ui/windows/BaseWindow.h"

#include <map>
#include <string_view>
#include <vector>

namespace vm {

/// One banner per offered language; the current one carries the check mark, and a tap switches the
/// interface to that language at once. Main thread only.
class LanguageWindow final : public BaseWindow {
  public:
    explicit LanguageWindow(engine::ui::Element* root);

    /// Opens with the banners made afresh (one per language, never more).
    void Show() override;

    /// The caption key of a language's banner, by its code.
    static std::string_view Caption(int language);

  private:
    struct Banner {
        int language = 0;
        engine::ui::Element* element = nullptr;
        std::vector<engine::Connection> taps;
    };
    void UpdateMarks();

    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _template = nullptr;
    std::vector<Banner> _banners;
};

}  // namespace vm
