/*
 * The constructor subscribes to the tile entity events, and from then on the handlers do the work:
 * where an event names a player they check that it is the local one, then they open, refresh or
 * close a window. Bed events also act on the player, who is laid down and got up here. The
 * connections are kept for as long as this object lives, and the handlers capture `this`, so it
 * must stay at its address.
 */
#include "ui/hud/TileEntityWindows.h"

#include "core/services/ServiceLocator.h"
#include "environment/DayNightTimeManager.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "players/PlayerClient.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/localization/LocalizationController.h"
#include "ui/windows/InventoryWindow.h"

namespace vm {

TileEntityWindows::TileEntityWindows(PlayerHUD& hud, PlayerClient& player, TileEntityManager& tiles)
    : _hud(hud), _player(player), _tiles(tiles) {
    BedManager& beds = tiles.GetBedManager();
    _connections.push_back(tiles.SleepRefused.Subscribe([this](SleepingFail fail) { _hud.ShowBed(fail); }));
    _connections.push_back(tiles.BedAsked.Subscribe([this](IPlayer& who, const Vector3i&) {
        // Both sides are compared as IPlayer addresses, since an object and its base part need not
        // share one address.
        if (&who == static_cast<IPlayer*>(&_player)) _hud.ShowBedEmptyWindow();
    }));
    _connections.push_back(
        tiles.PlayerLaidDown.Subscribe([this](IPlayer* sleeper, const std::shared_ptr<Bed>& bed) {
            // A null sleeper differs from the local player too, so it is turned away here as well.
            if (sleeper != &_player || !bed) return;
            _player.PutPlayerToBed(bed->WorldPos(), SleepingFail::None);
            _hud.ShowBed(SleepingFail::None);
        }));
    _connections.push_back(beds.OnSleepFinish.Subscribe([this](bool) {
        // The panel may be missing or already closed; the player is got out of bed in either case.
        if (BedViewer* panel = _hud.GetBedViewer(); panel && panel->IsOpen()) panel->Hide();
        _player.GetPlayerOutOfBed();
    }));
    if (BedViewer* panel = hud.GetBedViewer()) {
        _connections.push_back(
            panel->CancelSleeping.Subscribe([this] { _tiles.GetBedManager().CancelSleep(&_player); }));
    }
    _connections.push_back(tiles.EnchantmentTableOpened.Subscribe([this](IPlayer& who, const Vector3i& pos) {
        if (&who == static_cast<IPlayer*>(&_player)) _hud.ShowEnchantmentTable(pos);
    }));
    _connections.push_back(tiles.AnvilOpened.Subscribe([this](IPlayer& who, const Vector3i& pos) {
        if (&who == static_cast<IPlayer*>(&_player)) _hud.ShowAnvil(pos);
    }));
    // On a joined device the host's answer to a tap on a table opens it.
    _connections.push_back(
        tiles.CraftingTableOpened.Subscribe([this](const Vector3i& pos) { _hud.OpenCraftTable(pos); }));
    _connections.push_back(tiles.ChestOpened.Subscribe([this](const std::shared_ptr<Chest>& chest) {
        if (chest) _hud.ShowChest(chest->WorldPos());
    }));
    _connections.push_back(tiles.FurnaceOpened.Subscribe([this](const std::shared_ptr<Furnace>& furnace) {
        if (furnace) _hud.ShowFurnace(furnace->WorldPos());
    }));
    _connections.push_back(tiles.FurnaceStateChanged.Subscribe([this] { _hud.UpdateFurnaceSlots(); }));
    _connections.push_back(tiles.NoticeShown.Subscribe([this](std::string_view key, ItemId kind) {
        std::string text = LocalizationController::Instance().GetDescription(key);
        // Air stands for no item. For any other kind, say Stone, its display name and a colon go
        // in front of the text; the 0 is the decorId.
        if (kind != ItemId::Air)
            text = LocalizationController::Instance().GetItemDescription(ToString(kind), 0) + ": " + text;
        _hud.ShowAlert(nullptr, text);
    }));
    // The position is ignored: a window is closed by its kind alone, whichever block it was opened
    // for.
    _connections.push_back(tiles.WindowClosedByHost.Subscribe([this](ItemId kind, const Vector3i&) {
        switch (kind) {
            case ItemId::Chest:
                _hud.HideChest();
                break;
            case ItemId::Furnace:
                _hud.HideFurnace();
                break;
            case ItemId::Sign_item:
                _hud.HideSignWindow();
                break;
            case ItemId::Crafting_Table:
                if (InventoryWindow* inventory = _hud.GetInventoryWindow()) inventory->CloseCraftTable();
                break;
            default:
                break;
        }
    }));
    // The registry is set up only when the sign window exists. It is given the light event too if
    // both the service locator and its clock are there, and otherwise the text event alone.
    if (SignWindow* signs = hud.GetSignWindow()) {
        IServiceLocator* services = ServiceLocator::Instance();
        if (DayNightTimeManager* clock = services ? services->DayNightTime() : nullptr)
            tiles.GetSignManager().Init(signs->SignTextIsReady, clock->SkyLightLevelChanged);
        else
            tiles.GetSignManager().Init(signs->SignTextIsReady);
    }
}

TileEntityWindows::~TileEntityWindows() = default;

}  // namespace vm
