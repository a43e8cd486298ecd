#pragma once

#include "blocks/BlockData.h"
#include "core/types/DimensionType.h"
#include "gameplay/portals/PortalPattern.h"

#include <array>
#include <functional>
#include <vector>

namespace vm {

class Chunk;
class ExplosionController;
class IPlayer;
class ExplosionManager;
class World;

/// Joins the upper and the lower world: lights a portal when an obsidian ring is set alight, removes
/// it when one of its blocks goes, keeps the known portals in the world header, and finds or builds
/// the portal a traveller arrives at. No portal lights in a multiplayer game. Main thread.
class PortalManager {
  public:
    /// `portals` is the world header's list; it outlives the manager. `explosions` carves the room
    /// around a portal built where none was found; without it the portal stands in what is there.
    PortalManager(World& world, std::vector<PortalData>* portals, bool multiplayer,
                  ExplosionManager* explosions = nullptr);

    /// Lights the frame around `blockWorldPos`, a cell inside it. The lighting player, when there is
    /// one, is not consulted.
    void CreateNetherPortal(const IPlayer* player, const Vector3i& blockWorldPos);
    void CreateNetherPortal(const Vector3i& blockWorldPos) { CreateNetherPortal(nullptr, blockWorldPos); }
    static bool PortalIsCreatedCondition(const BlockData& oldBlockData, const BlockData& newBlockData) {
        return oldBlockData.GetItemId() != ItemId::Fire && newBlockData.GetItemId() == ItemId::Fire;
    }
    static bool PortalIsRemovedCondition(const BlockData& oldBlockData, const BlockData& newBlockData) {
        return oldBlockData.GetItemId() == ItemId::Portal && newBlockData.GetItemId() != ItemId::Portal;
    }
    void RemovePortal(const Vector3i& pos);
    /// The earliest known portal of the world less than 128 blocks away horizontally.
    PortalResult Find(const Vector3i& desizredPortalPosition, DimensionType dimType) const;
    /// A known portal near, or one built now in the column of the desired cell.
    PortalResult FindOrCreatePortal(const Vector3i& desizredPortalPosition, DimensionType dimType);

    const std::vector<PortalData>& Portals() const { return *_portals; }

  private:
    PortalData AddPortal(const Vector3i& position, bool isDirectionX, DimensionType dimType);
    /// Looks for a column of `chunk` that `test` accepts at its height, from the middle outwards;
    /// `pos` takes the column's in-chunk position at its height.
    bool FindSpaceForPortal(const Vector3i& portalSize, Chunk& chunk,
                            const std::function<bool(Chunk&, const Vector3i&)>& test, Vector3i& pos) const;
    DimensionType DimensionAt(const Vector3i& pos) const;

    World& _world;
    ExplosionManager* _explosions;
    // The controller of the latest carve. Each carve takes a fresh one: a controller frees itself
    // once its excavation is done and may then serve another explosion.
    ExplosionController* _explosionController = nullptr;
    std::vector<PortalData>* _portals;
    std::vector<PortalData> _ownPortals;
    bool _multiplayer;
    PortalPatternSettingsX _patternX;
    PortalPatternSettingsZ _patternZ;
    /// Tried in this order: x–y first.
    std::array<PortalPatternSettings*, 2> _portalPatternSettingses{&_patternX, &_patternZ};
};

}  // namespace vm
