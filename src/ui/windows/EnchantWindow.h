#pragma once

#include "core/records/PlayerData.h"
#include "engine/ui/Signal.h"
#include "gameplay/items/Item.h"
#include "ui/windows/BaseWindow.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class RawImage;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

namespace vm {

class EnchantViewer;
class EnchantmentTable;
class ItemViewer;
class ItemViewerPool;
class PlayerClient;
class SelectedItemViewer;

/// One of the table's three offers: its enchantments, the level it needs and the lapis it takes,
/// on a toggle that the window makes usable or not. Lives on the offer's element of the window's
/// layout; main thread only.
class EnchantItemViewer {
  public:
    EnchantItemViewer(engine::ui::Element* root, int slotId);

    void Init(const std::optional<EnchantRecord>& offer, int lapisCost);
    void Remove();
    void Draw();
    void SetUsable(bool usable);
    bool IsUsable() const { return _usable; }
    /// Switches the toggle off without telling the window.
    void SwitchOff();
    bool IsOn() const;
    int SlotId() const { return _slotId; }
    const std::optional<EnchantRecord>& Offer() const { return _enchant; }
    engine::ui::Element* Root() const { return _root; }

    /// "Sharpness  2, Looting  1"-style list of the offer's enchantments.
    static std::string GetEnchantName(const EnchantRecord& offer);
    static int GetEnchantCost(const EnchantRecord& offer) { return offer.EnchantmentRequiredLevel; }

    /// The toggle changed: this offer, and whether it is now on.
    engine::Event<EnchantItemViewer&, bool> OnSelect;

  private:
    engine::ui::Element* _root;
    engine::ui::Text* _name = nullptr;
    engine::ui::Text* _level = nullptr;
    engine::ui::Text* _cost = nullptr;
    engine::ui::RawImage* _costIcon = nullptr;
    engine::ui::Toggle* _toggle = nullptr;
    std::optional<EnchantRecord> _enchant;
    int _lapisCost = 0;
    int _slotId;
    bool _usable = false;
    engine::Connection _toggled;
};

/// The enchanting table's window: the item to enchant, the lapis, the table's three offers, the
/// result, and the backpack filtered to what the selected slot takes. The table holds the real
/// items and makes the rules; the window feeds it, shows its state and lets only offers the player
/// can pay be chosen. Closing drops what still lies on the table beside it. Owned by the HUD over
/// its layout; main thread only.
class EnchantWindow final : public BaseWindow {
  public:
    EnchantWindow(engine::ui::Element* root, ItemViewerPool& pool);
    ~EnchantWindow() override;

    void Show(std::shared_ptr<EnchantmentTable> table, PlayerClient& player);
    void Hide() override;

    SelectedItemViewer* TargetSlot() const { return _targetSlot; }
    SelectedItemViewer* SacrificeSlot() const { return _sacrificeSlot; }
    ItemViewer* ResultSlot() const { return _result; }
    EnchantItemViewer& Offer(int index) { return *_selectedEnchantLevel[static_cast<std::size_t>(index)]; }
    EnchantViewer& Grid() { return *_enchantViewer; }
    const std::shared_ptr<EnchantmentTable>& Table() const { return _etable; }

  private:
    void OnSlotSelected(SelectedItemViewer& slot);
    void OnInventoryItemClicked(ItemViewer& view);
    void OnInventoryItemHoldFinished(ItemViewer& view, float fraction);
    void EnchantLevelClicked(EnchantItemViewer& offer, bool selected);
    void OnResultClicked();
    void UpdateEnchantItems();
    void UpdateResult();
    void ShowGrid();
    /// The backpack's candidates for the item slot: what can be enchanted and is not yet.
    std::vector<ItemPtr> GetSources() const;
    /// The backpack's candidates for the resource slot.
    std::vector<ItemPtr> GetSacrifice() const;
    /// The slots show what lies on the table.
    void ShowSlots();
    static void ShowDescription(engine::ui::Text* text, const ItemPtr& item);

    std::unique_ptr<EnchantViewer> _enchantViewer;
    engine::ui::Element* _closeWindowButton = nullptr;  // the window's back button
    engine::ui::Text* _sourceDescription = nullptr;
    engine::ui::Text* _resultDescription = nullptr;
    SelectedItemViewer* _targetSlot = nullptr;
    SelectedItemViewer* _sacrificeSlot = nullptr;
    ItemViewer* _result = nullptr;
    std::array<std::unique_ptr<EnchantItemViewer>, 3> _selectedEnchantLevel;
    PlayerClient* _player = nullptr;
    std::shared_ptr<EnchantmentTable> _etable;
    SelectedItemViewer* _currentSelected = nullptr;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
