/*
 * Keeps one player's belongings, condition and place in the world, and joins them by events:
 * InitModel subscribes to the stats, backpack, hotbar and armour, so a change in one reaches the
 * others through handlers here. InitModel has to run first, because it creates the stats and then
 * loads the stored record through those same subscriptions. After that, blows enter through
 * ProduceImpactInternal, movement through UpdateCurrentPosition, and items through PickUp and the
 * hotbar handlers. WritePlayerData gathers the state back into the record that ReadPlayerData
 * unpacks. World-wide services are looked up at the time of use, and a missing one usually means
 * the step is skipped.
 */
#include "players/PlayerBase.h"
#include "gameplay/building/BuildProtector.h"
#include "players/control/HandController.h"
#include "players/control/IPlayerController.h"

#include "gameplay/drops/DropManager.h"

#include "blocks/BlockData.h"
#include "core/RandomManager.h"
#include "core/config/Constants.h"
#include "core/events/EventManager.h"
#include "core/helpers/Conversions.h"
#include "core/helpers/Helper.h"
#include "core/math/MathHelper.h"
#include "core/services/GameServices.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "entities/core/ILivingCreature.h"
#include "environment/sound/SoundManager.h"
#include "gameplay/items/CreativeBackpackFiller.h"
#include "gameplay/items/DamageCalculator.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSet.h"
#include "gameplay/items/SurvivalBackpackFiller.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"
#include "persistence/world/PlayerSerializer.h"
#include "players/model/ArmorEquip.h"
#include "players/model/StackMatch.h"
#include "world/World.h"
#include "world/WorldHelper.h"
#include "world/streaming/GeneratorBase.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

/// What a new creative player finds on the hotbar, before choosing from the inventory.
constexpr ItemId kCreativeStartingHotbar[] = {ItemId::Grass_Block, ItemId::Dirt,          ItemId::Stone,
                                              ItemId::Cobblestone, ItemId::Wooden_Planks, ItemId::Wood,
                                              ItemId::Glass,       ItemId::Bricks};

// Looks at the front of the list only, whereas CarriesEnchantment searches all of it. An item with
// no enchantments answers false, and the empty test has to come before front().
bool FirstEnchantmentIs(const Item& item, EnchantmentType type) {
    const auto& list = item.ItemProperties().Enchantment().Enchantments;
    return !list.empty() && list.front().EnchantmentType == type;
}

bool CarriesEnchantment(const Item& item, EnchantmentType type) {
    for (const EnchantElement& e : item.ItemProperties().Enchantment().Enchantments) {
        if (e.EnchantmentType == type) return true;
    }
    return false;
}

/// The game's sound service, when a world with one is being played.
SoundManager* Sounds() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->Sounds() : nullptr;
}

// Without a service the numbers come from one generator seeded with 1. It is static, so its
// sequence continues from call to call instead of starting over.
RandomManager& SharedRandom() {
    IServiceLocator* services = ServiceLocator::Instance();
    if (services && services->RandomManager()) return *services->RandomManager();
    static RandomManager fallback = RandomManager::WithSeed(1);
    return fallback;
}

}  // namespace

// The backpack asks for the game type through the callback whenever it needs it, so the type that
// InitModel sets later is seen without rebuilding the backpack.
PlayerBase::PlayerBase(World& world, GameSettings* settings)
    : _world(world), _settings(settings), _backpack([this] { return _gameType; }) {}

// The handlers capture this, so the hooks go before the members they would touch are destroyed.
PlayerBase::~PlayerBase() {
    _handConnections.clear();
    _armorConnections.clear();
    _connections.clear();
}

void PlayerBase::SetNickname(const std::string& nickname) {
    _nickname = nickname;
    NicknameChanged.Raise(_nickname);
}

// The flag is set before the event is raised, so a handler that calls back in here finds the work
// done and cannot raise it a second time.
void PlayerBase::RaiseOnPlayerInited() {
    if (_inited) return;
    _inited = true;
    OnPlayerInited.Raise();
}

void PlayerBase::RaiseDisconnectByInactivity() {
    engine::LogInfo("RaiseDisconnectByInactivity");
    DisconnectByInactivity.Raise();
}

// The filler is a local that is dropped at once, so all its work happens while it is constructed.
// The creative filler below is kept in a member instead.
void PlayerBase::InitSurvivalBackpack() {
    if (!IsCreative()) {
        const SurvivalBackpackFiller filler(*this);
        (void)filler;
    }
}

void PlayerBase::InitCreativeBackpack() {
    if (IsCreative() && ItemSet::IsBuilt())
        _creativeFiller = std::make_unique<vm::CreativeBackpackFiller>(*this);
}

void PlayerBase::OnItemToHotbarAdded(const ItemPtr& item) {
    if (item) _hotbar.AddItem(*item);
}

