#pragma once

#include "blocks/kinds/BlockLeaves.h"
#include "core/types/BlockTypes.h"

#include <array>
#include <cstdint>

namespace vm {

/// The answers that hot loops (meshing, light) need for every cell, as flat arrays indexed by the
/// cell's visible block id (`BlockData::GetItemId`, so a blueprint ghost reads as air). Built once from
/// the kind objects; read-only afterwards and safe on any thread without a lock.
class BlockTable {
  public:
    static const BlockTable& Get();

    bool IsCube(std::uint8_t id) const { return (_flags[id] & kCube) != 0; }
    bool IsCollider(std::uint8_t id) const { return (_flags[id] & kCollider) != 0; }
    bool IsTransparent(std::uint8_t id) const {
        return (_flags[id] & kTransparent) != 0 ||
               ((_flags[id] & kLeaves) != 0 && BlockLeaves::AreTransparent());
    }
    bool IsTransparentForLight(std::uint8_t id) const { return (_flags[id] & kLightPasses) != 0; }
    bool IsSolid(std::uint8_t id, Direction direction) const {
        return ((_solidSides[id] >> static_cast<int>(direction)) & 1) != 0;
    }
    /// The sides the kind closes, bit n for `Direction` n (eight bits: Default and None included).
    std::uint8_t SolidSides(std::uint8_t id) const { return _solidSides[id]; }
    std::uint8_t LightLevel(std::uint8_t id) const { return _lightLevel[id]; }
    std::uint8_t SkyLightReduction(std::uint8_t id) const { return _skyReduction[id]; }
    std::uint8_t BlockLightReduction(std::uint8_t id) const { return _blockReduction[id]; }
    std::uint8_t SubMeshId(std::uint8_t id) const { return _subMesh[id]; }
    /// The shape builder; the variant matters only for the ripe stems (variant 8 of ids 104 and 105).
    BlockType Shape(std::uint8_t id, std::uint8_t decorId) const {
        return decorId == 8 && (id == 104 || id == 105) ? BlockType::FlatInMiddle : _shape[id];
    }

    BlockTable();

  private:
    enum : std::uint8_t { kCube = 1, kCollider = 2, kTransparent = 4, kLightPasses = 8, kLeaves = 16 };

    std::array<std::uint8_t, 256> _flags{};
    std::array<std::uint8_t, 256> _solidSides{};
    std::array<std::uint8_t, 256> _lightLevel{};
    std::array<std::uint8_t, 256> _skyReduction{};
    std::array<std::uint8_t, 256> _blockReduction{};
    std::array<std::uint8_t, 256> _subMesh{};
    std::array<BlockType, 256> _shape{};
};

}  // namespace vm
