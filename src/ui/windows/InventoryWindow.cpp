/*
 * Runs the player's inventory screen, with tabs for the backpack, crafting and armor, plus item
 * catalogues in creative worlds. Toggle events reach handlers that open or close the panels, and a
 * set of flags records what is open. The backpack and catalogue grids take turns in
 * _backpackViewer, while _tableSize tells the craft panel which size to show. Init has to run
 * before the inventory can open, since opening needs the player.
 */
#include "ui/windows/InventoryWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/ui/Element.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/CreativeBackpackFiller.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "meta/ads/AdvertisingController.h"
#include "players/PlayerClient.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/ArmorWindow.h"
#include "ui/windows/BackpackViewers.h"
#include "ui/windows/CraftViewer.h"
#include "ui/windows/ItemViewer.h"

namespace vm {

// BaseWindow gets no back button. The close button is wired to OpenCloseInventory instead, so that
// closing also restores the hotbar, closes the panels and unlocks the crafting tables.
InventoryWindow::InventoryWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD& hud,
                                 CraftManager* recipes, bool creative)
    : BaseWindow(root, nullptr), _hud(hud), _creative(creative), _pool(pool) {
    _inventoryContainer = root;
    _closeInventoryButton = FindElement(root, "CloseInventoryButton");
    _surviveButtons = FindElement(root, "SurviveButtons");
    _creativeButtons = FindElement(root, "CreativeButtons");
    _backpackToggle = FindPart<engine::ui::Toggle>(root, "BackpackTab");
    _craftToggle = FindPart<engine::ui::Toggle>(root, "CraftTab");
    _armorToggle = FindPart<engine::ui::Toggle>(root, "ArmorTab");
    _buildingToggle = FindPart<engine::ui::Toggle>(root, "BuildingTab");
    _decorativeToggle = FindPart<engine::ui::Toggle>(root, "DecorativeTab");
    _toolToggle = FindPart<engine::ui::Toggle>(root, "ToolTab");
    _normalItemToggle = FindPart<engine::ui::Toggle>(root, "NormalItemTab");
    _craftViewer = std::make_unique<CraftViewer>(FindElement(root, "CraftPanel"), pool, hud, recipes);
    _armorWindow = std::make_unique<ArmorWindow>(FindElement(root, "ArmorPanel"), pool, hud);
    if (engine::ui::Element* panel = FindElement(root, "CraftPanel")) panel->SetActive(false);
    if (engine::ui::Element* panel = FindElement(root, "ArmorPanel")) panel->SetActive(false);
    for (const char* grid : {"BackpackScroll", "CreativeScroll"}) {
        if (engine::ui::Element* scroll = FindElement(root, grid)) scroll->SetActive(false);
    }

    // The tab groups of the world's mode.
    if (_surviveButtons) _surviveButtons->SetActive(true);
    if (_creativeButtons) _creativeButtons->SetActive(_creative);

    Wire(_closeInventoryButton, [this] { OpenCloseInventory(); });
    const std::pair<engine::ui::Toggle*, void (InventoryWindow::*)(bool)> tabs[] = {
        {_backpackToggle, &InventoryWindow::OnBackpackToggled},
        {_craftToggle, &InventoryWindow::OnCraftToggled},
        {_armorToggle, &InventoryWindow::OnArmorToggled},
        {_buildingToggle, &InventoryWindow::OnBuildingToggled},
        {_decorativeToggle, &InventoryWindow::OnDecorativeToggled},
        {_toolToggle, &InventoryWindow::OnToolToggled},
        {_normalItemToggle, &InventoryWindow::OnNormalItemToggled},
    };
    for (const auto& [toggle, handler] : tabs) {
        if (!toggle) continue;
        // Before C++20 a lambda cannot capture a structured binding, so the member pointer is
        // copied into a plain variable.
        auto method = handler;
        _connections.push_back(
            toggle->ValueChanged.Subscribe([this, method](bool on) { (this->*method)(on); }));
    }
}

InventoryWindow::~InventoryWindow() {
    _connections.clear();
}

