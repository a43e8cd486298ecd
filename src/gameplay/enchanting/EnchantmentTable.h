#pragma once

#include "core/records/PlayerData.h"
#include "gameplay/enchanting/Workbench.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vm {

class PlayerBase;
struct ItemData;
class RandomManager;

/// The enchanting table at one block: the item to enchant (the source), the lapis that pays for it
/// (the supply) and the three offers made when the source goes on. Offers come from a seed and the
/// bookshelves around the table; a player who has been shown a set for a kind of item sees the same
/// set again (remembered in the player's record) until enchanting with it. The items are the table's
/// own copies; what the player gets back goes into the backpack as far as it fits and is thrown out
/// in front of the player beyond that. Nothing of it is saved. Main thread, one player at a time
/// (`Lock`).
class EnchantmentTable final : public Workbench {
  public:
    static constexpr int SourceItemId = 0;
    static constexpr int SupplyItemId = 1;
    static constexpr int EnchantedItemId = 2;
    /// Where bookshelves count: the ring of sixteen cells at horizontal distance 2.
    static const std::array<Vector3i, 16> Neighbours;

    using Offers = std::array<std::optional<EnchantRecord>, 3>;

    /// `random` draws the seeds and enchantments; null takes the game's shared generator.
    EnchantmentTable(const Vector3i& worldPos, World* world, RandomManager* random = nullptr);

    /// Takes one of the item from the holder's backpack, lays a copy on the table and makes the offers;
    /// nothing while a source lies there.
    void AddSourceItem(const Item& item);
    /// The source back to the holder; the offers go, the remembered set stays.
    void TakeSourceItem();
    /// Takes `count` of the item from the holder's backpack onto the supply. Only the same kind and
    /// variant as the supply there, and only what fits on its stack, is taken.
    void AddSupply(const Item& item, int count);
    void TakeSupplyItem();
    /// Offer 0, 1 or 2; an offer that is none (or empty) leaves nothing selected.
    void SelectEnchant(int enchantId);
    void Deselect() { _selected = -1; }
    /// The source as the selected offer would make it (a book stays a book here); null unless source,
    /// supply and offer are all there.
    ItemPtr GetEnchantedItem() const;
    /// Carries out the selected offer: the holder pays its level and lapis, gets the rest of the lapis
    /// and the enchanted item; the table empties.
    void Enchant();
    /// What lies on the table goes into the world beside it.
    void DropItems();

    const ItemPtr& SourceItem() const { return _sourceItem; }
    const ItemPtr& SupplyItem() const { return _supplyItem; }
    const ItemPtr& EnchantedItem() const { return _enchantedItem; }
    const Offers& Enchants() const { return _enchants; }
    /// The selected offer, if any.
    const EnchantRecord* SelectedEnchant() const;
    int EnchantmentSeed() const { return _enchantmentSeed; }
    int BookshelfCount() const { return _bookshelfCount; }
    const std::array<int, 3>& EnchantmentLevels() const { return _enchantmentLevels; }

    /// Counts the bookshelves around the table (0..15) and stores the count.
    int UpdateBookshelfCount();
    /// The three required levels for a seed and a bookshelf count.
    static std::array<int, 3> EnchantmentLevelsFor(int seed, int bookshelfCount, int* baseLevel = nullptr);
    /// The kind of item under which a player's offers are remembered.
    static EnchantmentTableRecords FillEnchantmentSelector(const Item& item);

    /// Lays copies of the given items (each may be null) on the source, supply and result slots; the
    /// additional supply is not used. Nothing in the game fills a table this way.
    void Init(const ItemPtr& sourceItem, const ItemPtr& supplyItem, const ItemPtr& additionalSupplyItem,
              const ItemPtr& product);
    /// A table is never filled from a stored binary item record: this logs so and changes nothing.
    void Init(int slotMask, const ItemData& record, const std::uint8_t* bytes);

    /// Raised at the end of every enchanting, with the result.
    engine::Event<const ItemPtr&> OnEnchanted;
    /// Supply used up; nothing raises it.
    engine::Event<const ItemPtr&> OnSupplyUse;

  private:
    void SetEnchants(PlayerBase* player);
    void MakeFreshOffers(PlayerBase* player);
    /// Counts the bookshelves and rolls the three required levels from the seed.
    void SetEnchantmentLevels();
    /// The player's remembered offers for the item's kind at the table's bookshelf count; null for none.
    const EnchantmentTableRecords* GetEnchantmentTableRecords(const PlayerBase& player, const Item& item);
    /// Remembers the current offers for the item's kind in the player's record.
    void SetEnchantmentTableRecords(PlayerBase& player, const Item& item) const;
    /// Forgets the player's offers of the current seed.
    void RemoveEnchantmentTableRecords(PlayerBase& player) const;
    /// What enchanting the item makes: an enchanted book from a book, else a copy of the item.
    static ItemPtr GetResultItem(const Item& item);
    /// Chooses enchantments for offer `i` at working level `m`; false when its first choice failed.
    bool ChooseEnchantments(std::size_t i, int m, Item& work);
    void ApplyOffer(Item& result, const EnchantRecord& offer) const;
    void GiveToHolder(const ItemPtr& item) const;
    void RaiseChange();

    int _baseEnchantmentLevel = 0;
    int _bookshelfCount = 0;
    std::array<int, 3> _enchantmentLevels{};
    int _enchantmentSeed = 0;
    ItemPtr _supplyItem;
    ItemPtr _sourceItem;
    ItemPtr _enchantedItem;
    int _selected = -1;
    Offers _enchants;
};

/// The enchanting tables of the world by position. Made by the tile-entity registry.
class EnchantmentTableManager final : public BaseTileEntityManager {
  public:
    explicit EnchantmentTableManager(World* world) : BaseTileEntityManager(world) {}
    using BaseTileEntityManager::RegisterEntity;
    bool RegisterEntity(const Vector3i& worldPos) override;
    /// A table comes back from a saved chunk empty.
    bool RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) override;
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
};

}  // namespace vm
