#pragma once

#include <cstdint>

namespace vm {

/// What the game's rules tell the player's boards and achievements; the game services of the meta
/// layer answer them. Main thread.
/// One block placed by the player: the builders' board counts it.
void ReportBlockBuilt();
/// One block dug by the player: the diggers' board counts it.
void ReportBlockDug();
/// A creature killed by the player: the hunters' board counts it.
void ReportKill();
/// The player reached `level`: the experience board keeps the highest.
void ReportLevel(std::int64_t level);
/// Diamond ore gave its diamond to the player.
void ReportDiamondDug();
/// The player picked up its first log.
void ReportWoodCollected();

}  // namespace vm
