/*
 * Draws one sign's text in the world and dims it with the light, as an object a pool hands out
 * again and again. Init gives it a text and a place at full brightness, later light changes only
 * alter the tint, and going back to the pool empties and hides it. Without a scene or fonts there
 * is no drawable text, and the methods keep just the string and the flags.
 */
#include "gameplay/tileentities/SignGO.h"

#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/WorldText.h"
#include "engine/render/text/FontLibrary.h"
#include "world/World.h"
#include "world/light/DrawnLight.h"

#include <algorithm>

namespace vm {

namespace {
constexpr glm::vec3 kChalk(0.96f, 0.92f, 0.84f);

/// A fifth of the text's colour in the dark, all of it in full light.
float LightShare(std::uint8_t light) {
    // Light 0 gives 0.2, light 119 gives 0.2 + 0.8 * 119 / 255 = 0.57, and 255 gives 1.
    return 0.2f + 0.8f * static_cast<float>(light) / 255.0f;
}
}  // namespace

SignGO::SignGO(engine::RenderScene* scene, std::shared_ptr<engine::WorldFonts> fonts)
    : _fonts(std::move(fonts)), _initialColor(kChalk) {
    if (scene == nullptr || !_fonts) return;
    _text = std::make_unique<engine::WorldText>(*scene, _fonts->Fonts());
    // The text is drawn unfogged, in the colour the light around the board gives it.
    auto ink =
        engine::Material::Create(engine::Shader::Find("Interface"), _fonts->Fonts().Atlas().GetTexture());
    ink->SetBlend(engine::BlendMode::Transparent);
    ink->SetCull(engine::CullMode::Off);
    _text->GetRenderable().SetMaterials(ink);
    engine::TextStyle style;
    style.size = 16;
    style.minSize = 6;
    style.color = {255, 255, 255, 255};
    style.richText = false;
    _text->SetStyle(style);
    // In text pixels: at the sign's scale of 0.01 this is 0.92 by 0.44 of a block.
    _text->SetBoxSize({92, 44});
    _text->SetEnabled(false);
}

// Defined here because the header only declares WorldText, and the unique_ptr needs the full type
// to delete it.
SignGO::~SignGO() = default;

void SignGO::Init(const glm::mat4& placement, std::string text) {
    _shown = std::move(text);
    _light = 255;
    if (!_text) return;
    _text->SetText(_shown);
    _text->SetMatrix(placement);
    _text->SetEnabled(true);
    // Tints directly and not through SetLight, which would see 255 as unchanged and leave the
    // previous sign's tint on a reused view.
    Tint(_light);
}

void SignGO::SetLight(std::uint8_t light) {
    if (!_text || light == _light) return;
    _light = light;
    Tint(light);
}

void SignGO::UpdateLight(const World& world, const Vector3i& cell) {
    if (!_text) return;
    std::uint8_t light = DrawnLight(world, cell);
    // Looks at the four sides and the cell above, not the one below, and keeps the brightest.
    for (const Vector3i& step :
         {Vector3i(1, 0, 0), Vector3i(-1, 0, 0), Vector3i(0, 0, 1), Vector3i(0, 0, -1), Vector3i(0, 1, 0)})
        light = std::max(light, DrawnLight(world, cell + step));
    SetLight(light);
}

void SignGO::Tint(std::uint8_t light) {
    const glm::vec3 chalk = _initialColor * LightShare(light);
    _text->GetRenderable().SetTintOverride(engine::Color{chalk.r, chalk.g, chalk.b, 1.0f});
}

glm::vec3 SignGO::TextColour(std::uint8_t light) {
    return kChalk * LightShare(light);
}

void SignGO::Refresh() {
    if (_text) _text->Refresh();
}

void SignGO::SetShow(bool show) {
    _show = show;
    if (_text) _text->SetEnabled(show);
}

void SignGO::Dispose() {
    _shown.clear();
    // The drawable gets the empty string too, so a reused view cannot show the last sign's text
    // before its next Init.
    if (_text) _text->SetText(_shown);
    SetShow(false);
}

void SignGO::OnGetFromPool() {
    SetShow(true);
}

void SignGO::OnPutToPool() {
    Dispose();
}

}  // namespace vm