// Sets the player up from a stored record. The order matters: the stats must exist before their
// events can be subscribed to, and the subscriptions must exist before ReadPlayerData, whose
// equipping of armour relies on OnArmorEquiped and the effects handler being called.
void PlayerBase::InitModel(GameType gameType, const vm::PlayerData& record) {
    _gameType = gameType;
    _record = record;
    _buildProtector = std::make_unique<vm::BuildProtector>();
    _stats = std::make_unique<vm::PlayerStats>(IsCreative(), record.HealthLevel, record.FoodLevel,
                                               record.ArmorLevel, record.OxygenLevel, _settings);
    // A suffocating hit names the block the head is caught in.
    _stats->SetHeadBlockSource([this] { return _world.GetBlock(Utils::ToV3i(HeadPosition())).GetItemId(); });
    // Hooks from an earlier call are dropped first; otherwise a second InitModel would run the
    // backpack, hotbar and armour handlers twice for one event.
    _connections.clear();
    _connections.push_back(_stats->PlayerDied.Subscribe([this](DamageType cause) { OnDeath(cause); }));
    // A blow that takes health, the last one included, is heard; healing and respawning are not.
    _connections.push_back(
        _stats->OnHealthChange.Subscribe([this, last = _stats->Health()](int health, int) mutable {
            // The handler carries its own last value between calls. Going 20, 17, 19, 18 it sounds
            // at 17 and at 18: the rise to 19 is silent but is still remembered, so the next drop
            // is measured from 19.
            if (health < last)
                if (SoundManager* sounds = Sounds()) sounds->PlayPain();
            last = health;
        }));
    _connections.push_back(_stats->OnLevelUp.Subscribe([](int level) {
        // The highest level reached is the experience board's score (never in a world that was creative).
        ReportLevel(level);
        if (SoundManager* sounds = Sounds()) sounds->PlayLvlUp();
    }));
    _connections.push_back(
        _backpack.ItemRemoved.Subscribe([this](const ItemPtr& item) { OnItemRemoved(item); }));
    _connections.push_back(
        _backpack.ItemToHotbarAdded.Subscribe([this](const ItemPtr& item) { OnItemToHotbarAdded(item); }));
    _connections.push_back(
        _hotbar.OnItemDrop.Subscribe([this](const ItemPtr& item, int count) { OnItemDroped(item, count); }));
    _connections.push_back(_hotbar.ItemSelected.Subscribe(
        [this](const ItemPtr& item, int slot) { OnItemSelected(item, slot); }));
    _connections.push_back(_armor.OnArmorEquip.Subscribe(
        [this](const ItemPtr& removed, const ItemPtr& equiped, bool fromSave, bool send) {
            OnArmorEquiped(removed, equiped, fromSave, send);
        }));
    _effects = EffectManager();
    // A second hook on the same event: the one above keeps the defence points, this one works out
    // the effects again from the whole set of worn pieces.
    _connections.push_back(_armor.OnArmorEquip.Subscribe(
        [this](const ItemPtr&, const ItemPtr&, bool, bool) { _effects.UpdateArmor(_armor.ArmorItems()); }));
    _connections.push_back(
        OnItemInHandChange.Subscribe([this](const ItemPtr& item) { _effects.UpdateItemInHand(item); }));
    // Frost walking needs the cell just entered and whether the player flies. The controller
    // answers when there is one, otherwise the player's own flag does.
    _connections.push_back(OnPlayerWorldPosChange.Subscribe([this](Vector3i, Vector3i cell) {
        if (_effects.FrostWalkerRadius() <= 0) return;
        const IPlayerController* body = PlayerController();
        _effects.OnPlayerMoved(_world, cell, body ? body->IsFlying() : IsFlying());
    }));
    InitSurvivalBackpack();
    InitCreativeBackpack();
    ReadPlayerData();
    // Both tests are needed. The record alone may be empty while a filler above has already put
    // items in the backpack, and then the starting set must not be added on top.
    if (_record.InventoryItems.empty() && _backpack.GetItems().empty()) FillNewBackpack();
}

void PlayerBase::FillNewBackpack() {
    if (!IsCreative()) return;  // a survival player starts with nothing
    for (const ItemId id : kCreativeStartingHotbar) {
        // An id the item set cannot supply is passed over, and the following ones are still added.
        if (ItemPtr stack = ItemSet::GetItemClone(id, 0)) {
            stack->SetStackCount(stack->MaxStackCount());
            _backpack.AddItem(stack, -1, true);
        }
    }
    _hotbar.SelectItem(_hotbar.SelectedSlot() < 0 ? 0 : _hotbar.SelectedSlot());
}

// --- Damage and death -------------------------------------------------------------------------

bool PlayerBase::DecreaseArmor(DamageType damageType) {
    // Only answers whether armour counts against this cause; the wear itself happens in
    // ProduceImpactInternal. A cause that is not listed goes past the armour: no wear, no
    // reduction and no thorns. A new kind of damage therefore has to be added here if armour
    // should help against it.
    switch (damageType) {
        case DamageType::Mob:
        case DamageType::Blast:
        case DamageType::Cactus:
        case DamageType::Player:
        case DamageType::Fire:
        case DamageType::Lava:
        case DamageType::Zombie:
        case DamageType::Spider:
        case DamageType::Skeleton:
        case DamageType::Lion:
        case DamageType::Scorpion:
        case DamageType::PolarBear:
        case DamageType::GrizzlyBear:
        case DamageType::ServerPlayer:
        case DamageType::AggressiveFish:
        case DamageType::PlayerProjectile:
        case DamageType::Mummy:
        case DamageType::BlackSkeleton:
        case DamageType::Mantis:
        case DamageType::Anvil:
        case DamageType::Magma:
            return true;
        default:
            return false;
    }
}

