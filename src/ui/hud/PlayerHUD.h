#pragma once

#include "core/math/Vector3i.h"
#include "core/types/DamageType.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Stage.h"
#include "gameplay/items/Item.h"
#include "gameplay/tileentities/SleepingFail.h"

#include <glm/vec2.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine::ui {
class Canvas;
class Element;
class Text;
}  // namespace engine::ui

namespace vm {

class AnvilWindow;
class BaseWindow;
class BedViewer;
class BlueprintHUD;
class BlueprintsWindow;
class ChatController;
class ChatWindow;
class CoinsHud;
class Chest;
class ChestWindow;
class Furnace;
class FurnaceWindow;
class GameSettingsWindow;
class HudAdverts;
class CompassViewer;
class DeathViewer;
class EnchantWindow;
class FPSDisplay;
class InGameMenu;
class InventoryWindow;
class ItemViewerPool;
class NotificationManager;
class PlayerClient;
class SaveTroubleViewer;
class SignWindow;
class TileEntityWindows;

/// The root of the local player's in-game interface. It owns the windows and panels, wires them to
/// the player once the player stands in the world, keeps the set of open windows (raising
/// WindowOpenedEvent on every change, true while any is open), hides the toolbars and the touch
/// controls while a window covers the screen, routes the back key to the topmost window, shows the
/// alert line, and takes down the loading screen once the world is drawing. One per world scene,
/// removed with it; main thread only.
class PlayerHUD final : public engine::Component {
  public:
    static constexpr float kAlertSeconds = 2.0f;

    explicit PlayerHUD(engine::ui::Canvas& canvas);
    ~PlayerHUD() override;

    /// Wires the HUD to the player; once.
    void Init(PlayerClient& player);
    bool IsInitialized() const { return _initialized; }

    engine::ui::Element* Root() const { return _root; }
    InventoryWindow* GetInventoryWindow() const { return _inventoryWindow.get(); }
    SignWindow* GetSignWindow() const { return _signWindow.get(); }
    InGameMenu* GetInGameMenu() const { return _inGameMenu.get(); }
    /// The settings window the pause menu opens; none without the player's settings.
    GameSettingsWindow* GetGameSettingsWindow() const { return _gameSettingsWindow.get(); }
    DeathViewer* GetDeathViewer() const { return _deathViewer.get(); }
    BedViewer* GetBedViewer() const { return _bedPanel.get(); }
    CompassViewer* GetCompassViewer() const { return _compassViewer.get(); }
    /// The chat panel; it answers only in a multiplayer game on a device.
    ChatController* GetChatController() const { return _chatController.get(); }
    ChestWindow* GetChestWindow() const { return _chestWindow.get(); }
    FurnaceWindow* GetFurnaceWindow() const { return _furnaceWindow.get(); }
    ItemViewerPool& ItemViewers() const { return *_itemViewers; }
    EnchantWindow* GetEnchantWindow() const { return _enchantWindow.get(); }
    AnvilWindow* GetAnvilWindow() const { return _anvilWindow.get(); }

