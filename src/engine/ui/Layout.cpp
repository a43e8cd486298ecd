/*
 * Arranges child elements in a line or a grid. PreferredSize measures the active children, FitSelf
 * applies that measure to the element itself when fitContent is set, and PlaceChildren overwrites
 * each child's anchors, pivot, size and position. Inactive and destroyed children are skipped in
 * measuring and placing alike, so the two agree.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// A negative preferred size means no opinion. Components answering -1 and 40 give 40; if all are
// negative, the child's own size delta is used.
float LinearLayout::ChildLength(const Element& child) const {
    int axis = _vertical ? 1 : 0;
    float preferred = -1;
    for (const auto& c : child.Components()) preferred = std::max(preferred, c->PreferredSize()[axis]);
    return preferred >= 0 ? preferred : child.SizeDelta()[axis];
}

glm::vec2 LinearLayout::PreferredSize() const {
    float total = _vertical ? padding.top + padding.bottom : padding.left + padding.right;
    int count = 0;
    for (const auto& child : GetElement().Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        // Spacing goes between children only: padding 10 and 10, lengths 30 and 50 and spacing 5
        // make 105.
        total += ChildLength(*child) + (count++ > 0 ? spacing : 0);
    }
    return _vertical ? glm::vec2(-1, total) : glm::vec2(total, -1);
}

void LinearLayout::FitSelf() {
    if (!fitContent) return;
    Element& e = GetElement();
    glm::vec2 size = e.SizeDelta();
    // Content anchored at one edge along the main axis: its size delta is its length.
    if (_vertical) {
        // With stretched anchors the size delta is added to the anchored span, so it is corrected
        // by the shortfall. A height of 300 with delta -20 that needs 500 gets 180, since 320 +
        // 180 = 500.
        size.y = PreferredSize().y - e.CachedSize().y + e.SizeDelta().y;
        if (e.AnchorMin().y == e.AnchorMax().y) size.y = PreferredSize().y;
    } else {
        size.x = PreferredSize().x;
    }
    if (size != e.SizeDelta()) e.SetSizeDelta(size);
}

void LinearLayout::PlaceChildren() {
    Element& e = GetElement();
    glm::vec2 size = e.CachedSize();
    float cursor = _vertical ? padding.top : padding.left;
    float cross = _vertical ? size.x - padding.left - padding.right : size.y - padding.top - padding.bottom;
    for (const auto& child : e.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        float length = ChildLength(*child);
        float across = stretchAcross ? cross : (_vertical ? child->SizeDelta().x : child->SizeDelta().y);
        // Shares out the spare width: 200 across with a child of 100 and crossAlign 0.5 gives an
        // offset of 50.
        float offset = stretchAcross ? 0 : (cross - across) * crossAlign;
        child->SetAnchors({0, 1}, {0, 1});
        child->SetPivot({0, 1});
        if (_vertical) {
            child->SetSizeDelta({across, length});
            // Children hang from the top left corner and y grows upwards, so moving down the
            // column is negative.
            child->SetAnchoredPosition({padding.left + offset, -cursor});
        } else {
            child->SetSizeDelta({length, across});
            child->SetAnchoredPosition({cursor, -(padding.top + offset)});
        }
        cursor += length + spacing;
    }
}

int GridLayout::ActiveCount() const {
    int count = 0;
    for (const auto& child : GetElement().Children()) count += child->ActiveSelf() && !child->IsDestroyed();
    return count;
}

glm::vec2 GridLayout::PreferredSize() const {
    int cols = std::max(1, columns);
    // Rounds up so a part-filled row counts: 5 children in 4 columns give 8 / 4 = 2 rows.
    int rows = (ActiveCount() + cols - 1) / cols;
    float height = padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    float width = padding.left + padding.right + cols * cellSize.x + (cols - 1) * spacing.x;
    return {width, height};
}

void GridLayout::FitSelf() {
    if (!fitContent) return;
    Element& e = GetElement();
    // Under stretched anchors the size delta isn't the height, so the element is left alone.
    if (e.AnchorMin().y != e.AnchorMax().y) return;
    glm::vec2 size = e.SizeDelta();
    size.y = PreferredSize().y;
    if (size != e.SizeDelta()) e.SetSizeDelta(size);
}

void GridLayout::PlaceChildren() {
    Element& e = GetElement();
    int cols = std::max(1, columns);
    float blockWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    float left = padding.left;
    // A 400 wide block in 500 starts at 50; one too wide to centre falls back to the left padding.
    // A short last row still fills from the block's left.
    if (centreRows) left = std::max(padding.left, (e.CachedSize().x - blockWidth) * 0.5f);
    int index = 0;
    for (const auto& child : e.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        int row = index / cols, col = index % cols;
        child->SetAnchors({0, 1}, {0, 1});
        child->SetPivot({0, 1});
        child->SetSizeDelta(cellSize);
        child->SetAnchoredPosition(
            {left + col * (cellSize.x + spacing.x), -(padding.top + row * (cellSize.y + spacing.y))});
        ++index;
    }
}

}  // namespace engine::ui
