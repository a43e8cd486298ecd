#pragma once

#include "simulation/liquids/BaseLiquid.h"

namespace vm {

/// Water: a pass every 10 ticks, eight levels, reach 7 on flat ground; overflows cocoa, stops at the
/// thinnest lava.
class WaterFlowController final : public BaseLiquid {
  public:
    WaterFlowController(World& world, EventManager* events, StageEvents* stage)
        : BaseLiquid(kWaterTraits, world, events, stage) {}

  protected:
    bool IsInfoCollider(const BlockData& cell) const override;
};

/// Lava: a pass every 30 ticks, four levels, reach 3 on flat ground; enters cocoa only from above.
class LavaFlowController final : public BaseLiquid {
  public:
    LavaFlowController(World& world, EventManager* events, StageEvents* stage)
        : BaseLiquid(kLavaTraits, world, events, stage) {}

  protected:
    bool IsInfoCollider(const BlockData& cell) const override;
};

}  // namespace vm
