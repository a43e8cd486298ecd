#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "core/math/Vector3i.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vm {

namespace Headers {
struct BlockDataPosition;
}
using Headers::BlockDataPosition;
class Chunk;
class IPlayer;
class Item;
struct AABBRaycastResult;
struct EvolvedBlocks;
struct NetBuildResult;

/// The block rules the rest of the game calls, whatever the network role: destroying a cell, placing
/// against a struck face, digging, starting the falls of a loose column and asking whether a hanging
/// block still has its hold. The registry's general build manager answers them. Main thread only.
class IBuildManager {
  public:
    virtual ~IBuildManager() = default;

    virtual bool ProcessDestroy(const BlockDataPosition& blockData, const BlockData& block,
                                const Vector3i& worldBlockPos, const IPlayer* player, bool setAir,
                                std::optional<EvolvedBlocks>& updated, bool drop) = 0;
    virtual NetBuildResult Build(const AABBRaycastResult& hit, IPlayer& player, Direction lookDirection,
                                 Direction oppositeDirection, ItemId itemId, std::uint8_t decorId,
                                 bool isBlock, const std::shared_ptr<Item>& item) = 0;
    virtual bool Dig(const Vector3i& cell, const IPlayer& player) = 0;
    virtual bool CheckFallingBlock(Chunk& chunk, Vector3i blockPos, bool checkVines) = 0;
    virtual bool VinesHasTrunk(Chunk* chunk, const Vector3i& inChunkPos, bool upIsFalling,
                               bool checkUpper) const = 0;
};

}  // namespace vm