// Takes one blow through armour, health, push and the hit hooks, in that order. Armour, thorns and
// health loss apply in survival only; in creative the value stays as given and the player is still
// pushed and still blinks.
void PlayerBase::ProduceImpactInternal(float value, glm::vec3 dir, const Item* item, DamageType damageType,
                                       IPlayer* playerAttacker, ILivingCreature* entityAttacker) {
    // The stats are tested before the lock because the lock belongs to them. Health and the portal
    // flag are looked at once the lock is held, since another blow may have changed them while
    // this one waited.
    if (_isEnteringPortal || !_stats || IgnoresImpact(damageType)) return;
    std::lock_guard lock(_stats->Lock());
    if (_stats->Health() < 1 || _isEnteringPortal) return;
    const bool survival = _gameType == GameType::Survival;
    if (DecreaseArmor(damageType) && survival) {
        // Wear comes before the reduction, so the reduced value is worked out from the armour as
        // this hit left it. The reduced value also drives the push further down, which means good
        // armour softens that as well.
        _armor.Hit(SharedRandom());
        value = DamageCalculator::CalculatePlayerDamageWithArmor(*this, value, damageType);
        if (_effects.IsThorns()) Retaliate(dir, damageType, playerAttacker, entityAttacker);
    }
    if (value > 0 && survival) _stats->ReceiveDamage(MathHelper::RoundToInt(value), damageType);

    // With 4 armour points the force is 1 - 0.6 = 0.4. With 7 it would be -0.05, which the limit
    // turns into 0, and PropelPlayer then leaves the player in place.
    if (damageType == DamageType::Blast) {
        // The push weakens with armour but never turns into a pull toward the blast.
        PropelPlayer(dir, std::max(0.0f, 1.0f - 0.15f * static_cast<float>(_stats->Armor())));
    } else {
        // A blow of 3 along a unit direction pushes 3 * 2/3 = 2 blocks. A blow of 0 still nudges
        // by a tenth of the direction. The lift that follows is skipped for a zero direction, so
        // damage that comes from nowhere does not make the player hop.
        PropelPlayer(value != 0 ? value * dir : 0.1f * dir, 2.0f / 3.0f);
        if (dir != glm::vec3(0.0f)) PropelPlayer(glm::vec3(0, 1, 0), 2.0f / 3.0f);
    }
    OnImpactTaken(damageType, playerAttacker, entityAttacker, item);
    BlinkOnHit(damageType);
}

// Rolls once for each thorn chance. A roll that pricks adds a cost of 3 and sets the damage, one
// that misses adds a cost of 1, and a later prick replaces the damage of an earlier one rather
// than adding to it. One cost is then drawn at random: rolls of prick and miss give costs 3 and 1,
// so the attacking player's armour is hit either three times or once.
void PlayerBase::Retaliate(glm::vec3 dir, DamageType damageType, IPlayer* playerAttacker,
                           ILivingCreature* entityAttacker) {
    RandomManager& random = SharedRandom();
    std::vector<int> armourCosts;
    int damage = 0;
    for (float chance : _effects.GetThornChances()) {
        if (random.NextFloat() < chance) {
            armourCosts.push_back(3);
            damage = random.Next(1, 5);
        } else {
            armourCosts.push_back(1);
        }
    }
    // The draw is used as an index, so its upper bound is exclusive. An empty list has nothing to
    // draw from and gives no hits.
    const int armourHits =
        armourCosts.empty()
            ? 0
            : armourCosts[static_cast<std::size_t>(random.Next(0, static_cast<int>(armourCosts.size())))];
    // The blow goes back even when no thorn pricked: 0 damage still reaches the attacker.
    if (playerAttacker != nullptr) {
        // A player attacker may have no creature body to strike back at; the armour hits below are
        // dealt regardless.
        if (ILivingCreature* body = playerAttacker->CreatureBody())
            body->ProduceImpact(static_cast<float>(damage), -dir, nullptr, damageType);
        for (int i = 0; i < armourHits; ++i) playerAttacker->Armor().Hit(random);
    } else if (entityAttacker != nullptr) {
        entityAttacker->ProduceImpact(static_cast<float>(damage), -dir, nullptr, damageType);
    }
}

// Moves the player by direction times force in steps of 0.1 and stops at the first step
// RaycastMovement refuses, so a strong push cannot carry the player through a wall. The length is
// rounded up to whole steps: 0.25 takes three steps and moves 0.3.
void PlayerBase::PropelPlayer(glm::vec3 direction, float force) {
    const glm::vec3 v = direction * force;
    const float length = glm::length(v);
    // A zero vector has no direction, and dividing by its length below would give a position that
    // is not a number.
    if (length == 0) return;
    const glm::vec3 step = v / length * 0.1f;
    glm::vec3 accepted = Position();
    for (float travelled = 0; travelled < length; travelled += 0.1f) {
        const glm::vec3 candidate = accepted + step;
        if (!RaycastMovement(candidate)) break;
        accepted = candidate;
    }
    // The position is set once, after the walk, and not at all when the very first step was
    // blocked.
    if (accepted != Position()) SetPosition(accepted);
}