    /// Follows a window: its every state change runs the open-window step.
    void Track(BaseWindow& window);
    /// A container window (chest, furnace, anvil, enchanting table) of another part of the game:
    /// tracked, closed with the toolbars shown again by the back key (before the sign window) and by
    /// CloseWindows, in the order they were added. It must outlive the HUD or never be closed after.
    void TrackContainerWindow(BaseWindow& window);
    /// What a tap on a block of this kind does instead of building against it; true when used. The
    /// crafting table's is the HUD's own.
    using BlockUse = std::function<bool(const Vector3i& cell)>;
    void SetBlockUse(ItemId block, BlockUse use);
    bool IsAnyWindowOpen() const { return !_windows.empty(); }
    /// The coins panel, item shop or blueprint list is open (only the list exists in this game).
    bool IsOtherWindowOpened() const;
    /// Blueprints are offered: a creative world played alone by a player allowed to build.
    bool IsBlueprintsEnabled() const;
    bool IsCreative() const;
    /// The creative weather buttons are offered: a creative world played alone, on the high
    /// performance setting, in the upper world.
    bool IsWeatherEnabled() const;
    BlueprintHUD* BlueprintHud() const { return _blueprintHud.get(); }
    BlueprintsWindow* GetBlueprintsWindow() const { return _blueprintsWindow.get(); }
    /// Hides the toolbars and opens the blueprint list.
    void OpenBlueprintsWindow();
    /// Opens the coin panel over the window that asked for it.
    void ShowBuyCoinsPanel();
    /// Closes the item shop; the inventory stays as it was.
    void CloseItemsShop();
    /// The stat bars close; an open item shop brings the inventory up beside it when it is shut.
    void OnItemShopOpenClose();
    CoinsHud* Coins() const { return _coinsHud.get(); }
    /// The button and list of what other players did online, as the menu has them.
    NotificationManager* GetNotificationManager() const { return _notificationManager.get(); }
    /// Shows or hides the notifications button.
    void SetNotificationButton(bool shown);
    /// Raised after every state change of a tracked window: true while any is open.
    engine::Event<bool> WindowOpenedEvent;

    void HideToolbars(bool hide);
    bool ToolbarsHidden() const { return _toolbarsHidden; }
    /// The rewarded-video button and windows and the banner's room; none before Init.
    HudAdverts* Adverts() const { return _adverts.get(); }
    /// Puts the move pad and the jump buttons on the sides the hand setting asks for.
    void LayOutControls(bool leftHanded);
    /// Shows or hides the aim mark.
    void EnableAim(bool enable);
    /// The movement pad and the jump buttons, where the player's layout puts them.
    engine::ui::Element* MovementButtons() const;
    engine::ui::Element* JumpButtons() const;
    /// Shows or hides the move pad and the jump buttons.
    void EnableInput(bool enable);
    /// The move pad and the jump group again (which of the jump and fly buttons stand follows the
    /// flying state), and away: the blueprint camera takes the controls meanwhile.
    void EnableMoveButtons();
    void DisableMoveButtons();
    /// While the player flies the fly buttons stand in place of the jump and sneak buttons.
    void OnFly(bool flying);
    void CloseWindows();
    void OnDamageRecieved(int damage, DamageType type);
    /// Hides the toolbars as the pause menu opens (shows them as it closes), then toggles it.
    void OpenCloseOptions();
    /// The device back key: the topmost open window closes, or the pause menu opens.
    void OnBackKey();
    /// The rewarded video's offer or its result, when one is open.
    BaseWindow* OpenRewardedVideoWindow() const;

    /// Opens the inventory on the 3 x 3 grid for the crafting table at `position`.
    void OpenCraftTable(Vector3i position);
    /// Opens the enchanting window on the table at `position`, held for the player while open.
    void ShowEnchantmentTable(Vector3i position);
    /// Opens the anvil window on the anvil at `position`, held for the player while open.
    void ShowAnvil(Vector3i position);
    void HideAnvil();
    /// The chest window on the half of a chest at `chestPos`, with the chest's opening sound; it
    /// closes by itself when either half leaves the world. Nothing without a chest there.
    void ShowChest(Vector3i chestPos);
    void HideChest();
    /// The furnace window on the furnace at `furnacePos`; it closes by itself when the furnace leaves
    /// the world. Nothing without a furnace there.
    void ShowFurnace(Vector3i furnacePos);
    void HideFurnace();
    /// The open furnace window fills its slots again from its furnace.
    void UpdateFurnaceSlots();
    /// The open furnace window shows `item` in one of its slots (0 ingredient, 1 fuel, 2 result).
    void UpdateFurnaceSlot(const ItemPtr& item, int slot);
    /// Opens the sign window for a sign just placed at `worldPos`.
    void ShowSignWindow(Vector3i worldPos);
    void HideSignWindow();
    /// The bed panel: a failure's message, or the sleeping state for None.
    void ShowBed(SleepingFail result);
    void ShowBedEmptyWindow();

