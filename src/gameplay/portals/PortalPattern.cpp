/*
 * Finds a portal ring by walking the inside of its obsidian border, and writes rings and insides
 * in batches. A search matches the start cell against eight neighbour patterns, then follows the
 * border through them in a fixed cycle to gather four corners, which the x–y or z–y kind checks
 * and stores. Listing and placing a portal's cells work from these stored corners, whether a
 * search or a new layout set them, and without corners the lists are empty.
 */
#include "gameplay/portals/PortalPattern.h"

#include "blocks/BlockData.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

ItemId IdAt(const World& world, const Vector3i& p) {
    return world.GetBlock(p).GetItemId();
}

// In the default rounding mode a half goes to the even neighbour: 99.5 and 100.5 both become 100.
int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

/// The rectangle's checks, with `along` reading the coordinate along the plane.
template <class Along>
bool IsRectangle(const std::array<Vector3i, 4>& c, Along along) {
    // Corners run clockwise: 0 bottom left, 1 top left, 2 top right, 3 bottom right. The
    // differences are one less than the cell counts, so `h` from 2 to 22 means 3 to 23 rows and
    // `w` from 1 to 22 means 2 to 23 cells across.
    const int h = c[1].y - c[0].y;
    const int w = along(c[2]) - along(c[1]);
    return h == c[2].y - c[3].y && h >= 2 && h <= 22 && w == along(c[3]) - along(c[0]) && w >= 1 && w <= 22;
}

/// The ring and its floor; `cell` makes a position of (along the plane, y, across it).
template <class Along, class Cell>
std::vector<Vector3i> FrameCells(const std::array<Vector3i, 4>& c, int across, Along along, Cell cell) {
    std::vector<Vector3i> cells;
    for (int a = along(c[1]) - 1; a <= along(c[2]) + 1; ++a) {
        for (int y = c[0].y - 2; y <= c[1].y + 1; ++y) {
            if (y == c[0].y - 2) {
                // The floor reaches two cells out on both sides, which puts ground under the
                // arrival cell. A new 2 x 3 inside gets 20 floor cells and 14 ring cells.
                for (int b = across - 2; b <= across + 2; ++b) cells.push_back(cell(a, y, b));
            } else if (y == c[0].y - 1 || y == c[1].y + 1) {
                cells.push_back(cell(a, y, across));
            } else if (a == along(c[1]) - 1 || a == along(c[2]) + 1) {
                cells.push_back(cell(a, y, across));
            }
        }
    }
    return cells;
}

}  // namespace

PortalPatternSettings::PortalPatternSettings(const Vector3i& right, const Vector3i& left,
                                             const std::array<Vector3i, 2>& ignore)
    : Ignore(ignore) {
    const Vector3i up = Vector3i::Up;
    const Vector3i down = Vector3i::Down;
    // Even entries are corners and odd ones the edges between them, in walking order: 0 bottom
    // left, 1 left edge, 2 top left, and so on to 7, the bottom edge. CornersIndex and the step to
    // the next pattern in GetCorners rely on this order, and the walk on the first direction of
    // each entry.
    Path = {std::vector<Vector3i>{up, right},   std::vector<Vector3i>{up, down, right},
            std::vector<Vector3i>{right, down}, std::vector<Vector3i>{right, down, left},
            std::vector<Vector3i>{down, left},  std::vector<Vector3i>{down, left, up},
            std::vector<Vector3i>{left, up},    std::vector<Vector3i>{left, up, right}};
}

// Must run before each new search: the pattern index only counts up, so a leftover one would leave
// the earlier patterns untried.
void PortalPatternSettings::Init() {
    _corners.reset();
    _currentPatternIndex = 0;
}

// The match is exact: the open neighbours must not be obsidian and the remaining in-plane ones
// must be. No two patterns have the same open set, so a cell fits one at most.
bool PortalPatternSettings::IsValid(const World& world, const Vector3i& pos, int pattern) const {
    if (IsFrame(IdAt(world, pos))) return false;
    const auto& open = Path[static_cast<std::size_t>(pattern)];
    for (const Vector3i& d : open) {
        if (IsFrame(IdAt(world, pos + d))) return false;
    }
    for (const Vector3i& d : Vector3i::Directions6) {
        if (std::find(Ignore.begin(), Ignore.end(), d) != Ignore.end()) continue;
        if (std::find(open.begin(), open.end(), d) != open.end()) continue;
        if (!IsFrame(IdAt(world, pos + d))) return false;
    }
    return true;
}

bool PortalPatternSettings::SelectNextPattern() {
    if (_currentPatternIndex >= 7) return false;
    ++_currentPatternIndex;
    return true;
}