// Runs from the PlayerDied hook made in InitModel. Without a controller nothing happens here.
void PlayerBase::OnDeath(DamageType /*causeOfDeath*/) {
    IPlayerController* body = PlayerController();
    if (body == nullptr) return;
    body->OnDeath();
    body->ResetParameters();
}

void PlayerBase::SetCurrentPosChunk(const Vector3i& column) {
    if (column == _currentChunkPos) return;
    // The region cache keeps the regions around the player: trimmed around the column left.
    IServiceLocator* services = ServiceLocator::Instance();
    if (SaveManager* saves = services ? services->SaveManager() : nullptr;
        saves && Constants::RegionsEnabled())
        saves->UnloadRegions(Vector2i(_currentChunkPos.x, _currentChunkPos.z));
    // Must stay last: the trimming above still reads the old column from this member.
    _currentChunkPos = column;
}

// The chunk column is updated before the cell event is raised, so listeners already find the new
// column. Moving about inside one cell raises nothing. On the first call there is no earlier cell,
// so the event reports the new cell as both old and new.
void PlayerBase::UpdateCurrentPosition() {
    SetCurrentPosChunk(ChunkColumnOf(TrPosition()));
    const Vector3i cell = CurrentPosWorld();
    if (_currentWorldPos == cell) return;
    const Vector3i old = _currentWorldPos.value_or(cell);
    _currentWorldPos = cell;
    OnPlayerWorldPosChange.Raise(old, cell);
    IServiceLocator* services = ServiceLocator::Instance();
    if (services && services->EventManager()) services->EventManager()->RaisePlayerMovedEvent(*this, cell);
}

// Only the heading turns the body; the pitch, held in y, is left out. A heading of 90 degrees
// turns +z into +x.
glm::quat PlayerBase::TrRotation() const {
    return glm::angleAxis(glm::radians(RotationAngle().x), glm::vec3(0, 1, 0));
}

// True when playing alone and on a host; only a device that joined someone else's game answers
// false.
bool PlayerBase::RunsGameRules() {
    const INetworkRole& network = NetworkRole();
    return !network.IsJoinedClient();
}

int PlayerBase::DeathOrbExperience(int level) {
    return std::clamp(level * kOrbExperiencePerLevel, 0, kMaxOrbExperience);
}

// Empties the given stacks out of the backpack and scatters copies around the player. The list
// must not be the backpack's own, because the loop removes stacks from the backpack while walking
// it.
void PlayerBase::ThrowItems(const std::vector<ItemPtr>& items) {
    const Vector3i centre = CurrentPosWorld();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ItemPtr& item = items[i];
        _backpack.RemoveItem(*item, item->StackCount(), StackMatch::kAnySlot, StackMatch::kOwnVariant);
        if (FirstEnchantmentIs(*item, EnchantmentType::VanishingCurse)) continue;
        const ItemPtr copy = item->Clone();
        // Stacks fill a square of cells row by row and start over when it is full. With a side of
        // 5, stack 7 lands at x 7 % 5 - 2 = 0 and z 7 / 5 - 2 = -1 from the centre.
        const int square = static_cast<int>(i % (kScatterSide * kScatterSide));
        const Vector3i p = centre + Vector3i(square % kScatterSide - 2, 0, square / kScatterSide - 2);
        const std::optional<Vector3i> q = Helper::GetDropPosition(_world, p);
        // By now the stack has left the backpack, so one with no place to land, or whose place is
        // flowing lava, is gone.
        if (!q || _world.GetBlock(*q).GetItemId() == ItemId::Flowing_Lava) continue;
        // Catches a vanishing curse that is not the first enchantment. Such a stack is also
        // removed without being dropped.
        if (!CarriesEnchantment(*copy, EnchantmentType::VanishingCurse)) DropAt(*q, copy);
    }
}

void PlayerBase::DropAt(const Vector3i& cell, const ItemPtr& item) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (DropManagerBase* drops = services ? services->DropManager() : nullptr) {
        drops->DropItem(cell, item);
        return;
    }
    engine::LogWarning("PlayerBase: no drop manager for {} x{} at {} {} {}", static_cast<int>(item->ItemId()),
                       item->StackCount(), cell.x, cell.y, cell.z);
}

ExplosionManager* PlayerBase::Explosions() const {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->ExplosionManager() : nullptr;
}

// Throws a copy in the direction the player faces. A count of 0 means the whole stack as it is.
// The source is left untouched, so taking the thrown items out of the backpack is up to the
// caller.
void Helper::ThrowItem(PlayerBase& player, const Item& dropItem, int count) {
    const ItemPtr copy = dropItem.Clone();
    if (count != 0) copy->SetStackCount(count);
    const glm::vec3 start = player.Position();
    const glm::vec3 end = start + player.TrForward() * PlayerBase::kThrowDistance;
    // Each kind of player drops in its own way: into this world, or by its host.
    player.DropAt(Helper::GetDropPosition(player._world, start, end), copy);
}

// --- Items ------------------------------------------------------------------------------------

void PlayerBase::OnItemSelected(const ItemPtr& item, int /*slot*/) {
    TakeItemInHand(item);
}