    // Death and leaving.
    /// The host of this joined game is gone: a panel over the world whose button goes to the menu. It
    /// says why with the text of `reasonKey`.
    void ShowDisconnectPanel(std::string_view reasonKey = "HostLost");
    bool IsDisconnectPanelShown() const;
    /// What the disconnect panel says when it is shown, in place of the lost connection: the reason the
    /// host gave for ending it.
    void SetDisconnectText(const std::string& text);
    void OpenDeathMenu(DamageType cause, const std::string& enemyName);
    /// The open death window's cause text, given again with the enemy's name; nothing when it is shut.
    void NameCauseOfDeath(DamageType cause, const std::string& enemyName);
    void CloseDeathMenu();
    void Respawn();
    void QuitOnDeath();
    /// Leaves the world with saving and returns to the menu. While the world is not being saved the
    /// player is asked first, since what was not saved is lost.
    void Quit();
    /// The line saying the world is not being saved; none before the HUD is made.
    SaveTroubleViewer* GetSaveTroubleViewer() const { return _saveTrouble.get(); }

    // Eating.
    void ShowEating(float eatTime, std::function<void()> onEat);
    void StopEating();
    bool IsEating() const { return _eating; }

    // Alerts: the text in `field` (the default alert line, with its backdrop, when null) for two
    // seconds; a new alert replaces the running one.
    void ShowAlert(engine::ui::Text* textField, const std::string& text);
    /// The item's custom name or its localized name, and a line per enchantment.
    void ShowAlert(engine::ui::Text* textField, const Item& item);
    static std::string AlertText(const Item& item);

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    /// The HUD's player, or none once its object has gone.
    PlayerClient* Player() const { return _playerRef.Get(GetStage()); }
    void OnWindowStateChanged(BaseWindow& window);
    /// Runs `leave` at once while the world is saved, else once the player has chosen to leave anyway.
    void ConfirmLeave(std::function<void()> leave);
    void LoadWindows();
    void LoadNotifications();
    /// The world is being left: its notification list takes no more notices.
    void StopNotifications();
    void LoadSettingsWindow();
    /// The pause menu's settings button: the menu gives way to the settings window.
    void OpenSettings();
    /// The settings window closed, or its back button was pressed: the pause menu comes back.
    void OnSettingsClosed();
    engine::ui::Element* LoadWindow(const char* file);
    engine::Routine AlertRoutine(std::string text);
    engine::Routine EatingRoutine(float seconds, std::function<void()> action);
    /// The controls layout the player made (move pad, jump buttons, hotbar).
    engine::ui::Element* Controls() const;
    void SetControlActive(const char* path, bool active);
    /// The move pad, the jump group and their buttons and the aim mark, from the controls layout.
    void FindControls() const;
    static void SetActive(engine::ui::Element* element, bool active);
    /// The quick slots go with the other toolbars.
    void ShowHotbar(bool shown);
    void SetStatBarsShown(bool shown);
    /// The blueprint button stands while blueprints are offered and nothing covers the world.
    void UpdateBlueprintButton();
    bool _toolbarsHidden = false;
    /// A tap on a block with a use of its own; true when it was used.
    bool UseBlock(const Vector3i& cell, ItemId block);

