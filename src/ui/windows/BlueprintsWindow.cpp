/*
 * Turns blueprints read from the user folder or from the built-in source into cards cloned from a
 * hidden template, and routes each card's buttons back through the window. A tab sets the state,
 * which decides the source that is read and the entries that are kept. Cards refer to entries in
 * _blueprints without copying them, so the cards are cleared before that list changes. Placing and
 * capturing close the window, leave the toolbars hidden and hand over to the camera. A purchase
 * ends some time after it was asked for, and the cards notice this in the per-frame Update.
 */
#include "ui/windows/BlueprintsWindow.h"

#include "core/services/ServiceLocator.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Texture.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "online/JavaAdapterClient.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/PlayerHUD.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace vm {

namespace {

/// The list's bar, under the cards.
constexpr float kBarHeight = 14;

// Accepts null, so callers can pass optional parts unchecked, and makes no SetActive call when the
// element already has the wanted state.
void SetShown(engine::ui::Element* element, bool shown) {
    if (element && element->ActiveSelf() != shown) element->SetActive(shown);
}

engine::ui::Toggle* ToggleAt(engine::ui::Element* root, const char* path) {
    engine::ui::Element* element = root ? root->Find(path) : nullptr;
    return element ? element->GetComponent<engine::ui::Toggle>() : nullptr;
}

// Looks at the folder itself and not into subfolders. A folder that does not exist counts as 0.
int CountUserFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".bp") ++count;
    return count;
}

/// The registry's coin service; none between two registries.
CoinsController* Coins() {
    IServiceLocator* services = ServiceLocator::Instance();
    return services ? services->CoinsController() : nullptr;
}

}  // namespace

BlueprintsWindow::BlueprintsWindow(engine::ui::Element* root, PlayerHUD& hud, engine::SettingsStore* settings,
                                   std::filesystem::path userFolder)
    : BaseWindow(root, root ? root->Find("Frame/CloseButton") : nullptr),
      _playerHud(hud),
      _settings(settings),
      _folder(std::move(userFolder)) {
    // Parts that are not found stay null, and the code tests them before use.
    if (root) {
        _template = root->Find("RowTemplate");
        if ((_scroll = root->Find("Frame/List")
                           ? root->Find("Frame/List")->GetComponent<engine::ui::ScrollRect>()
                           : nullptr))
            _blueprintsContainer = _scroll->Content();
        if (_scroll) _scrollbar = _scroll->VerticalBar();
        _coinsCount = root->Find("Frame/CoinsButton/Count");
        _libraryToggle = ToggleAt(root, "Frame/Tabs/LibraryToggle");
        _shopToggle = ToggleAt(root, "Frame/Tabs/ShopToggle");
    }
    // The template stays hidden, which is why RefillBlueprints activates each clone itself.
    SetShown(_template, false);
    // The blueprints stand side by side as cards as tall as the list, scrolled sideways over the bar.
    if (_scroll) {
        _scroll->SetVertical(false);
        _scroll->SetHorizontal(true);
        // The lower edge moves up by 14 + 6 = 20: the bar's height and a gap of 6 above it.
        if (engine::ui::Element* viewport = _scroll->Viewport()) {
            viewport->SetOffsetMin({0, kBarHeight + 6});
            viewport->SetOffsetMax({0, 0});
        }
        if (_scrollbar) {
            engine::ui::Element& bar = _scrollbar->GetElement();
            // Anchored from 0 to 1 across the bottom edge, the bar takes its width from its
            // parent, so its size delta is 0 wide.
            bar.SetAnchors({0, 0}, {1, 0});
            bar.SetPivot({0.5f, 0});
            bar.SetAnchoredPosition({0, 0});
            bar.SetSizeDelta({0, kBarHeight});
            _scrollbar->SetVertical(false);
        }
        _scroll->SetParts(_scroll->Viewport(), _blueprintsContainer, _scrollbar);
    }
    if (auto* row =
            _blueprintsContainer ? _blueprintsContainer->GetComponent<engine::ui::LinearLayout>() : nullptr) {
        row->SetVertical(false);
        row->spacing = 12;
        row->Apply();
    }
    const std::pair<const char*, void (BlueprintsWindow::*)()> toggles[] = {
        {"Frame/Tabs/LibraryToggle", &BlueprintsWindow::OpenBuiltin},
        {"Frame/Tabs/ShopToggle", &BlueprintsWindow::OpenShop},
        {"Frame/Tabs/UserToggle", &BlueprintsWindow::OpenUser},
    };
    for (const auto& [path, open] : toggles) {
        if (engine::ui::Toggle* toggle = ToggleAt(root, path)) {
            // When one tab replaces another, only the toggle that turns on acts. The member
            // pointer is copied into the handler, because the table it comes from ends with the
            // constructor.
            _connections.push_back(toggle->ValueChanged.Subscribe([this, open = open](bool on) {
                if (on) (this->*open)();
            }));
        }
    }
    Wire(root ? root->Find("Frame/CreateButton") : nullptr, [this] { OpenCreate(); });
    _coinsButton = root ? root->Find("Frame/CoinsButton") : nullptr;
    Wire(_coinsButton, [] {
        if (CoinsController* coins = Coins()) coins->ShowCoinPurchasePanel();
    });
    // The base class only raises BackClicked and closes nothing, so the window listens to itself.
    // The close button and the system back key both arrive here.
    _connections.push_back(BackClicked.Subscribe([this](BaseWindow&) { GoBack(); }));
    MigrateStoredPurchases();
}