// The one way the held item changes; null empties the hand. The copy in previous keeps the old
// item alive until the switch is complete.
void PlayerBase::TakeItemInHand(const ItemPtr& item) {
    StopShooting();
    const ItemPtr previous = _itemInHand;
    // Raised while _itemInHand still holds the old item, so listeners must use the argument and
    // not read the hand.
    OnItemInHandChange.Raise(item);
    if (_stats) _stats->ChangeDamage(previous.get(), item.get());
    // Hooks on the old item go before the new ones are made; otherwise wear on an item no longer
    // held would still be reported as wear in the hand.
    _handConnections.clear();
    _itemInHand = item;
    if (item) {
        _handConnections.push_back(
            item->OnDurabilityChange.Subscribe([this](Item& worn) { OnHandDurabilityChanged(worn); }));
        _handConnections.push_back(item->OnItemBroken.Subscribe([this](Item& broken) {
            if (_itemInHand.get() == &broken) OnItemBroken(_itemInHand);
        }));
    }
    // A meal ends with the food that began it: another item in hand cancels it.
    if (previous != item) _isEatingInProgress = false;
    if (HandController* hand = Hand()) hand->SetItem(item);
}

// The hand is emptied only if both the kind and the backpack slot match. With two stacks of the
// same block, removing the one that is not held leaves the hand alone.
void PlayerBase::OnItemRemoved(const ItemPtr& item) {
    if (!_itemInHand || !item) return;
    if (_itemInHand->ItemId() == item->ItemId() && _itemInHand->BackpackId() == item->BackpackId()) {
        if (_stats) _stats->ChangeDamage(_itemInHand.get(), nullptr);
        _handConnections.clear();
        TakeItemInHand(nullptr);
    }
}

