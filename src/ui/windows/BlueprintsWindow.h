#pragma once

#include "engine/base/Event.h"
#include "gameplay/building/Blueprint.h"
#include "ui/windows/BaseWindow.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SettingsStore;
class Texture;
}  // namespace engine

namespace engine::ui {
class Element;
class RawImage;
class ScrollRect;
class Scrollbar;
class Text;
class Toggle;
}  // namespace engine::ui

namespace vm {

class BlueprintCamera;
class PlayerHUD;

/// The in-game list of blueprints: the library (built-in ones that are free or bought), the shop
/// (built-in ones still to buy, with their price; buying goes through the coin service) and the
/// player's own captures with their pictures, each to place by hand; the player's own can be deleted,
/// and a new capture started while fewer than twenty are kept. Opens in the library. Owned by the
/// in-game HUD over one element of its tree; main thread only.
class BlueprintsWindow final : public BaseWindow {
  public:
    static constexpr int _maxUserBlueprintCount = 20;
    enum class WindowState { Shop = 0, Library = 1, UserLibrary = 2 };

    /// A blueprint as a row shows it.
    struct Entry {
        Blueprint blueprint;
        std::shared_ptr<engine::Texture> icon;
    };
    /// The built-in blueprints with their pictures.
    using BuiltInSource = std::function<std::vector<Entry>()>;

    BlueprintsWindow(engine::ui::Element* root, PlayerHUD& hud, engine::SettingsStore* settings,
                     std::filesystem::path userFolder);
    ~BlueprintsWindow() override;

    void SetCamera(BlueprintCamera* camera) { _camera = camera; }
    void SetBuiltInSource(BuiltInSource source) { _builtIn = std::move(source); }

    void Show() override;
    /// Closes and gives the toolbars back.
    void Hide() override;
    /// Closes and leaves the toolbars hidden, for the blueprint camera that takes over.
    void HideWithoutHotbar() { BaseWindow::Hide(); }
    /// The back and close buttons: the window goes, and the toolbars come back.
    void GoBack() { Hide(); }

    /// Lets go of the loaded blueprints. The rows show them, so they go first.
    void UnloadBlueprints();
    /// Back to the bare category tabs: the list stops scrolling, returns to its left edge and is
    /// hidden with its scrollbar, and its rows go.
    void ShowCategories();
    WindowState State() const { return _state; }
    void SetState(WindowState state);
    /// The rows shown now, in order.
    const std::vector<Entry>& Blueprints() const { return _blueprints; }
    engine::ui::Element* RowOf(std::size_t index) const;
    /// Each frame while open: the rows follow the purchases they started.
    void Update();

    // The buttons.
    void OpenBuiltin();
    void OpenShop();
    void OpenUser();
    /// Starts a capture, unless the player already keeps twenty blueprints.
    void OpenCreate();

  private:
    /// One row of the list, made from the row template under the list: the blueprint it shows and the
    /// parts its state shows or hides. Its buttons run its own operations; buying, placing and deleting
    /// go through its window (`Parent`), which may refill the list and so end the row.
    class BlueprintItem {
      public:
        BlueprintItem(engine::ui::Element& element, BlueprintsWindow& parent, const Entry& blueprint);
        ~BlueprintItem();
        BlueprintItem(const BlueprintItem&) = delete;
        BlueprintItem& operator=(const BlueprintItem&) = delete;

        engine::ui::Element& Element() const { return _element; }
        /// Name, picture and price from the blueprint; the controls by whether it must be bought or is
        /// the player's own; the delete question closed.
        void UpdateView();
        /// Each frame: the width from the height, and, once the purchase this row started has ended,
        /// the blueprint as it is now.
        void Update();
        /// A card's width for its height: (h - 300) / 330 x 185 + 250.
        static float WidthForHeight(float height);
        /// The width of every card, the last one worked out; a new card starts at it.
        static float PreferredWidth() { return _preferredWidth; }

        // The buttons.
        void Purchase();
        void BuildFree();
        /// Building at once for coins is offered by the blueprint camera, not by a row: nothing.
        void BuildForCoins() {}
        void Remove();
        void RemoveConfirm();
        void RemoveCancel() { UpdateView(); }

      private:
        engine::ui::Element& _element;
        engine::ui::RawImage* _icon = nullptr;
        engine::ui::Text* _name = nullptr;
        engine::ui::Text* _buyCoinsCount = nullptr;   // the price
        engine::ui::Element* _bottomPanel = nullptr;  // the build, purchase and remove controls
        engine::ui::Element* _buildButton = nullptr;
        engine::ui::Element* _purchasePanel = nullptr;
        engine::ui::Element* _removeButton = nullptr;
        engine::ui::Element* _removeConfirmPanel = nullptr;
        engine::ui::Element* _imageCoin = nullptr;  // beside the price
        const Entry& _blueprint;
        static inline float _preferredWidth = 360;
        bool _waitPurchaseEnd = false;  // this row's purchase is running
        engine::ui::Element& _layout;   // laid out in the list by its width
        BlueprintsWindow& Parent;
        std::vector<engine::Connection> _buttons;
    };
    void RefillBlueprints();
    std::vector<Entry> LoadBlueprints() const;
    void ClearRows();
    bool NeedToBuy(const Blueprint& blueprint) const;
    void BuildFree(const Blueprint& blueprint);
    /// Asks the coin service for the blueprint; false when it could not ask (offline, signed out, or a
    /// purchase already running).
    bool Purchase(const Blueprint& blueprint);
    void RemoveConfirm(const Blueprint& blueprint);
    void MigrateStoredPurchases();
    void ShowDialog(const char* key) const;

    PlayerHUD& _playerHud;
    engine::SettingsStore* _settings;
    std::filesystem::path _folder;
    BlueprintCamera* _camera = nullptr;
    BuiltInSource _builtIn;
    engine::ui::Element* _template = nullptr;
    engine::ui::ScrollRect* _scroll = nullptr;
    engine::ui::Scrollbar* _scrollbar = nullptr;
    engine::ui::Element* _blueprintsContainer = nullptr;
    engine::ui::Element* _coinsButton = nullptr;  // opens the coin store
    engine::ui::Element* _coinsCount = nullptr;
    engine::ui::Toggle* _libraryToggle = nullptr;  // the category toggles; the user library's is beside them
    engine::ui::Toggle* _shopToggle = nullptr;
    WindowState _state = WindowState::Library;
    std::vector<Entry> _blueprints;
    std::vector<std::unique_ptr<BlueprintItem>> _rows;
    std::vector<engine::Connection> _connections;
    engine::Connection _bought;  // the shop purchase awaiting its answer
};

}  // namespace vm