BlueprintsWindow::~BlueprintsWindow() = default;

void BlueprintsWindow::MigrateStoredPurchases() {
    // The twelve shop blueprints of the first version are sold again, once.
    if (!_settings || _settings->GetInt("Blueprints.Version", 0) != 0) return;
    // Once the version is written, later windows return above. A store without the key reads as 0
    // and also passes here once.
    _settings->SetInt("Blueprints.Version", 1);
    for (int n = 1; n <= 12; ++n) {
        // Single digits are padded: 3 gives "Building_03" and the key
        // "Blueprints._Building_03.Purchased", 12 gives "Building_12".
        const std::string id = (n < 10 ? "Building_0" : "Building_") + std::to_string(n);
        _settings->DeleteKey("Blueprints._" + id + ".Purchased");
    }
}

void BlueprintsWindow::Show() {
    BaseWindow::Show();
    GameAnalyticsController::Instance().SendBlueprintOpenBlueprints();
    if (_coinsCount) {
        if (auto* text = _coinsCount->GetComponent<engine::ui::Text>())
            text->SetText(std::to_string(Coins() ? Coins()->Coins() : 0));
    }
    // The toggles are set without notifying, because a reported change would run the tab handlers
    // and could send a second analytics event and fill the list twice.
    if (_shopToggle) _shopToggle->SetIsOnWithoutNotify(false);
    if (engine::ui::Toggle* user = ToggleAt(Root(), "Frame/Tabs/UserToggle"))
        user->SetIsOnWithoutNotify(false);
    if (_libraryToggle) _libraryToggle->SetIsOnWithoutNotify(true);
    // Calls SetState and not OpenBuiltin: Hide leaves _state as it was, so after closing in the
    // library OpenBuiltin would return early and the list would stay empty.
    SetState(WindowState::Library);
}

// The toolbars come back through this override alone. HideWithoutHotbar calls the base Hide
// directly, so its callers have to unload the cards and entries themselves.
void BlueprintsWindow::Hide() {
    ClearRows();
    UnloadBlueprints();
    BaseWindow::Hide();
    _playerHud.HideToolbars(false);
}

// This name hides BaseWindow::SetState(bool), which remains reachable through a BaseWindow
// reference.
void BlueprintsWindow::SetState(WindowState state) {
    _state = state;
    // RefillBlueprints loads the new entries before it drops the old ones; unloading here first
    // keeps two tabs' pictures from being held together.
    UnloadBlueprints();
    if (_scroll) _scroll->SetEnabled(true);
    if (_scrollbar) SetShown(&_scrollbar->GetElement(), true);
    RefillBlueprints();
    // Back to the start of the list, at the left.
    if (_scrollbar) {
        _scrollbar->SetValue(0);
    } else if (_scroll) {
        _scroll->SetHorizontalNormalizedPosition(0);
    }
}

