#pragma once

#include "simulation/liquids/BaseLiquid.h"

namespace vm {

/// Water: a pass every 10 ticks, eight levels, reach 7 on flat ground; overflows cocoa, stops at the
/// thinnest lava.
class WaterFlowController final : public BaseLiquid {
  public:
    /// Flowing water between this many sources becomes a source itself.
    static constexpr int MIN_WATER_SOURCES_AROUND = 2;

    WaterFlowController(World& world, EventManager* events, StageEvents* stage)
        : BaseLiquid(kWaterTraits, world, events, stage) {}

    LiquidType CurrentLiquid() const override { return LiquidType::Water; }
    int TickCount() const override { return kWaterTraits.TickCount; }
    BlockInfo GetNeighbourBlockInfo(Chunk& chunk, int x, int y, int z) const override {
        return ReadNeighbourBlockInfo(chunk, x, y, z);
    }

  protected:
    bool IsInfoCollider(const BlockData& cell) const override;
    /// After the shared record, water puts out fire around the cell, washes off cocoa and fills a cell
    /// between two sources.
    void SetChunkForUpdate(Chunk& chunk, const Vector3i& chunkPos, const BlockData& newBlock) override;
    using BaseLiquid::SetChunkForUpdate;

  private:
    void CheckFire(const Vector3i& wp, const BlockData& newBlock);
    /// Fire in the cell at `p` goes out; a cell whose chunk is not loaded is left alone.
    void CheckFireAndUpdate(const Vector3i& p);
    void CheckCocoa(Chunk& chunk, const Vector3i& chunkPos, const Vector3i& wp, const BlockData& newBlock);
    void CheckNeighborSource(Chunk& chunk, const Vector3i& wp, const BlockData& newBlock);
};

/// Lava: a pass every 30 ticks, four levels, reach 3 on flat ground; enters cocoa only from above.
class LavaFlowController final : public BaseLiquid {
  public:
    LavaFlowController(World& world, EventManager* events, StageEvents* stage)
        : BaseLiquid(kLavaTraits, world, events, stage) {}

    LiquidType CurrentLiquid() const override { return LiquidType::Lava; }
    int TickCount() const override { return kLavaTraits.TickCount; }
    BlockInfo GetNeighbourBlockInfo(Chunk& chunk, int x, int y, int z) const override {
        return ReadNeighbourBlockInfo(chunk, x, y, z);
    }

  protected:
    bool IsInfoCollider(const BlockData& cell) const override;
};

}  // namespace vm