// The index that fits the start cell is also where GetCorners begins. A cell with no obsidian
// beside it in the plane fits no pattern, so a start in the middle of a large inside fails here.
bool PortalPatternSettings::FindPortalFrame(const World& world, const Vector3i& blockWorldPos) {
    while (!IsValid(world, blockWorldPos, _currentPatternIndex)) {
        if (!SelectNextPattern()) return false;
    }
    auto corners = GetCorners(world, blockWorldPos);
    if (!corners) return false;
    return ValidateCorners(*corners);
}

std::optional<std::array<Vector3i, 4>> PortalPatternSettings::GetCorners(const World& world,
                                                                         const Vector3i& start) const {
    std::array<Vector3i, 4> result{Vector3i::Undefined, Vector3i::Undefined, Vector3i::Undefined,
                                   Vector3i::Undefined};
    Vector3i cur = start;
    int i = _currentPatternIndex;
    int changes = 0;
    // A border is at most 4 x 23 cells long; more steps than that means the walk is lost.
    int steps = 0;
    // Eight changes bring the walk back to its first pattern and the ninth ends it, so a start
    // halfway along an edge still passes all four corners of a closed ring.
    while (changes <= 8 && steps++ < 512) {
        if (IsValid(world, cur, i)) {
            for (int k = 0; k < 4; ++k) {
                if (CornersIndex[k] == i) result[static_cast<std::size_t>(k)] = cur;
            }
            cur = cur + Path[static_cast<std::size_t>(i)].front();
        } else {
            i = (i + 1) % 8;
            // An edge pattern may fail to fit, as two corners can be neighbours: in a ring 2 wide
            // the walk steps from top left straight to top right, so pattern 3 fails and the next
            // pass moves on to 4. A corner pattern that does not fit ends the search.
            if (!IsValid(world, cur, i) && i % 2 == 0) return std::nullopt;
            ++changes;
        }
    }
    for (const Vector3i& c : result) {
        if (c == Vector3i::Undefined) return std::nullopt;
    }
    return result;
}

// Needs the corners of a successful search: without them the list is empty and the answer is true.
bool PortalPatternSettings::CheckIfEmptyInside(const World& world) const {
    for (const Vector3i& p : InnerBlocksPositionEnumerable()) {
        if (!IsEmpty(IdAt(world, p))) return false;
    }
    return true;
}

// The corners must be set before this call, since the optional is read without a check.
Vector3i PortalPatternSettings::MiddleOfBottomRow() const {
    const auto& c = *_corners;
    return {RoundHalfEven((static_cast<float>(c[0].x) + static_cast<float>(c[3].x)) / 2.0f),
            RoundHalfEven((static_cast<float>(c[0].y) + static_cast<float>(c[3].y)) / 2.0f),
            RoundHalfEven((static_cast<float>(c[0].z) + static_cast<float>(c[3].z)) / 2.0f)};
}

// Two cells out and one row below the anchor is the space just above the floor: for an anchor at y
// 66 the floor is at 64 and the player at 65.
Vector3i PortalPatternSettings::PlayerPosition() const {
    const Vector3i normal = IsDirrectionX() ? Vector3i::Forward : Vector3i::Right;
    return GetPortalPosition() + normal * 2 + Vector3i::Down;
}

void PortalPatternSettings::PlaceInnerBlocks(World& world, ItemId itemId,
                                             std::optional<EvolvedBlocks>& updated,
                                             const std::function<bool(ItemId)>& cond) const {
    PlaceBlocks(world, itemId, updated, cond, InnerBlocksPositionEnumerable());
}

void PortalPatternSettings::PlaceInnerBlocks(World& world, ItemId itemId,
                                             const std::function<bool(ItemId)>& cond) const {
    std::optional<EvolvedBlocks> batch;
    PlaceInnerBlocks(world, itemId, batch, cond);
    world.UpdateBlockWithRender(batch, true);
}

void PortalPatternSettings::PlaceFrame(World& world, ItemId itemId, const Vector3i& pos,
                                       std::optional<EvolvedBlocks>& updated) {
    SetCornersFromPosition(pos);
    PlaceBlocks(world, itemId, updated, {}, FrameBlocksPositionEnumerable());
}