// SetState reverses this: it enables scrolling and shows the bar, and its refill shows the
// container again.
void BlueprintsWindow::ShowCategories() {
    if (_scroll) _scroll->SetEnabled(false);
    if (_blueprintsContainer) {
        const glm::vec2 at = _blueprintsContainer->AnchoredPosition();
        _blueprintsContainer->SetAnchoredPosition({0.0f, at.y});
    }
    if (_scrollbar) SetShown(&_scrollbar->GetElement(), false);
    SetShown(_blueprintsContainer, false);
    ClearRows();
}

// A tap on the tab already shown neither sends analytics nor reloads the list. The other two tab
// handlers work the same way.
void BlueprintsWindow::OpenBuiltin() {
    if (_state == WindowState::Library) return;
    GameAnalyticsController::Instance().SendBlueprintOpenLibrary();
    SetState(WindowState::Library);
}

void BlueprintsWindow::OpenShop() {
    if (_state == WindowState::Shop) return;
    GameAnalyticsController::Instance().SendBlueprintOpenShop();
    SetState(WindowState::Shop);
}

void BlueprintsWindow::OpenUser() {
    if (_state == WindowState::UserLibrary) return;
    GameAnalyticsController::Instance().SendBlueprintOpenUserLibrary();
    SetState(WindowState::UserLibrary);
}

void BlueprintsWindow::ShowDialog(const char* key) const {
    IServiceLocator* services = ServiceLocator::Instance();
    if (DialogMessageHandler* dialogs = services ? services->DialogMessageHandler() : nullptr)
        dialogs->ShowElement(key);
}

void BlueprintsWindow::OpenCreate() {
    // Counted on disk, since _blueprints may hold another tab's entries. With 19 files a capture
    // may start, with 20 the dialog shows.
    if (CountUserFiles(_folder) >= _maxUserBlueprintCount) {
        ShowDialog("BlueprintsTooMenuUserBlueprints");
        return;
    }
    // Without a camera nothing could take over, so the window stays open.
    if (!_camera) return;
    HideWithoutHotbar();
    ClearRows();
    UnloadBlueprints();
    _camera->StartMake();
}

// Returns built-in entries whether bought or not; RefillBlueprints sorts them into library and
// shop.
std::vector<BlueprintsWindow::Entry> BlueprintsWindow::LoadBlueprints() const {
    std::vector<Entry> found;
    if (_state == WindowState::UserLibrary) {
        for (Blueprint& blueprint : LoadUserBlueprints(_folder)) {
            Entry entry{std::move(blueprint), nullptr};
            std::error_code ec;
            // The picture's name is the full file name plus ".png", so "house.bp" goes with
            // "house.bp.png". Without that file the icon stays null and the card shows its
            // "NoPicture" part.
            const auto icon = entry.blueprint.Path()->string() + ".png";
            if (std::filesystem::is_regular_file(icon, ec)) entry.icon = engine::Texture::Load(icon);
            found.push_back(std::move(entry));
        }
        return found;
    }
    if (_builtIn) found = _builtIn();
    // Entries with equal ids keep the order the source gave them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.blueprint.Uid() < b.blueprint.Uid(); });
    return found;
}

void BlueprintsWindow::UnloadBlueprints() {
    // Must come first, as each card holds a reference to its entry. The swap below then frees the
    // vector's storage too, which clear() would keep.
    ClearRows();
    // The list's blueprints and pictures are let go at once, not kept until the next list.
    std::vector<Entry>().swap(_blueprints);
}

void BlueprintsWindow::ClearRows() {
    std::vector<std::unique_ptr<BlueprintItem>> rows;
    // _rows is already empty while the elements are destroyed, so RowOf and Update cannot reach a
    // card that is half gone. A second call finds nothing to do.
    rows.swap(_rows);
    for (auto& row : rows) {
        // The row lets go of its buttons before its element goes.
        engine::ui::Element& element = row->Element();
        row.reset();
        element.Destroy();
    }
}

// Without a settings store no purchase can be looked up, so any price other than 0 means it must
// be bought.
bool BlueprintsWindow::NeedToBuy(const Blueprint& blueprint) const {
    return _settings ? blueprint.NeedToBuy(*_settings) : blueprint.Price() != 0;
}

