#pragma once

#include "core/math/Direction.h"
#include "core/math/Vector2i.h"
#include "core/records/PlayerData.h"
#include "core/types/DamageType.h"
#include "core/types/GameEnums.h"
#include "engine/base/Event.h"
#include "gameplay/items/EffectManager.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/SleepingFail.h"
#include "players/IPlayer.h"
#include "players/model/Armor.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "players/model/PlayerStats.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vm {

class BaseProjectile;
class Bed;
class BuildProtector;
class CreativeBackpackFiller;
class ExplosionManager;
class GameSettings;
class ILivingCreature;
class World;
struct BlockData;
struct HeldItem;
struct StreamingView;
class PlayerBase;

namespace Helper {
/// A copy of `item` into the player's backpack as far as it fits; the rest is thrown out in front of
/// the player.
void TakeItemToBackpack(PlayerBase& player, const Item& item);
/// Throws a copy of `dropItem` (`count` units, 0 for the whole stack) three blocks ahead of the player.
void ThrowItem(PlayerBase& player, const Item& dropItem, int count);
}  // namespace Helper

/// What every player is, whichever device simulates it: its statistics, backpack, hotbar, armour and
/// item in hand; the damage it takes and how it dies; what it does with the items it holds; and its
/// stored record. The local player derives from it; so will the host's copy of a joined player, which
/// has no camera, touch input or interface. Main thread, except the damage intake (see
/// `ProduceImpactInternal`).
class PlayerBase : public IPlayer {
  public:
    /// How far a death scatters the backpack: a square of this side around the player's cell.
    static constexpr int kScatterSide = 5;
    /// Experience a dead player leaves per level, and the most an orb holds.
    static constexpr int kOrbExperiencePerLevel = 7;
    static constexpr int kMaxOrbExperience = 100;
    /// Where thrown items land: this far ahead of the player.
    static constexpr float kThrowDistance = 3;

    PlayerBase(World& world, GameSettings* settings);
    ~PlayerBase() override;
    PlayerBase(const PlayerBase&) = delete;
    PlayerBase& operator=(const PlayerBase&) = delete;

    /// Makes the statistics from the record, the backpack, hotbar and armour with their handlers,
    /// and fills a new backpack; then restores the player from the record. `gameType` is the world's.
    void InitModel(GameType gameType, const vm::PlayerData& record);

    // IPlayer.
    bool IsCreative() const override { return _gameType == GameType::Creative; }
    float DigDistance() const override {
        return _stats ? static_cast<float>(_stats->DigDistance()) : IPlayer::DigDistance();
    }
    std::string PlayerId() const override { return LocalPlayerId(); }
    vm::BuildProtector* BuildProtector() override { return _buildProtector.get(); }

    GameType WorldGameType() const { return _gameType; }
    vm::PlayerStats& PlayerStats() override { return *_stats; }
    const vm::PlayerStats& PlayerStats() const override { return *_stats; }
    vm::Backpack& Backpack() override { return _backpack; }
    const vm::Backpack& Backpack() const override { return _backpack; }
    vm::Hotbar& Hotbar() override { return _hotbar; }
    const vm::Hotbar& Hotbar() const override { return _hotbar; }
    vm::Armor& Armor() override { return _armor; }
    const vm::Armor& Armor() const override { return _armor; }
    const ItemPtr& ItemInHand() const override { return _itemInHand; }
    /// The creative inventory's tabs; null outside a creative world.
    const vm::CreativeBackpackFiller* CreativeBackpackFiller() const { return _creativeFiller.get(); }
    /// What the worn armour's and the held item's enchantments do.
    EffectManager* Effects() { return &_effects; }
    const EffectManager* Effects() const override { return &_effects; }
    vm::PlayerData& PlayerData() override { return _record; }
    const vm::PlayerData& PlayerData() const override { return _record; }

