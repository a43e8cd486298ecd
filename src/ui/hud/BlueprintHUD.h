#pragma once

#include "engine/base/Event.h"
#include "gameplay/building/blueprints/BlueprintCamera.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Element;
class InputField;
class RawImage;
class Text;
}  // namespace engine::ui

namespace vm {

class PlayerHUD;

/// The on-screen controls of the blueprint camera: the stick where the move pad is, raise and lower
/// where the jump buttons are, the size and turn buttons of make mode, place and buy-to-build-now of
/// place mode, the snapshot frame with its picture, and the name field. It follows the camera's states
/// and hides the player's own toolbars while the camera is on. Owned by the in-game HUD over one element
/// of its tree; main thread only.
class BlueprintHUD {
  public:
    BlueprintHUD(engine::ui::Element* root, PlayerHUD& hud);
    ~BlueprintHUD();
    BlueprintHUD(const BlueprintHUD&) = delete;
    BlueprintHUD& operator=(const BlueprintHUD&) = delete;

    /// Follows the local player's blueprint camera.
    void Bind(BlueprintCamera* camera);
    /// The HUD's free-coins control, which place mode hides and gives back as it found it; the state
    /// it is in now counts as the one to give back.
    void SetFreeCoins(engine::ui::Element* freeCoins);
    BlueprintCamera* Camera() const { return _camera; }

    /// A panel of the camera is shown.
    bool IsOpen() const;
    /// Leaves the camera when a panel is shown.
    void Close();
    void Hide();
    void Show();

    // The buttons.
    void SizeUp();
    void SizeDown();
    void SizeRight();
    void SizeLeft();
    void SizeForward();
    void SizeBackward();
    void MoveUp();
    void MoveDown();
    void Rotate();
    void Do();
    void InstantPlace();
    void Esc();

    /// Letters and digits of any script, "-", ".", "_" and inner spaces; not empty once trimmed.
    static bool IsCorrectBlueprintName(std::string_view text);
    static std::string Trim(std::string_view text);

    engine::ui::Element* Root() const { return _root; }
    engine::ui::InputField* NameField() const { return _cameraHudSnapshot_text; }
    engine::ui::Text* ErrorText() const { return _cameraHudSnapshot_errortext; }

  private:
    void ResetCamHud();
    void HidePanels();
    void EnableCamHudMake();
    void EnableCamHudPlace();
    void EnableCamHudSnapshot();
    void EnableCamHudSetName();
    void DisableCamHud();
    void OnStateChanged(BlueprintCamera::CameraMode mode, bool on);
    void ShowError(std::string_view key);
    void Wire(const std::string& path, void (BlueprintHUD::*action)());
    engine::ui::Element* Part(const char* path) const;

    engine::ui::Element* _root;
    PlayerHUD& _hud;
    BlueprintCamera* _camera = nullptr;
    engine::ui::Element* _cameraHudMove = nullptr;
    engine::ui::Element* _cameraHudMoveSides = nullptr;
    engine::ui::Element* _cameraHudFly = nullptr;
    engine::ui::Element* _cameraHudPlace = nullptr;
    engine::ui::Element* _cameraHudMake = nullptr;
    engine::ui::Element* _cameraHudSnapshot = nullptr;
    engine::ui::Element* _cameraHudSnapshot_title = nullptr;
    engine::ui::Element* _cameraHudSnapshot_setName = nullptr;
    engine::ui::InputField* _cameraHudSnapshot_text = nullptr;
    engine::ui::Text* _cameraHudSnapshot_errortext = nullptr;
    engine::ui::RawImage* _cameraHudSnapshotRenderTarget = nullptr;
    engine::ui::Text* _instantPlaceCoinsCount = nullptr;
    engine::ui::Text* _coinsCount = nullptr;  // the balance shown beside the panels; not driven from here
    engine::ui::Element* _freeCoins = nullptr;
    engine::ui::Element* _instantPlaceButton = nullptr;
    bool _freeCoinsEnabled = false;  // whether `_freeCoins` was shown before place mode hid it
    std::string _errorKey;           // the text key of the error line last shown
    std::vector<engine::Connection> _connections;
};

}  // namespace vm
