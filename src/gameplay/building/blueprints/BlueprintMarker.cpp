/*
 * Keeps a box of whole cells in the world, snaps it to the grid and works out whether it may be
 * used where it stands. A change updates the stored centre cell, the size or the turn; the centre
 * point is derived from the stored cell and the size, and the start cell from the centre point.
 * From the start cell the columns are walked along the box's own turned axes, both to list cells
 * and to test them. The verdict ends in `SetValid`, which keeps the flag and colours the material,
 * so a change made without a check leaves the old answer standing.
 */
#include "gameplay/building/blueprints/BlueprintMarker.h"

#include "core/helpers/Conversions.h"
#include "core/math/MathHelper.h"
#include "core/services/NetworkRole.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/MeshRenderer.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "players/IPlayer.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace vm {

namespace {

constexpr int kWorldTop = Chunk::SIZE_Y;

// At these two turns the box's x side lies along the world's z axis and its z side along x.
bool Sideways(BlueprintRotation r) {
    return r == BlueprintRotation::Degree90 || r == BlueprintRotation::Degree270;
}

// Column (i, j) of the box from its start cell, turned as a build at that cell would lay it.
Vector3i Column(const Vector3i& start, int i, int j, BlueprintRotation r) {
    return Blueprint::Place(start, {i, 0, j}, r);
}

// The feet cells of every registered player; none when the registry cannot be read.
std::vector<Vector3i> ListPlayerCells() {
    std::vector<Vector3i> cells;
    try {
        for (const std::shared_ptr<IPlayer>& player : GamePlayers())
            if (player) cells.push_back(player->CurrentPosWorld());
    } catch (const std::exception&) {
        engine::LogError("Can not get players");
        // Cells gathered before the throw are dropped, so callers get a full list or an empty one.
        cells.clear();
    }
    return cells;
}

}  // namespace

Vector3i BlueprintMarker::IntSize() const {
    return {MathHelper::RoundToInt(_scale.x), MathHelper::RoundToInt(_scale.y),
            MathHelper::RoundToInt(_scale.z)};
}

float BlueprintMarker::MaxSize() const {
    return std::max({_scale.x, _scale.y, _scale.z});
}

// Signed offset from the start cell to the centre, not a plain size: a turned box starts at
// another corner. A 3 by 1 by 5 box has h = (1, 0, 2); at Degree90 this gives (2, 0, -1), so the
// start cell is 2 below the centre in x and 1 above it in z.
glm::vec3 BlueprintMarker::TurnedHalfExtents() const {
    const Vector3i s = IntSize();
    const glm::vec3 h((s.x - 1) / 2.0f, (s.y - 1) / 2.0f, (s.z - 1) / 2.0f);
    switch (_rotation) {
        case BlueprintRotation::Degree90:
            return {h.z, h.y, -h.x};
        case BlueprintRotation::Degree180:
            return {-h.x, h.y, -h.z};
        case BlueprintRotation::Degree270:
            return {-h.z, h.y, h.x};
        default:
            return h;
    }
}

Vector3i BlueprintMarker::StartCell() const {
    return Utils::ToV3i(_position - TurnedHalfExtents());
}

std::vector<Vector3i> BlueprintMarker::CoveredCells() const {
    const Vector3i s = IntSize();
    const Vector3i start = StartCell();
    std::vector<Vector3i> cells;
    for (int i = 0; i < s.x; ++i)
        for (int j = 0; j < s.z; ++j) {
            const Vector3i c = Column(start, i, j, _rotation);
            for (int y = start.y; y < start.y + s.y; ++y) cells.emplace_back(c.x, y, c.z);
        }
    return cells;
}

void BlueprintMarker::SetRenderer(engine::MeshRenderer* renderer) {
    _renderer = renderer;
    // Applies the present answer again, so a newly attached material does not keep a stale colour.
    SetValid(_valid);
}

void BlueprintMarker::SetValid(bool valid) {
    // Stored before the renderer is looked at, so the answer also holds for a box that is not
    // drawn.
    _valid = valid;
    if (!_renderer) return;
    if (const auto& material = _renderer->Drawable().GetMaterial(0))
        material->SetColor(valid ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1});
}

void BlueprintMarker::SetScale(int sx, int sy, int sz) {
    _scale = {sx + 0.01f, sy + 0.01f, sz + 0.01f};
}

void BlueprintMarker::Init(const glm::vec3& pos, const Vector3i& size, bool placeMode,
                           const Surroundings& around) {
    _isPlaceMode = placeMode;
    _position = pos;
    SetScale(size.x, size.y, size.z);
    // The size and this cell must both be set before `AdjustPosition`, which derives the final
    // centre from them. The rotation is carried over from earlier use.
    _storedCenter = Utils::ToV3i(pos);
    AdjustPosition();
    CheckVolume(around);
}

