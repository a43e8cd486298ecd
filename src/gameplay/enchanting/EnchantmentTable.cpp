/*
 * Runs an enchanting table from laying down an item to handing back the result. Laying a source
 * calls SetEnchants, which either restores the set kept in the player's record or rolls a new one
 * from a fresh seed and the bookshelf count. SelectEnchant then marks one offer, and Enchant
 * applies it, charges the holder and empties the slots. The seed, the shelf count and the offers
 * are shared state: they are written together into the player's record, and the seed is the key by
 * which that record is later forgotten.
 */
#include "gameplay/enchanting/EnchantmentTable.h"

#include "core/RandomManager.h"
#include "core/helpers/Helper.h"
#include "core/math/MathHelper.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/enchanting/EnchantSet.h"
#include "gameplay/items/ItemSet.h"
#include "players/PlayerBase.h"
#include "players/model/StackMatch.h"
#include "world/World.h"
#include "world/WorldHelper.h"

#include <algorithm>

namespace vm {

// Offsets from the table at its own height; UpdateBookshelfCount also looks one block above each,
// so a single offset can add two shelves.
const std::array<Vector3i, 16> EnchantmentTable::Neighbours = {
    Vector3i(-2, 0, -1), Vector3i(-2, 0, 0), Vector3i(-2, 0, 1),  Vector3i(-2, 0, 2),
    Vector3i(-1, 0, 2),  Vector3i(0, 0, 2),  Vector3i(1, 0, 2),   Vector3i(2, 0, 2),
    Vector3i(2, 0, 1),   Vector3i(2, 0, 0),  Vector3i(2, 0, -1),  Vector3i(2, 0, -2),
    Vector3i(1, 0, -2),  Vector3i(0, 0, -2), Vector3i(-1, 0, -2), Vector3i(-2, 0, -2),
};

namespace {

// Compares just the fields that identify a remembered set; the seed and the offers are its content
// and stay out. Because the shelf count takes part, going from 15 shelves to 14 leads to another
// set, and going back to 15 finds the first one again.
bool SameSelector(const EnchantmentTableRecords& a, const EnchantmentTableRecords& b) {
    return a.BookshelfCount == b.BookshelfCount && a.ItemId == b.ItemId && a.ItemMaterial == b.ItemMaterial &&
           a.ArmorType == b.ArmorType && a.ToolType == b.ToolType && a.WeaponType == b.WeaponType;
}

}  // namespace

EnchantmentTable::EnchantmentTable(const Vector3i& worldPos, World* world, RandomManager* random)
    : Workbench(worldPos, world, random) {}

// The pointer leads into _enchants, so it holds only until the offers are next reassigned. A
// selected slot without an offer gives null, just like an index out of range.
const EnchantRecord* EnchantmentTable::SelectedEnchant() const {
    if (_selected < 0 || _selected >= static_cast<int>(_enchants.size())) return nullptr;
    const auto& offer = _enchants[static_cast<std::size_t>(_selected)];
    return offer ? &*offer : nullptr;
}

void EnchantmentTable::RaiseChange() {
    OnChange.Raise(std::vector<Vector3i>{_worldPos});
}

void EnchantmentTable::GiveToHolder(const ItemPtr& item) const {
    if (!item || item->StackCount() < 1) return;
    if (PlayerBase* player = Holder()) player->TakeItemToBackpack(*item);
}

// ---- offers ----

int EnchantmentTable::UpdateBookshelfCount() {
    auto cell = [this](const Vector3i& p) { return _world ? _world->GetBlock(p).GetItemId() : ItemId::Void; };
    int count = 0;
    for (const Vector3i& offset : Neighbours) {
        const Vector3i p = _worldPos + offset;
        const bool low = cell(p) == ItemId::Bookshelf;
        const bool high = cell(p + Vector3i(0, 1, 0)) == ItemId::Bookshelf;
        if (!low && !high) continue;
        // In line or on a diagonal, the cell halfway and the one above it must be open.
        const bool straight =
            (offset.x == 0 || std::abs(offset.x) == 2) && (offset.z == 0 || std::abs(offset.z) == 2);
        // Eight of the sixteen offsets pass this test, for example (2, 0) and (-2, 2), whose
        // halves (1, 0) and (-1, 1) are whole cells. An offset such as (-2, 1) has no cell exactly
        // halfway and counts without a check.
        if (straight) {
            const Vector3i half = _worldPos + Vector3i(offset.x / 2, 0, offset.z / 2);
            // Both cells must be air even when just one of the two shelves is present; a single
            // obstacle discards the pair.
            if (cell(half) != ItemId::Air || cell(half + Vector3i(0, 1, 0)) != ItemId::Air) continue;
        }
        count += (low ? 1 : 0) + (high ? 1 : 0);
    }
    // The ring can hold up to 32 shelves, so the cap is needed to keep the levels derived from the
    // count within bounds.
    _bookshelfCount = std::clamp(count, 0, 15);
    return _bookshelfCount;
}

// A private generator built from the seed makes the result depend on the arguments alone, so the
// same seed and count give the same levels. With 15 shelves and draws of 5 and 7, base is 5 + 7 +
// 7 = 19 and the levels are 6, 13 and 30. With no shelves and draws of 1 and 0, base is 1 and all
// three levels are 1.
std::array<int, 3> EnchantmentTable::EnchantmentLevelsFor(int seed, int bookshelfCount, int* baseLevel) {
    RandomManager seeded = RandomManager::WithSeed(static_cast<std::uint32_t>(seed));
    const int r1 = seeded.Next(1, 9);
    const int r2 = seeded.Next(0, bookshelfCount + 1);
    const int base = r1 + r2 + bookshelfCount / 2;
    if (baseLevel) *baseLevel = base;
    return {std::max(base / 3, 1), (2 * base) / 3 + 1, std::max(base, 2 * bookshelfCount)};
}

// The book is recognised by its id before the item type is asked for. Armour, swords and tools are
// told apart by type and material rather than by id, so two items that agree in both share one
// remembered set. Seed, shelf count and offers are left for the caller to fill.
EnchantmentTableRecords EnchantmentTable::FillEnchantmentSelector(const Item& item) {
    EnchantmentTableRecords selector;
    selector.ItemId = ItemId::Void;
    if (item.ItemId() == ItemId::Book) {
        selector.ItemId = ItemId::Book;
        return selector;
    }
    const ItemProperties& p = item.ItemProperties();
    switch (EnchantSet::GetItemType(item)) {
        case EnchantSet::ItemType::Armor:
            selector.ArmorType = p.Armor().ArmorType;
            selector.ItemMaterial = p.Armor().ItemMaterial;
            break;
        case EnchantSet::ItemType::Sword:
            selector.WeaponType = p.Weapon().WeaponType;
            selector.ItemMaterial = p.Weapon().ItemMaterial;
            break;
        case EnchantSet::ItemType::Bow:
            selector.ItemId = ItemId::Bow;
            break;
        case EnchantSet::ItemType::Tool:
            selector.ToolType = p.Tool().ToolType;
            selector.ItemMaterial = p.Tool().ItemMaterial;
            break;
        default:
            break;
    }
    return selector;
}

// The shelves are counted first because the levels are computed from the stored count; the seed
// must already be set.
void EnchantmentTable::SetEnchantmentLevels() {
    UpdateBookshelfCount();
    _enchantmentLevels = EnchantmentLevelsFor(_enchantmentSeed, _bookshelfCount, &_baseEnchantmentLevel);
}

// Recounts the shelves as a side effect, so a lookup always compares against the surroundings as
// they are now. The result points into the player's list and must not be used after that list
// changes.
const EnchantmentTableRecords* EnchantmentTable::GetEnchantmentTableRecords(const PlayerBase& player,
                                                                            const Item& item) {
    UpdateBookshelfCount();
    EnchantmentTableRecords selector = FillEnchantmentSelector(item);
    selector.BookshelfCount = _bookshelfCount;
    const auto& remembered = player.PlayerData().EnchantmentTables;
    auto found =
        std::find_if(remembered.begin(), remembered.end(),
                     [&selector](const EnchantmentTableRecords& r) { return SameSelector(r, selector); });
    return found != remembered.end() ? &*found : nullptr;
}

// Stores the seed, count and offers as they stand, so it belongs after the offers are finished.
// Appending may move the list's storage, which ends the life of pointers obtained from
// GetEnchantmentTableRecords.
void EnchantmentTable::SetEnchantmentTableRecords(PlayerBase& player, const Item& item) const {
    EnchantmentTableRecords record = FillEnchantmentSelector(item);
    record.Seed = _enchantmentSeed;
    record.BookshelfCount = _bookshelfCount;
    record.Enchants = _enchants;
    player.PlayerData().EnchantmentTables.push_back(std::move(record));
}

// Matches by seed alone, so _enchantmentSeed must still be the one belonging to the offers being
// forgotten.
void EnchantmentTable::RemoveEnchantmentTableRecords(PlayerBase& player) const {
    std::erase_if(player.PlayerData().EnchantmentTables,
                  [seed = _enchantmentSeed](const EnchantmentTableRecords& r) { return r.Seed == seed; });
}

// Falls back to a copy of the book itself if the item set yields no enchanted book, so ApplyOffer
// has an item to work on.
ItemPtr EnchantmentTable::GetResultItem(const Item& item) {
    ItemPtr result =
        item.ItemId() == ItemId::Book ? ItemSet::GetItemClone(ItemId::Enchanted_Book, 0) : nullptr;
    return result ? result : item.Clone();
}

void EnchantmentTable::SetEnchants(PlayerBase* player) {
    _enchants = {};
    if (!_sourceItem) return;
    const EnchantmentTableRecords* found =
        player ? GetEnchantmentTableRecords(*player, *_sourceItem) : nullptr;
    if (found != nullptr) {
        // Taking over the stored seed lets a later Enchant find and remove this very record.
        _enchantmentSeed = found->Seed;
        std::size_t next = 0;
        for (const auto& offer : found->Enchants) {
            if (!offer) continue;
            // Offers are packed towards the front and the cost follows the new position: stored
            // offers in slots 0 and 2 would come back in slots 0 and 1, costing 1 and 2.
            _enchants[next] = EnchantRecord{offer->Enchantments, offer->EnchantmentRequiredLevel,
                                            static_cast<int>(next) + 1};
            ++next;
        }
        return;
    }
    MakeFreshOffers(player);
}

// Needs a source on the table. An item that cannot be enchanted leaves before anything is
// remembered; otherwise the set is recorded even if its first offer came out empty, so the player
// meets the same outcome next time.
void EnchantmentTable::MakeFreshOffers(PlayerBase* player) {
    RandomManager& random = Random();
    _enchantmentSeed = random.Next(1000000);
    SetEnchantmentLevels();
    const int e = EnchantSet::GetEnchantability(*_sourceItem);
    if (e < 0) return;
    // Higher enchantability widens both draws. For e = 10 the bound is 10 / 4 + 1 = 3, and rolls
    // of 1 and 2 give a bonus of 4.
    const int bonus1 = random.Next(e / 4 + 1);
    const int bonus2 = random.Next(e / 4 + 1);
    const int bonus = 1 + bonus1 + bonus2;
    // One working copy serves all three offers and collects their picks, so later offers are
    // checked for compatibility against earlier ones too. The source itself stays as it was.
    const ItemPtr work = _sourceItem->Clone();
    for (std::size_t i = 0; i < _enchantmentLevels.size(); ++i) {
        const int level = _enchantmentLevels[i];
        _enchants[i] = EnchantRecord{{}, level, static_cast<int>(i) + 1};
        const float f1 = random.NextFloat();
        const float f2 = random.NextFloat();
        // With both draws between 0 and 1 the factor stays within 15 percent of 1, and values near
        // the middle are likeliest. Level 30, bonus 5 and draws of 0.8 and 0.7 give 35 * 1.075 =
        // 37.625, which rounds to 38.
        const float m = static_cast<float>(level + bonus) * (1.0f + (f1 + f2 - 1.0f) * 0.15f);
        const int working = std::max(MathHelper::RoundToInt(m), 1);
        // A failed offer remains in its slot without enchantments, while the slots after it stay
        // unset.
        if (!ChooseEnchantments(i, working, *work)) {
            if (i == 0)
                engine::LogWarning(
                    "Все пропало, зачарование работает херово! Оставайтесь на линии, ваш звонок очень важен "
                    "для нас!");
            break;
        }
    }
    if (player) SetEnchantmentTableRecords(*player, *_sourceItem);
}

// Adds one enchantment per pass to both the offer and the working copy, and continues with a
// falling chance. Slot i must already hold a record. A kind picked for this offer is barred from
// it afterwards, so the passes run out of candidates at the latest when the kinds do.
bool EnchantmentTable::ChooseEnchantments(std::size_t i, int m, Item& work) {
    RandomManager& random = Random();
    bool first = true;
    while (true) {
        std::vector<EnchantElement> candidates = EnchantSet::GetPosibleEnchants(work, m);
        // Within the same offer a kind is barred at any level; from another offer only the same
        // kind at the same level is barred, so a different level may still appear.
        for (std::size_t j = 0; j < _enchants.size(); ++j) {
            if (!_enchants[j]) continue;
            for (const EnchantElement& taken : _enchants[j]->Enchantments) {
                std::erase_if(candidates, [&](const EnchantElement& c) {
                    return c.EnchantmentType == taken.EnchantmentType && (j == i || c.Level == taken.Level);
                });
            }
        }
        std::erase_if(candidates, [&work](const EnchantElement& c) {
            return !EnchantSet::IsCompatible(work, c.EnchantmentType);
        });
        std::optional<EnchantElement> chosen;
        if (!candidates.empty()) {
            const auto weights = EnchantSet::GetEnchantmentWeight(work, false);
            std::vector<std::pair<EnchantElement, int>> pairs;
            // The total covers only candidates that have a weight row; a candidate without one can
            // never be drawn.
            float total = 0;
            for (const EnchantElement& c : candidates) {
                for (const auto& w : weights) {
                    if (w.EnchantmentType != c.EnchantmentType) continue;
                    pairs.emplace_back(c, w.Weight);
                    total += static_cast<float>(w.Weight);
                }
            }
            float v = random.NextFloat();
            // Walks the shares until the draw falls inside one. With weights 10 and 5 the shares
            // are about 0.667 and 0.333; a draw of 0.8 passes the first, leaves 0.133 and picks
            // the second. If no weight matched, the loop does not run and nothing is divided by
            // zero.
            for (const auto& [candidate, weight] : pairs) {
                const float probability = static_cast<float>(weight) / total;
                if (v < probability) {
                    chosen = candidate;
                    break;
                }
                v -= probability;
            }
        }
        // Running out of choices is a failure only on the first pass; after that the offer is
        // simply complete.
        if (!chosen || chosen->EnchantmentType == EnchantmentType::None) return !first;
        _enchants[i]->Enchantments.push_back(*chosen);
        work.ItemProperties().Enchantment().Enchantments.push_back(*chosen);
        first = false;
        const float draw = random.NextFloat();
        // At m = 37 the limit is 38 / 50 = 0.76, so a draw of 0.5 goes on; m then drops to 18 and
        // the next limit is 0.38. The halved m also narrows what the next pass may offer.
        if (draw > static_cast<float>(m + 1) / 50.0f) return true;
        m /= 2;
        // A book gets a single enchantment per offer, whatever the draw said.
        if (_sourceItem->ItemId() == ItemId::Book) return true;
    }
}

// ---- slots ----

void EnchantmentTable::AddSourceItem(const Item& item) {
    if (_sourceItem) return;
    PlayerBase* player = Holder();
    if (!player || HeldInSlot(player->Backpack(), item) < 1) return;
    // The item is cloned after this removal, so the caller's reference has to remain valid across
    // it.
    player->Backpack().RemoveItem(item, 1, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    _sourceItem = item.Clone();
    _sourceItem->SetBackpackId(SourceItemId);
    // The offers are made before the change is announced, so listeners already see them.
    SetEnchants(player);
    RaiseChange();
}

void EnchantmentTable::TakeSourceItem() {
    if (!_sourceItem) return;
    GiveToHolder(_sourceItem);
    _sourceItem = nullptr;
    _enchants = {};
}

void EnchantmentTable::AddSupply(const Item& item, int count) {
    PlayerBase* player = Holder();
    if (!player || count < 1) return;
    // Only what the tapped stack holds, and only onto a supply of the same kind with room for it.
    count = std::min(count, HeldInSlot(player->Backpack(), item));
    if (count < 1) return;
    if (_supplyItem) {
        // An addition that would overflow the stack is refused whole, not trimmed: with 60 lying
        // there and a maximum of 64, adding 4 works and adding 5 takes nothing. The check comes
        // before the removal, so a refusal leaves the backpack untouched.
        if (_supplyItem->ItemId() != item.ItemId() || _supplyItem->DecorId() != item.DecorId() ||
            _supplyItem->StackCount() + count > _supplyItem->MaxStackCount())
            return;
        player->Backpack().RemoveItem(item, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
        _supplyItem->SetStackCount(_supplyItem->StackCount() + count);
        return;
    }
    player->Backpack().RemoveItem(item, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    _supplyItem = item.Clone();
    _supplyItem->SetStackCount(count);
    _supplyItem->SetBackpackId(SupplyItemId);
    RaiseChange();
}

void EnchantmentTable::TakeSupplyItem() {
    if (!_supplyItem) return;
    GiveToHolder(_supplyItem);
    _supplyItem = nullptr;
}

void EnchantmentTable::SelectEnchant(int enchantId) {
    // Cleared first, so a rejected choice also drops the previous selection.
    _selected = -1;
    if (enchantId < 0 || enchantId >= static_cast<int>(_enchants.size())) return;
    const auto& offer = _enchants[static_cast<std::size_t>(enchantId)];
    // An offer whose first choice failed holds nothing to buy.
    if (offer && !offer->Enchantments.empty()) _selected = enchantId;
}

// Each step starts from the list the previous step left on the item, so the offer's enchantments
// build up one after another.
void EnchantmentTable::ApplyOffer(Item& result, const EnchantRecord& offer) const {
    for (const EnchantElement& e : offer.Enchantments)
        result.ItemProperties().Enchantment().Enchantments =
            EnchantSet::EnchantItem(result, e.EnchantmentType, e.Level);
}

ItemPtr EnchantmentTable::GetEnchantedItem() const {
    const EnchantRecord* offer = SelectedEnchant();
    if (!_sourceItem || !_supplyItem || !offer) return nullptr;
    ItemPtr preview = _sourceItem->Clone();
    ApplyOffer(*preview, *offer);
    return preview;
}

void EnchantmentTable::Enchant() {
    const EnchantRecord* selected = SelectedEnchant();
    if (!_sourceItem || !_supplyItem || !selected) return;
    // A copy, because the selected pointer leads into _enchants, which is emptied further down.
    const EnchantRecord offer = *selected;
    PlayerBase* player = Holder();
    _enchantedItem = GetResultItem(*_sourceItem);
    ApplyOffer(*_enchantedItem, offer);
    _enchantedItem->SetBackpackId(EnchantedItemId);
    if (player) {
        player->PlayerStats().PayLevel(offer.EnchantmentRequiredLevel);
        // Once the set is used up, the next item of this kind at this shelf count gets a fresh
        // roll.
        RemoveEnchantmentTableRecords(*player);
    }
    // What is left goes back to the holder instead of staying on the table: 5 in the slot at a
    // cost of 2 returns 3. An exact match returns nothing.
    if (_supplyItem->StackCount() > offer.EnchantmentCost) {
        _supplyItem->SetStackCount(_supplyItem->StackCount() - offer.EnchantmentCost);
        GiveToHolder(_supplyItem);
    }
    _supplyItem = nullptr;
    _sourceItem = nullptr;
    _enchants = {};
    // Keeps the item alive for OnEnchanted after the slot is cleared; both events are raised when
    // the table is already empty.
    const ItemPtr result = _enchantedItem;
    GiveToHolder(result);
    _enchantedItem = nullptr;
    RaiseChange();
    OnEnchanted.Raise(result);
}

// A null argument leaves its slot as it was. No offers are made here, since SetEnchants is not
// called.
void EnchantmentTable::Init(const ItemPtr& sourceItem, const ItemPtr& supplyItem,
                            const ItemPtr& /*additionalSupplyItem*/, const ItemPtr& product) {
    if (sourceItem) _sourceItem = sourceItem->Clone();
    if (supplyItem) _supplyItem = supplyItem->Clone();
    if (product) _enchantedItem = product->Clone();
}

void EnchantmentTable::Init(int /*slotMask*/, const ItemData& /*record*/, const std::uint8_t* /*bytes*/) {
    engine::LogError("TODO: Implement unsafe EnchantmentTable.Init()");
}

void EnchantmentTable::DropItems() {
    IServiceLocator* services = ServiceLocator::Instance();
    DropManagerBase* drops = services ? services->DropManager() : nullptr;
    const std::optional<Vector3i> place = _world ? Helper::GetDropPosition(*_world, _worldPos) : std::nullopt;
    // Without a world or a free drop position, the items appear in the cell above the table.
    const Vector3i at = place.value_or(_worldPos + Vector3i(0, 1, 0));
    for (const ItemPtr& item : {_supplyItem, _sourceItem}) {
        if (item && drops) drops->DropItem(at, item);
    }
    _supplyItem = nullptr;
    _sourceItem = nullptr;
    _enchantedItem = nullptr;
    _enchants = {};
}

// ---- registry ----

bool EnchantmentTableManager::RegisterEntity(const Vector3i& worldPos) {
    // No generator is passed, so the table draws from the game's shared one.
    return BaseTileEntityManager::RegisterEntity(std::make_shared<EnchantmentTable>(worldPos, _world),
                                                 worldPos);
}

bool EnchantmentTableManager::RegisterFromSave(Chunk& /*chunk*/, const Vector3i& worldPos) {
    return RegisterEntity(worldPos);
}

std::shared_ptr<ITileEntity> EnchantmentTableManager::UnregisterEntity(const Vector3i& worldPos) {
    auto removed =
        std::dynamic_pointer_cast<EnchantmentTable>(BaseTileEntityManager::UnregisterEntity(worldPos));
    // The cast gives null when nothing was registered there or the entity is of another type,
    // hence the check. Retire runs after the table has left the registry, and the caller receives
    // the retired table.
    if (removed) removed->Retire();
    return removed;
}

}  // namespace vm