// Call once: a second call with the same button would subscribe it again, and one click would then
// toggle the window twice.
void InventoryWindow::Init(PlayerClient& player, engine::ui::Element* inventoryButton) {
    _player = &player;
    engine::ui::Element* backpackGrid = FindElement(Root(), "BackpackGrid");
    _survivalBackpackViewer =
        std::make_unique<BackpackViewer>(backpackGrid, _pool, player.Hotbar(), _creative);
    _creativeBackpackViewer = std::make_unique<CreativeBackpackViewer>(
        FindElement(Root(), "CreativeGrid"), _pool, [this](const ItemPtr& item) {
            if (_player) _player->SelectItemInCreativeBackpack(item.get());
        });
    // Both viewers exist in either mode; this only picks the one that is current until a tab
    // opens.
    _backpackViewer = _creative ? static_cast<BaseBackpackViewer*>(_creativeBackpackViewer.get())
                                : static_cast<BaseBackpackViewer*>(_survivalBackpackViewer.get());
    _armorWindow->Init(player);
    _craftViewer->Init(player);
    _inventoryButton = inventoryButton;
    if (_inventoryButton) {
        if (auto* button = _inventoryButton->GetComponent<engine::ui::Button>())
            _connections.push_back(button->Clicked.Subscribe([this] { OpenCloseInventory(); }));
    }
}

void InventoryWindow::SetToggle(engine::ui::Toggle* toggle, bool on) {
    if (toggle) toggle->SetIsOn(on);
}

void InventoryWindow::OpenCloseInventory() {
    if (!_player) return;
    if (!IsOpen()) {
        SetIsOpen(true);
        if (_inventoryContainer) _inventoryContainer->SetActive(true);
        _player->DisableHotbarLongClick();
        // A toggle that is already on may raise nothing, so OpenBackpack is also called directly.
        // If the event did come, _backPackOpen makes the second call return at once.
        SetToggle(_backpackToggle, true);
        OpenBackpack();
        _tableSize = 4;
        if (_creative) {
            // Creative worlds start on the building catalogue, which replaces the backpack grid
            // just opened. The handler is called directly for the same reason as above; running
            // twice, it only shows the catalogue again.
            SetToggle(_buildingToggle, true);
            OnBuildingToggled(true);
            _player->Hotbar().RaiseOnShowDurability(true);
        }
        _invetoryOpen = true;
        return;
    }
    SetIsOpen(false);
    if (_inventoryContainer) _inventoryContainer->SetActive(false);
    _player->EnableHotbarLongClick();
    _invetoryOpen = false;
    // Each of these returns at once if its panel is not open, so closing need not know which tab
    // was on.
    CloseBackpack();
    CloseCraft();
    CloseArmor();
    if (_creative) {
        _player->Hotbar().RaiseOnShowStackCounts(false);
        _player->Hotbar().RaiseOnShowDurability(false);
    }
    // Every crafting table this device knows is free again, whoever held it.
    IServiceLocator* services = ServiceLocator::Instance();
    if (TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr) {
        for (const auto& table : tiles->GetCraftingTableManager().Entities()) table->UnLock();
    }
    // A pause the player made: an interstitial may come here, if its time has come.
    AdvertisingController::Instance().ShowWithTimeCheckInterstitial();
}

void InventoryWindow::HideCurrentGrid() {
    if (_backpackViewer && _backpackViewer->IsShown()) _backpackViewer->Hide();
}

void InventoryWindow::ShowCatalogueTabs(bool shown) {
    if (_creative && _creativeButtons) _creativeButtons->SetActive(shown);
}

void InventoryWindow::OpenBackpack() {
    if (_backPackOpen || !_player) return;
    ShowCatalogueTabs(true);
    _backPackOpen = true;
    // The old grid has to be hidden before _backpackViewer points to the new one, as
    // HideCurrentGrid reaches only the current viewer.
    HideCurrentGrid();
    _backpackViewer = _survivalBackpackViewer.get();
    _backpackViewer->Show(_player, _player->Backpack(), _player->Backpack().GetItems());
}