    // Damage and death.
    /// Every hit the player takes: armour wear and reduction (survival), the loss of health, and the
    /// knock-back along `dir`. Ignored while entering a portal or once health is gone. Takes the
    /// statistics' lock, so a hit from another thread never interleaves with a tick.
    void ProduceImpactInternal(float value, glm::vec3 dir, const Item* item, DamageType damageType,
                               IPlayer* playerAttacker = nullptr,
                               ILivingCreature* entityAttacker = nullptr) override;
    /// A hit from the world (blasts), through the same intake as every other.
    void ProduceImpact(float damage, const glm::vec3& push, DamageType type, IPlayer* who) override {
        ProduceImpactInternal(damage, push, nullptr, type, who);
    }
    /// Whether the damage kind is eased by armour.
    static bool DecreaseArmor(DamageType damageType);
    /// Shows a hit taken elsewhere (the host's report of it), with the name of the player who dealt
    /// it (empty for none), which is kept as the last enemy.
    void VisualizeDamage(DamageType damageType, const std::string& enemy = {}) override {
        _enemy = enemy;
        BlinkOnHit(damageType);
    }
    /// The name of the player whose hit was shown last; empty when it was no player's.
    const std::string& Enemy() const { return _enemy; }
    /// The player died of `causeOfDeath`; subscribed to the statistics.
    void OnDeath(DamageType causeOfDeath) override;
    /// Takes every stack out of the backpack and drops it on a 5 x 5 square around the player.
    void ThrowItems(const std::vector<ItemPtr>& items);
    /// Whether this device decides the rules' outcomes (ticks, environment damage): in single player
    /// and on a host, not on a joined device.
    static bool RunsGameRules();
    /// Experience of the orb a death at this level leaves: 7 a level, at most 100.
    static int DeathOrbExperience(int level);

    // Items.
    void TakeItemInHand(const ItemPtr& item) override;
    /// Wears the item in hand for an action (`build` false), or empties a poured bucket (`build`
    /// true, survival only).
    void UseItemInHand(bool build, ItemAction itemAction, const BlockData* onWhichUsed) override;
    /// An item with food points is in hand and the player is hungry.
    bool CanEat() const;
    /// A meal ends: the food goes into hunger and one of it out of the backpack.
    void FinishEat() override;
    bool IsEating() const { return _isEatingInProgress; }
    /// Takes what fits of a dropped stack into the backpack; the units taken. An experience orb adds
    /// its experience instead and is taken whole (1), unless it mends a worn or held item: then it
    /// is not taken (0).
    int PickUp(const Item& item);
    /// `Helper::TakeItemToBackpack` for this player.
    void TakeItemToBackpack(const Item& item) { Helper::TakeItemToBackpack(*this, item); }
    /// A kind from the creative inventory (null: clear the selected slot).
    void SelectItemInCreativeBackpack(const Item* item) override;
    /// A long press on a hotbar slot ended after `holdTime` seconds: in survival a share of the stack
    /// that grows with the time is dropped, never more than the stack holds.
    void OnHoldHotbarFinished(const ItemPtr& item, float holdTime) override;
    /// What a stack in hand is to the rules of blows and building; an empty hand for none.
    static HeldItem HeldOf(const ItemPtr& stack);

    // Shots. `angle` holds a view's Euler angles in degrees (x the pitch, positive downwards, in
    // [0, 360); y the heading); the projectile starts 0.6 above `shootPos`.
    /// Throws an egg or a snowball; in survival one of it leaves the backpack. Any other kind: nothing.
    void Shoot(ItemId projectileId, glm::vec3 shootPos, float speed, glm::vec3 angle, int damage,
               glm::vec3 direction) override;
    /// Shoots an arrow, which leaves the backpack in survival unless the bow has infinity; the bow
    /// wears. A hit deals `damage` and the bow's power share of it.
    void ShootFromBow(glm::vec3 shootPos, float speed, glm::vec3 angle, int damage, glm::vec3 shootDirection,
                      glm::vec3 damageDirection) override;
    /// What a bow shot of `damage` deals with the bow's power share: the share rounded, halves to even.
    static float BowShotDamage(int damage, float bowDamage);
    /// A cast of the fishing rod: it throws out no bobber, so nothing here answers it.
    virtual void ThrowUpFishingRod(glm::vec3 /*shootPos*/, float /*speed*/, glm::vec3 /*angle*/,
                                   int /*damage*/, glm::vec3 /*shootDirection*/,
                                   glm::vec3 /*damageDirection*/) {}
    /// The rod was cast during the hold under way: one cast a hold.
    bool BobberThrown = false;
    /// The end of one of this player's projectiles: a creature or player it hit takes `damage` as a
    /// player's blow with the item now in hand.
    virtual void OnFlyFinish(ILivingCreature* entity, float damage, glm::vec3 impactDirection,
                             const Vector3i& blockWorldPos);

    // The stored record.
    /// The live player into its record, which goes to the world's stored players (the next header
    /// save writes them); a joined device keeps no record, its host does.
    virtual void WritePlayerData();
    /// The record into the live player.
    virtual void ReadPlayerData();
    /// The world with this id is to be loaded in place of the one played; nothing here, the local
    /// player leaves for it.
    void ReloadWorld(int /*worldId*/) override {}
    /// Writes the record (`WritePlayerData`).
    void SavePlayer() override;
    /// This device's player id and its stored record in the world being played, if it has one.
    static std::string LocalPlayerId();
    static std::optional<vm::PlayerData> StoredRecord(const std::string& playerId);