void PlayerBase::OnItemDroped(const ItemPtr& item, int count) {
    // A count of 0 has to be refused here, because ThrowItem would take it to mean the whole
    // stack.
    if (!item || count < 1) return;
    ThrowItem(*item, count);
    if (SoundManager* sounds = Sounds()) sounds->PlayDrop();
    _backpack.RemoveItem(*item, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
}

void PlayerBase::OnItemBroken(const ItemPtr& item) {
    // The parameter can be a reference to _itemInHand itself, as in the hook made by
    // TakeItemInHand, and would turn null once the hand is emptied.
    const ItemPtr broken = item;  // the hand lets go of it below
    if (SoundManager* sounds = Sounds()) sounds->PlayItemBroken();
    _backpack.RemoveItem(*broken, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    TakeItemInHand(nullptr);
}

// Without build, the item is used as a tool and its own Use decides what that costs. With build,
// only a water or lava bucket in survival is handled: it is exchanged for an empty one. Other
// placed items are left as they are here.
void PlayerBase::UseItemInHand(bool build, ItemAction itemAction, const BlockData* onWichUsed) {
    const ItemPtr held = _itemInHand;
    if (!held) return;
    if (!build) {
        held->Use(itemAction, onWichUsed, _gameType, SharedRandom());
        return;
    }
    const bool poured = held->ItemId() == ItemId::Water_Bucket || held->ItemId() == ItemId::Lava_Bucket;
    if (!poured || _gameType != GameType::Survival) return;
    auto bucket = std::make_shared<Item>(1, ItemId::Bucket, 0);
    // The full bucket leaves first, so the slot it frees counts when room for the empty one is
    // looked for. If there is still no room, the empty bucket is thrown.
    _backpack.RemoveItem(*held, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    if (Helper::CanSwapCount(*bucket, _backpack) >= 1) {
        _backpack.AddItem(bucket, -1, true);
    } else {
        ThrowItem(*bucket, 0);
    }
}

// Hunger counts upward to full, so a player at MaxHunger cannot eat.
bool PlayerBase::CanEat() const {
    return _itemInHand && _itemInHand->ItemProperties().Food().FoodPoints > 0 && _stats &&
           _stats->Hunger() < PlayerStats::MaxHunger;
}

void PlayerBase::FinishEat() {
    _isEatingInProgress = false;
}

// Returns how many units were taken, and 0 means the drop stays. The item passed in keeps its
// count, so the result is the caller's only word of a partial pick-up: from a stack of 64 with
// room for 10, a copy of 10 goes into the backpack and 10 is returned.
int PlayerBase::PickUp(const Item& item) {
    if (!_stats || _stats->Health() == 0) return 0;
    if (item.ItemId() == ItemId::XpOrb) {
        // An orb that mends an item stays where it is: it goes on mending at each touch, and is
        // taken for its experience once nothing is left to mend.
        if (_effects.ApplyMending(SharedRandom())) return 0;
        _stats->ChangeExperience(item.ExperienceCount());
        if (SoundManager* sounds = Sounds()) sounds->PlayExperienceOrb();
        return 1;
    }
    const int taken = Helper::CanSwapCount(item, _backpack);
    if (taken < 1) return 0;
    const ItemPtr copy = item.Clone();
    copy->SetStackCount(taken);
    _backpack.AddItem(copy, -1, true);
    if (item.ItemId() == ItemId::Wood) ReportWoodCollected();
    if (SoundManager* sounds = Sounds()) sounds->PlayPickUp();
    return taken;
}

void Helper::TakeItemToBackpack(PlayerBase& player, const Item& item) {
    if (item.StackCount() < 1) return;
    const int fits = Helper::CanSwapCount(item, player.Backpack());
    if (fits > 0) {
        const ItemPtr copy = item.Clone();
        copy->SetStackCount(fits);
        player.Backpack().AddItem(copy, -1, true);
    }
    // What does not fit is thrown, so nothing is lost: of 10 with room for 6, 6 are stored and 4
    // land in the world.
    if (item.StackCount() > fits) Helper::ThrowItem(player, item, item.StackCount() - fits);
}

// Puts the chosen block in the player's hand as a full stack, while keeping it from appearing
// twice on the hotbar. Null clears the selected slot. The cases below depend on whether the block
// is already on the bar, whether the selected slot is occupied, and whether the bar has a gap.
void PlayerBase::SelectItemInCreativeBackpack(const Item* item) {
    const ItemPtr selected = _hotbar.GetSelected();
    if (item == nullptr) {
        if (selected) _hotbar.RemoveItem(*selected, true);
        return;
    }
    const ItemPtr present = _hotbar.ContainsItemId(item->ItemId(), item->DecorId());
    const int presentSlot = _hotbar.GetSlot(present.get());
    const int emptySlot = _hotbar.GetEmptySlot();
    const ItemPtr fresh = ItemSet::GetItemClone(item->ItemId(), item->DecorId());
    // Leaves before anything has been changed, so an unknown item does not cost the player the one
    // in hand.
    if (!fresh) return;
    fresh->SetStackCount(fresh->MaxStackCount());
    if (present && selected) {
        // Both are on the bar, so they trade slots and the backpack is not touched. If the block
        // is already the selected one, there is nothing to do.
        if (presentSlot != _hotbar.SelectedSlot()) {
            _hotbar.SetItem(*present, -1, true);
            _hotbar.SetItem(*selected, presentSlot, true);
        }
    } else if (present) {
        _backpack.RemoveItem(*present, present->MaxStackCount(), StackMatch::kOwnSlot,
                             StackMatch::kOwnVariant);
        _backpack.AddItem(fresh, -1, true);
        _hotbar.RemoveItem(presentSlot, true);
        // emptySlot was read before these changes. The backpack's ItemToHotbarAdded event can fill
        // a slot by itself, so the one that was free is cleared unless it is the selected slot,
        // which is set next.
        if (emptySlot != _hotbar.SelectedSlot()) _hotbar.RemoveItem(emptySlot, true);
        _hotbar.SetItem(*fresh, -1, true);
    } else if (emptySlot == -1) {
        if (selected) {
            _backpack.RemoveItem(*selected, selected->MaxStackCount(), StackMatch::kOwnSlot,
                                 StackMatch::kOwnVariant);
            _hotbar.RemoveItem(_hotbar.SelectedSlot(), true);
        }
        _backpack.AddItem(fresh, -1, true);
    } else {
        if (_hotbar.SelectedSlot() < 0) _hotbar.SetSelectedSlot(0);
        // Read again, because the selection may just have moved from none to slot 0.
        const ItemPtr now = _hotbar.GetSelected();
        if (now) {
            _backpack.RemoveItem(*now, now->MaxStackCount(), StackMatch::kOwnSlot, StackMatch::kOwnVariant);
            _hotbar.RemoveItem(_hotbar.SelectedSlot(), true);
        } else if (_backpack.GetItems().size() == Backpack::kSurvivalSize) {
            // The slot is empty and the backpack is full: no stack can be exchanged for the new
            // one, so the choice is dropped.
            return;
        }
        _backpack.AddItem(fresh, -1, false);
        _hotbar.SetItem(*fresh, _hotbar.SelectedSlot(), true);
    }
    if (IsCreative()) _hotbar.RaiseOnShowStackCounts(false);
}

// The hold time is a fraction of a full hold, with 1 meaning complete. A value that is not finite
// is refused because it could not be turned into a count, and an empty stack because the limits
// below would cross. In creative a full hold deletes the stack and nothing is thrown.
void PlayerBase::OnHoldHotbarFinished(const ItemPtr& item, float holdTime) {
    if (!item || !std::isfinite(holdTime) || item->StackCount() < 1) return;
    if (_gameType == GameType::Survival) {
        // A short press on a single item drops nothing, since the lower limit below would
        // otherwise throw it. A stack of 10 held for 0.35 drops 3, held for 0.05 drops 1, and held
        // for 2 drops 10.
        if (holdTime < 1 && item->StackCount() == 1) return;
        // What is thrown comes out of the stack: a longer hold than a full one drops it all, no more.
        const float units =
            std::clamp(static_cast<float>(item->StackCount()) * holdTime, 1.0f,
                       static_cast<float>(std::min(item->MaxStackCount(), item->StackCount())));
        _hotbar.DropItem(item, static_cast<int>(units));
    } else if (holdTime >= 1) {
        _backpack.RemoveItem(*item, item->MaxStackCount(), StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    }
}

void PlayerBase::OnArmorEquiped(const ItemPtr& removed, const ItemPtr& equiped, bool fromSave,
                                bool /*send*/) {
    if (removed) {
        // The total is kept by differences: with 5 points, taking off a piece worth 2 and putting
        // on one worth 3 gives 6. Each hook is stored with its item, so taking a piece off ends
        // only that piece's wear reports.
        _stats->SetArmor(_stats->Armor() - removed->ItemProperties().Armor().DefensePoints);
        std::erase_if(_armorConnections, [&](const auto& hook) { return hook.first == removed.get(); });
    }
    if (equiped) {
        _armorConnections.emplace_back(
            equiped.get(),
            equiped->OnDurabilityChange.Subscribe([this](Item& worn) { OnArmorDurabilityChanged(worn); }));
        _stats->SetArmor(_stats->Armor() + equiped->ItemProperties().Armor().DefensePoints);
    }
    // Pieces loaded from a record are stored apart from the backpack, so there is nothing to move
    // for them.
    if (!fromSave) UpdateBackpackOnEquipArmor(removed, equiped);
}

void PlayerBase::UpdateBackpackOnEquipArmor(const ItemPtr& removed, const ItemPtr& equiped) {
    // The new piece leaves the backpack first, and the slot it frees can take the old one.
    if (equiped) _backpack.RemoveItem(*equiped, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    if (!removed) return;
    if (Helper::CanSwapCount(*removed, _backpack) < 1) {
        // With no room the old piece is thrown in survival, except that a dead player's cursed
        // piece vanishes. In creative it is simply discarded.
        const bool alive = !_stats->IsDead();
        if (_gameType == GameType::Survival &&
            (alive || !CarriesEnchantment(*removed, EnchantmentType::VanishingCurse)))
            ThrowItem(*removed, 0);
        return;
    }
    // A piece with no durability left does not come back to the backpack.
    if (removed->ItemProperties().Durability() > 0) _backpack.AddItem(removed, -1, true);
}

// --- The stored record ------------------------------------------------------------------------

void PlayerBase::WritePlayerData() {
    // Brings the record up to date with the live player and then hands it to the save. The record
    // itself is complete even when one of the early returns at the end is taken.
    vm::PlayerData& r = _record;
    r.SpawnPosition = CurrentPosWorld();
    if (_stats && _stats->IsDead()) {
        // A dead player is stored at the respawn point facing the default way, so loading does not
        // put them back where they died.
        r.SpawnPosition = r.RespawnPosition;
        r.PlayerRotation = Vector3f{0, 0, 0};
    } else {
        const glm::vec2 look = RotationAngle();
        r.PlayerRotation = Vector3f{look.x, look.y, 0};
    }
    r.InventoryItems.clear();
    for (const ItemPtr& stack : _backpack.GetItems()) r.InventoryItems.push_back(DataMapper::Convert(*stack));
    // The bar is stored as backpack slot ids, with -1 for an empty place, not as stacks. That is
    // why loading has to fill the backpack before the hotbar.
    r.HotbarIds.assign(PlayerData::kHotbarSize, -1);
    for (int slot = 0; slot < PlayerData::kHotbarSize; ++slot) r.HotbarIds[slot] = _hotbar.GetSlotItem(slot);
    r.SelectedId = _hotbar.SelectedSlot();
    // Sized up front so that empty places keep their position. The loop writes by slot, so
    // kArmorCount must not be smaller than Armor::kSlots.
    r.ArmorItems.assign(PlayerData::kArmorCount, ItemData::Undefined());
    for (int slot = 0; slot < Armor::kSlots; ++slot) {
        if (const ItemPtr& piece = _armor.ArmorItems()[slot])
            r.ArmorItems[slot] = DataMapper::Convert(*piece);
    }
    if (_stats) {
        r.ArmorLevel = _stats->Armor();
        r.HealthLevel = _stats->Health();
        r.FoodLevel = _stats->Hunger();
        r.OxygenLevel = _stats->Oxygen();
        r.TotalExperience = static_cast<float>(_stats->TotalExperience());
    }
    r.IsFlying = IsFlying() ? 1 : 0;
    IServiceLocator* services = ServiceLocator::Instance();
    if (services == nullptr) {
        engine::LogError("ServiceLocator.Instance is null!");
        return;
    }
    SaveManager* saves = services->SaveManager();
    if (saves == nullptr) return;  // a joined device: its host keeps the record
    saves->Game().SetPlayerData(_record);
}

// True only for an existing single-player save. A multiplayer server, a new world, a multiplayer
// world and a device without a save manager all answer false.
bool PlayerBase::MaySpawnHigh() {
    const INetworkRole& network = NetworkRole();
    if (network.IsMultiplayer() && network.IsServer()) return false;
    IServiceLocator* services = ServiceLocator::Instance();
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    return saves != nullptr && !saves->Game().WorldData.IsMultiplayer && !saves->Game().WorldData.IsNew;
}

std::string PlayerBase::LocalPlayerId() {
    return OwnNetworkPlayerId();
}

std::optional<vm::PlayerData> PlayerBase::StoredRecord(const std::string& playerId) {
    IServiceLocator* services = ServiceLocator::Instance();
    SaveManager* saves = services ? services->SaveManager() : nullptr;
    if (saves == nullptr) return std::nullopt;
    return PlayerSerializer::GetPlayerData(saves->Game(), playerId, saves->Game().KeepsPlayerIds());
}

void PlayerBase::SavePlayer() {
    WritePlayerData();
}

// Unpacks the record into the live parts. The backpack comes before the hotbar, which refers to it
// by id, and the armour before the stats, whose values would otherwise be altered by equipping.
void PlayerBase::ReadPlayerData() {
    vm::PlayerData& r = _record;
    SetPosition(glm::vec3(r.SpawnPosition.x, r.SpawnPosition.y, r.SpawnPosition.z));
    SetRotationAngle(glm::vec2(r.PlayerRotation.x, r.PlayerRotation.y));
    for (auto it = r.InventoryItems.begin(); it != r.InventoryItems.end();) {
        // A spawner is also struck from the record itself, so only a creative player keeps one.
        if (!IsCreative() && it->ItemId == ItemId::Monster_Spawner) {
            it = r.InventoryItems.erase(it);
            continue;
        }
        if (ItemPtr stack = DataMapper::Convert(*it)) {
            // A slot outside the backpack (a damaged or foreign record) takes the lowest free one instead.
            const bool taken =
                std::any_of(_backpack.GetItems().begin(), _backpack.GetItems().end(),
                            [&](const ItemPtr& held) { return held->BackpackId() == it->BackpackId; });
            // Two entries with the same id do not overwrite each other: the first keeps the slot
            // and the second is placed by -1. With slots 0 to 35, an id of 40 is placed the same
            // way.
            const bool inRange = !taken && it->BackpackId >= _backpack.MinBackpackId() &&
                                 it->BackpackId < _backpack.MinBackpackId() + _backpack.Size();
            _backpack.AddItem(stack, inRange ? it->BackpackId : -1, false);
        }
        ++it;
    }
    for (int slot = 0; slot < static_cast<int>(r.HotbarIds.size()) && slot < Hotbar::kSlots; ++slot) {
        const int id = r.HotbarIds[slot];
        // An unset place is left alone, while an id that no longer matches any stack clears its
        // slot below.
        if (id == -1) continue;
        ItemPtr stack;
        for (const ItemPtr& held : _backpack.GetItems()) {
            if (held->BackpackId() == id) {
                stack = held;
                break;
            }
        }
        if (stack) {
            _hotbar.SetItem(*stack, slot, true);
            if (IsCreative()) {
                // A creative hotbar shows neither counts nor wear, also on the stack just set.
                _hotbar.RaiseOnShowStackCounts(false);
                _hotbar.RaiseOnShowDurability(false);
            }
        } else {
            _hotbar.RemoveItem(slot, true);
        }
    }
    if (IsCreative()) {
        _hotbar.RaiseOnShowStackCounts(false);
        _hotbar.RaiseOnShowDurability(false);
    }
    for (const ItemData& piece : r.ArmorItems) {
        if (piece.ItemId == ItemId::Void) continue;
        if (ItemPtr stack = DataMapper::Convert(piece))
            _armor.EquipArmor(stack.get(), ArmorEquip::kFromRecord, ArmorEquip::kNotSent);
    }
    // A selection outside the bar (a damaged record) falls back to the first slot.
    _hotbar.SelectItem(r.SelectedId >= -1 && r.SelectedId < Hotbar::kSlots ? r.SelectedId : 0);
    // Equipping the pieces above added their defence points to a total that already started from
    // the record, so the stored value is put back here. Set any earlier, it would be counted
    // twice.
    _stats->SetArmor(r.ArmorLevel);
    _stats->SetHealth(r.HealthLevel);
    // A record with no health belongs to a player who died, and hunger and oxygen then start full:
    // a stored food level of 3 is ignored.
    _stats->SetHunger(r.HealthLevel == 0 ? PlayerStats::MaxHunger : r.FoodLevel);
    _stats->SetOxygen(r.HealthLevel == 0 ? PlayerStats::MaxOxygen : r.OxygenLevel);
    _stats->SetTotalExperience(MathHelper::RoundToInt(r.TotalExperience));
}

StreamingView PlayerBase::WindowAt(const Vector2i& column) const {
    StreamingView view;
    view.CurrentPosChunk = column;
    view.WorldSize = WorldSize();
    view.Dimension = PlayerData().DimensionType;
    return view;
}

// Shifts the loaded area one step in the given direction. _windowFrom and _windowTo must already
// hold the old and the new column, since they are only read here. The old side is destroyed before
// the new one is built, and a direction other than the four compass ones does nothing.
void PlayerBase::Move(Direction direction) {
    IServiceLocator* services = ServiceLocator::Instance();
    IGenerator* generator = services ? services->Generator() : nullptr;
    if (generator == nullptr) return;
    const StreamingView view = WindowAt(_windowTo);
    const int edge = 16 * view.SideSize();
    const Vector2i to = _windowTo;
    const Vector2i from = _windowFrom;
    const bool alongX = direction == Direction::East || direction == Direction::West;
    if (!alongX && direction != Direction::North && direction != Direction::South) return;
    // East and North step toward growing coordinates.
    const int sign = direction == Direction::East || direction == Direction::North ? 1 : -1;
    if (alongX) {
        // The leading edge of the new window: with an edge of 64 and to.x at 32, East gives 96 and
        // West gives -32. The destroy call spans the old window through from.z, the build call the
        // new one through to.z.
        const int x = to.x + sign * edge;
        generator->DestroyZ(view, x, from.z, direction);
        generator->BuildZ(view, x, to.z);
    } else {
        const int z = to.z + sign * edge;
        generator->DestroyX(view, z, from.x, direction);
        generator->BuildX(view, z, to.x);
    }
}

}  // namespace vm
