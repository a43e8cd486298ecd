/*
 * Draws a nickname as two copies of one world-space text, dark letters behind coloured ones, hung
 * at the component's object. Starting makes both labels and looks up the main camera. From then
 * on, while the tag is shown, each frame turns the object towards that camera, and the end of the
 * frame writes the object's place into both labels. Text, visibility and colour are kept in fields
 * too, so calls made before the labels exist take effect when they are made.
 */
#include "players/view/NickNameViewer.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/WorldText.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/scene/CameraView.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace vm {
namespace {

/// One set of world fonts for every name tag of the scene.
std::shared_ptr<engine::WorldFonts> TagFonts() {
    // The cache holds only a weak reference: the fonts live as long as some tag keeps its shared
    // pointer, and the first tag after that makes them anew.
    static std::weak_ptr<engine::WorldFonts> shared;
    auto fonts = shared.lock();
    if (!fonts) {
        fonts = std::make_shared<engine::WorldFonts>();
        shared = fonts;
    }
    return fonts;
}

constexpr engine::Color kShadowColour{0.05f, 0.08f, 0.05f, 0.85f};

}  // namespace

NickNameViewer::NickNameViewer() = default;
NickNameViewer::~NickNameViewer() = default;

void NickNameViewer::Init(std::string nickName) {
    _text = std::move(nickName);
    if (_nickName) _nickName->SetText(_text);
    if (_shadow) _shadow->SetText(_text);
}

void NickNameViewer::Show(bool show) {
    _show = show;
    _colour = kColour;
    // Both labels are made together in MakeLabel and dropped together in OnDestroy, so testing one
    // answers for the other.
    if (_nickName) {
        _nickName->GetRenderable().SetTintOverride(_colour);
        _nickName->SetEnabled(show);
        _shadow->SetEnabled(show);
    }
}

void NickNameViewer::SetColour(engine::Color colour) {
    _colour = colour;
    if (_nickName) _nickName->GetRenderable().SetTintOverride(colour);
}

void NickNameViewer::OnStart() {
    MakeLabel();
    FindCamera();
}

void NickNameViewer::MakeLabel() {
    engine::Engine* owner = GetStage().GetEngine();
    // Without an engine the labels stay null, which the other methods test for. A second call
    // leaves existing labels alone.
    if (!owner || _nickName) return;
    _fonts = TagFonts();
    // The shadow passes 0 and the letters 1, which puts them 10 and 11 places past the transparent
    // queue.
    auto make = [&](int layerOrder) {
        auto text = std::make_unique<engine::WorldText>(owner->GetRenderScene(), _fonts->Fonts());
        auto ink =
            engine::Material::Create(engine::Shader::Find("Interface"), _fonts->Fonts().Atlas().GetTexture());
        ink->SetBlend(engine::BlendMode::Transparent);
        ink->SetCull(engine::CullMode::Off);
        // After the water and glass, the shadow first and the letters over it.
        ink->SetQueue(engine::kQueueTransparent + 10 + layerOrder);
        text->GetRenderable().SetMaterials(ink);
        engine::TextStyle style;
        style.size = 22;
        style.minSize = 10;
        style.wrap = false;
        style.richText = false;
        text->SetStyle(style);
        text->SetBoxSize({300, 40});
        text->SetLayer(Object().Layer());
        text->SetText(_text);
        text->SetEnabled(_show);
        return text;
    };
    _shadow = make(0);
    _shadow->GetRenderable().SetTintOverride(kShadowColour);
    _nickName = make(1);
    _nickName->GetRenderable().SetTintOverride(_colour);
}

void NickNameViewer::FindCamera() {
    _camera = {};
    if (engine::SceneObject* rig = GetStage().FindByName("MainCamera");
        rig && rig->GetComponent<engine::CameraView>())
        _camera = rig->Id();
}

const engine::Camera* NickNameViewer::FacedCamera() const {
    engine::SceneObject* rig = GetStage().Resolve(_camera);
    auto* view = rig ? rig->GetComponent<engine::CameraView>() : nullptr;
    return view ? &view->View() : nullptr;
}

void NickNameViewer::OnFrame() {
    if (!_show) return;
    engine::SceneObject* rig = GetStage().Resolve(_camera);
    if (!rig || rig->IsDestroyPending()) {
        // The rig was replaced: look again, and turn from the next frame.
        FindCamera();
        return;
    }
    engine::Transform& tag = Object().GetTransform();
    const glm::vec3 toCamera = rig->GetTransform().Position() - tag.Position();
    // A tag right at the camera has no direction to face and keeps its last rotation. The limit is
    // a squared distance: 1e-8 stands for 0.0001 units.
    if (glm::dot(toCamera, toCamera) > 1e-8f) tag.SetRotation(engine::LookRotation(toCamera));
}

void NickNameViewer::OnEndOfFrame() {
    if (_show) Place();
}

void NickNameViewer::Place() {
    if (!_nickName) return;
    engine::Transform& tag = Object().GetTransform();
    // The text's face looks along the tag's forward axis, at the camera; mirrored about the vertical so
    // it reads left to right from there.
    glm::mat4 at = glm::translate(glm::mat4(1), tag.Position()) * glm::mat4_cast(tag.Rotation()) *
                   glm::scale(glm::mat4(1), glm::vec3(-kScale, kScale, kScale));
    // The matrix ends with the scale, so whatever is multiplied in after it counts in text pixels:
    // the shadow's 1.5 becomes 1.5 * 0.008 = 0.012 world units, and it turns with the tag.
    _nickName->SetMatrix(at);
    // The shadow a pixel and a half down and right of the letters, just behind them.
    _shadow->SetMatrix(at * glm::translate(glm::mat4(1), glm::vec3(1.5f, -1.5f, -0.5f)));
    _shadow->Refresh();
    _nickName->Refresh();
}

void NickNameViewer::OnDestroy() {
    _nickName.reset();
    _shadow.reset();
}

}  // namespace vm
