#pragma once

#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

namespace engine::ui {

class Text;

/// A button showing the chosen option; pressing it opens the list of options over everything else
/// (below it, or above when there is no room), and a press outside closes it. Setting the value from
/// code raises ValueChanged only when it changes.
class Dropdown : public Cloneable<Dropdown, Selectable> {
  public:
    ~Dropdown() override;
    const std::vector<std::string>& Options() const { return _options; }
    void SetOptions(std::vector<std::string> options);
    int Value() const { return _value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void SetCaption(Text* caption) { _caption = caption, ShowValue(); }
    bool IsOpen() const;
    void Open();
    void Close();

    void OnClick(const PointerEvent&) override;
    void Remap(const std::unordered_map<const Element*, Element*>& copies) override;
    void OnAttach() override { ShowValue(); }
    void OnActiveChanged(bool active) override {
        if (!active) Close();
    }

    Signal<int> ValueChanged;

    /// Canvas units a row of the open list takes.
    static constexpr float kRowHeight = 56;
    static constexpr float kRowSpacing = 6;

  private:
    void ShowValue();
    std::vector<std::string> _options;
    int _value = 0;
    Text* _caption = nullptr;
    std::uint64_t _list = 0;  // the open list's blocker element
};

}  // namespace engine::ui
