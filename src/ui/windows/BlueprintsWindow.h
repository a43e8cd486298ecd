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

    /// Lets go of the loaded blueprints (the rows stay until the list is filled again).
    void UnloadBlueprints();
    WindowState State() const { return _state; }
    void SetState(WindowState state);
    /// The rows shown now, in order.
    const std::vector<Entry>& Blueprints() const { return _blueprints; }
    engine::ui::Element* RowOf(std::size_t index) const;

    // The buttons.
    void OpenBuiltin();
    void OpenShop();
    void OpenUser();
    /// Starts a capture, unless the player already keeps twenty blueprints.
    void OpenCreate();
    void BuildFree(std::size_t index);
    void Purchase(std::size_t index);
    void Remove(std::size_t index);
    void RemoveConfirm(std::size_t index);
    void RemoveCancel(std::size_t index);

  private:
    /// One row of the list, made from the row template, with the parts its blueprint's state shows.
    struct BlueprintItem {
        engine::ui::Element* element = nullptr;
        engine::ui::Element* _bottomPanel = nullptr;  // the build, purchase and remove controls
        engine::ui::Element* _buildButton = nullptr;
        engine::ui::Element* _purchasePanel = nullptr;
        engine::ui::Text* _buyCoinsCount = nullptr;  // the price
        engine::ui::Element* _removeButton = nullptr;
        engine::ui::Element* _removeConfirmPanel = nullptr;
        std::vector<engine::Connection> buttons;
    };
    void RefillBlueprints();
    std::vector<Entry> LoadBlueprints() const;
    void ClearRows();
    void UpdateView(std::size_t index);
    void MigrateStoredPurchases();
    void ShowDialog(const char* key) const;

    PlayerHUD& _playerHud;
    engine::SettingsStore* _settings;
    std::filesystem::path _folder;
    BlueprintCamera* _camera = nullptr;
    BuiltInSource _builtIn;
    engine::ui::Element* _template = nullptr;
    engine::ui::Element* _blueprintsContainer = nullptr;
    engine::ui::Element* _coinsCount = nullptr;
    engine::ui::Toggle* _libraryToggle = nullptr;  // the category toggles; the user library's is beside them
    engine::ui::Toggle* _shopToggle = nullptr;
    WindowState _state = WindowState::Library;
    std::vector<Entry> _blueprints;
    std::vector<BlueprintItem> _rows;
    std::vector<engine::Connection> _connections;
    engine::Connection _bought;  // the shop purchase awaiting its answer
};

}  // namespace vm
