#pragma once

#include <cstdint>

#include "blocks/BlockData.h"
#include "core/math/ExtendedDirection.h"

namespace vm {

/// A box inside one cell, in cell units from the cell's lower corner (0 to 1 on each axis).
/// Box-based shape builders pass it to the face builders. A value type; any thread.
struct MeshBorders {
    bool Inited = false;  // false stands for the whole cell up to its height
    float MinX = 0, MaxX = 0;
    float MinY = 0, MaxY = 0;
    float MinZ = 0, MaxZ = 0;

    static constexpr MeshBorders Box(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
        return MeshBorders{true, minX, maxX, minY, maxY, minZ, maxZ};
    }
    static constexpr MeshBorders UpTo(float height) { return Box(0, 1, 0, height, 0, 1); }
    /// Completes a box for the face builders: an unset box is the whole cell up to the cell's height,
    /// and a set box whose MinY lies above its MaxY takes that height as its top.
    static constexpr MeshBorders InitMeshBorders(MeshBorders borders, BlockData blockData) {
        if (!borders.Inited) return UpTo(blockData.Height());
        if (borders.MinY > borders.MaxY) borders.MaxY = blockData.Height();
        return borders;
    }
    static const MeshBorders Default;
};
inline constexpr MeshBorders MeshBorders::Default = MeshBorders::Box(0, 1, 0, 1, 0, 1);

enum class ScaleType : std::uint8_t { Simple = 0, Sliced = 1, UserScale = 2 };

/// The part of an atlas tile that a face shows, in tile units (0 to 1 spans the whole tile).
/// A zero-initialised value (not Inited, Simple) stands for the whole tile.
struct UvBorders {
    bool Inited = false;
    ScaleType Scale = ScaleType::Simple;
    float CenterX = 0, CenterY = 0;
    float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;

    static constexpr UvBorders Whole() { return UvBorders{true, ScaleType::Simple, 0.5f, 0.5f, 0, 1, 0, 1}; }
    /// Centred on (cx, cy); a face builder sizes it to the face it lands on.
    static constexpr UvBorders Sliced(float cx, float cy) {
        return UvBorders{false, ScaleType::Sliced, cx, cy, 0, 1, 0, 1};
    }
    static constexpr UvBorders User(float minX, float minY, float maxX, float maxY) {
        return UvBorders{true, ScaleType::UserScale, -1, -1, minX, maxX, minY, maxY};
    }
    static const UvBorders Default;

    /// Only Sliced regions are sized; others keep their region.
    constexpr void SetSize(float sizeX, float sizeY) {
        if (Scale != ScaleType::Sliced) return;
        Inited = true;
        MinX = CenterX - sizeX / 2;
        MaxX = CenterX + sizeX / 2;
        MinY = CenterY - sizeY / 2;
        MaxY = CenterY + sizeY / 2;
    }
    constexpr void SwitchXY() {
        float t = MinX;
        MinX = MinY;
        MinY = t;
        t = MaxX;
        MaxX = MaxY;
        MaxY = t;
    }
    /// An unset region becomes the whole tile; an unsized Sliced one covers (1, 1) round its centre.
    static constexpr UvBorders InitUvBorders(UvBorders uv) {
        if (uv.Inited) return uv;
        if (uv.Scale == ScaleType::Sliced) {
            uv.SetSize(1, 1);
            return uv;
        }
        return Whole();
    }
};
inline constexpr UvBorders UvBorders::Default = UvBorders::Whole();

}  // namespace vm