    // Beds and portals.
    bool InBed() const override { return _inBed; }
    void SetInBed(bool inBed) override { _inBed = inBed; }
    /// The bed's answer to a use: lies down in it when `fail` is None; otherwise says why not.
    void SleepInBed(const Vector3i& bedPos, SleepingFail fail) override;
    /// Lays the player in the bed at `bedPos`, which becomes its respawn point; nothing when `fail`
    /// is not None, the player lies already or there is no bed.
    void PutPlayerToBed(const Vector3i& bedPos, SleepingFail fail) override;
    /// Stands the player up where it lay, looking as before.
    void GetPlayerOutOfBed() override;
    /// The bed manager ends the sleep: the player leaves its bed.
    void CancelSleep(bool success) override;
    /// The body touched a portal block: the record moves to the matching place of the other world,
    /// near a known portal there when one is within reach. The world is rebuilt by the local player.
    virtual void OnNetherPortalEntered();
    bool IsEnteringPortal() const override { return _isEnteringPortal; }
    /// The bed yaw in degrees for a bed's facing.
    static float BedYaw(Direction facing);

    /// Once a tick: the block cell the player stands in, raised through `OnPlayerWorldPosChange` and
    /// the event hub's player move when it changed.
    void UpdateCurrentPosition() override;
    Vector3i CurrentPosChunk() const override { return _currentChunkPos; }
    /// The heading of the body's look angles.
    glm::quat TrRotation() const override;
    void SetTrPosition(const glm::vec3& position) override { SetPosition(position); }
    /// The unit direction the player faces, for throwing.
    glm::vec3 TrForward() const override = 0;
    /// `Helper::ThrowItem` for this player.
    void ThrowItem(const Item& item, int count) { Helper::ThrowItem(*this, item, count); }

    // The name the other players know this player by. Given by the role's Init; on a joined device
    // changed again by the host's word.
    const std::string& Nickname() const override { return _nickname; }
    /// Stores the name and raises NicknameChanged, also when it is the same name again.
    void SetNickname(const std::string& nickname) override;
    /// The role's Init has run: the player's id, nickname and rights are known.
    bool IsInited() const { return _inited; }

    /// Whether the player may change blocks; a variant may ask for the right before it answers.
    bool IsCanWrite() const override { return _isCanWrite; }
    void SetCanWrite(bool canWrite) override { _isCanWrite = canWrite; }
    /// The stored right itself, never asked for.
    bool IsCanWriteBase() const override { return _isCanWrite; }

    // The window of chunk columns kept around the player.
    int WorldSize() const override { return _worldSize; }
    void SetWorldSize(int size) override { _worldSize = size; }
    /// The window steps one column toward `direction`, from the column it stood on to the one the
    /// player reached: the generator drops the far line of columns, then builds the new near line.
    virtual void Move(Direction direction);

  protected:
    friend class PlayerController;  // the player's body answers its look and flying from here
    /// The generator's view of this player's window centred on `column`.
    virtual StreamingView WindowAt(const Vector2i& column) const;
    /// The column the window stands on, and the one a step of `Move` takes it to.
    Vector2i _windowFrom;
    Vector2i _windowTo;
    friend void Helper::ThrowItem(PlayerBase& player, const Item& dropItem, int count);

