#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <string>

namespace vm {

/// What the front end's lists and windows share of the world lists.
#define VM_GAME_TYPE_FILTERS(X) \
    X(Creative, 0)              \
    X(Survival, 1)              \
    X(Both, 2)
VM_ENUM(GameTypeFilter, int, VM_GAME_TYPE_FILTERS)

/// The way from a window into a saved single-player world: its header becomes the registry's game
/// data, a single-player transport is installed and the world scene loads. False, logged, and the
/// loading screen taken down, when the header cannot be read. Main thread, with a registry.
bool EnterSavedWorld(const std::string& worldName);

/// A new world's seed over the whole int range (the largest excluded), from the registry's random
/// source, or a fresh one without a registry.
std::int32_t DrawWorldSeed();

}  // namespace vm

#include <functional>

namespace vm {

/// Asks once before a world turns creative ("achievements are off"): Continue runs `onContinue`, the
/// back answer (its button or the back key) runs `onBack`. With no dialog service it continues.
void AskCreativeWarning(std::function<void()> onContinue, std::function<void()> onBack);

}  // namespace vm
