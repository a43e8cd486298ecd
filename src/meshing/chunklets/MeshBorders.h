#pragma once

#include <cstdint>
#include <stdexcept>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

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

    constexpr MeshBorders() = default;
    /// The whole cell across, from the floor to `height`.
    explicit constexpr MeshBorders(float height) : MeshBorders(0, 1, 0, height, 0, 1) {}
    constexpr MeshBorders(glm::vec3 min, glm::vec3 max)
        : MeshBorders(min.x, max.x, min.y, max.y, min.z, max.z) {}
    constexpr MeshBorders(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
        : Inited(true), MinX(minX), MaxX(maxX), MinY(minY), MaxY(maxY), MinZ(minZ), MaxZ(maxZ) {}

    static constexpr MeshBorders Box(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
        return MeshBorders(minX, maxX, minY, maxY, minZ, maxZ);
    }
    static constexpr MeshBorders UpTo(float height) { return MeshBorders(height); }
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
    ::vm::ScaleType ScaleType = ::vm::ScaleType::Simple;
    float CenterX = 0, CenterY = 0;
    float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;

    constexpr UvBorders() = default;
    /// The whole tile; only for Simple.
    explicit constexpr UvBorders(::vm::ScaleType scaleType) : ScaleType(scaleType) {
        if (scaleType != ::vm::ScaleType::Simple) WrongConstructor();
        Inited = true;
        CenterX = CenterY = 0.5f;
        MaxX = MaxY = 1;
    }
    /// Centred on `center`; a face builder sizes it to the face it lands on. Only for Sliced.
    constexpr UvBorders(::vm::ScaleType scaleType, glm::vec2 center)
        : ScaleType(scaleType), CenterX(center.x), CenterY(center.y), MaxX(1), MaxY(1) {
        if (scaleType != ::vm::ScaleType::Sliced) WrongConstructor();
    }
    /// The region from `min` to `max`. Only for UserScale.
    constexpr UvBorders(::vm::ScaleType scaleType, glm::vec2 min, glm::vec2 max)
        : Inited(true),
          ScaleType(scaleType),
          CenterX(-1),
          CenterY(-1),
          MinX(min.x),
          MaxX(max.x),
          MinY(min.y),
          MaxY(max.y) {
        if (scaleType != ::vm::ScaleType::UserScale) WrongConstructor();
    }

    static constexpr UvBorders Whole() { return UvBorders(::vm::ScaleType::Simple); }
    static constexpr UvBorders Sliced(float cx, float cy) {
        return UvBorders(::vm::ScaleType::Sliced, glm::vec2(cx, cy));
    }
    static constexpr UvBorders User(float minX, float minY, float maxX, float maxY) {
        return UvBorders(::vm::ScaleType::UserScale, glm::vec2(minX, minY), glm::vec2(maxX, maxY));
    }
    static const UvBorders Default;

    /// Only Sliced regions are sized; others keep their region.
    constexpr void SetSize(float sizeX, float sizeY) {
        if (ScaleType != ::vm::ScaleType::Sliced) return;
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
        if (uv.ScaleType == ::vm::ScaleType::Sliced) {
            uv.SetSize(1, 1);
            return uv;
        }
        return Whole();
    }

  private:
    [[noreturn]] static void WrongConstructor() {
        throw std::invalid_argument("Invalid scale type! Select other constructor!");
    }
};
inline constexpr UvBorders UvBorders::Default = UvBorders::Whole();

}  // namespace vm