    /// A new arrow, egg or snowball of one, 0.6 above `shootPos`; none for any other kind.
    static std::shared_ptr<BaseProjectile> GetProjectile(ItemId projectileId, glm::vec3 shootPos);
    /// The role's Init ends with this: OnPlayerInited is raised once.
    void RaiseOnPlayerInited();
    /// Logs the drop and raises DisconnectByInactivity.
    void RaiseDisconnectByInactivity();
    /// The cell a bed at `cell` is kept at (its foot half), or `cell` itself where no bed is known:
    /// what the host tells the devices of a bed.
    static Vector3i BedFootOf(const Vector3i& cell);
    /// A survival world's player starts with what its record holds; the filler adds nothing.
    virtual void InitSurvivalBackpack();
    /// A creative world's player gets the creative inventory's tabs.
    virtual void InitCreativeBackpack();
    /// Whether the body fits at a position; knock-back stops where it does not.
    virtual bool RaycastMovement(const glm::vec3& position) const = 0;
    virtual void SetPosition(const glm::vec3& position) = 0;
    /// Look angles in degrees (yaw, pitch) and the flying flag, as the body keeps them.
    virtual glm::vec2 RotationAngle() const = 0;
    virtual void SetRotationAngle(glm::vec2 yawPitch) = 0;
    virtual bool IsFlying() const = 0;
    /// The world has built its first chunks (also again after a rebuild); nothing here.
    virtual void OnStartWorldBuilded() {}
    /// Loads the avatar of `gender` (1 the man, else the woman) under the player's object; the variants
    /// call it from their set-up. A player whose body is not drawn here has none.
    virtual void LoadGO(int /*gender*/) {}
    /// The body stops shooting (a drawn bow is let down without a shot); the first step of taking
    /// an item in hand.
    virtual void StopShooting() {}
    /// Whether a stored body at the floor of the world is lifted for the ground search: not on the host
    /// of a multiplayer game, nor in a multiplayer world or one not played yet.
    static bool MaySpawnHigh();
    /// The bed this player lies in; none when it lies in none.
    std::shared_ptr<vm::Bed> GetBed() const;  // qualified: a table of block shapes may name a Bed too
    /// The player lay down in a bed (true) or got up (false): the views follow.
    virtual void OnBedChanged(bool /*lying*/) {}
    /// Shows a hit that was taken (the body blinks); every hit that gets past the guards comes here.
    virtual void BlinkOnHit(DamageType /*damageType*/) {}
    /// The held stack, or a worn piece, wore or was mended; a host tells the device.
    virtual void OnHandDurabilityChanged(Item& /*obj*/) {}
    virtual void OnArmorDurabilityChanged(Item& /*obj*/) {}
    /// Whether a hit of a kind is refused before it reaches the player at all.
    virtual bool IgnoresImpact(DamageType /*damageType*/) const { return false; }
    /// A hit got past the guards: what dealt it, the player and the creature (either may be null) and
    /// the item it was dealt with.
    virtual void OnImpactTaken(DamageType /*damageType*/, IPlayer* /*playerAttacker*/,
                               ILivingCreature* /*entityAttacker*/, const Item* /*item*/) {}

    /// Moves the player to another chunk column; leaving one trims the region cache around it.
    void SetCurrentPosChunk(const Vector3i& column);
    /// Drops a stack at a cell through the drop manager.
    virtual void DropAt(const Vector3i& cell, const ItemPtr& item);
    /// Where the TNT this player sets off is primed: the world's explosion manager, if there is one.
    virtual ExplosionManager* Explosions() const;
    void PropelPlayer(glm::vec3 direction, float force);
    /// Worn Thorns hurt whoever dealt the blow and wear an attacking player's armour.
    void Retaliate(glm::vec3 dir, DamageType damageType, IPlayer* playerAttacker,
                   ILivingCreature* entityAttacker);

    World& _world;
    GameSettings* _settings;
    bool _isEatingInProgress = false;
    bool _isEnteringPortal = false;
    bool _inBed = false;
    bool _isCanWrite = false;
    glm::vec2 _playerBeforeBedRotation{0.0f};
    int _worldSize = 0;

    /// A piece put on or taken off: the armour points follow, and the backpack gives or takes it.
    virtual void OnArmorEquiped(const ItemPtr& removed, const ItemPtr& equiped, bool fromSave, bool send);

  private:
    /// Keeps the subscription to a flying projectile's report for as long as either lasts.
    void KeepShot(engine::Connection connection);
    virtual void OnItemSelected(const ItemPtr& item, int slot);
    virtual void OnItemRemoved(const ItemPtr& item);
    void OnItemToHotbarAdded(const ItemPtr& item);
    void OnItemDroped(const ItemPtr& item, int count);
    void OnItemBroken(const ItemPtr& item);
    virtual void UpdateBackpackOnEquipArmor(const ItemPtr& removed, const ItemPtr& equiped);
    void FillNewBackpack();

    GameType _gameType = GameType::Survival;
    std::string _nickname;
    std::string _enemy;  // the name of the player whose hit was shown last
    bool _inited = false;
    std::optional<Vector3i> _currentWorldPos;
    Vector3i _currentChunkPos;
    vm::PlayerData _record;
    std::unique_ptr<vm::PlayerStats> _stats;
    std::unique_ptr<vm::CreativeBackpackFiller> _creativeFiller;
    std::unique_ptr<vm::BuildProtector> _buildProtector;  // made afresh with each start of the player
    vm::Backpack _backpack;
    vm::Hotbar _hotbar{_backpack};
    vm::Armor _armor;
    EffectManager _effects;
    ItemPtr _itemInHand;
    std::vector<engine::Connection> _handConnections;                           // to the held item
    std::vector<std::pair<const Item*, engine::Connection>> _armorConnections;  // to each worn piece
    std::vector<engine::Connection> _connections;                               // to this player's own parts
    std::vector<engine::Connection> _shotConnections;  // to the reports of this player's projectiles
};

}  // namespace vm
