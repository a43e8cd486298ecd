#include "gameplay/portals/PortalPattern.h"

#include "blocks/BlockData.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vm {

namespace {

constexpr int kCornersIndex[4] = {0, 2, 4, 6};

ItemId IdAt(const World& world, const Vector3i& p) {
    return world.GetBlock(p).GetItemId();
}

int RoundHalfEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace

PortalPattern::PortalPattern(bool alongX)
    : _alongX(alongX),
      _right(alongX ? Vector3i::Right : Vector3i::Forward),
      _left(alongX ? Vector3i::Left : Vector3i::Back) {
    const Vector3i up = Vector3i::Up;
    const Vector3i down = Vector3i::Down;
    _path = {std::vector<Vector3i>{up, _right},   std::vector<Vector3i>{up, down, _right},
             std::vector<Vector3i>{_right, down}, std::vector<Vector3i>{_right, down, _left},
             std::vector<Vector3i>{down, _left},  std::vector<Vector3i>{down, _left, up},
             std::vector<Vector3i>{_left, up},    std::vector<Vector3i>{_left, up, _right}};
    _inPlane = {_right, _left, up, down};
}

void PortalPattern::Init() {
    _corners.reset();
    _currentPatternIndex = 0;
}

bool PortalPattern::IsValid(const World& world, const Vector3i& pos, int pattern) const {
    if (IdAt(world, pos) == ItemId::Obsidian) return false;
    const auto& open = _path[static_cast<std::size_t>(pattern)];
    for (const Vector3i& d : open) {
        if (IdAt(world, pos + d) == ItemId::Obsidian) return false;
    }
    for (const Vector3i& d : _inPlane) {
        if (std::find(open.begin(), open.end(), d) != open.end()) continue;
        if (IdAt(world, pos + d) != ItemId::Obsidian) return false;
    }
    return true;
}

bool PortalPattern::FindPortalFrame(const World& world, const Vector3i& blockWorldPos) {
    while (!IsValid(world, blockWorldPos, _currentPatternIndex)) {
        if (_currentPatternIndex >= 7) return false;
        ++_currentPatternIndex;
    }
    auto corners = GetCorners(world, blockWorldPos);
    if (!corners) return false;
    return ValidateCorners(*corners);
}

std::optional<std::array<Vector3i, 4>> PortalPattern::GetCorners(const World& world,
                                                                 const Vector3i& start) const {
    std::array<Vector3i, 4> result{Vector3i::Undefined, Vector3i::Undefined, Vector3i::Undefined,
                                   Vector3i::Undefined};
    Vector3i cur = start;
    int i = _currentPatternIndex;
    int changes = 0;
    // A border is at most 4 x 23 cells long; more steps than that means the walk is lost.
    int steps = 0;
    while (changes <= 8 && steps++ < 512) {
        if (IsValid(world, cur, i)) {
            for (int k = 0; k < 4; ++k) {
                if (kCornersIndex[k] == i) result[static_cast<std::size_t>(k)] = cur;
            }
            cur = cur + _path[static_cast<std::size_t>(i)].front();
        } else {
            i = (i + 1) % 8;
            if (!IsValid(world, cur, i) && i % 2 == 0) return std::nullopt;
            ++changes;
        }
    }
    for (const Vector3i& c : result) {
        if (c == Vector3i::Undefined) return std::nullopt;
    }
    return result;
}

bool PortalPattern::ValidateCorners(const std::array<Vector3i, 4>& c) {
    const int h = c[1].y - c[0].y;
    const int w = Along(c[2]) - Along(c[1]);
    const bool ok =
        h == c[2].y - c[3].y && h >= 2 && h <= 22 && w == Along(c[3]) - Along(c[0]) && w >= 1 && w <= 22;
    if (ok) {
        _corners = c;
    } else {
        _corners.reset();
    }
    return ok;
}

bool PortalPattern::CheckIfEmptyInside(const World& world) const {
    for (const Vector3i& p : InnerBlocks()) {
        if (!IsEmpty(IdAt(world, p))) return false;
    }
    return true;
}

Vector3i PortalPattern::GetPortalPosition() const {
    const auto& c = *_corners;
    return {RoundHalfEven((static_cast<float>(c[0].x) + static_cast<float>(c[3].x)) / 2.0f),
            RoundHalfEven((static_cast<float>(c[0].y) + static_cast<float>(c[3].y)) / 2.0f),
            RoundHalfEven((static_cast<float>(c[0].z) + static_cast<float>(c[3].z)) / 2.0f)};
}

Vector3i PortalPattern::PlayerPosition() const {
    const Vector3i normal = _alongX ? Vector3i::Forward : Vector3i::Right;
    return GetPortalPosition() + normal * 2 + Vector3i::Down;
}

void PortalPattern::SetCornersFromPosition(const Vector3i& pos) {
    std::array<Vector3i, 4> c;
    c[0] = pos + _left;
    c[1] = c[0] + Vector3i::Up * 2;
    c[2] = c[1] + _right;
    c[3] = c[2] + Vector3i::Down * 2;
    _corners = c;
}

std::vector<Vector3i> PortalPattern::InnerBlocks() const {
    std::vector<Vector3i> cells;
    if (!_corners) return cells;
    const auto& c = *_corners;
    for (int a = Along(c[1]); a <= Along(c[2]); ++a) {
        for (int y = c[0].y; y <= c[1].y; ++y) {
            cells.push_back(_alongX ? Vector3i{a, y, c[0].z} : Vector3i{c[0].x, y, a});
        }
    }
    return cells;
}

std::vector<Vector3i> PortalPattern::FrameBlocks() const {
    std::vector<Vector3i> cells;
    if (!_corners) return cells;
    const auto& c = *_corners;
    const int across = _alongX ? c[0].z : c[0].x;
    auto cell = [&](int a, int y, int b) { return _alongX ? Vector3i{a, y, b} : Vector3i{b, y, a}; };
    for (int a = Along(c[1]) - 1; a <= Along(c[2]) + 1; ++a) {
        for (int y = c[0].y - 2; y <= c[1].y + 1; ++y) {
            if (y == c[0].y - 2) {
                for (int b = across - 2; b <= across + 2; ++b) cells.push_back(cell(a, y, b));
            } else if (y == c[0].y - 1 || y == c[1].y + 1) {
                cells.push_back(cell(a, y, across));
            } else if (a == Along(c[1]) - 1 || a == Along(c[2]) + 1) {
                cells.push_back(cell(a, y, across));
            }
        }
    }
    return cells;
}

void PortalPattern::PlaceInnerBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                                     const std::function<bool(ItemId)>& cond) const {
    PlaceBlocks(world, itemId, updated, cond, InnerBlocks());
}

void PortalPattern::PlaceFrame(World& world, ItemId itemId, const Vector3i& pos,
                               std::optional<EvolvedBlocks>& updated) {
    SetCornersFromPosition(pos);
    PlaceBlocks(world, itemId, updated, {}, FrameBlocks());
}

void PortalPattern::PlaceBlocks(World& world, ItemId itemId, std::optional<EvolvedBlocks>& updated,
                                const std::function<bool(ItemId)>& cond,
                                const std::vector<Vector3i>& positions) {
    const BlockData cell(itemId, 0);
    for (const Vector3i& p : positions) {
        // A cell outside the column range or in a column that is not loaded is left alone.
        if (p.y < 0 || p.y >= Chunk::SIZE_Y) continue;
        Chunk* chunk = world.GetChunk(p.x, p.z);
        if (chunk == nullptr || chunk->IsCached()) continue;
        const Vector3i local = BlockHelper::WorldToBlockArrayPos(p);
        const BlockData old = chunk->GetBlock(local);
        if (cond && !cond(old.GetItemId())) continue;
        chunk->SetBlock(local, cell, true, true);
        World::AddUpdatedBlock(updated, *chunk, p, old, cell);
    }
}

}  // namespace vm