void BlueprintsWindow::RefillBlueprints() {
    SetShown(_blueprintsContainer, false);
    std::vector<Entry> loaded = LoadBlueprints();
    UnloadBlueprints();
    for (Entry& entry : loaded) {
        const bool needToBuy = NeedToBuy(entry.blueprint);
        // A built-in blueprint is listed in one of the two tabs: priced and not yet bought in the
        // shop, free or bought in the library. The player's own are listed without this test.
        const bool listed = _state == WindowState::UserLibrary ||
                            (_state == WindowState::Library && !needToBuy) ||
                            (_state == WindowState::Shop && needToBuy);
        if (listed) _blueprints.push_back(std::move(entry));
    }
    // The rows hold on to their blueprints: the list is not touched again until they go.
    if (_template && _blueprintsContainer) {
        for (const Entry& entry : _blueprints) {
            engine::ui::Element& element = _template->Clone(*_blueprintsContainer);
            element.SetActive(true);
            _rows.push_back(std::make_unique<BlueprintItem>(element, *this, entry));
            _rows.back()->UpdateView();
        }
    }
    SetShown(_blueprintsContainer, true);
    if (auto* empty = Root() ? Root()->Find("Frame/Empty") : nullptr) SetShown(empty, _blueprints.empty());
}

// Cards are made in the order of _blueprints, so an index means the same entry in both. Past the
// last card the result is null.
engine::ui::Element* BlueprintsWindow::RowOf(std::size_t index) const {
    return index < _rows.size() ? &_rows[index]->Element() : nullptr;
}

void BlueprintsWindow::BuildFree(const Blueprint& blueprint) {
    if (!_camera || NeedToBuy(blueprint)) return;
    // The argument may refer to an entry that UnloadBlueprints frees below, so a copy is taken
    // first and then moved to the camera.
    Blueprint chosen = blueprint;
    HideWithoutHotbar();
    UnloadBlueprints();
    _camera->StartPlace(std::move(chosen));
}

// True means the coin service was asked, not that the blueprint is bought. A missing connection or
// sign-in shows a dialog; a missing coin service or a running purchase is refused silently.
bool BlueprintsWindow::Purchase(const Blueprint& blueprint) {
    if (!NetworkServiceLocator::I().JavaAdapterClient().IsConnected()) {
        ShowDialog("NotConnectedMessage");
        return false;
    }
    if (!NetworkServiceLocator::I().JavaAdapterClient().IsAuthorized()) {
        ShowDialog("UnauthorizedException");
        return false;
    }
    if (Coins() == nullptr) return false;
    CoinsController& coins = *Coins();
    if (coins.PurchaseInProgress()) return false;
    // A bought blueprint stays in the shop's list, without its purchase panel, until the list is
    // filled again.
    blueprint.Purchase(coins, _settings, _bought, {});
    return true;
}

void BlueprintsWindow::Update() {
    if (!IsOpen()) return;
    // A card's Update must not refill the list, as that would change _rows during this loop.
    for (const auto& row : _rows) row->Update();
}

// Height 300 gives 250, 465 gives 342.5 and 630 gives 435. Nothing is clamped, so heights under
// 300 give less than 250.
float BlueprintsWindow::BlueprintItem::WidthForHeight(float height) {
    return (height - 300.0f) / 330.0f * 185.0f + 250.0f;
}

void BlueprintsWindow::RemoveConfirm(const Blueprint& blueprint) {
    // A blueprint without a path has no file to delete, and the list stays as it is.
    if (!blueprint.Path()) return;
    GameAnalyticsController::Instance().SendBlueprintDeleteBlueprint();
    // Only the ".bp" goes: a picture left behind is taken again by a capture of the same name.
    blueprint.DeleteFile();
    // The refill frees the entry the argument came from, so neither it nor its card may be used
    // afterwards.
    RefillBlueprints();
}

// ---- a row

