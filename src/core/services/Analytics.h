#pragma once

namespace vm {

/// Tells the game's analytics of a difficulty the player chose; the analytics service answers it.
void ReportDifficultyChosen(int difficulty);

}  // namespace vm