// Always starts again from the stored cell, so half-cell shifts never add up over repeated calls.
// With an unturned x side of 4 and a stored x of 10 the centre is 10.5; less the half extent of
// 1.5 the box starts at 9 and covers 9 to 12.
void BlueprintMarker::AdjustPosition() {
    const Vector3i s = IntSize();
    glm::vec3 c = Utils::ToV3(_storedCenter);
    // An even side has its centre on a cell boundary; a turned box swaps its horizontal sides.
    const bool even[3] = {s.x % 2 == 0 && s.x != 0, s.y % 2 == 0 && s.y != 0, s.z % 2 == 0 && s.z != 0};
    if (even[1]) c.y += 0.5f;
    if (!Sideways(_rotation)) {
        if (even[0]) c.x += 0.5f;
        if (even[2]) c.z += 0.5f;
    } else {
        if (even[0]) c.z += 0.5f;
        if (even[2]) c.x += 0.5f;
    }
    _position = c;
    SetScale(s.x, s.y, s.z);
}

void BlueprintMarker::Place(Vector3i position, const BlockData& block, double now,
                            const Surroundings& around) {
    // A height of 4 gives 3, so the stored centre is 1 above the bottom; the even side then adds
    // 0.5, and less the half extent of 1.5 the start is the bottom cell again.
    const int hgt = static_cast<int>(_scale.y - 1.0f);
    position.y += hgt / 2;  // the box's bottom stays at the asked cell
    // Compared after the lift, because the stored centre is lifted too. Returning here keeps the
    // last answer.
    if (position == _storedCenter && now - _lastPlaceTime < kRecheckSeconds) return;
    _lastPlaceTime = now;
    _storedCenter = position;
    AdjustPosition();
    if (block.IsBlueprint()) {
        // A blueprint never goes on top of another one's site.
        SetValid(false);
        return;
    }
    const ItemId id = block.GetItemId();
    if (id == ItemId::Flowing_Water || id == ItemId::Flowing_Lava || position.y + hgt / 2 >= kWorldTop) {
        SetValid(false);
        return;
    }
    CheckVolume(around);
}

// The stored centre stays put, so growth alternates between top and bottom: around y 10 a height
// of 3 covers 9 to 11, 4 covers 9 to 12 and 5 covers 8 to 12.
void BlueprintMarker::SizeY(int delta, const Surroundings& around) {
    const Vector3i s = IntSize();
    SetScale(s.x, std::clamp(s.y + delta, 1, kMaxHeight), s.z);
    AdjustPosition();
    CheckVolume(around);
}

void BlueprintMarker::SizeXZ(int delta, bool horizontal, float cameraYaw, const Surroundings& around) {
    // Brings any yaw into 0 up to 360, since `fmod` keeps the sign: -30 becomes 330.
    const float y = std::fmod(std::fmod(cameraYaw, 360.0f) + 360.0f, 360.0f);
    const bool alongZ = y > 315 || y < 45 || (y > 135 && y < 225);
    // True when the screen's left-right axis falls on the box's own x side. At yaw 0 an unturned
    // box gives true and a horizontal press changes x; at Degree90 it gives false and the press
    // changes z, the side that then lies along the world's x.
    const bool f = alongZ != Sideways(_rotation);
    const Vector3i s = IntSize();
    if (f == horizontal)
        SetScale(std::clamp(s.x + delta, 1, kMaxSide), s.y, s.z);
    else
        SetScale(s.x, s.y, std::clamp(s.z + delta, 1, kMaxSide));
    AdjustPosition();
    CheckVolume(around);
}

void BlueprintMarker::SizeXZ(int delta, bool horizontal, const Surroundings& around) {
    SizeXZ(delta, horizontal, _camera ? _camera->RigAngles().y : 0.0f, around);
}

bool BlueprintMarker::Contains(const Vector3i& point) const {
    const glm::vec3 d = Utils::ToV3(point) - _position;
    return std::abs(d.x) < _scale.x * 0.5f && std::abs(d.y) < _scale.y * 0.5f &&
           std::abs(d.z) < _scale.z * 0.5f;
}

void BlueprintMarker::Rotate(const Surroundings& around) {
    _rotation = static_cast<BlueprintRotation>((static_cast<int>(_rotation) + 1) % 4);
    // Swapping the sides cancels the turn: 3 by 5 at Degree0 becomes 5 by 3 at Degree90, still 3
    // cells along the world's x and 5 along z.
    if (!_isPlaceMode) std::swap(_scale.x, _scale.z);
    CheckVolume(around);
}

