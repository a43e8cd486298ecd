#pragma once

#include "engine/scene/ObjectId.h"
#include "entities/core/Entity.h"
#include "physics/bounds/AABBHelper.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

/// The guide of a blueprint built by hand: it stands at the lowest corner of the site of ghost cells and
/// always marks exactly one ghost as the next to build (shown, with the selection box on it), the lowest
/// layer first, then by x, then by z. When that cell is built, dug or gone it picks the next, and when no
/// ghost is left the site is finished and the guide goes. Holding a finger on its selection box removes
/// the site: the ghosts that are left turn into air, built blocks stay. Its extra values pack the site's
/// size and the chosen cell as x << 16 | y << 8 | z; its text is the blueprint's id. Where the world is
/// drawn, the site's object stands at that corner under the world's blueprint container, with the amber
/// selection box on the chosen cell as its first child. Owned by the entity registry; main thread only.
class BlueprintEntity final : public Entity {
  public:
    BlueprintEntity();
    ~BlueprintEntity() override;

    /// Every live guide, for the view ray and the selection boxes' view.
    static const std::vector<BlueprintEntity*>& ActiveEntities();
    static std::int32_t Pack(const Vector3i& v) { return (v.x & 255) << 16 | (v.y & 255) << 8 | (v.z & 255); }
    static Vector3i Unpack(std::int32_t v) { return {(v >> 16) & 255, (v >> 8) & 255, v & 255}; }
    /// The nearest selection box a ray meets within `distance`, as a hit on its cell.
    static std::optional<AABBRaycastResult> AABBGetFirstBlueprintSelectionHit(const glm::vec3& origin,
                                                                              const glm::vec3& direction,
                                                                              float distance);
    /// The site whose selection box a ray meets first within `distance`.
    static BlueprintEntity* AABBGetFirstBlueprintSelectionHitEntity(const glm::vec3& origin,
                                                                    const glm::vec3& direction,
                                                                    float distance);
    /// The record of a new site at `corner` of `size` cells, for the blueprint `uid`.
    static EntityData Record(const Vector3i& corner, const Vector3i& size, const std::string& uid);

    const std::string& Uid() const { return _uid; }
    Vector3i Size() const { return _size; }
    Vector3i SelectionPos() const { return _selectionPos; }
    /// The world cell of the selection box.
    Vector3i WorldSelectionPos() const { return Position() + _selectionPos; }
    /// The site is finished or removed.
    bool Finished() const { return _finished; }
    /// A new site points at its first block with an arrow until that block is built; a site loaded
    /// with the world has none, and none is drawn where the world is not.
    bool HasArrow() const { return static_cast<bool>(_arrow); }

    /// Removes the site: the guide goes and its remaining ghosts turn into air.
    void Destory();

    float MaxHealth() const override;
    bool IsAlwaysVisible() const override { return true; }
    bool HasModel() const override { return false; }
    glm::vec3 BoxSize() const override { return glm::vec3(1.0f); }
    glm::vec3 HeadPosition() const override;
    std::span<const Vector3i> OccupiedBlocks() const override { return {}; }
    void PlayAnimation(AnimantionType) override {}
    void SetLight(std::uint8_t, EntityGo*) override {}
    void OnEntityPositionUpdated(const Vector3i&, ILivingCreature&) override {}
    void ProduceImpact(float, glm::vec3, const HeldItem*, DamageType, IPlayer*, ILivingCreature*) override {}

    void Init(Chunk& chunk, const EntityData& record, bool loaded) override;
    /// Makes the site's object at the lower corner, with its selection box.
    void InitEntityGo() override;
    /// Back in its pool the guide leaves the live list, so no ray or view finds a site that is gone.
    void OnPutToPool() override;
    void OnTick(std::int64_t tick) override;
    void OnUpdate(float seconds) override;
    EntityData ToRecord() const override;

  private:
    /// Chooses the next cell to build; false when none is left and the guide has gone.
    bool FindNextBlock();
    void CheckSelectionPosition();
    void SetSelectionPos(const Vector3i& v);
    /// The selection box onto the chosen cell, within the site's object.
    void UpdateSelectionView();
    /// A new site points at its first cell until that cell is built (`FindNextBlock` takes it away).
    void AddArrow();
    void RemoveArrow();
    /// The arrow, when there is one, turned about the vertical to face the local player.
    void TurnArrow();
    void DoOnFinishActions();
    /// Out of the live list, before the registry lets it go.
    void Leave();

    static std::vector<BlueprintEntity*> _activeEntities;  // every live site, for the ray test

    std::string _uid;
    Vector3i _size;
    Vector3i _selectionPos;
    bool _finished = false;
    engine::ObjectId _site;       // the site's object
    engine::ObjectId _selection;  // its first child: the selection box
    engine::ObjectId _arrow;      // under the selection box, or none
};

}  // namespace vm
