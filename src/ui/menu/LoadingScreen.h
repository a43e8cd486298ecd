#pragma once

namespace engine::ui {
class Canvas;
}

namespace vm {

/// The full-screen cover shown while a world is built: a caption and a random tip in the player's
/// language, over everything else and with no way out. It lives on the canvas rather than in a
/// scene, so it stands across the switch from the menu to the world. Main thread only.
namespace LoadingScreen {
/// Puts it up (once; a second call keeps the first).
void Show(engine::ui::Canvas& canvas);
void Hide(engine::ui::Canvas& canvas);
bool IsShown(const engine::ui::Canvas& canvas);
}  // namespace LoadingScreen

}  // namespace vm