    engine::ui::Canvas& _canvas;
    engine::ui::Element* _root = nullptr;
    // Parts of the HUD's own layout, found once it is loaded.
    engine::ui::Element* _optionsButton = nullptr;             // opens and closes the pause menu
    engine::ui::Element* _topRightButtonsContainer = nullptr;  // the top-right group, weather inside it
    engine::ui::Element* _weatherGroup = nullptr;              // the creative weather toggle and buttons
    engine::ui::Element* _blueprintsButton = nullptr;          // opens the blueprint list
    engine::ui::Element* _closeBackpackButton = nullptr;       // the inventory's own toggle
    engine::ui::Element* _closeChestButton = nullptr;          // the chest window's back button
    FPSDisplay* _fpsCounter = nullptr;                         // the frame counter, when shown
    engine::ui::Element* _weatherButton = nullptr;             // shows and hides the three below
    engine::ui::Element* _lightningButton = nullptr;
    engine::ui::Element* _rainButton = nullptr;
    engine::ui::Element* _snowButton = nullptr;
    // Parts of the player's controls layout, looked up at each use.
    mutable engine::ui::Element* _movementButtons = nullptr;
    mutable engine::ui::Element* _jumpButtons = nullptr;  // jump, fly and sneak
    mutable engine::ui::Element* _jumpButton = nullptr;
    mutable std::array<engine::ui::Element*, 3> _flyButtons{};  // up, down, and leaving flight
    mutable engine::ui::Element* _sneakingButton = nullptr;
    mutable engine::ui::Element* _aim = nullptr;
    std::shared_ptr<ItemViewerPool> _itemViewers;
    std::unique_ptr<InGameMenu> _inGameMenu;
    std::unique_ptr<GameSettingsWindow> _gameSettingsWindow;
    std::unique_ptr<CoinsHud> _coinsHud;
    std::unique_ptr<NotificationManager> _notificationManager;
    std::unique_ptr<DeathViewer> _deathViewer;
    engine::ui::Element* _disconnectPanel = nullptr;
    std::string _hostsLeaveText;  // Why the host said it ended the game, shown over a plain loss.
    std::unique_ptr<BedViewer> _bedPanel;
    std::unique_ptr<SignWindow> _signWindow;
    std::unique_ptr<ChatController> _chatController;
    ChatWindow* _chatWindow = nullptr;  // the chat panel's
    std::unique_ptr<InventoryWindow> _inventoryWindow;
    std::unique_ptr<CompassViewer> _compassViewer;
    std::unique_ptr<EnchantWindow> _enchantWindow;
    std::unique_ptr<AnvilWindow> _anvilWindow;
    engine::Connection _enchantWatch;  // the open table leaving the world
    engine::Connection _anvilWatch;    // the open anvil leaving the world
    std::unique_ptr<BlueprintHUD> _blueprintHud;
    std::unique_ptr<BlueprintsWindow> _blueprintsWindow;
    std::unique_ptr<ChestWindow> _chestWindow;
    std::unique_ptr<FurnaceWindow> _furnaceWindow;
    std::vector<engine::Connection> _chestWatch;            // the open chest's halves leaving the world
    std::vector<engine::Connection> _furnaceWatch;          // the open furnace leaving the world
    std::unique_ptr<TileEntityWindows> _tileEntityWindows;  // after the panels it drives
    std::unique_ptr<HudAdverts> _adverts;
    std::unique_ptr<SaveTroubleViewer> _saveTrouble;
    std::set<BaseWindow*> _windows;  // the tracked windows open now
    std::vector<BaseWindow*> _containerWindows;
    std::map<ItemId, BlockUse> _blockUses;
    struct Placement {
        glm::vec2 anchorMin, anchorMax, pivot, position;
    };
    std::optional<Placement> _bagRightHanded;  // the inventory button's own place
    std::vector<engine::Connection> _connections;
    bool _initialized = false;  // made for its player
    // The player the HUD was made for. Its object may go before the HUD's (a world that ends destroys
    // it first), so the HUD reaches it only through this handle, and then acts on no player.
    engine::ComponentRef<PlayerClient> _playerRef;
    engine::ui::Text* _alertTextField = nullptr;
    engine::ui::Element* _alertTextFieldBackground = nullptr;
    engine::ui::Text* _alertText = nullptr;  // the field of the running alert
    engine::RoutineHandle _alertCor{};
    engine::RoutineHandle _eatingTask{};
    bool _eating = false;
};

}  // namespace vm
