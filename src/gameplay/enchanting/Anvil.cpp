/*
 * Runs the anvil: two slots filled from the holder's backpack, a computed result, and the wear of
 * the block itself. GetResult works out the result and its cost and keeps it in _resultItem, with
 * _sacrificeUsed saying whether the sacrifice took part; Use then hands over that stored result
 * without computing it again, so GetResult has to run first after any change to the slots. Wear is
 * raised as an event by the anvil, and AnvilManager, which subscribes to it on registration,
 * changes the block in the world.
 */
#include "gameplay/enchanting/Anvil.h"

#include "core/RandomManager.h"
#include "core/helpers/Helper.h"
#include "core/services/ServiceLocator.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/enchanting/EnchantSet.h"
#include "players/PlayerBase.h"
#include "players/model/StackMatch.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"
#include "world/WorldHelper.h"

#include <algorithm>
#include <climits>

namespace vm {

namespace {

/// The sacrifice kind that repairs an item of a material; Air for none.
ItemId RepairMaterial(ItemMaterial material) {
    switch (material) {
        case ItemMaterial::Wooden:
            return ItemId::Wooden_Planks;
        case ItemMaterial::Stone:
            return ItemId::Cobblestone;
        case ItemMaterial::Iron:
            return ItemId::Iron_Ingot;
        case ItemMaterial::Dimond:
            return ItemId::Diamond;
        case ItemMaterial::Golden:
            return ItemId::Gold_Ingot;
        case ItemMaterial::Leather:
            return ItemId::Leather;
        default:
            return ItemId::Air;
    }
}

// An enchanted book counts as gear here, so it goes through the same merging branch of GetResult
// as a tool, weapon or armour.
bool IsGear(const Item& item) {
    const ItemProperties& p = item.ItemProperties();
    return p.Armor().ArmorType != ArmorType::None || p.Tool().ToolType != ToolType::None ||
           p.Weapon().WeaponType != WeaponType::None || item.ItemId() == ItemId::Enchanted_Book;
}

/// Sums that a peer's or a long history's values cannot overflow.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Doubles and adds one, so repeated work gives 0, 1, 3, 7, 15 and so on, up to the largest int.
int NextPenalty(int penalty) {
    return SaturatingAdd(SaturatingAdd(penalty, penalty), 1);
}

// The upper limit is applied last and wins if low is above high, a case for which std::clamp has
// no defined result.
float ClampDurability(float value, float low, float high) {
    return std::min(std::max(value, low), high);
}

// A stack with a name of its own is compared with that name, so typing the default name on it
// counts as a rename.
bool SameName(const Item& target, const std::string& typed) {
    const auto& name = target.ItemName();
    if (name && !name->empty()) return typed == *name;
    return typed == Anvil::DefaultName(target.ItemId());
}

}  // namespace

Anvil::Anvil(const Vector3i& worldPos, World* world, RandomManager* random)
    : Workbench(worldPos, world, random) {}

std::string Anvil::DefaultName(ItemId itemId) {
    std::string name(ToString(itemId));
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

void Anvil::AddToSlot(ItemPtr& slot, const Item& item, int count) {
    PlayerBase* player = Holder();
    if (!player || count < 1) return;
    // Units are taken only where they can go, so none is lost between backpack and slot.
    count = std::min(count, HeldInSlot(player->Backpack(), item));
    if (slot) {
        if (slot->ItemId() != item.ItemId() || slot->DecorId() != item.DecorId()) return;
        // With a maximum of 64 and 60 units in the slot, a request for 10 moves 4. A full slot
        // gives 0 and the call ends before the backpack is touched.
        count = std::min(count, slot->MaxStackCount() - slot->StackCount());
    }
    if (count < 1) return;
    player->Backpack().RemoveItem(item, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    if (slot) {
        slot->SetStackCount(slot->StackCount() + count);
    } else {
        slot = item.Clone();
        slot->SetStackCount(count);
    }
}

void Anvil::AddTarget(const Item& item, int count) {
    AddToSlot(_targetItem, item, count);
}

void Anvil::AddSacrifice(const Item& item, int count) {
    AddToSlot(_sacrificeItem, item, count);
}

void Anvil::TakeTarget() {
    if (!_targetItem) return;
    if (PlayerBase* player = Holder()) player->TakeItemToBackpack(*_targetItem);
    _targetItem = nullptr;
}

void Anvil::TakeSacrifice() {
    if (!_sacrificeItem) return;
    if (PlayerBase* player = Holder()) player->TakeItemToBackpack(*_sacrificeItem);
    _sacrificeItem = nullptr;
}

// Works on a clone of the target, so both slots stay as they are while the player tries names.
// Durability is gathered in a local and written at the end, because the untouched value in the
// result serves as the lower limit when clamping.
ItemPtr Anvil::GetResult(const std::string& itemName, int& cost, bool& canUse) {
    cost = 0;
    canUse = false;
    _sacrificeUsed = false;
    if (!_targetItem) return nullptr;
    const Item& t = *_targetItem;
    const int tw = t.ItemProperties().Enchantment().WorkPenalty;
    int newPenalty = tw;
    int extra = 0;
    const float targetDurability = t.ItemProperties().Durability();
    const float targetMax = t.ItemProperties().MaxDurability();
    float durability = targetDurability;
    _resultItem = t.Clone();
    Item& result = *_resultItem;

    if (_sacrificeItem) {
        const Item& s = *_sacrificeItem;
        const int sw = s.ItemProperties().Enchantment().WorkPenalty;
        if (IsGear(s)) {
            if (t.ItemId() == ItemId::Enchanted_Book && s.ItemId() != ItemId::Enchanted_Book) return nullptr;
            result.ItemProperties().Enchantment().Enchantments = EnchantSet::EnchantItem(result, s);
            if (t.ItemId() == s.ItemId()) {
                // Two items of one kind add up, plus 12 percent of the target's durability: 100
                // and 50 give 162, or the maximum if that is lower.
                durability = ClampDurability(
                    targetDurability + s.ItemProperties().Durability() + 0.12f * targetDurability,
                    result.ItemProperties().Durability(), result.ItemProperties().MaxDurability());
            }
            if (targetDurability != targetMax) cost = SaturatingAdd(cost, 2);
            // The work penalties of both items are held back in extra and join the cost at the
            // end, while the new penalty grows from the larger one: 3 and 1 add 4 to the cost and
            // leave 7.
            extra = SaturatingAdd(tw, sw);
            newPenalty = NextPenalty(std::max(tw, sw));
            const auto& merged = result.ItemProperties().Enchantment().Enchantments;
            for (const EnchantElement& e : s.ItemProperties().Enchantment().Enchantments) {
                if (EnchantSet::IsCompatible(t, e.EnchantmentType)) {
                    auto first = std::find_if(merged.begin(), merged.end(), [&e](const EnchantElement& m) {
                        return m.EnchantmentType == e.EnchantmentType;
                    });
                    // The price follows the level in the merged list, not the sacrifice's own
                    // level; an enchantment that did not make it into the list costs nothing here.
                    const int level = first != merged.end() ? first->Level : 0;
                    cost = SaturatingAdd(
                        cost, level * EnchantSet::GetEnchantData(e.EnchantmentType).MultiplyerItem);
                } else {
                    cost = SaturatingAdd(cost, 1);
                }
            }
            // Merging must change something to be allowed: either the enchantments differ from the
            // target's, or a damaged target gains durability.
            canUse = !t.ItemProperties().Enchantment().IsSame(&merged) ||
                     (targetDurability < targetMax && targetDurability < durability);
        } else if (RepairMaterial(t.ItemProperties().ItemMaterial()) == s.ItemId() &&
                   RepairMaterial(t.ItemProperties().ItemMaterial()) != ItemId::Air) {
            const int n = s.StackCount();
            // Each unit restores a quarter of the maximum: a target at 100 of 400 reaches 300 with
            // two units and stops at 400 with three or more. The cost counts the whole stack, and
            // Use empties the whole slot.
            durability = ClampDurability(targetDurability + 0.25f * targetMax * static_cast<float>(n),
                                         result.ItemProperties().Durability(),
                                         result.ItemProperties().MaxDurability());
            cost = SaturatingAdd(cost, n);
            extra = tw;
            newPenalty = NextPenalty(tw);
            canUse = true;
        }
        _sacrificeUsed = canUse;
    }

    if (!SameName(t, itemName)) {
        if (!_sacrificeUsed) {
            // A sacrifice that changes nothing takes no part: this is a mere rename of the target.
            cost = 0;
            extra = 0;
            newPenalty = tw;
            durability = targetDurability;
            result.ItemProperties().Enchantment().Enchantments =
                t.ItemProperties().Enchantment().Enchantments;
        }
        cost = SaturatingAdd(cost, 1);
        result.SetItemName(itemName);
        canUse = true;
    } else if (!canUse) {
        cost = 0;
        _resultItem = nullptr;
        return nullptr;
    }
    // A damaged target with penalty 3, merged with a sacrifice of penalty 1 that has one
    // enchantment priced at 6, and renamed, costs 2 + 6 + 1 + 4 = 13. A mere rename costs 1, since
    // extra is then 0.
    cost = SaturatingAdd(cost, extra);
    result.ItemProperties().SetDurability(durability);
    result.ItemProperties().Enchantment().WorkPenalty = newPenalty;
    return _resultItem;
}

void Anvil::Use() {
    PlayerBase* player = Holder();
    if (_resultItem && player) player->TakeItemToBackpack(*_resultItem);
    // A sacrifice that took no part in the result goes back to its owner.
    if (_resultItem && _sacrificeItem && !_sacrificeUsed && player)
        player->TakeItemToBackpack(*_sacrificeItem);
    // Noted before the slots are cleared, because an anvil wears only when it has produced
    // something; otherwise no random number is drawn either.
    const bool used = _resultItem != nullptr;
    _resultItem = nullptr;
    _targetItem = nullptr;
    _sacrificeItem = nullptr;
    _sacrificeUsed = false;
    if (used && Random().NextFloat() < kWearChance) Damage();
}

void Anvil::DropItems() {
    IServiceLocator* services = ServiceLocator::Instance();
    DropManagerBase* drops = services ? services->DropManager() : nullptr;
    const std::optional<Vector3i> place = _world ? Helper::GetDropPosition(*_world, _worldPos) : std::nullopt;
    const Vector3i at = place.value_or(_worldPos + Vector3i(0, 1, 0));
    // The result is not dropped: it is a preview made from these two stacks, and dropping it as
    // well would duplicate them.
    for (const ItemPtr& item : {_targetItem, _sacrificeItem}) {
        if (item && drops) drops->DropItem(at, item);
    }
    _targetItem = nullptr;
    _sacrificeItem = nullptr;
    _resultItem = nullptr;
}

void Anvil::ApplyFalling(int damage, const Vector3i& worldPos) {
    // The position is updated before the draw, since Damage reports _worldPos and the manager
    // looks for the block there.
    _worldPos = worldPos;
    if (Random().Next(0, 100) <= damage) Damage();
}

void Anvil::Damage() {
    OnChange.Raise(std::vector<Vector3i>{_worldPos});
}

// ---- registry ----

bool AnvilManager::RegisterEntity(const Vector3i& worldPos) {
    auto anvil = std::make_shared<Anvil>(worldPos, _world);
    if (!BaseTileEntityManager::RegisterEntity(anvil, worldPos)) return false;
    // Subscribed after the base class has accepted the anvil, so a refused one has no handler. The
    // weak pointer keeps a late event from reaching a manager that is gone.
    anvil->KeepDamageHandler(anvil->OnChange.Subscribe(
        [this, alive = std::weak_ptr<bool>(_alive)](const std::vector<Vector3i>& positions) {
            if (!alive.expired()) OnAnvilDamaged(positions);
        }));
    return true;
}

std::shared_ptr<ITileEntity> AnvilManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed = std::dynamic_pointer_cast<Anvil>(BaseTileEntityManager::UnregisterEntity(worldPos));
    if (!removed) return nullptr;
    // A caller may go on holding the removed anvil; without its handler it can no longer wear down
    // a block at its old position.
    removed->DropDamageHandler();
    removed->Retire();
    return removed;
}

void AnvilManager::OnUnloaded(const std::shared_ptr<ITileEntity>& entity) {
    if (auto anvil = std::dynamic_pointer_cast<Anvil>(entity)) anvil->DropDamageHandler();
    BaseTileEntityManager::OnUnloaded(entity);
}

void AnvilManager::OnAnvilDamaged(const std::vector<Vector3i>& positions) {
    if (positions.empty() || _world == nullptr) return;
    const Vector3i pos = positions.front();
    if (pos.y < 0 || pos.y >= Chunk::SIZE_Y) return;
    Chunk* chunk = _world->GetChunk(pos.x, pos.z);
    if (chunk == nullptr || chunk->IsCached()) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(pos);
    const BlockData old = chunk->GetBlock(local);
    if (old.GetItemId() != ItemId::Anvil) return;
    BlockData cell;
    // Each wear moves the variant one step, 0 to 1 to 2 and then to air, with the facing kept. Any
    // other variant is left unchanged.
    switch (old.DecorId()) {
        case 0:
            cell = BlockData(ItemId::Anvil, 1, old.FaceDirection());
            break;
        case 1:
            cell = BlockData(ItemId::Anvil, 2, old.FaceDirection());
            break;
        case 2:
            cell = BlockData(ItemId::Air, 0, old.FaceDirection());
            break;
        default:
            return;
    }
    chunk->SetBlockInPlay(local, cell);
    _world->RiseOnBlockChanged(*chunk, {pos}, {old}, {cell});
    if (cell.GetItemId() == ItemId::Air) {
        // The worn-out anvil leaves once this wear has been told to everyone listening.
        _world->QueueOnMainThread([this, alive = std::weak_ptr<bool>(_alive), pos] {
            if (alive.expired()) return;
            // The block is read again when the queued call runs, because another anvil may have
            // been placed there meanwhile and its entity must stay.
            if (_world && _world->GetBlock(pos).GetItemId() != ItemId::Anvil) UnregisterEntity(pos);
        });
    }
}

}  // namespace vm
