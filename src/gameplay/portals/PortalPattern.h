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

    /// Nothing found: every field zero or false.
    static const PortalResult IsNotFound;
};

inline const PortalResult PortalResult::IsNotFound{};

/// Recognises an upright obsidian ring around a rectangle of free cells in one plane. From any cell
/// on the inside of the border it walks the border clockwise, finds the four inner corners and
/// checks the rectangle's size (2 to 23 wide, 3 to 23 tall). It also lays out a new ring and lists
/// the inner and ring cells. Each plane has its own kind (`PortalPatternSettingsX` for x–y,
/// `PortalPatternSettingsZ` for z–y). Keeps the last search's corners; one search at a time, main
/// thread.
class PortalPatternSettings {
  public:
    virtual ~PortalPatternSettings() = default;
    PortalPatternSettings(const PortalPatternSettings&) = delete;
    PortalPatternSettings& operator=(const PortalPatternSettings&) = delete;

    /// True for the x–y plane.
    virtual bool IsDirrectionX() const = 0;
    /// The middle cell of the bottom row of the inside (even widths round to the even cell).
    virtual Vector3i GetPortalPosition() const = 0;
    /// The size of a new portal's ring, asked for only before a search or layout.
    virtual Vector3i PortalSize() const = 0;
    /// The inside, along the plane and then upwards.
    virtual std::vector<Vector3i> InnerBlocksPositionEnumerable() const = 0;
    /// The whole ring, corners included, on an obsidian floor one row below it.
    virtual std::vector<Vector3i> FrameBlocksPositionEnumerable() const = 0;
    /// Keeps the corners when they make a rectangle of an allowed size, else clears them.
    virtual bool ValidateCorners(const std::array<Vector3i, 4>& c) = 0;
    /// A new 2 x 3 inside whose bottom-right inner cell is `pos`.
    virtual void SetCornersFromPosition(const Vector3i& pos) = 0;

    void Init();
    bool FindPortalFrame(const World& world, const Vector3i& blockWorldPos);
    bool CheckIfEmptyInside(const World& world) const;
    static bool IsEmpty(ItemId id) { return id == ItemId::Air || id == ItemId::Fire || id == ItemId::Portal; }
    static bool IsFrame(ItemId id) { return id == ItemId::Obsidian; }
    /// Where a player arriving through a portal built here stands.
    Vector3i PlayerPosition() const;
    const std::optional<std::array<Vector3i, 4>>& Corners() const { return _corners; }

    /// Writes `itemId` into the inner cells whose current id passes `cond` (all with none).
    void PlaceInnerBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                          const std::function<bool(ItemId)>& cond) const;
    /// The same into a batch of its own, which then goes to the world with its block-changed events.
    void PlaceInnerBlocks(World& world, ItemId itemId, const std::function<bool(ItemId)>& cond) const;
    void PlaceFrame(World& world, ItemId itemId, const Vector3i& pos, std::optional<EvolvedBlocks>& updated);
    static void PlaceBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                            const std::function<bool(ItemId)>& cond, const std::vector<Vector3i>& positions);

  protected:
    /// `right` and `left` are the plane's own directions (+x and -x, or +z and -z); `ignore` the two
    /// across it, never looked at.
    PortalPatternSettings(const Vector3i& right, const Vector3i& left, const std::array<Vector3i, 2>& ignore);

    /// The pattern indices of the inner corners, in corner order.
    static constexpr int CornersIndex[4] = {0, 2, 4, 6};
    /// Per pattern, the open in-plane neighbours of such a cell; the first is where the walk goes on.
    std::array<std::vector<Vector3i>, 8> Path;
    std::array<Vector3i, 2> Ignore;
    std::optional<std::array<Vector3i, 4>> _corners;
    int _currentPatternIndex = 0;

    /// The middle of the bottom row, each half rounded to even.
    Vector3i MiddleOfBottomRow() const;

  private:
    bool IsValid(const World& world, const Vector3i& pos, int pattern) const;
    /// The next pattern to try at the start cell; false after the last.
    bool SelectNextPattern();
    std::optional<std::array<Vector3i, 4>> GetCorners(const World& world, const Vector3i& start) const;
};

/// A portal in the x–y plane.
class PortalPatternSettingsX final : public PortalPatternSettings {
  public:
    PortalPatternSettingsX();

    bool IsDirrectionX() const override { return true; }
    Vector3i GetPortalPosition() const override { return MiddleOfBottomRow(); }
    Vector3i PortalSize() const override { return _defaultPortlaSize; }
    std::vector<Vector3i> InnerBlocksPositionEnumerable() const override;
    std::vector<Vector3i> FrameBlocksPositionEnumerable() const override;
    bool ValidateCorners(const std::array<Vector3i, 4>& c) override;
    void SetCornersFromPosition(const Vector3i& pos) override;

  private:
    static constexpr Vector3i _defaultPortlaSize{5, 4, 1};
};

/// A portal in the z–y plane.
class PortalPatternSettingsZ final : public PortalPatternSettings {
  public:
    PortalPatternSettingsZ();

    bool IsDirrectionX() const override { return false; }
    Vector3i GetPortalPosition() const override { return MiddleOfBottomRow(); }
    Vector3i PortalSize() const override { return _defaultPortlaSize; }
    std::vector<Vector3i> InnerBlocksPositionEnumerable() const override;
    std::vector<Vector3i> FrameBlocksPositionEnumerable() const override;
    bool ValidateCorners(const std::array<Vector3i, 4>& c) override;
    void SetCornersFromPosition(const Vector3i& pos) override;

  private:
    static constexpr Vector3i _defaultPortlaSize{1, 4, 5};
};

}  // namespace vm
