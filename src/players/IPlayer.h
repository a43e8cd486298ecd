#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "physics/geometry/Box.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace vm {

class BlockData;
class BuildProtector;
class EffectManager;
class ILivingCreature;
class IPlayerController;
class Item;
enum class ItemAction : std::int32_t;

/// What the game's rules need of a player, whichever device it plays on: the local player, or on a
/// host the copy of a joined one. Gameplay takes its player as an argument through this, since a host
/// has no player of its own. Main thread only.
class IPlayer {
  public:
    virtual ~IPlayer() = default;
    /// The centre of the body's box.
    virtual glm::vec3 Position() const = 0;
    /// The cell of the feet; the head is the cell above it.
    virtual Vector3i CurrentPosWorld() const = 0;
    virtual glm::vec3 HeadPosition() const = 0;
    virtual Box BodyBox() const = 0;
    virtual bool IsCanWrite() const = 0;
    virtual bool IsCreative() const = 0;
    /// How far the player reaches to dig and place, in blocks.
    virtual float DigDistance() const { return IsCreative() ? 8.0f : 5.0f; }
    /// Whether the body is on fire (a burning player may not lie down).
    virtual bool IsBurning() const { return false; }
    /// Whether the body is in water (wading or swimming).
    virtual bool IsInWater() const { return false; }
    /// Leaves the bed; `success` when the night was slept through.
    virtual void CancelSleep(bool /*success*/) {}
    /// A hit of `damage` points that pushes the body along `push`, from `who` when a player caused it.
    /// A player variant without a body to hurt takes nothing.
    virtual void ProduceImpact(float damage, const glm::vec3& push, DamageType type, IPlayer* who) {
        (void)damage, (void)push, (void)type, (void)who;
    }

    /// The stack in the player's hand, or null for an empty hand.
    virtual const std::shared_ptr<Item>& ItemInHand() const {
        static const std::shared_ptr<Item> none;
        return none;
    }

    /// The guard of this player's rate-limited placements; none for a player that has not started.
    virtual vm::BuildProtector* BuildProtector() { return nullptr; }

    /// What the worn armour's and the held item's enchantments do; none for a player without them.
    virtual const EffectManager* Effects() const { return nullptr; }

    /// The player's body as damage and hit tests see it; none while the player has no body.
    virtual ILivingCreature* CreatureBody() const { return nullptr; }
    /// The player's body as the rest of the game asks for it and steers it; none for a player whose
    /// body answers no such questions here.
    virtual IPlayerController* PlayerController() const { return nullptr; }

    // Picking up dropped items.
    virtual std::string PlayerId() const { return {}; }
    /// Ready to play: in the world, not loading.
    virtual bool IsReady() const { return true; }
    virtual bool IsDead() const { return false; }

    // What the network's player messages ask of whichever player object they reach.
    /// A position and velocity the network reported for this player's body; only a copy of another
    /// device's player follows it.
    virtual void SetNetPosition(const glm::vec3& position, const glm::vec3& velocity) {
        (void)position, (void)velocity;
    }
    /// Wears the item in hand for an action (`build` false), or empties a poured bucket (`build` true).
    virtual void UseItemInHand(bool build, ItemAction itemAction, const BlockData* onWhichUsed) {
        (void)build, (void)itemAction, (void)onWhichUsed;
    }
    /// The player died of `causeOfDeath`.
    virtual void OnDeath(DamageType causeOfDeath) { (void)causeOfDeath; }
    /// Brings the dead player back at `trPos` (a local player goes to its own respawn point); false,
    /// with nothing changed, for a player who is alive.
    virtual bool Resurrect(const glm::vec3& trPos) {
        (void)trPos;
        return false;
    }
};

}  // namespace vm
