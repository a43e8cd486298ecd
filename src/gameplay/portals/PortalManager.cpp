/*
 * Turns obsidian rings into portals and back, and keeps one list of portal records in step with
 * the blocks. Lighting and removal run the two shared pattern objects over a cell and act on the
 * corners a successful search leaves in the pattern, so Init, search and placing must follow in
 * that order. A traveller's lookup reads only the list; when nothing is near, a ring is laid out
 * in the x–y plane without a search and then recorded.
 */
#include "gameplay/portals/PortalManager.h"

#include "simulation/explosions/ExplosionController.h"
#include "simulation/explosions/ExplosionManager.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <cmath>

namespace vm {

PortalManager::PortalManager(World& world, std::vector<PortalData>* portals, bool multiplayer,
                             ExplosionManager* explosions)
    : _world(world),
      _explosions(explosions),
      _portals(portals ? portals : &_ownPortals),
      _multiplayer(multiplayer) {}

DimensionType PortalManager::DimensionAt(const Vector3i& pos) const {
    const Chunk* chunk = _world.GetChunk(pos.x, pos.z);
    return chunk ? chunk->WorldPos().Dimension : DimensionType::Upper;
}

PortalData PortalManager::AddPortal(const Vector3i& position, bool isDirectionX, DimensionType dimType) {
    for (const PortalData& p : *_portals) {
        // Position and dimension are the key. The direction is not compared, so a repeated anchor
        // returns the older record and adds nothing.
        if (p.Position == position && p.DimensionType == dimType) return p;
    }
    PortalData data{dimType, position, isDirectionX};
    _portals->push_back(data);
    return data;
}

void PortalManager::CreateNetherPortal(const IPlayer* /*player*/, const Vector3i& p) {
    if (_multiplayer) {
        RemovePortal(p);
        return;
    }
    for (PortalPatternSettings* pattern : _portalPatternSettingses) {
        PortalPatternSettings& s = *pattern;
        s.Init();
        // The search must come first, as it sets the corners the emptiness check reads. Fire
        // counts as empty, so the flame inside does not stop the lighting.
        if (!s.FindPortalFrame(_world, p) || !s.CheckIfEmptyInside(_world)) continue;
        s.PlaceInnerBlocks(_world, ItemId::Portal, {});
        const Vector3i anchor = s.GetPortalPosition();
        AddPortal(anchor, s.IsDirrectionX(), DimensionAt(anchor));
        return;
    }
}

void PortalManager::RemovePortal(const Vector3i& pos) {
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return;
    Vector3i base = pos;
    // Goes down to the ring's bottom row, because a search only works from a cell that touches the
    // ring. From a hole at y 66 over obsidian at y 63, `base` ends at 63, and its upper neighbour
    // at 64 is such a cell.
    while (_world.GetBlock(base).GetItemId() != ItemId::Obsidian) {
        if (base.y < 2) return;
        --base.y;
    }
    if (base.y < 2 && _world.GetBlock(base).GetItemId() != ItemId::Obsidian) return;
    const DimensionType dim = DimensionAt(base);
    for (const Vector3i& d : Vector3i::Directions6) {
        const Vector3i start = base + d;
        const Chunk* chunk = _world.GetChunk(start.x, start.z);
        if (chunk == nullptr || chunk->IsCached()) continue;
        for (PortalPatternSettings* pattern : _portalPatternSettingses) {
            PortalPatternSettings& s = *pattern;
            s.Init();
            if (!s.FindPortalFrame(_world, start)) continue;
            const Vector3i anchor = s.GetPortalPosition();
            std::vector<PortalData> kept;
            for (const PortalData& p : *_portals) {
                if (!(p.Position == anchor && p.DimensionType == dim)) kept.push_back(p);
            }
            // A ring without a record is left alone, which also covers reaching the ring just
            // removed from another neighbour of `base`.
            if (kept.size() == _portals->size()) continue;
            *_portals = std::move(kept);
            s.PlaceInnerBlocks(_world, ItemId::Air, [](ItemId id) { return id == ItemId::Portal; });
            // Leaves only the pattern loop. The other neighbours are still tried, since one
            // obsidian block can border two portals.
            break;
        }
    }
}

PortalResult PortalManager::Find(const Vector3i& desired, DimensionType dimType) const {
    for (const PortalData& p : *_portals) {
        if (p.DimensionType != dimType) continue;
        // Squared in 64 bits: distant portals must not wrap round into range.
        const std::int64_t dx = static_cast<std::int64_t>(p.Position.x) - desired.x;
        const std::int64_t dz = static_cast<std::int64_t>(p.Position.z) - desired.z;
        // This is 128 squared, with height ignored: offsets 100 and 79 give 16241 and match, 128
        // and 0 do not. List order decides, even when a later portal is closer.
        if (dx * dx + dz * dz >= 16384) continue;
        const Vector3i normal = p.IsDirectionX ? Vector3i::Forward : Vector3i::Right;
        return {true, p.Position, p, p.Position + normal * 2};
    }
    return PortalResult::IsNotFound;
}

bool PortalManager::FindSpaceForPortal(const Vector3i& portalSize, Chunk& chunk,
                                       const std::function<bool(Chunk&, const Vector3i&)>& test,
                                       Vector3i& pos) const {
    const int nx = portalSize.x + 16;
    if (nx < 2) return false;
    // A 5 x 4 x 1 size gives halves of 10 and 8, so after the range check x covers 0 to 15 and z
    // covers 1 to 15, each in the order 8, 9, 7, 10, 6 and so on.
    const int halfX = nx / 2;
    const int halfZ = (portalSize.z + 16) / 2;
    for (int i = 0; i < halfX; ++i) {
        for (int sx : {1, -1}) {
            if (i == 0 && sx < 0) continue;
            const int x = 8 + i * sx;
            for (int j = 0; j < halfZ; ++j) {
                for (int sz : {1, -1}) {
                    if (j == 0 && sz < 0) continue;
                    const int z = 8 + j * sz;
                    if (x < 0 || x > 15 || z < 0 || z > 15) continue;
                    const Vector3i at{x, chunk.GetHeight(x, z, false), z};
                    if (test(chunk, at)) {
                        pos = at;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

PortalResult PortalManager::FindOrCreatePortal(const Vector3i& desired, DimensionType dimType) {
    if (PortalResult r = Find(desired, dimType); r.PortalIsFound) return r;
    Chunk* chunk = _world.GetChunk(desired.x, desired.z);
    if (chunk == nullptr || chunk->IsCached()) return {};
    const Vector2i origin = chunk->Origin();
    Vector3i pos = BlockHelper::WorldToBlockArrayPos(desired);
    PortalPatternSettings& s = _patternX;
    s.Init();
    const Vector3i size = s.PortalSize();

    // The arrival cells in front of a portal built on the column must be free.
    auto test = [](Chunk& c, const Vector3i& at) {
        const int h0 = c.GetHeight(at.x, at.z, false);
        const int h1 = c.GetHeight(at.x, at.z, true);
        // Floor, ring and inside take six rows: with `h0` at 64 they fill 64 to 69, so `h1` must
        // be 70 or more.
        if (h1 - h0 < 6) return false;
        if (at.z + 2 > 15) return false;
        for (int dy = 1; dy <= 3; ++dy) {
            const int y = h0 + dy;
            if (y < 0 || y >= Chunk::SIZE_Y || c.GetBlock(at.x, y, at.z + 2).GetItemId() != ItemId::Air)
                return false;
        }
        return true;
    };
    const bool found = FindSpaceForPortal(size, *chunk, test, pos);
    if (!found) pos.y = chunk->GetHeight(pos.x, pos.z, false);
    pos.y = std::max(pos.y, 1);
    while (pos.y <= 121) {
        const ItemId above = chunk->GetBlock(pos.x, pos.y + 1, pos.z).GetItemId();
        if (above != ItemId::Flowing_Water && above != ItemId::Flowing_Lava) break;
        ++pos.y;
    }
    // `pos.y` is the floor row and the ring's top lies five above it, so 122 puts the top at 127.
    pos.y = std::min(pos.y, 122);
    const Vector3i world{origin.x + pos.x, pos.y, origin.z + pos.z};
    std::optional<EvolvedBlocks> batch;
    if (!found && _explosions != nullptr) {
        // Room around the new portal: the upper half of a blast that spares obsidian and portals. A
        // controller of its own, so that an explosion still waiting for its TNT keeps its cells.
        _explosionController = &_explosions->ActivateController();
        _explosionController->ExcavateSemisphere(
            glm::vec3(static_cast<float>(world.x), static_cast<float>(world.y + 1),
                      static_cast<float>(world.z)),
            batch);
    }
    // PlaceFrame sets the corners that PlaceInnerBlocks and GetPortalPosition read, so it goes
    // first. With `world.y` at 64 the floor is at 64, the ring starts at 65 and the inside at 66.
    // Blast, ring and inside share one batch, sent to the world once.
    s.PlaceFrame(_world, ItemId::Obsidian, world + Vector3i{0, 2, 0}, batch);
    s.PlaceInnerBlocks(_world, ItemId::Portal, batch, {});
    _world.UpdateBlockWithRender(batch, true);
    const Vector3i anchor = s.GetPortalPosition();
    PortalData data = AddPortal(anchor, true, dimType);
    // The flag is false for a portal built now, just as when no chunk was usable; the other fields
    // tell the two apart.
    return {false, anchor, data, s.PlayerPosition()};
}

}  // namespace vm
