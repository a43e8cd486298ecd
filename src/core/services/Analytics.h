#pragma once

namespace vm {

/// Tells the game's analytics of a difficulty the player chose; the analytics service answers it.
void ReportDifficultyChosen(int difficulty);
/// Hands the analytics the world tick just reached; the world clock calls it once a tick.
void ReportGameTick(long long tick);

}  // namespace vm
