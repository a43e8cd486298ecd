/*
 * Runs the skin shop window: a turnable preview of the player's model, a grid of looks, and the
 * rules for wearing, previewing and buying them. The window owns the preview, the two look lists
 * and the controller; clicks travel as events to the controller, which calls the window back to
 * change the model's texture or the buy button. Prices come from the service's answer or, until
 * there is one, from the local settings, which also hold the worn look. The controller keeps
 * pointers to the window's lists and to its own rows, so the window disposes it before its members
 * go.
 */
#include "meta/skins/SkinsWindow.h"

#include "core/helpers/Conversions.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "engine/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Widgets.h"
#include "meta/coins/CoinViews.h"
#include "online/JavaAdapterClient.h"
#include "players/view/PlayerGo.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"

#include <glm/gtc/quaternion.hpp>

namespace vm {
namespace {

constexpr glm::ivec2 kPreviewSize{360, 560};
constexpr glm::vec3 kPreviewPlace{0, -1000, 0};
constexpr float kPreviewDistance = 9.5f;
constexpr float kPreviewEyeHeight = 1.0f;
constexpr float kPreviewFieldOfView = 30.0f;

engine::ui::Text* TextAt(engine::ui::Element* root, const char* path) {
    engine::ui::Element* e = root ? root->Find(path) : nullptr;
    return e ? e->GetComponent<engine::ui::Text>() : nullptr;
}

void SetShown(engine::ui::Element* root, const char* path, bool shown) {
    if (engine::ui::Element* e = root ? root->Find(path) : nullptr) e->SetActive(shown);
}

}  // namespace

// Builds both genders' lists with the same length, so one index names a look in either. Texture
// and sprite names both become .png files under the models directory when LoadTexture resolves
// them.
SkinDatas LookLists() {
    SkinDatas lists;
    for (int i = 0; i < SkinDatas::kLooksPerGender; ++i) {
        lists.ManSkins.push_back({SkinDatas::LookName(false, i), SkinDatas::LookName(false, i) + "_preview"});
        lists.GirlSkins.push_back({SkinDatas::LookName(true, i), SkinDatas::LookName(true, i) + "_preview"});
    }
    return lists;
}

// ---- the preview

SkinModelSelector::SkinModelSelector(engine::Stage& stage, const std::filesystem::path& models)
    : _stage(stage) {
    engine::Engine* engine = stage.GetEngine();
    // Without an engine the models, camera and target are not made; the other methods test for
    // null before they use a model or the camera.
    if (!engine) return;
    const int layer = static_cast<int>(LayerType::Portrait);
    _root = &stage.CreateObject("SkinModelSelector");
    _root->SetLayer(layer);
    _root->GetTransform().SetLocalPosition(kPreviewPlace);
    _man = BuildAvatarModel(stage, *_root, engine->GetRenderScene(), models,
                            GetModel(CloneId::Vellmark, true), _manMaterial, nullptr);
    _woman = BuildAvatarModel(stage, *_root, engine->GetRenderScene(), models,
                              GetModel(CloneId::Vellmark, false), _girlMaterial, nullptr);
    // Both materials get a white tint, so the skin texture shows in its own colours.
    for (auto* material : {&_manMaterial, &_girlMaterial})
        if (*material) (*material)->SetColor(engine::Color(1, 1, 1, 1));  // lit fully
    // Both models start hidden; ShowMan later turns on exactly one.
    if (_man) _man->SetActive(false);
    if (_woman) _woman->SetActive(false);
    _target = engine::Texture::CreateRenderTarget("SkinPreview", kPreviewSize.x, kPreviewSize.y);
    _camera = std::make_unique<engine::Camera>(engine->GetRenderScene());
    // The camera stays disabled and draws only when Render asks for one frame.
    _camera->SetEnabled(false);
    _camera->SetTarget(_target);
    // Only the portrait layer is drawn, the one the root object was put on above.
    _camera->SetCullingMask(engine::LayerBit(layer));
    _camera->SetClear(engine::ClearMode::Color);
    // Zero alpha leaves the area around the model transparent, so the window's own background can
    // show through the picture.
    _camera->SetBackground(engine::Color(0, 0, 0, 0));
    _camera->SetFieldOfView(kPreviewFieldOfView);
    // The model stands 9.5 units from the camera, inside the 0.5 to 12 range; whatever is more
    // than 2.5 units behind it is cut off. A larger kPreviewDistance needs a farther far plane.
    _camera->SetClipPlanes(0.5f, 12.0f);
    // The camera ends up at (0, -999, 9.5), in front of the models at (0, -1000, 0), and the half
    // turn about the vertical axis makes it look back at them.
    _camera->SetPose(kPreviewPlace + glm::vec3(0, kPreviewEyeHeight, kPreviewDistance),
                     glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
}

SkinModelSelector::~SkinModelSelector() = default;

// Looks the clone up in the model table; a clone with no entry gets the fixed fallback name for
// its gender.
std::string SkinModelSelector::GetModel(CloneId cloneId, bool isMan) const {
    for (const SkinModelType& type : _skinModels)
        if (type.Clone == cloneId) return isMan ? type.ManModel : type.WomanModel;
    return isMan ? "FAKE_BOY" : "FAKE_GIRL";
}

// Shows the render target in the container's picture, adding a RawImage if it has none, and puts
// both models back to their starting pose. The window calls it at each opening, so a model turned
// earlier faces front again.
void SkinModelSelector::ParentTo(engine::ui::Element* container) {
    // A container being left must let go of the target, or it would go on showing the preview.
    if (_container && _container != container)
        if (auto* picture = _container->GetComponent<engine::ui::RawImage>()) picture->SetTexture(nullptr);
    _container = container;
    if (_container) {
        auto* picture = _container->GetComponent<engine::ui::RawImage>();
        if (!picture) picture = &_container->AddComponent<engine::ui::RawImage>();
        picture->SetTexture(_target);
    }
    // The summed angle is reset together with the rotations below; otherwise the next drag would
    // jump back to the old angle.
    _yaw = 0;
    for (engine::SceneObject* model : {_man, _woman}) {
        if (!model) continue;
        model->GetTransform().SetLocalPosition(glm::vec3(0));
        model->GetTransform().SetLocalScale(glm::vec3(1));
        model->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
}

void SkinModelSelector::SetCamParameters(float size) {
    if (_camera) _camera->SetOrthographicSize(size);
}

void SkinModelSelector::ShowMan(bool man) {
    if (_man) _man->SetActive(man);
    if (_woman) _woman->SetActive(!man);
}

// Adds to a running angle and sets the rotation from the total. Drags of 30 and then -10 degrees
// leave both models at 20, so the hidden one stays in step with the visible one.
void SkinModelSelector::Turn(float degrees) {
    _yaw += degrees;
    const glm::quat turn = glm::angleAxis(glm::radians(_yaw), glm::vec3(0, 1, 0));
    for (engine::SceneObject* model : {_man, _woman})
        if (model) model->GetTransform().SetLocalRotation(turn);
}

void SkinModelSelector::Render() {
    if (_camera) _camera->RenderOnce();
}

// ---- a row

SkinView::SkinView(engine::ui::Element* root) : _root(root) {
    if (!_root) return;
    if (engine::ui::Element* picture = _root->Find("Picture"))
        _skin = picture->GetComponent<engine::ui::RawImage>();
    _buySkinButton = _root->Find("BuyButton");
    _skinPrice = TextAt(_root, "BuyButton/Price");
    if (engine::ui::Element* coin = _root->Find("BuyButton/Coin"))
        _coinImage = coin->GetComponent<engine::ui::Image>();
    _lock = _root->Find("Lock");
    _chosen = _root->Find("Chosen");
    // A click on the row itself chooses the look, while the row's buy button raises its own event
    // with the index and price.
    if (auto* button = _root->GetComponent<engine::ui::Button>())
        _buttons.push_back(button->Clicked.Subscribe([this] { SkinChosen(true); }));
    if (auto* button = _buySkinButton ? _buySkinButton->GetComponent<engine::ui::Button>() : nullptr)
        _buttons.push_back(button->Clicked.Subscribe([this] { BuySkinClick(); }));
}

void SkinView::SkinChosen(bool on) {
    if (on) OnSkinChosen.Raise(*this, _skinTexture);
}

void SkinView::BuySkinClick() {
    OnBuySkinButtonClick.Raise(_skinIndex, Price);
}

// Fills the row and shows it again after Clear. It leaves the lock and CanBeSelected alone;
// FillRows sets those right after. The picture is set only if a loader was given through
// SetPictures.
void SkinView::Init(const std::string& sprite, const std::string& texture, int index, int price) {
    if (_root) _root->SetActive(true);
    if (_skin && _pictures) _skin->SetTexture(_pictures(sprite));
    Price = price;
    _skinTexture = texture;
    _skinIndex = index;
    if (_skinPrice) _skinPrice->SetText(std::to_string(price));
}

// The buy button and the lock appear and vanish together; the first argument has no effect.
void SkinView::SetBuyButtonState(bool /*active*/, bool visible) {
    if (_buySkinButton) _buySkinButton->SetActive(visible);
    if (_lock) _lock->SetActive(visible);
}

void SkinView::SetChosen(bool on) {
    if (_chosen) _chosen->SetActive(on);
}

// Hides the row but keeps its index, price, texture name and CanBeSelected, so code that searches
// rows by index must also check that the row is active.
void SkinView::Clear() {
    // A row put away loses any tint: its picture and its coin are white again.
    constexpr engine::Color32 white{255, 255, 255, 255};
    if (_skin) {
        _skin->SetTexture(nullptr);
        _skin->SetColor(white);
    }
    if (_coinImage) _coinImage->SetColor(white);
    if (_skinPrice) _skinPrice->SetText("");
    SetChosen(false);
    if (_root) _root->SetActive(false);
}

// ---- the rules

SkinsController::SkinsController(SkinsWindow& window, const std::vector<SkinData>& girlSkinData,
                                 const std::vector<SkinData>& manSkinData, CoinsController* coins,
                                 JavaAdapterClient* client, engine::SettingsStore* settings,
                                 GameSettings* gameSettings)
    : _skinsWindow(window),
      _girlSkinData(&girlSkinData),
      _manSkinData(&manSkinData),
      _coins(coins),
      _client(client),
      _settings(settings),
      _gameSettings(gameSettings) {
    _connections.push_back(window.BuyButtonClicked.Subscribe([this] {
        // The window's buy button acts on the chosen row, and only while that row is still locked.
        if (_selectedSkin && !_selectedSkin->CanBeSelected) Buy(_selectedSkin->Index());
    }));
    if (_coins) {
        _connections.push_back(_coins->OnCoinsCountChanged.Subscribe([this](int, int) {
            // A change in coins may follow a purchase, so an open window asks for the list again.
            if (Connected() && _skinsWindow.IsOpen()) _client->SendGetAvailableSkinRequest(_shopVersion);
        }));
        _connections.push_back(
            _coins->SkinBought.Subscribe([this](const ShopSkinData& s) { OnSkinBought(s); }));
    }
    if (_client)
        _connections.push_back(
            _client->OnGetAvailableSkins.Subscribe([this](const AvailableProductData& data) {
                // An answer without skin data is ignored, so the rows keep their state.
                if (data.SkinsData) Init(data.SkinsData);
            }));
}

SkinsController::~SkinsController() {
    Dispose();
}

// Drops the subscriptions and row pointers and points both lists at a static empty one, so List()
// still returns a valid reference. It runs twice, from the window's destructor and from the
// controller's own; the second run changes nothing.
void SkinsController::Dispose() {
    _connections.clear();
    _rowConnections.clear();
    _selectedSkin = _activeSkin = nullptr;
    static const std::vector<SkinData> noSkins;
    _girlSkinData = _manSkinData = &noSkins;
}

bool SkinsController::Connected() const {
    return _client && _client->IsConnected();
}

// Gender 0 is the woman; without game settings the man is assumed.
bool SkinsController::Woman() const {
    return _gameSettings && _gameSettings->Gender() == 0;
}

const std::vector<SkinData>& SkinsController::List() const {
    return Woman() ? *_girlSkinData : *_manSkinData;
}

// Gender and index make the key, so (true, 3) gives "Girl3". The key holds the look's last known
// price and also names the look in analytics.
std::string SkinsController::PriceKey(bool woman, int index) {
    return (woman ? "Girl" : "Man") + std::to_string(index);
}

// Flushes at each write, so a choice or price does not wait for a later save.
void SkinsController::Store(const char* key, int value) {
    if (!_settings) return;
    _settings->SetInt(key, value);
    _settings->Flush();
}

void SkinsController::OnOpened() {
    if (Connected()) {
        _client->SendGetAvailableSkinRequest(_shopVersion);
        // The rows stand from the last state until the list comes.
    }
    // Fills the rows at once from the last list, or from stored prices if none has come yet; the
    // service's answer calls Init again.
    Init(_avaliableSkinsToBuy);
}

// Puts the stored look back on the model, which ends the preview of a locked one. The row pointers
// are cleared so the next opening starts from the worn look.
void SkinsController::OnClosed() {
    _selectedSkin = _activeSkin = nullptr;
    const bool woman = Woman();
    const auto& list = List();
    const int worn = SkinDatas::WornLook(_settings, woman);
    if (worn < static_cast<int>(list.size())) _skinsWindow.SetMainTexture(woman, list[worn].SkinTexture());
}

// Rebuilds the rows from a list or, when given none, from stored prices. It runs at opening and at
// each answer with skin data, and keeps the player's current choice.
void SkinsController::Init(const std::optional<std::vector<ShopSkinData>>& forSale) {
    const bool woman = Woman();
    // Makes a look bought during its preview the worn one. With row 0 worn and row 3 previewed,
    // OnSkinBought only unlocks row 3; here the selected row is selectable but not active, so
    // index 3 is stored. It must precede FillRows, which reads the worn index back and sets
    // CanBeSelected anew.
    if (_selectedSkin && _selectedSkin->CanBeSelected && _activeSkin && _selectedSkin != _activeSkin) {
        Store(woman ? SkinDatas::kGirlKey : SkinDatas::kManKey, _selectedSkin->Index());
        Store(PriceKey(woman, _selectedSkin->Index()).c_str(), _selectedSkin->Price);
        _activeSkin = _selectedSkin;
    }
    if (forSale) _avaliableSkinsToBuy = forSale;
    for (auto& view : _skinViews) view->Clear();
    const auto& list = List();
    // Rows are only added, never removed, and serve both genders; spare ones stay cleared and
    // hidden. Each row is held by pointer, so _selectedSkin and _activeSkin stay valid when the
    // vector grows.
    while (_skinViews.size() < list.size()) {
        std::unique_ptr<SkinView> view = _skinsWindow.CreateSkin();
        _rowConnections.push_back(view->OnSkinChosen.Subscribe(
            [this](SkinView& chosen, const std::string&) { OnSkinChosen(chosen); }));
        _rowConnections.push_back(
            view->OnBuySkinButtonClick.Subscribe([this](int index, int) { Buy(index); }));
        _skinViews.push_back(std::move(view));
    }
    FillRows(forSale ? forSale : std::optional<std::vector<ShopSkinData>>{});
    // With nothing chosen yet, the worn row counts as the choice.
    if (!_selectedSkin && _activeSkin) _selectedSkin = _activeSkin;
    if (_selectedSkin) {
        for (auto& view : _skinViews) view->SetChosen(view.get() == _selectedSkin);
        _skinsWindow.SetBuyButtonState(!_selectedSkin->CanBeSelected);
        // FillRows has just put the active look on the model; this brings back the chosen one, so
        // a preview survives a refresh of the list.
        _skinsWindow.SetMainTexture(woman, _selectedSkin->Texture());
    }
}

// Gives each row its price and decides ownership: a known price of 0 or less means owned, an
// unknown one means locked.
void SkinsController::FillRows(const std::optional<std::vector<ShopSkinData>>& forSale) {
    const bool woman = Woman();
    const auto& list = List();
    const int worn = SkinDatas::WornLook(_settings, woman);
    for (std::size_t n = 0; n < list.size() && n < _skinViews.size(); ++n) {
        const int i = static_cast<int>(n);
        std::optional<int> price;
        if (forSale) {
            // A look the list does not mention counts as owned. If the list holds only look 2 for
            // women at 50, a woman's row 2 is locked at 50 and her row 1 is free. With duplicate
            // entries the last one wins.
            price = 0;
            for (const ShopSkinData& entry : *forSale)
                if (entry.SkinIndex == i && entry.IsWoman == woman) price = entry.Price;
            // Saved so that ownership can be told later without a list.
            Store(PriceKey(woman, i).c_str(), *price);
        } else if (i == 0) {
            // The first look is free even when nothing has been stored.
            price = 0;
        } else if (_settings && _settings->HasKey(PriceKey(woman, i))) {
            price = _settings->GetInt(PriceKey(woman, i), 0);
        }
        SkinView& row = *_skinViews[n];
        // A look with no known price shows 0 but stays locked, because ownership below tests the
        // optional and not this value.
        row.Init(list[n].SkinSprite(), list[n].SkinTexture(), i, price.value_or(0));
        _skinsWindow.SetMainTexture(woman, _activeSkin ? _activeSkin->Texture() : list[worn].SkinTexture());
        const bool owned = price && *price <= 0;
        row.SetBuyButtonState(true, !owned);
        row.CanBeSelected = owned;
        // Ties the stored index to its row, so the active row is known after the rows are
        // refilled.
        if (i == worn) _activeSkin = &row;
    }
}

// An owned look is worn and stored at once. A locked one is only shown on the model, and
// _activeSkin keeps pointing at the worn row. Either way the row becomes the choice the window's
// buy button acts on.
void SkinsController::OnSkinChosen(SkinView& view) {
    const bool woman = Woman();
    if (view.CanBeSelected) {
        // Compared before _activeSkin changes, so clicking the look already worn is not reported.
        if (&view != _activeSkin)
            GameAnalyticsController::Instance().SkinSelected(PriceKey(woman, view.Index()), !woman);
        _activeSkin = &view;
        _skinsWindow.SetMainTexture(woman, view.Texture());
        Store(woman ? SkinDatas::kGirlKey : SkinDatas::kManKey, view.Index());
    } else {
        _skinsWindow.SetMainTexture(woman, view.Texture());  // a preview; closing takes it off
    }
    _selectedSkin = &view;
    for (auto& row : _skinViews) row->SetChosen(row.get() == &view);
    _skinsWindow.SetBuyButtonState(!view.CanBeSelected);
}

// Puts the stored look of the current gender on the model; the name plays no part. An index
// outside the list falls back to 0, and the result is stored again: with five looks, a stored 7
// becomes 0.
void SkinsController::SetNewSkin(const std::string& name) {
    (void)name;
    const bool woman = Woman();
    const auto& list = List();
    if (list.empty()) return;
    int worn = _settings ? _settings->GetInt(woman ? SkinDatas::kGirlKey : SkinDatas::kManKey, 0) : 0;
    if (worn < 0 || worn >= static_cast<int>(list.size())) worn = 0;
    _skinsWindow.SetMainTexture(woman, list[worn].SkinTexture());
    Store(woman ? SkinDatas::kGirlKey : SkinDatas::kManKey, worn);
}

// Sends gender and index without a price. Nothing is unlocked here; the rows change when
// SkinBought is raised.
void SkinsController::Buy(int index) {
    if (!_coins) return;
    ShopSkinData skin;
    skin.IsWoman = Woman();
    skin.SkinIndex = index;
    _coins->BuyProduct(std::nullopt, skin);
}

// Unlocks the bought row without wearing it; the next Init does that if the row is still chosen. A
// purchase for the other gender is skipped, since the rows show only the current one.
void SkinsController::OnSkinBought(const ShopSkinData& skin) {
    if (skin.IsWoman != Woman()) return;
    for (auto& view : _skinViews) {
        // Cleared rows keep their old index, so hidden ones are passed over.
        if (view->Index() != skin.SkinIndex || !view->Root() || !view->Root()->ActiveSelf()) continue;
        view->SetBuyButtonState(true, false);
        view->CanBeSelected = true;
        if (view.get() == _selectedSkin) _skinsWindow.SetBuyButtonState(false);
    }
}

// ---- the window

SkinsWindow::SkinsWindow(engine::ui::Element* root, engine::Stage& stage, const std::filesystem::path& models,
                         CoinsController* coins, JavaAdapterClient* client, engine::SettingsStore* settings,
                         GameSettings* gameSettings)
    : BaseWindow(root, root ? root->Find("Frame/BackButton") : nullptr),
      _lists(LookLists()),
      _stage(stage),
      _models(models),
      _settings(settings),
      _gameSettings(gameSettings) {
    _skinModelSelector = std::make_unique<SkinModelSelector>(stage, models);
    if (root) {
        _grid = root->Find("Frame/Looks");
        _template = root->Find("Frame/LookTemplate");
        if (_template) _template->SetActive(false);
        // The click is only passed on; the controller decides whether there is anything to buy.
        Wire(root->Find("Frame/BuyButton"), [this] { BuyButtonClicked.Raise(); });
        if (engine::ui::Element* preview = root->Find("Frame/Preview")) {
            // Dragging over the preview turns the models by the angle the handler reports.
            preview->AddComponent<SkinDragHandler>([this](float degrees) {
                if (_skinModelSelector) _skinModelSelector->Turn(degrees);
            });
            _modelContainer = preview;
            _skinModelSelector->ParentTo(_modelContainer);
        }
        FrameTicker::Attach(*root, _life, [this](float) {
            // The preview is redrawn on each tick, but only while the window is open.
            if (IsOpen() && _skinModelSelector) _skinModelSelector->Render();
        });
    }
    // Built last and given references to the window's own lists, which must outlive its use of
    // them.
    _controller = std::make_unique<SkinsController>(*this, _lists.GirlSkins, _lists.ManSkins, coins, client,
                                                    settings, gameSettings);
}

SkinsWindow::~SkinsWindow() {
    // Ends the controller's subscriptions while the window's events and lists still exist.
    if (_controller) _controller->Dispose();
}

// Draws the camera into the render target, reads the pixels back and copies them into the plain
// texture. When a step cannot be done, the photo still carries the texture, with its pixels
// untouched. The camera keeps the render target afterwards.
SkinPhoto SkinsWindow::TakePhoto(const std::shared_ptr<engine::Texture>& renderTexture,
                                 const std::shared_ptr<engine::Texture>& texture, engine::Camera& camera) {
    SkinPhoto photo;
    photo.texture = texture;
    if (renderTexture) photo.size = glm::vec2(renderTexture->Width(), renderTexture->Height());
    engine::Engine* engine = _stage.GetEngine();
    if (!engine || !renderTexture || !renderTexture->IsRenderTarget() || !texture) return photo;
    camera.SetTarget(renderTexture);
    engine::Renderer& renderer = engine->GetRenderer();
    renderer.RenderCamera(engine->GetRenderScene(), camera);
    const std::optional<engine::Image> drawn = renderer.ReadTarget(*renderTexture);
    if (!drawn || drawn->Empty()) return photo;
    // The copy has the texture's own size, not the target's, and the drawn image is placed from
    // its 0,0 corner.
    engine::Image copy(texture->Width(), texture->Height());
    copy.Blit(*drawn, 0, 0);
    texture->SetPixels(std::move(copy));
    return photo;
}

bool SkinsWindow::Woman() const {
    return _gameSettings && _gameSettings->Gender() == 0;
}

void SkinsWindow::Show() {
    BaseWindow::Show();
    // Pose and gender are set before the controller fills the rows and picks the texture.
    if (_skinModelSelector) {
        _skinModelSelector->ParentTo(_modelContainer);
        _skinModelSelector->ShowMan(!Woman());
        _skinModelSelector->SetCamParameters(_camSize);
    }
    _controller->OnOpened();
}

void SkinsWindow::Hide() {
    BaseWindow::Hide();
    _controller->OnClosed();
}

// Dresses both models in their stored looks, whichever gender is being played.
void SkinsWindow::SetSkins() {
    for (const bool woman : {false, true}) {
        const auto& list = woman ? _lists.GirlSkins : _lists.ManSkins;
        const int worn = SkinDatas::WornLook(_settings, woman);
        if (worn < static_cast<int>(list.size())) SetMainTexture(woman, list[worn].SkinTexture());
    }
}

// Clones the template row into the grid, so the layout must hold both. The picture loader is set
// before the row is handed out, because Init skips the picture without one.
std::unique_ptr<SkinView> SkinsWindow::CreateSkin() {
    engine::ui::Element& row = _template->Clone(*_grid);
    auto view = std::make_unique<SkinView>(&row);
    view->SetPictures([this](const std::string& name) { return LoadTexture(name); });
    return view;
}

// Loads each name once and keeps the result, even a null one, so a failed load is not tried again.
std::shared_ptr<engine::Texture> SkinsWindow::LoadTexture(const std::string& name) {
    for (const auto& [key, texture] : _textures)
        if (key == name) return texture;
    auto texture = engine::Texture::Load((_models / (name + ".png")).string());
    _textures.emplace_back(name, texture);
    return texture;
}

// Changes only the material of the given gender. If the texture did not load, the model keeps the
// one it has, and setting the same texture again does nothing, which keeps the repeated calls in
// FillRows cheap.
void SkinsWindow::SetMainTexture(bool isGirl, const std::string& texture) {
    if (!_skinModelSelector) return;
    const auto& material = _skinModelSelector->Material(isGirl);
    auto loaded = LoadTexture(texture);
    if (material && loaded && material->MainTexture() != loaded) material->SetMainTexture(loaded);
}

void SkinsWindow::SetBuyButtonState(bool canBuy) {
    SetShown(Root(), "Frame/BuyButton", canBuy);
}

}  // namespace vm
