/*
 * Builds, measures, turns and merges tree templates held as dense boxes of block kinds, and writes
 * them out as nested literals. Placement is relative to a trunk column: GetTrunkOffset finds the
 * shift that brings the trunk base to zero, CalculateSize turns such a shift into a width centred
 * on the trunk, and GetExpandedBlocks and UpdateBlocks add half that width to get back to array
 * indices. A merge therefore sizes its target through GetDimensions and UpdateDimensions before
 * UpdateBlocks writes into it.
 */
#include "devtools/trees/TreeBlocks.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <stdexcept>

namespace vm::devtools {

TreeBlocks TreeBlocks::FromRows(int x, int y, int z, const std::vector<std::string>& layersFromTop) {
    TreeBlocks t(x, y, z);
    for (int row = 0; row < y && row < static_cast<int>(layersFromTop.size()); ++row) {
        // Text runs downwards while y runs upwards, so with y = 8 row 0 fills layer 7. Rows that
        // are not supplied leave their layers as air.
        const int layer = y - 1 - row;
        const std::string& text = layersFromTop[static_cast<size_t>(row)];
        // Groups are separated by single blanks: group i starts at i * (z + 1).
        for (int i = 0; i < x; ++i)
            for (int k = 0; k < z; ++k) {
                // With z = 5, group 2 starts at 12, so the character at 14 is cell (2, layer, 2).
                // A text that ends early reads as air from there on.
                const size_t at = static_cast<size_t>(i * (z + 1) + k);
                const char c = at < text.size() ? text[at] : '.';
                t.At(i, layer, k) = c == 'W' ? ItemId::Wood : c == 'L' ? ItemId::Leaves : ItemId::Air;
            }
    }
    return t;
}

int TreeBlocks::Count(ItemId id) const {
    return static_cast<int>(std::count(cells.begin(), cells.end(), id));
}

namespace TreeOps {

std::string KindText(ItemId id) {
    const std::string_view name = ToString(id);
    return "ItemId." + (name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name));
}

namespace {

// Cells [x0, x1) x [y0, y1) x [z0, z1) in the nested-literal form.
std::string Literal(const TreeBlocks& t, int x0, int x1, int y0, int y1, int z0, int z1) {
    // Each element is followed by a comma, the last one too: one Wood cell gives
    // {{{ItemId.Wood,},},}, and an empty x range gives {}.
    std::string text = "{";
    for (int x = x0; x < x1; ++x) {
        text += "{";
        for (int y = y0; y < y1; ++y) {
            text += "{";
            for (int z = z0; z < z1; ++z) text += KindText(t.At(x, y, z)) + ",";
            text += "},";
        }
        text += "},";
    }
    text += "}";
    return text;
}

// The first index at or above `from` that is not below the float bound `limit` (the end of a range).
int End(int from, int size, float cut) {
    // A fractional cut keeps the cell it falls in: size 7 and cut 1.5 compare against 5.5, so the
    // end is 6 and index 5 is the last one kept.
    int end = from;
    while (static_cast<float>(end) < static_cast<float>(size) - cut) ++end;
    return end;
}

}  // namespace

std::string MatrixText(const TreeBlocks& t) {
    return Literal(t, 0, t.X, 0, t.Y, 0, t.Z);
}

std::string CutMatrixText(const TreeBlocks& t, Vector3i cut1, glm::vec3 cut2) {
    // The bounds are compared in floating point; a cut never reaches outside the template.
    const int x0 = std::max(0, cut1.x), y0 = std::max(0, cut1.y), z0 = std::max(0, cut1.z);
    // A negative cut2 pushes End past the template, and the minimum brings it back. A cut1 beyond
    // the far side makes the range empty, so nothing is read.
    const int x1 = std::min(t.X, End(x0, t.X, cut2.x));
    const int y1 = std::min(t.Y, End(y0, t.Y, cut2.y));
    const int z1 = std::min(t.Z, End(z0, t.Z, cut2.z));
    return Literal(t, x0, x1, y0, y1, z0, z1);
}

Vector3i GetTrunkOffset(const TreeBlocks& t) {
    engine::LogInfo("{}", (t.X - 1) / 2);
    // Without a bottom layer there is no cell to read, so an empty template goes straight to the
    // throw. Otherwise the lowest x wins, then the lowest z.
    if (t.Y > 0)
        for (int x = 0; x < t.X; ++x)
            for (int z = 0; z < t.Z; ++z)
                if (t.At(x, 0, z) == ItemId::Wood) {
                    engine::LogInfo("{}|{}", x, z);
                    return {-x, 0, -z};
                }
    throw std::runtime_error("No trunk wooden found");
}

int CalculateSize(int length, int offset) {
    if (offset > 0) return 2 * (length + offset) - 1;
    if (offset == 0) return 2 * length - 1;
    // Here the far side reaches at least as far as the near one: length 7 at -3 covers -3 to 3 and
    // yields 9. Otherwise the near side decides: length 5 at -4 covers -4 to 0 and yields 9.
    if (-2 * offset <= length) return 2 * (length + offset) + 1;
    return 1 - 2 * offset;
}

Vector3i GetDimensions(const TreeBlocks& part, Vector3i offset) {
    return {CalculateSize(part.X, offset.x), part.Y + offset.y, CalculateSize(part.Z, offset.z)};
}

Vector3i UpdateDimensions(Vector3i a, Vector3i b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

TreeBlocks CreateAirBlocksMatrix(int maxX, int maxY, int height) {
    // The second argument becomes the Z extent and the third the height. Negative extents become
    // 0, as the cell count must not come from a negative number.
    return TreeBlocks(std::max(0, maxX), std::max(0, height), std::max(0, maxY));
}

TreeBlocks RotateBlocks(const TreeBlocks& t, int turns) {
    // The remainder keeps the sign of turns, so 4 is added before the second one: -1 becomes 3,
    // the turn that undoes a single one.
    const int n = ((turns % 4) + 4) % 4;
    if (n == 0) return t;
    const bool swap = n != 2;
    TreeBlocks r(swap ? t.Z : t.X, t.Y, swap ? t.X : t.Z);
    for (int x = 0; x < t.X; ++x)
        for (int y = 0; y < t.Y; ++y)
            for (int z = 0; z < t.Z; ++z) {
                const ItemId v = t.At(x, y, z);
                if (n == 1) r.At(t.Z - 1 - z, y, x) = v;
                if (n == 2) r.At(t.X - 1 - x, y, t.Z - 1 - z) = v;
                if (n == 3) r.At(z, y, t.X - 1 - x) = v;
            }
    return r;
}

TreeBlocks GetExpandedBlocks(const TreeBlocks& t, Vector3i offset, int size) {
    TreeBlocks r(size, t.Y, size);
    const int c = (size - 1) / 2;
    for (int x = 0; x < t.X; ++x)
        for (int y = 0; y < t.Y; ++y)
            for (int z = 0; z < t.Z; ++z) {
                const int tx = x + offset.x + c, tz = z + offset.z + c;
                if (tx < 0 || tx >= size || tz < 0 || tz >= size) continue;
                r.At(tx, y, tz) = t.At(x, y, z);
            }
    return r;
}

void ConvertToRotatableTree(TreeBlocks& t, Vector3i& offset) {
    // A template without layers collapses to width 0. Otherwise the wider axis sets both, so that
    // a quarter turn keeps the footprint.
    const int a = t.Y == 0 ? 0 : std::max(CalculateSize(t.X, offset.x), CalculateSize(t.Z, offset.z));
    t = GetExpandedBlocks(t, offset, a);
    // The old offset had to place the cells first. Width 7 then gives -3, which brings the centre
    // column 3 to zero.
    offset = {(1 - a) / 2, offset.y, (1 - a) / 2};
}

void UpdateBlocks(const TreeBlocks& part, Vector3i offset, Vector3i size, TreeBlocks& merged) {
    const int cx = (size.x - 1) / 2, cz = (size.z - 1) / 2;
    for (int x = 0; x < part.X; ++x)
        for (int y = 0; y < part.Y; ++y)
            for (int z = 0; z < part.Z; ++z) {
                const ItemId v = part.At(x, y, z);
                // Air is skipped so that a later part does not erase an earlier one; where two
                // parts both hold blocks, the later call wins.
                if (v == ItemId::Air) continue;
                const int mx = x + offset.x + cx, my = y + offset.y, mz = z + offset.z + cz;
                if (mx < 0 || mx >= merged.X || my < 0 || my >= merged.Y || mz < 0 || mz >= merged.Z) {
                    engine::LogError("Part cell [{},{},{}] lies outside the merged tree", mx, my, mz);
                    continue;
                }
                merged.At(mx, my, mz) = v;
            }
}

}  // namespace TreeOps

}  // namespace vm::devtools
