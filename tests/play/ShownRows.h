#pragma once

#include "play/PlayDriver.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"

#include <cstddef>
#include <string_view>

namespace play {

/// The row `index` of the shown grid of that name, and its part at `path` (the row itself when empty);
/// null when there is none.
inline const engine::ui::Element* RowPart(PlayDriver& driver, std::string_view grid, std::size_t index,
                                          std::string_view path = {}) {
    const auto* canvas = dynamic_cast<const engine::ui::Canvas*>(driver.Engine().GetInput().Locator());
    const engine::ui::Element* rows = canvas ? canvas->FindActive(grid) : nullptr;
    std::size_t seen = 0;
    for (std::size_t i = 0; rows != nullptr && i < rows->ChildCount(); ++i) {
        const engine::ui::Element* row = rows->Child(i);
        if (!row->ActiveSelf() || seen++ != index) continue;
        const engine::ui::Element* part = path.empty() ? row : row->Find(path);
        return part != nullptr && part->ActiveInHierarchy() ? part : nullptr;
    }
    return nullptr;
}

}  // namespace play
