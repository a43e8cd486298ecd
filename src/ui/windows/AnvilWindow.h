#pragma once

#include "gameplay/items/Item.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class InputField;
class Text;
}  // namespace engine::ui

namespace vm {

class Anvil;
class AnvilViewer;
class ItemViewer;
class ItemViewerPool;
class PlayerClient;
class SelectedItemViewer;

/// The anvil's window: the item to repair, combine or rename, what is spent on it, a name field,
/// the result with its price in levels, and the whole backpack. The anvil holds the real items and
/// makes the rules; the window feeds it, shows the result, checks the player's level and pays it.
/// Closing drops what still lies in the anvil beside it; the anvil wearing closes the window
/// (through `AnvilChanged`). Owned by the HUD over its layout; main thread only.
class AnvilWindow final : public BaseWindow {
  public:
    AnvilWindow(engine::ui::Element* root, ItemViewerPool& pool);
    ~AnvilWindow() override;

    void Show(PlayerClient& player, std::shared_ptr<Anvil> anvil);
    void Hide() override;
    /// The name field's editing ended.
    void OnNameChanged(const std::string& text);
    /// The default name of an item kind.
    static std::string GetName(ItemId itemId);
    bool IsEnoughExp() const;

    SelectedItemViewer* TargetSlot() const { return _targetSlot; }
    SelectedItemViewer* SacrificeSlot() const { return _sacrificeSlot; }
    ItemViewer* ResultSlot() const { return _result; }
    AnvilViewer& Grid() { return *_anvilViewer; }
    engine::ui::InputField* NameField() const { return _inputField; }
    const std::shared_ptr<Anvil>& GetAnvil() const { return _anvil; }
    int Cost() const { return _cost; }
    bool CanUse() const { return _canUse; }

    /// The anvil wore while the window was open: its owner closes the window.
    engine::Event<> AnvilChanged;

  private:
    void OnAnvilChanged(const std::vector<Vector3i>& positions);
    void OnSlotSelected(SelectedItemViewer& slot);
    void OnInventoryItemClicked(ItemViewer& view);
    void OnInventoryItemHoldFinished(ItemViewer& view, float fraction);
    void OnResultClicked();
    void InitResultSlot();
    void ShowSlots();
    void Describe(engine::ui::Text* text, const ItemPtr& item);
    void ClearTexts();
    void DropSlots();

    std::unique_ptr<AnvilViewer> _anvilViewer;
    engine::ui::Element* _closeWindowButton = nullptr;  // the window's back button
    SelectedItemViewer* _targetSlot = nullptr;
    SelectedItemViewer* _sacrificeSlot = nullptr;
    ItemViewer* _result = nullptr;
    engine::ui::Text* _targetDescription = nullptr;
    engine::ui::Text* _sacrificeDescription = nullptr;
    engine::ui::Text* _resultDescription = nullptr;
    engine::ui::InputField* _inputField = nullptr;
    engine::ui::Text* _costText = nullptr;
    engine::ui::Element* _redMark = nullptr;
    std::string _sb;  // scratch for the descriptions
    SelectedItemViewer* _currentSelected = nullptr;
    PlayerClient* _player = nullptr;
    std::shared_ptr<Anvil> _anvil;
    int _cost = -1;
    bool _canUse = false;
    engine::Connection _anvilChange;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
