#pragma once

#include "core/ItemId.h"
#include "core/math/Vector3i.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace vm::devtools {

/// A tree template being composed: block kinds indexed [x, y, z], y upwards, with its trunk base, the
/// first Wood cell of the bottom layer, as the anchor that population plants on the ground.
struct TreeBlocks {
    int X = 0, Y = 0, Z = 0;
    std::vector<ItemId> cells;

    TreeBlocks() = default;
    TreeBlocks(int x, int y, int z) : X(x), Y(y), Z(z), cells(static_cast<size_t>(x * y * z), ItemId::Air) {}
    /// From rows written top layer first, one group per x and one character per z:
    /// 'W' Wood, 'L' Leaves, anything else air.
    static TreeBlocks FromRows(int x, int y, int z, const std::vector<std::string>& layersFromTop);

    ItemId At(int x, int y, int z) const { return cells[Index(x, y, z)]; }
    ItemId& At(int x, int y, int z) { return cells[Index(x, y, z)]; }
    int Count(ItemId id) const;
    bool operator==(const TreeBlocks&) const = default;

  private:
    size_t Index(int x, int y, int z) const { return (static_cast<size_t>(x) * Y + y) * Z + z; }
};

/// The operations of the tree tester on templates; they log as the tester does.
namespace TreeOps {

/// "ItemId." and the kind's name (its number when the value has no name).
std::string KindText(ItemId id);
/// The array-literal text of a whole template.
std::string MatrixText(const TreeBlocks& t);
/// The same for the cells from `cut1` on each axis up to `cut2` short of the far end.
std::string CutMatrixText(const TreeBlocks& t, Vector3i cut1, glm::vec3 cut2);

/// Logs (X - 1) / 2, then the trunk base as "x|z", and answers (-x, 0, -z). Throws
/// std::runtime_error("No trunk wooden found") when the bottom layer holds no Wood.
Vector3i GetTrunkOffset(const TreeBlocks& t);
/// The odd width that gives a part of length `length` starting `offset` cells from the trunk room on
/// both sides of the trunk.
int CalculateSize(int length, int offset);
Vector3i GetDimensions(const TreeBlocks& part, Vector3i offset);
Vector3i UpdateDimensions(Vector3i a, Vector3i b);
TreeBlocks CreateAirBlocksMatrix(int maxX, int maxY, int height);

/// Quarter turns about the vertical axis (negative counts turn the other way).
TreeBlocks RotateBlocks(const TreeBlocks& t, int turns);
/// Whether `turns` leaves the template as it is, so that no copy is needed.
inline bool IsNoTurn(int turns) {
    return ((turns % 4) + 4) % 4 == 0;
}

TreeBlocks GetExpandedBlocks(const TreeBlocks& t, Vector3i offset, int size);
/// Squares the template about its trunk so that turns keep the trunk in place; both are replaced.
void ConvertToRotatableTree(TreeBlocks& t, Vector3i& offset);
/// Writes the part's non-air cells into `merged`, placed by its offset about the centre column.
void UpdateBlocks(const TreeBlocks& part, Vector3i offset, Vector3i size, TreeBlocks& merged);

}  // namespace TreeOps

}  // namespace vm::devtools