void BlueprintMarker::CheckVolume(const Surroundings& around) {
    bool valid = false;
    try {
        // The zero direction keeps the range test at the box's own place.
        valid = CheckSelectionValidPlace() && CheckSelectionInRange(_position, glm::vec3(0.0f), around);
    } catch (const std::exception& e) {
        engine::LogError("[BlueprintMarker] - CheckVolume: {}", e.what());
        valid = false;
    }
    SetValid(valid);
}

bool BlueprintMarker::CheckSelectionValidPlace() const {
    const std::vector<Vector3i> players = ListPlayerCells();
    const Vector3i s = IntSize();
    const Vector3i start = StartCell();
    // The box's highest cell may be at most `kWorldTop` - 2: with a height of 4 the start must be
    // no higher than `kWorldTop` - 5.
    if (start.y < 0 || start.y + s.y >= kWorldTop) return false;
    for (int i = 0; i < s.x; ++i)
        for (int j = 0; j < s.z; ++j) {
            const Vector3i column = Column(start, i, j, _rotation);
            try {
                if (!CheckColumn({column.x, start.y, column.z}, s.y, players)) return false;
            } catch (const std::exception& e) {
                // One unreadable column does not hide the others.
                engine::LogError("[BlueprintMarker] - CheckSelectionValidPlace InnerLoop + {}", e.what());
            }
        }
    return true;
}

bool BlueprintMarker::CheckColumn(const Vector3i& bottom, int height,
                                  const std::vector<Vector3i>& players) const {
    const Chunk* chunk = _world.GetChunk(bottom.x, bottom.z);
    // Must come before the block reads below: a column that is absent or only cached refuses the
    // box.
    if (chunk == nullptr || chunk->IsCached()) return false;
    // The ground round a shared world's spawn is no place for a build.
    if (!_world.CanChangeBlock(bottom)) return false;
    for (int y = bottom.y; y < bottom.y + height; ++y) {
        const Vector3i cell(bottom.x, y, bottom.z);
        // A player takes up two cells, the feet and the one above: feet at y 64 block 64 and 65.
        // Players and liquids matter only when placing; ghosts and bedrock refuse the box in both
        // modes.
        if (_isPlaceMode && std::any_of(players.begin(), players.end(), [&](const Vector3i& p) {
                return p == cell || p + Vector3i(0, 1, 0) == cell;
            }))
            return false;
        const BlockData block = _world.GetBlock(cell);
        if (block.IsBlueprint() || block.GetItemId() == ItemId::Bedrock) return false;
        if (_isPlaceMode &&
            (block.GetItemId() == ItemId::Flowing_Water || block.GetItemId() == ItemId::Flowing_Lava))
            return false;
    }
    return true;
}

bool BlueprintMarker::CheckSelectionInRange(const glm::vec3& position, const glm::vec3& direction,
                                            const Surroundings& around) const {
    const Vector3i s = IntSize();
    const float length = glm::length(direction);
    // A zero direction would divide by zero, so the step becomes zero and each try tests the same
    // spot.
    const glm::vec3 step = length > 0.0f ? direction / length : glm::vec3(0.0f);
    const glm::vec3 half = TurnedHalfExtents();
    for (int k = 0; k < 16; ++k) {
        const Vector3i start = Utils::ToV3i(position + step * static_cast<float>(k) - half);
        // Leaving the height limits at any step ends the search at once, even if a later step
        // would be in range.
        if (start.y < 0 || start.y + s.y >= kWorldTop) return false;
        // The far corner is tested one cell beyond the box.
        Vector3i far = start;
        switch (_rotation) {
            case BlueprintRotation::Degree90:
                far = start + Vector3i(s.z, 0, -s.x);
                break;
            case BlueprintRotation::Degree180:
                far = start + Vector3i(-s.x, 0, -s.z);
                break;
            case BlueprintRotation::Degree270:
                far = start + Vector3i(-s.z, 0, s.x);
                break;
            default:
                far = start + Vector3i(s.x, 0, s.z);
                break;
        }
        if (IsChunkInRange(start.x, start.z, around) && IsChunkInRange(far.x, far.z, around)) return true;
    }
    return false;
}

bool BlueprintMarker::IsChunkInRange(int x, int z, const Surroundings& around) const {
    const Chunk* chunk = _world.GetChunk(x, z);
    if (chunk == nullptr || chunk->IsCached()) return false;
    // Clears the low four bits to get the column's origin, also below zero: -1 gives -16, where
    // division would give 0. The differences are then whole multiples of 16, and with a `SideSize`
    // of 3 a distance of 32 passes (2) and 48 fails (3).
    const int cx = x & ~15;
    const int cz = z & ~15;
    return std::abs(cx - around.PlayerChunk.x) / 16 < around.SideSize &&
           std::abs(cz - around.PlayerChunk.z) / 16 < around.SideSize;
}

}  // namespace vm
