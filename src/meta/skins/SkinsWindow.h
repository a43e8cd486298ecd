#pragma once

#include "core/config/Edition.h"
#include "core/records/ServiceRecords.h"
#include "engine/base/Event.h"
#include "engine/ui/Component.h"
#include "players/model/SkinDatas.h"
#include "ui/windows/BaseWindow.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class RawImage;
class Text;
}  // namespace engine::ui

namespace engine {
class Camera;
class Material;
class SceneObject;
class SettingsStore;
class Stage;
class Texture;
}  // namespace engine

namespace vm {

class CoinsController;
class GameSettings;
class JavaAdapterClient;

/// The skins of both avatars as the skins window lists them: look i of a gender is its painting and
/// its picture.
SkinDatas LookLists();

/// Turns its object about its own up axis as a finger drags over the element: one degree a pixel,
/// dragging right turns it left.
class SkinDragHandler final : public engine::ui::Cloneable<SkinDragHandler> {
  public:
    explicit SkinDragHandler(std::function<void(float degrees)> turn = {}) : _turn(std::move(turn)) {}
    bool HandlesDrag() const override { return true; }
    bool IsRaycastTarget() const override { return true; }
    void OnDrag(const engine::ui::PointerEvent& e) override {
        if (_turn) _turn(-e.delta.x);
    }

  private:
    std::function<void(float)> _turn;
};

/// The two avatars of the skins window, drawn by a camera of their own into a picture: the man and the
/// woman, one shown at a time, each with a material whose main texture is the look it wears.
class SkinModelSelector {
  public:
    /// The preview models of one edition: the man's and the woman's box models, by name.
    struct SkinModelType {
        CloneId Clone = CloneId::Undefined;
        std::string ManModel;
        std::string WomanModel;
    };

    SkinModelSelector(engine::Stage& stage, const std::filesystem::path& models);
    ~SkinModelSelector();
    SkinModelSelector(const SkinModelSelector&) = delete;
    SkinModelSelector& operator=(const SkinModelSelector&) = delete;

    engine::SceneObject* ManModel() const { return _man; }
    engine::SceneObject* WomanModel() const { return _woman; }
    const std::shared_ptr<engine::Material>& Material(bool woman) const {
        return woman ? _girlMaterial : _manMaterial;
    }
    /// Shows the preview in `container` (its picture, made when missing), and only there; the models
    /// stand at their own place again, unturned.
    void ParentTo(engine::ui::Element* container);
    engine::ui::Element* Container() const { return _container; }
    /// The orthographic half height of the preview camera.
    void SetCamParameters(float size);
    void ShowMan(bool man);
    void Turn(float degrees);
    float Yaw() const { return _yaw; }
    /// Draws the models into the picture once.
    void Render();
    const std::shared_ptr<engine::Texture>& Picture() const { return _target; }
    /// The model of the first entry of `_skinModels` for the edition; "FAKE_BOY" or "FAKE_GIRL",
    /// which no model file has, when the edition has none.
    std::string GetModel(CloneId cloneId, bool isMan) const;

  private:
    engine::Stage& _stage;
    std::vector<SkinModelType> _skinModels{{CloneId::Vellmark, "Man", "Woman"}};
    engine::SceneObject* _root = nullptr;
    engine::SceneObject* _man = nullptr;
    engine::SceneObject* _woman = nullptr;
    std::shared_ptr<engine::Material> _manMaterial, _girlMaterial;
    std::unique_ptr<engine::Camera> _camera;
    std::shared_ptr<engine::Texture> _target;
    engine::ui::Element* _container = nullptr;
    float _yaw = 0;
};

/// One look in the skins window: its picture, its price with the lock while it is not owned, and its
/// buy button.
class SkinView {
  public:
    explicit SkinView(engine::ui::Element* root);
    using Pictures = std::function<std::shared_ptr<engine::Texture>(const std::string&)>;
    void SetPictures(Pictures pictures) { _pictures = std::move(pictures); }
    void Init(const std::string& sprite, const std::string& texture, int index, int price);
    void SetBuyButtonState(bool active, bool visible);
    void Clear();
    void SetChosen(bool on);
    /// The row was pressed.
    void SkinChosen(bool on);
    void BuySkinClick();

    int Index() const { return _skinIndex; }
    int Price = 0;
    bool CanBeSelected = false;
    const std::string& Texture() const { return _skinTexture; }
    engine::ui::Element* Root() const { return _root; }

    engine::Event<SkinView&, const std::string&> OnSkinChosen;
    engine::Event<int, int> OnBuySkinButtonClick;

