#pragma once

#include "engine/render/text/TextLayout.h"
#include "engine/ui/Component.h"

namespace engine::ui {

/// Padding inside a layout group, canvas units.
struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Places its element's active children in a column (vertical) or a row, in sibling order from the
/// top (or the left); inactive children take no room. It can stretch children across, and grow its
/// own element along the main axis to fit them (a scroll view's content).
class LinearLayout : public Cloneable<LinearLayout> {
  public:
    explicit LinearLayout(bool vertical = true) : _vertical(vertical) {}

    Padding padding;
    float spacing = 0;
    bool stretchAcross = true;  // children fill the cross axis
    bool fitContent = false;    // this element's main-axis size follows the children
    /// Where the column sits across when children do not stretch: 0 start, 0.5 centre, 1 end.
    float crossAlign = 0.5f;

    /// After changing the settings above on a shown layout: lays it out again.
    void Apply() { Relayout(); }
    /// A column, or a row from the left.
    void SetVertical(bool vertical) {
        _vertical = vertical;
        Relayout();
    }

    bool PlacesChildren() const override { return true; }
    void PlaceChildren() override;
    void FitSelf() override;
    glm::vec2 PreferredSize() const override;

  private:
    float ChildLength(const Element& child) const;
    bool _vertical;
};

/// Places active children in cells of a fixed size, `columns` to a row, from the top left; grows its
/// element's height to fit when asked.
class GridLayout : public Cloneable<GridLayout> {
  public:
    Padding padding;
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    int columns = 4;
    bool fitContent = false;
    bool centreRows = false;  // centres the block of columns in the width

    /// After changing the settings above on a shown layout: lays it out again.
    void Apply() { Relayout(); }

    bool PlacesChildren() const override { return true; }
    void PlaceChildren() override;
    void FitSelf() override;
    glm::vec2 PreferredSize() const override;

  private:
    int ActiveCount() const;
};

}  // namespace engine::ui
