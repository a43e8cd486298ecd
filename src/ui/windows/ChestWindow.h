#pragma once

#include "engine/base/Event.h"
#include "gameplay/items/Item.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <vector>

namespace engine::ui {
class Text;
}

namespace vm {

class Backpack;
class Chest;
class ChestBackpackViewer;
class ChestViewer;
class IPlayer;
class ItemViewer;
class ItemViewerPool;
class PlayerHUD;

/// An open chest beside the player's backpack. A tap on a stack moves one item across, a hold moves
/// a share of the stack that grows with the hold, the whole stack after a full hold. Stacks from the
/// backpack go into the primary half of a double chest first, then the other half; stacks from the
/// chest come out only as far as the backpack has room. The moves themselves are the chest's. The
/// HUD opens the window when the player uses a chest and closes it when the chest is gone. Lives
/// over its layout; main thread only.
class ChestWindow final : public BaseWindow {
  public:
    ChestWindow(engine::ui::Element* root, ItemViewerPool& pool, PlayerHUD* hud);
    ~ChestWindow() override;

    /// Opens on one half of a chest (with its other half) for the player and its backpack.
    void Show(const std::shared_ptr<Chest>& chest, IPlayer* player, Backpack& backpack);
    /// The back button and the back key: closes, telling a host that the chest is free again.
    void Hide() override { HideChestWindow(true); }
    /// Closes; `send` false when the chest was closed from outside (it is gone).
    void HideChestWindow(bool send);

    const std::shared_ptr<Chest>& GetChest() const { return _chest; }
    ChestBackpackViewer& BackpackGrid() { return *_chestBackpackViewer; }
    ChestViewer& ChestGrid() { return *_chestViewer; }

  private:
    using BaseWindow::Show;
    void BackpackOnItemClick(ItemViewer& view);
    void BackpackOnItemHoldFinish(ItemViewer& view, float fraction);
    void ChestOnItemClick(ItemViewer& view);
    void ChestOnItemHoldFinish(ItemViewer& view, float fraction);
    void PutToChest(const ItemPtr& item, int count);
    /// The host changed a stack of the chest: the chest grid shows it.
    void OnUpdateItem(const ItemPtr& item);
    /// Names the kind of a stack the chest moved.
    void OnShowDescription(const ItemPtr& item);
    void OnBackClicked();

    PlayerHUD* _hud;  // none in a test without the HUD: no alerts
    std::unique_ptr<ChestBackpackViewer> _chestBackpackViewer;
    std::unique_ptr<ChestViewer> _chestViewer;
    engine::ui::Text* _textAlert = nullptr;
    IPlayer* _player = nullptr;
    Backpack* _backpack = nullptr;
    std::shared_ptr<Chest> _chest;
    std::vector<engine::Connection> _whileOpen;
    engine::Connection _back;
};

}  // namespace vm
