#pragma once

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>

namespace engine {
class Camera;
class WorldFonts;
class WorldText;
}  // namespace engine

namespace vm {

/// The name tag over a player's avatar: the nickname in green, with a dark shadow under the letters
/// so it reads against sky and snow alike, turned every frame to face the main camera. It sits on a
/// child object of the player above the head. Without a renderer (a host) it only keeps the name.
/// Main thread only.
class NickNameViewer final : public engine::Component {
  public:
    NickNameViewer();
    ~NickNameViewer() override;

    /// The colour every shown tag takes.
    static constexpr engine::Color kColour{0, 1, 0, 1};
    /// World units per text pixel: a 100-pixel line is 0.8 of a block wide.
    static constexpr float kScale = 0.008f;

    /// Puts the nickname into the label.
    void Init(std::string nickName);
    const std::string& NickName() const { return _text; }
    bool Show() const { return _show; }
    /// Shows or hides the tag; a shown tag is green whatever its colour was.
    void Show(bool show);
    engine::Color Colour() const { return _colour; }
    /// The label's colour as the template sets it; the next Show(true) makes it green again.
    void SetColour(engine::Color colour);
    /// The camera the tag faces, once found.
    const engine::Camera* FacedCamera() const;

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnEndOfFrame() override;
    void OnDestroy() override;

  private:
    /// The scene's main camera ("MainCamera"), or none.
    void FindCamera();
    void MakeLabel();
    void Place();

    std::string _text;  // kept also where no label is drawn
    bool _show = false;
    engine::Color _colour{1, 1, 1, 1};
    engine::ObjectId _camera;
    std::shared_ptr<engine::WorldFonts> _fonts;
    std::unique_ptr<engine::WorldText> _shadow;
    std::unique_ptr<engine::WorldText> _nickName;  // the label that shows the nickname
};

}  // namespace vm