void PortalPatternSettings::PlaceBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                                        const std::function<bool(ItemId)>& cond,
                                        const std::vector<Vector3i>& positions) {
    const BlockData cell(itemId, 0);
    // The cells to write, read first, per column in the order the columns first occur.
    struct ColumnCells {
        Chunk* chunk;
        std::vector<Vector3i> local;
        std::vector<Vector3i> world;
        std::vector<BlockData> old;
    };
    // All cells are read before the first write, so `cond` and the recorded old values see the
    // blocks as they were.
    std::vector<ColumnCells> columns;
    for (const Vector3i& p : positions) {
        // A cell outside the column range or in a column that is not loaded is left alone.
        if (p.y < 0 || p.y >= Chunk::SIZE_Y) continue;
        Chunk* chunk = world.GetChunk(p.x, p.z);
        if (chunk == nullptr || chunk->IsCached()) continue;
        const Vector3i local = BlockHelper::WorldToBlockArrayPos(p);
        const BlockData old = chunk->GetBlock(local);
        if (cond && !cond(old.GetItemId())) continue;
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [chunk](const ColumnCells& c) { return c.chunk == chunk; });
        if (column == columns.end()) column = columns.insert(columns.end(), ColumnCells{chunk, {}, {}, {}});
        column->local.push_back(local);
        column->world.push_back(p);
        column->old.push_back(old);
    }
    for (const ColumnCells& column : columns) {
        for (const Vector3i& local : column.local) column.chunk->SetBlock(local, cell, true, true);
        for (std::size_t i = 0; i < column.world.size(); ++i)
            World::AddUpdatedBlock(updated, *column.chunk, column.world[i], column.old[i], cell);
    }
}

PortalPatternSettingsX::PortalPatternSettingsX()
    : PortalPatternSettings(Vector3i::Right, Vector3i::Left, {Vector3i::Forward, Vector3i::Back}) {}

std::vector<Vector3i> PortalPatternSettingsX::InnerBlocksPositionEnumerable() const {
    std::vector<Vector3i> cells;
    if (!_corners) return cells;
    const auto& c = *_corners;
    for (int x = c[1].x; x <= c[2].x; ++x) {
        for (int y = c[0].y; y <= c[1].y; ++y) cells.emplace_back(x, y, c[0].z);
    }
    return cells;
}

std::vector<Vector3i> PortalPatternSettingsX::FrameBlocksPositionEnumerable() const {
    if (!_corners) return {};
    return FrameCells(
        *_corners, _corners->at(0).z, [](const Vector3i& v) { return v.x; },
        [](int a, int y, int b) {
            return Vector3i{a, y, b};
        });
}

bool PortalPatternSettingsX::ValidateCorners(const std::array<Vector3i, 4>& c) {
    const bool ok = IsRectangle(c, [](const Vector3i& v) { return v.x; });
    if (ok) {
        _corners = c;
    } else {
        // Clearing keeps a rejected ring from leaving corners that a later placement would use.
        _corners.reset();
    }
    return ok;
}

// The shape is fixed, so no size check follows: `pos` (100, 66, 200) gives x 99 to 100 and y 66 to
// 68 at z 200.
void PortalPatternSettingsX::SetCornersFromPosition(const Vector3i& pos) {
    std::array<Vector3i, 4> c;
    c[0] = pos + Vector3i::Left;
    c[1] = c[0] + Vector3i::Up * 2;
    c[2] = c[1] + Vector3i::Right;
    c[3] = c[2] + Vector3i::Down * 2;
    _corners = c;
}

PortalPatternSettingsZ::PortalPatternSettingsZ()
    : PortalPatternSettings(Vector3i::Forward, Vector3i::Back, {Vector3i::Right, Vector3i::Left}) {}

std::vector<Vector3i> PortalPatternSettingsZ::InnerBlocksPositionEnumerable() const {
    std::vector<Vector3i> cells;
    if (!_corners) return cells;
    const auto& c = *_corners;
    for (int z = c[1].z; z <= c[2].z; ++z) {
        for (int y = c[0].y; y <= c[1].y; ++y) cells.emplace_back(c[0].x, y, z);
    }
    return cells;
}

std::vector<Vector3i> PortalPatternSettingsZ::FrameBlocksPositionEnumerable() const {
    if (!_corners) return {};
    return FrameCells(
        *_corners, _corners->at(0).x, [](const Vector3i& v) { return v.z; },
        [](int a, int y, int b) {
            // Here `a` runs along z and `b` across the plane on x, the reverse of the x–y kind.
            return Vector3i{b, y, a};
        });
}

bool PortalPatternSettingsZ::ValidateCorners(const std::array<Vector3i, 4>& c) {
    const bool ok = IsRectangle(c, [](const Vector3i& v) { return v.z; });
    if (ok) {
        _corners = c;
    } else {
        _corners.reset();
    }
    return ok;
}

// For `pos` (100, 66, 200) the inside covers z 199 to 200 and y 66 to 68, with x staying at 100.
void PortalPatternSettingsZ::SetCornersFromPosition(const Vector3i& pos) {
    std::array<Vector3i, 4> c;
    c[0] = pos + Vector3i::Back;
    c[1] = c[0] + Vector3i::Up * 2;
    c[2] = c[1] + Vector3i::Forward;
    c[3] = c[2] + Vector3i::Down * 2;
    _corners = c;
}

}  // namespace vm
