#pragma once

#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "core/records/WorldData.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vm {

class World;
struct EvolvedBlocks;

/// A search's answer: whether a known portal was found, its anchor, its record and where a player
/// arriving there stands.
struct PortalResult {
    bool PortalIsFound = false;
    Vector3i PortalPosition;
    PortalData Data;
    Vector3i PlayerPosition;
};

/// Recognises an upright obsidian ring around a rectangle of free cells, in one plane: x–y (along x)
/// or z–y (along z). From any cell on the inside of the border it walks the border clockwise, finds
/// the four inner corners and checks the rectangle's size (2 to 23 wide, 3 to 23 tall). It also lays
/// out a new ring and lists the inner and ring cells. Keeps the last search's corners; one search at
/// a time, main thread.
class PortalPattern {
  public:
    explicit PortalPattern(bool alongX);

    bool IsDirectionX() const { return _alongX; }
    void Init();
    bool FindPortalFrame(const World& world, const Vector3i& blockWorldPos);
    bool CheckIfEmptyInside(const World& world) const;
    static bool IsEmpty(ItemId id) { return id == ItemId::Air || id == ItemId::Fire || id == ItemId::Portal; }
    /// The middle cell of the bottom row of the inside (even widths round to the even cell).
    Vector3i GetPortalPosition() const;
    /// Where a player arriving through a portal built here stands.
    Vector3i PlayerPosition() const;
    Vector3i PortalSize() const { return _alongX ? Vector3i{5, 4, 1} : Vector3i{1, 4, 5}; }
    /// A new 2 x 3 inside whose bottom-right inner cell is `pos`.
    void SetCornersFromPosition(const Vector3i& pos);
    const std::optional<std::array<Vector3i, 4>>& Corners() const { return _corners; }
    std::vector<Vector3i> InnerBlocks() const;
    /// The whole ring, corners included, on an obsidian floor one row below it.
    std::vector<Vector3i> FrameBlocks() const;

    /// Writes `itemId` into the inner cells whose current id passes `cond` (all with none).
    void PlaceInnerBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                          const std::function<bool(ItemId)>& cond) const;
    void PlaceFrame(World& world, ItemId itemId, const Vector3i& pos, std::optional<EvolvedBlocks>& updated);
    static void PlaceBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                            const std::function<bool(ItemId)>& cond, const std::vector<Vector3i>& positions);

  private:
    bool IsValid(const World& world, const Vector3i& pos, int pattern) const;
    std::optional<std::array<Vector3i, 4>> GetCorners(const World& world, const Vector3i& start) const;
    bool ValidateCorners(const std::array<Vector3i, 4>& c);
    int Along(const Vector3i& v) const { return _alongX ? v.x : v.z; }

    bool _alongX;
    Vector3i _right;
    Vector3i _left;
    std::array<std::vector<Vector3i>, 8> _path;
    std::array<Vector3i, 4> _inPlane;
    std::optional<std::array<Vector3i, 4>> _corners;
    int _currentPatternIndex = 0;
};

}  // namespace vm