void InventoryWindow::CloseBackpack() {
    if (!_backPackOpen && !_creativeBackPackOpen) return;
    _backPackOpen = false;
    _creativeBackPackOpen = false;
    HideCurrentGrid();
}

// Shows the panel with _tableSize as it stands, so the size must be set first. An open armor panel
// is not closed here; that is left to its own toggle or to closing the window.
void InventoryWindow::OpenCraft() {
    CloseBackpack();
    if (_craftOpen) return;
    ShowCatalogueTabs(false);
    _craftOpen = true;
    _craftViewer->Show(_tableSize);
}

void InventoryWindow::CloseCraft() {
    if (!_craftOpen) return;
    _craftOpen = false;
    _craftViewer->Hide();
}

void InventoryWindow::OpenArmor() {
    CloseBackpack();
    if (_armorOpen) return;
    ShowCatalogueTabs(false);
    _armorOpen = true;
    _armorWindow->Show();
}

void InventoryWindow::CloseArmor() {
    if (!_armorOpen) return;
    _armorOpen = false;
    _armorWindow->Hide();
}

void InventoryWindow::OnBackpackToggled(bool on) {
    if (on) {
        OpenBackpack();
    } else {
        CloseBackpack();
    }
}

void InventoryWindow::OnCraftToggled(bool on) {
    if (on) {
        OpenCraft();
    } else {
        CloseCraft();
    }
}

void InventoryWindow::OnArmorToggled(bool on) {
    if (on) {
        OpenArmor();
    } else {
        CloseArmor();
    }
}

void InventoryWindow::OnCatalogueToggled(bool on, BlockInventoryType kind) {
    // The tabs are the player's own lists, made when a creative player is set up.
    const CreativeBackpackFiller* filler = _player ? _player->CreativeBackpackFiller() : nullptr;
    // Switching a catalogue tab off does nothing here: its grid stays until another tab or the
    // closing of the window removes it.
    if (!on || filler == nullptr) return;
    _creativeBackPackOpen = true;
    HideCurrentGrid();
    _backpackViewer = _creativeBackpackViewer.get();
    std::vector<ItemPtr> entries;
    // The catalogue's items are constant, so the grid gets clones of its own. A kind without a
    // list shows an empty grid.
    if (const auto* list = filler->GetCreativeBackpackItems(kind)) {
        entries.reserve(list->size());
        for (const ConstItemPtr& entry : *list) entries.push_back(entry->Clone());
    }
    _backpackViewer->Show(_player, _player->Backpack(), entries);
}

// Opens the window straight on the craft panel. OpenCloseInventory would show the backpack first
// and set the size to 4.
void InventoryWindow::OpenCraftTable() {
    if (!_player) return;
    CloseBackpack();
    if (_craftOpen) return;
    if (_inventoryContainer) _inventoryContainer->SetActive(true);
    ShowCatalogueTabs(false);
    _invetoryOpen = true;
    // Set before the toggle, whose handler may already call OpenCraft and show the panel with this
    // size; the direct call below then returns on _craftOpen.
    _tableSize = 9;
    _player->DisableHotbarLongClick();
    SetIsOpen(true);
    SetToggle(_craftToggle, true);
    OpenCraft();
}

// While the craft panel shows size 9, the whole window is closed through OpenCloseInventory. If
// the player has moved to the backpack tab, say, the window stays open and only the size returns
// to 4, which the next OpenCraft will use.
void InventoryWindow::CloseCraftTable() {
    if (_craftOpen && _tableSize == 9) {
        OpenCloseInventory();
    } else {
        _tableSize = 4;
    }
}

// Compact mode locks the armor and craft tabs and hides the close button; a call with false brings
// all three back. Creative worlds ignore both.
void InventoryWindow::SetSize(bool compact) {
    if (_creative) return;
    if (_armorToggle) _armorToggle->SetInteractable(!compact);
    if (_craftToggle) _craftToggle->SetInteractable(!compact);
    if (_backpackViewer) _backpackViewer->SetEnableScroll(true);
    if (_closeInventoryButton) _closeInventoryButton->SetActive(!compact);
}

}  // namespace vm
