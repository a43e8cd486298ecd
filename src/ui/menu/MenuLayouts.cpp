/*
 * Builds menu layouts from files under one process-wide directory, which has to be set before the
 * first load because each path is joined at load time. The canvas variant only supplies the root
 * element as parent.
 */
#include "ui/menu/MenuLayouts.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutFile.h"
#include "ui/localization/ButtonLocalization.h"

namespace vm {

namespace {
std::string& LayoutDirectory() {
    static std::string directory;
    return directory;
}
}  // namespace

void SetLayoutDirectory(std::string directory) {
    LayoutDirectory() = std::move(directory);
}

engine::ui::Element* LoadMenuLayout(engine::ui::Canvas& canvas, const std::string& file) {
    return LoadLayoutInto(canvas.Root(), file);
}

engine::ui::Element* LoadLayoutInto(engine::ui::Element& parent, const std::string& file) {
    engine::ui::Element* root = engine::ui::LayoutFile::Load(parent, LayoutDirectory() + "/" + file);
    // A failed load skips localization and the null goes back to the caller.
    if (root) LocalizeTree(*root);
    return root;
}

}  // namespace vm
