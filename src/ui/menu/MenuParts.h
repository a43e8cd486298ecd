#pragma once

#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"

#include <string>
#include <string_view>

namespace vm {

/// The element at `path` under `root`; null when either is missing.
inline engine::ui::Element* FindElement(const engine::ui::Element* root, std::string_view path) {
    return root ? root->Find(path) : nullptr;
}

/// The component of type T on the element at `path` under `root`; null when either is missing, so a
/// window whose layout lacks a part still opens.
template <class T>
T* FindPart(const engine::ui::Element* root, std::string_view path) {
    engine::ui::Element* element = FindElement(root, path);
    return element ? element->GetComponent<T>() : nullptr;
}

/// Sets the text of the label at `path`, when there is one.
inline void SetLabel(const engine::ui::Element* root, std::string_view path, const std::string& text) {
    if (auto* label = FindPart<engine::ui::Text>(root, path)) label->SetText(text);
}

}  // namespace vm
