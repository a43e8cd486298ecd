#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "engine/base/Event.h"
#include "physics/geometry/Box.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SceneObject;
}  // namespace engine

namespace vm {

class Armor;
class Backpack;
class BlockData;
class BuildProtector;
class EffectManager;
class HandController;
class Hotbar;
class ILivingCreature;
class IPlayerController;
class Item;
class PlayerStats;
class SyncTransform;
struct PlayerData;
enum class ItemAction : std::int32_t;
enum class ItemId : std::int16_t;
enum class SleepingFail : std::int32_t;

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
    /// The player's own scene object; none for a player that is not in a scene.
    virtual engine::SceneObject* PlayerGameObject() const { return nullptr; }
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

    // Who the player is.
    /// Sets the identity, the name and the right to change blocks once the device knows them; `gender`
    /// picks the avatar. A player made whole by its constructor has nothing to set.
    virtual void Init(const std::string& id, const std::string& nickName, int gender, bool canWrite) {
        (void)id, (void)nickName, (void)gender, (void)canWrite;
    }
    /// The name the other players know this player by.
    virtual const std::string& Nickname() const {
        static const std::string none;
        return none;
    }
    virtual void SetNickname(const std::string& nickname) { (void)nickname; }
    virtual void SetIsReady(bool ready) { (void)ready; }
    virtual void SetCanWrite(bool canWrite) { (void)canWrite; }
    /// The stored right to change blocks, never asked for anew.
    virtual bool IsCanWriteBase() const { return IsCanWrite(); }

    // Where the player is.
    /// The player's place as the simulation keeps it.
    virtual glm::vec3 TrPosition() const { return Position(); }
    virtual void SetTrPosition(const glm::vec3& position) { (void)position; }
    /// The body's heading, and the unit direction it faces.
    virtual glm::quat TrRotation() const { return glm::quat(1, 0, 0, 0); }
    virtual glm::vec3 TrForward() const { return TrRotation() * glm::vec3(0, 0, 1); }
    /// The chunk column the player stood in at the last position update: x and z multiples of 16.
    virtual Vector3i CurrentPosChunk() const { return ChunkColumnOf(TrPosition()); }
    /// The chunk column the latest tick found the player in.
    virtual Vector3i NewChunkPos() const { return CurrentPosChunk(); }
    /// Recomputes the chunk column and the block cell from the position.
    virtual void UpdateCurrentPosition() {}
    /// The column (x and z floored to multiples of 16, y 0) of a position.
    static Vector3i ChunkColumnOf(const glm::vec3& position) {
        return Vector3i(static_cast<int>(std::floor(position.x / 16)) * 16, 0,
                        static_cast<int>(std::floor(position.z / 16)) * 16);
    }

    // The window of chunk columns the world keeps around the player.
    /// Its width in columns.
    virtual int WorldSize() const { return 0; }
    virtual void SetWorldSize(int size) { (void)size; }
    /// Columns on each side of the centre column (a width of 0 has none).
    int SideSize() const { return (WorldSize() - 1) / 2; }
    /// Blocks from the centre column's corner to the window's edge.
    int BorderSize() const { return SideSize() * 16 + 16; }
    /// The width changed from `prev` to `curr`; the variants that keep a window follow it.
    virtual void ChangeWorldSize(int prev, int curr) { (void)prev, (void)curr; }

    // What the player owns.
    virtual vm::PlayerStats& PlayerStats() = 0;
    virtual const vm::PlayerStats& PlayerStats() const = 0;
    virtual vm::Backpack& Backpack() = 0;
    virtual const vm::Backpack& Backpack() const = 0;
    virtual vm::Armor& Armor() = 0;
    virtual const vm::Armor& Armor() const = 0;
    virtual vm::Hotbar& Hotbar() = 0;
    virtual const vm::Hotbar& Hotbar() const = 0;
    /// The player's stored record.
    virtual vm::PlayerData& PlayerData() = 0;
    virtual const vm::PlayerData& PlayerData() const = 0;
    /// The first-person hand view and the smoothing of the networked transform; none for a player
    /// without them.
    virtual HandController* Hand() const { return nullptr; }
    virtual const SyncTransform* SyncTr() const { return nullptr; }
    /// Writes the live player into its record.
    virtual void SavePlayer() {}

    // What the player does and what happens to it.
    /// Every hit the player takes, with the knock-back along `dir`.
    virtual void ProduceImpactInternal(float value, glm::vec3 dir, const Item* item, DamageType damageType,
                                       IPlayer* playerAttacker = nullptr,
                                       ILivingCreature* entityAttacker = nullptr) {
        (void)value, (void)dir, (void)item, (void)damageType, (void)playerAttacker, (void)entityAttacker;
    }
    /// Shows a hit taken elsewhere, with the name of the player who dealt it (empty for none).
    virtual void VisualizeDamage(DamageType damageType, const std::string& enemy = {}) {
        (void)damageType, (void)enemy;
    }
    virtual void TakeItemInHand(const std::shared_ptr<Item>& item) { (void)item; }
    /// A meal ends: the food goes into hunger.
    virtual void FinishEat() {}
    virtual void SelectItemInCreativeBackpack(const Item* item) { (void)item; }
    /// A long press on a hotbar slot ended after `holdTime` seconds.
    virtual void OnHoldHotbarFinished(const std::shared_ptr<Item>& item, float holdTime) {
        (void)item, (void)holdTime;
    }
    /// Throws an egg or a snowball.
    virtual void Shoot(ItemId projectileId, glm::vec3 shootPos, float speed, glm::vec3 angle, int damage,
                       glm::vec3 direction) {
        (void)projectileId, (void)shootPos, (void)speed, (void)angle, (void)damage, (void)direction;
    }
    /// Shoots an arrow.
    virtual void ShootFromBow(glm::vec3 shootPos, float speed, glm::vec3 angle, int damage,
                              glm::vec3 shootDirection, glm::vec3 damageDirection) {
        (void)shootPos, (void)speed, (void)angle, (void)damage, (void)shootDirection, (void)damageDirection;
    }

    // Beds, portals and worlds.
    virtual bool InBed() const { return false; }
    virtual void SetInBed(bool inBed) { (void)inBed; }
    /// Lies down in the bed at `bedPos` when `fail` is None, or says why the player may not.
    virtual void SleepInBed(const Vector3i& bedPos, SleepingFail fail) { (void)bedPos, (void)fail; }
    /// Lays the player in the bed at `bedPos`, which becomes its respawn point.
    virtual void PutPlayerToBed(const Vector3i& bedPos, SleepingFail fail) { (void)bedPos, (void)fail; }
    /// Stands the player up where it lay.
    virtual void GetPlayerOutOfBed() {}
    virtual bool IsEnteringPortal() const { return false; }
    /// The world with this id is to be loaded in place of the one played.
    virtual void ReloadWorld(int worldId) { (void)worldId; }

    // What the player's watchers hear.
    /// (old cell, new cell) of the player's feet.
    engine::Event<Vector3i, Vector3i> OnPlayerWorldPosChange;
    /// The player's set-up ended: its id, nickname and rights are known.
    engine::Event<> OnPlayerInited;
    /// The name was set, also when it is the same name again.
    engine::Event<const std::string&> NicknameChanged;
    /// The host drops this joined player for having been idle too long.
    engine::Event<> DisconnectByInactivity;
    /// Raised with the newly held item (null for none) before it is stored as held.
    engine::Event<const std::shared_ptr<Item>&> OnItemInHandChange;
};

}  // namespace vm
