#pragma once

#include "core/types/BlockTypes.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Toggle;
}

namespace vm {

class ArmorWindow;
class BackpackViewer;
class BaseBackpackViewer;
class CraftManager;
class CraftViewer;
class CreativeBackpackViewer;
class ItemViewerPool;
class PlayerClient;
class PlayerHUD;

/// The player's own inventory: tabs for the backpack grid, the crafting panel and the armour panel,
/// and in a creative world four catalogue tabs to pick blocks and items from. Opening starts on the
/// backpack (the building catalogue in a creative world); using a crafting table opens it straight
/// on the 3 x 3 grid. It opens and closes by its own toggle rather than the base Show and Hide.
/// Owned by the HUD over its layout; main thread only.
class InventoryWindow final : public BaseWindow {
  public:
    InventoryWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD& hud, CraftManager* recipes,
                    bool creative);
    ~InventoryWindow() override;

    /// Wires the panels to the player and puts the inventory button beside the hotbar.
    void Init(PlayerClient& player, engine::ui::Element* inventoryButton);
    void OpenCloseInventory();
    void OpenCraftTable();
    void CloseCraftTable();
    /// Narrows the window while the item shop stands beside it.
    void SetSize(bool compact);

    void OnBackpackToggled(bool on);
    void OnCraftToggled(bool on);
    void OnArmorToggled(bool on);
    void OnBuildingToggled(bool on) { OnCatalogueToggled(on, BlockInventoryType::BuildingBlock); }
    void OnDecorativeToggled(bool on) { OnCatalogueToggled(on, BlockInventoryType::DecorativeBlock); }
    void OnToolToggled(bool on) { OnCatalogueToggled(on, BlockInventoryType::Tool); }
    void OnNormalItemToggled(bool on) { OnCatalogueToggled(on, BlockInventoryType::NormalItem); }

    ArmorWindow& GetArmorWindow() { return *_armorWindow; }
    CraftViewer& GetCraftViewer() { return *_craftViewer; }
    BackpackViewer* SurvivalBackpackViewer() const { return _survivalBackpackViewer.get(); }
    CreativeBackpackViewer* GetCreativeBackpackViewer() const { return _creativeBackpackViewer.get(); }
    int TableSize() const { return _tableSize; }
    bool IsBackpackOpen() const { return _backPackOpen; }
    bool IsCreativeBackpackOpen() const { return _creativeBackPackOpen; }
    bool IsCraftOpen() const { return _craftOpen; }
    bool IsArmorOpen() const { return _armorOpen; }

  private:
    void OpenBackpack();
    void CloseBackpack();
    void OpenCraft();
    void CloseCraft();
    void OpenArmor();
    void CloseArmor();
    void OnCatalogueToggled(bool on, BlockInventoryType kind);
    void ShowCatalogueTabs(bool shown);
    void HideCurrentGrid();
    void SetToggle(engine::ui::Toggle* toggle, bool on);

    PlayerHUD& _hud;
    bool _creative;
    engine::ui::Element* _inventoryContainer = nullptr;
    engine::ui::Element* _inventoryButton = nullptr;  // the HUD's, beside the hotbar
    engine::ui::Element* _closeInventoryButton = nullptr;
    engine::ui::Element* _surviveButtons = nullptr;
    engine::ui::Element* _creativeButtons = nullptr;
    engine::ui::Toggle* _armorToggle = nullptr;
    engine::ui::Toggle* _craftToggle = nullptr;
    engine::ui::Toggle* _backpackToggle = nullptr;
    engine::ui::Toggle* _buildingToggle = nullptr;
    engine::ui::Toggle* _decorativeToggle = nullptr;
    engine::ui::Toggle* _toolToggle = nullptr;
    engine::ui::Toggle* _normalItemToggle = nullptr;
    std::unique_ptr<BackpackViewer> _survivalBackpackViewer;
    std::unique_ptr<CreativeBackpackViewer> _creativeBackpackViewer;
    std::unique_ptr<CraftViewer> _craftViewer;
    std::unique_ptr<ArmorWindow> _armorWindow;
    BaseBackpackViewer* _backpackViewer = nullptr;
    PlayerClient* _player = nullptr;
    ItemViewerPool& _pool;
    bool _invetoryOpen = false;
    bool _backPackOpen = false;
    bool _creativeBackPackOpen = false;
    bool _armorOpen = false;
    bool _craftOpen = false;
    int _tableSize = 4;
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