BlueprintsWindow::BlueprintItem::BlueprintItem(engine::ui::Element& element, BlueprintsWindow& parent,
                                               const Entry& blueprint)
    : _element(element), _blueprint(blueprint), _layout(element), Parent(parent) {
    // A new card starts as wide as the others are.
    _layout.SetSizeDelta({_preferredWidth, _layout.SizeDelta().y});
    if (engine::ui::Element* icon = element.Find("Icon")) _icon = icon->GetComponent<engine::ui::RawImage>();
    if (engine::ui::Element* name = element.Find("Name")) _name = name->GetComponent<engine::ui::Text>();
    if ((_bottomPanel = element.Find("Bottom"))) {
        _buildButton = _bottomPanel->Find("BuildButton");
        _purchasePanel = _bottomPanel->Find("PurchasePanel");
        _removeButton = _bottomPanel->Find("RemoveButton");
        _removeConfirmPanel = _bottomPanel->Find("RemoveConfirm");
    }
    if (engine::ui::Element* price = _purchasePanel ? _purchasePanel->Find("Price") : nullptr)
        _buyCoinsCount = price->GetComponent<engine::ui::Text>();
    if (_purchasePanel) _imageCoin = _purchasePanel->Find("Coin");
    // With a null path the part itself carries the button; otherwise the button is looked up below
    // the part. Missing parts are skipped.
    const auto wire = [this](engine::ui::Element* part, const char* path, std::function<void()> action) {
        if (part && path) part = part->Find(path);
        auto* button = part ? part->GetComponent<engine::ui::Button>() : nullptr;
        if (button) _buttons.push_back(button->Clicked.Subscribe(std::move(action)));
    };
    wire(_buildButton, nullptr, [this] { BuildFree(); });
    wire(_purchasePanel, "BuyButton", [this] { Purchase(); });
    wire(_removeButton, nullptr, [this] { Remove(); });
    wire(_removeConfirmPanel, "YesButton", [this] { RemoveConfirm(); });
    wire(_removeConfirmPanel, "NoButton", [this] { RemoveCancel(); });
}

BlueprintsWindow::BlueprintItem::~BlueprintItem() = default;

void BlueprintsWindow::BlueprintItem::UpdateView() {
    const Blueprint& blueprint = _blueprint.blueprint;
    // Asked anew on each call, so after a successful purchase the price panel gives way to the
    // build button.
    const bool needToBuy = Parent.NeedToBuy(blueprint);
    if (_name) _name->SetText(blueprint.Name());
    if (_icon) {
        _icon->SetTexture(_blueprint.icon);
        SetShown(_element.Find("Icon/NoPicture"), _blueprint.icon == nullptr);
    }
    if (_buyCoinsCount) _buyCoinsCount->SetText(std::to_string(blueprint.Price()));
    SetShown(_purchasePanel, needToBuy);
    SetShown(_imageCoin, needToBuy);
    SetShown(_buildButton, !needToBuy);
    SetShown(_removeButton, blueprint.IsUser());
    // RemoveCancel relies on this full refresh to close the question and bring back the buttons
    // that Remove hid.
    SetShown(_removeConfirmPanel, false);
}

void BlueprintsWindow::BlueprintItem::Purchase() {
    if (Parent.Purchase(_blueprint.blueprint)) _waitPurchaseEnd = true;
}

void BlueprintsWindow::BlueprintItem::Update() {
    // The card's width follows its height, the list's: taller lists show wider cards.
    const float width = WidthForHeight(_layout.Size().y);
    // Differences up to 2 are ignored, so the layout is not changed for tiny shifts. From width
    // 360, height 498 works out at 361 and changes nothing, while 500 gives about 362.1 and is
    // applied.
    if (std::abs(width - _layout.SizeDelta().x) > 2) {
        _layout.SetSizeDelta({width, _layout.SizeDelta().y});
        _preferredWidth = width;
    }
    // The end is found by polling: the service reports no running purchase, or there is no
    // service. Success and failure look alike here, and UpdateView shows which it was.
    if (!_waitPurchaseEnd || (Coins() != nullptr && Coins()->PurchaseInProgress())) return;
    _waitPurchaseEnd = false;
    UpdateView();
}

void BlueprintsWindow::BlueprintItem::BuildFree() {
    Parent.BuildFree(_blueprint.blueprint);
}

// Only swaps the buttons for the question; the file is deleted after "YesButton".
void BlueprintsWindow::BlueprintItem::Remove() {
    SetShown(_removeButton, false);
    SetShown(_buildButton, false);
    SetShown(_removeConfirmPanel, true);
}

void BlueprintsWindow::BlueprintItem::RemoveConfirm() {
    // Nothing that touches members may follow this call, because the window's refill destroys this
    // card.
    Parent.RemoveConfirm(_blueprint.blueprint);
}

}  // namespace vm
