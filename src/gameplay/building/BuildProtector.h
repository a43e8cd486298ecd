#pragma once

#include "blocks/ProtectedBlock.h"
#include "core/ItemId.h"
#include "core/types/GameEnums.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vm {

class Item;

/// One player's placement rate guard: in a creative world TNT and full buckets of water or lava may be
/// placed only once per cooldown of their kind. Kinds without a cooldown pass untouched. The host asks
/// it before it applies a build a joined player requested. Nothing of it is saved.
class BuildProtector {
  public:
    using Clock = std::chrono::system_clock;
    using ClockSource = std::function<Clock::time_point()>;
    using GameTypeSource = std::function<GameType()>;

    /// The guard of a new player; `now` and `gameType` default to the wall clock and the world being played.
    explicit BuildProtector(ClockSource now = {}, GameTypeSource gameType = {});

    /// The cooldown of a kind in seconds: the block's own for a block kind, 300 for the two full
    /// buckets, 0 for everything else.
    static float GetCooldown(ItemId itemId, std::uint8_t decorId);
    /// Whether `item` may be placed now; when not, `protectionTime` holds the time left until it may.
    bool CanBuild(const Item* item, std::chrono::duration<double>& protectionTime);

    const std::vector<ProtectedBlock>& ProtectedBlocks() const { return _protectedBlocks; }

  private:
    ClockSource _now;
    GameTypeSource _gameType;
    std::vector<ProtectedBlock> _protectedBlocks;
};

}  // namespace vm