  private:
    engine::ui::Element* _root;
    engine::ui::RawImage* _skin = nullptr;  // the picture
    engine::ui::Element* _buySkinButton = nullptr;
    engine::ui::Text* _skinPrice = nullptr;
    engine::ui::Image* _coinImage = nullptr;  // beside the price
    engine::ui::Element* _lock = nullptr;
    engine::ui::Element* _chosen = nullptr;  // the frame of the chosen row
    Pictures _pictures;
    std::string _skinTexture;
    int _skinIndex = 0;
    std::vector<engine::Connection> _buttons;
};

class SkinsWindow;

/// The skins window's rules: which looks are owned (those the service no longer sells), which one is
/// worn, buying with coins and putting a bought look on. It works from the stored prices when the
/// service is away.
class SkinsController {
  public:
    SkinsController(SkinsWindow& window, const std::vector<SkinData>& girlSkinData,
                    const std::vector<SkinData>& manSkinData, CoinsController* coins,
                    JavaAdapterClient* client, engine::SettingsStore* settings, GameSettings* gameSettings);
    ~SkinsController();
    void Dispose();

    /// The refresh, with the service's list of looks for sale or none.
    void Init(const std::optional<std::vector<ShopSkinData>>& forSale);
    void OnOpened();
    void OnClosed();
    void Buy(int index);
    /// Puts on the stored look of the current gender (the first when the stored number is outside
    /// the list) and stores it again; `name` is not used.
    void SetNewSkin(const std::string& name);
    bool Woman() const;
    SkinView* Selected() const { return _selectedSkin; }
    SkinView* Active() const { return _activeSkin; }
    const std::vector<std::unique_ptr<SkinView>>& Views() const { return _skinViews; }
    static std::string PriceKey(bool woman, int index);

  private:
    void FillRows(const std::optional<std::vector<ShopSkinData>>& forSale);
    void OnSkinChosen(SkinView& view);
    void OnSkinBought(const ShopSkinData& skin);
    void Store(const char* key, int value);
    const std::vector<SkinData>& List() const;
    bool Connected() const;

    SkinsWindow& _skinsWindow;
    const std::vector<SkinData>* _girlSkinData;  // the window's lists; dropped on disposal
    const std::vector<SkinData>* _manSkinData;
    CoinsController* _coins;
    JavaAdapterClient* _client;
    engine::SettingsStore* _settings;
    GameSettings* _gameSettings;
    std::vector<std::unique_ptr<SkinView>> _skinViews;
    std::optional<std::vector<ShopSkinData>> _avaliableSkinsToBuy;
    SkinView* _selectedSkin = nullptr;
    SkinView* _activeSkin = nullptr;
    int _shopVersion = -1;
    std::vector<engine::Connection> _connections;
    std::vector<engine::Connection> _rowConnections;
};

/// A picture of a texture: shown over `size` pixels, turning and scaling round `pivot` (0 to 1 of the
/// size).
struct SkinPhoto {
    std::shared_ptr<engine::Texture> texture;
    glm::vec2 size{0};
    glm::vec2 pivot{0.5f};
};

/// The skins window of the main menu: the looks of the avatar's gender with their prices, the avatar
/// wearing the chosen one, turned by a finger, and the buy button.
class SkinsWindow final : public BaseWindow {
  public:
    SkinsWindow(engine::ui::Element* root, engine::Stage& stage, const std::filesystem::path& models,
                CoinsController* coins, JavaAdapterClient* client, engine::SettingsStore* settings,
                GameSettings* gameSettings);
    ~SkinsWindow() override;

    void Show() override;
    void Hide() override;
    /// Puts the worn looks on both avatars.
    void SetSkins();
    /// A new row of the grid, cloned from the template; the caller owns its view.
    std::unique_ptr<SkinView> CreateSkin();
    void SetMainTexture(bool isGirl, const std::string& texture);
    void SetBuyButtonState(bool canBuy);
    bool Woman() const;
    /// Draws `camera` into `renderTexture` at once, copies the corner of the size of `texture` from it
    /// into `texture`, and gives a picture of `texture` over the render texture's size, centred. The
    /// texture keeps its pixels where nothing could be drawn (no graphics, no render texture).
    SkinPhoto TakePhoto(const std::shared_ptr<engine::Texture>& renderTexture,
                        const std::shared_ptr<engine::Texture>& texture, engine::Camera& camera);

    SkinsController& Controller() { return *_controller; }
    SkinModelSelector* Selector() const { return _skinModelSelector.get(); }
    const std::vector<SkinData>& ManSkins() const { return _lists.ManSkins; }
    const std::vector<SkinData>& GirlSkins() const { return _lists.GirlSkins; }

    float _camSize = 0.27f;
    engine::Event<> BuyButtonClicked;

  private:
    std::shared_ptr<engine::Texture> LoadTexture(const std::string& name);

    SkinDatas _lists;
    engine::Stage& _stage;
    std::filesystem::path _models;
    engine::SettingsStore* _settings;
    GameSettings* _gameSettings;
    engine::ui::Element* _grid = nullptr;
    engine::ui::Element* _template = nullptr;
    /// Where the preview shows while this window is open.
    engine::ui::Element* _modelContainer = nullptr;
    std::unique_ptr<SkinModelSelector> _skinModelSelector;
    std::unique_ptr<SkinsController> _controller;
    std::vector<std::pair<std::string, std::shared_ptr<engine::Texture>>> _textures;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace vm
