#pragma once

#include <string>

namespace vm {

/// What the front end's lists and windows share of the world lists.
enum class GameTypeFilter { Creative = 0, Survival = 1, Both = 2 };

/// The way from a window into a saved single-player world: its header becomes the registry's game
/// data, a single-player transport is installed and the world scene loads. False, logged, and the
/// loading screen taken down, when the header cannot be read. Main thread, with a registry.
bool EnterSavedWorld(const std::string& worldName);

}  // namespace vm

#include <functional>

namespace vm {

/// Asks once before a world turns creative ("achievements are off"): Continue runs `onContinue`, the
/// back answer (its button or the back key) runs `onBack`. With no dialog service it continues.
void AskCreativeWarning(std::function<void()> onContinue, std::function<void()> onBack);

}  // namespace vm
