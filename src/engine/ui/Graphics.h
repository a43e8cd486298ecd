#pragma once

#include "engine/render/Color.h"
#include "engine/render/text/TextLayout.h"
#include "engine/ui/Component.h"
#include "engine/ui/DrawContext.h"

#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace engine::ui {

/// A skin sprite drawn over the element: plain, nine-sliced, or filled part way (a bar, a cool-down).
class Image : public Cloneable<Image> {
  public:
    Image() = default;
    explicit Image(std::string sprite, ImageType type = ImageType::Sliced)
        : _sprite(std::move(sprite)), _type(type) {}

    const std::string& SpriteName() const { return _sprite; }
    void SetSprite(std::string name) { _sprite = std::move(name), Changed(); }
    Color32 GetColor() const { return _color; }
    void SetColor(Color32 color) { _color = color, Changed(); }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type, Changed(); }
    float FillAmount() const { return _fill; }
    void SetFillAmount(float amount) { _fill = std::clamp(amount, 0.0f, 1.0f), Changed(); }
    void SetFillMethod(FillMethod method, bool fromEnd = false) {
        _method = method, _fromEnd = fromEnd, Changed();
    }
    void SetRaycastTarget(bool on) { _raycast = on; }
    /// A plain sprite keeps its shape, centred in the rectangle, rather than stretching.
    void SetPreserveAspect(bool on) { _preserveAspect = on, Changed(); }

    bool IsRaycastTarget() const override { return _raycast; }
    void Draw(DrawContext& context) override;

  private:
    void Changed() { Redraw(); }
    bool _preserveAspect = false;

    std::string _sprite = "white";
    Color32 _color{255, 255, 255, 255};
    ImageType _type = ImageType::Sliced;
    float _fill = 1;
    FillMethod _method = FillMethod::Horizontal;
    bool _fromEnd = false;
    bool _raycast = true;
};

/// Any texture over the element: a render target (a camera's picture), an icon from another atlas.
class RawImage : public Cloneable<RawImage> {
  public:
    RawImage() = default;
    explicit RawImage(std::shared_ptr<Texture> texture) : _texture(std::move(texture)) {}

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture);
    /// The part of the texture shown, in texture coordinates.
    void SetUvRect(glm::vec2 min, glm::vec2 max);
    void SetColor(Color32 color);
    Color32 GetColor() const { return _color; }
    /// How much of the picture is drawn, from its left edge: 0 nothing, 1 all of it.
    float FillAmount() const { return _fill; }
    void SetFillAmount(float amount);
    void SetRaycastTarget(bool on) { _raycast = on; }

    bool IsRaycastTarget() const override { return _raycast; }
    void Draw(DrawContext& context) override;

  private:
    std::shared_ptr<Texture> _texture;
    float _fill = 1;
    glm::vec2 _uvMin{0};
    glm::vec2 _uvMax{1};
    Color32 _color{255, 255, 255, 255};
    bool _raycast = true;
};

/// Text in the element's rectangle, several lines, coloured as a whole or by mark-up. Sizes are in
/// canvas units; by default it shrinks to fit, so it never spills out of its box.
class Text : public Cloneable<Text> {
  public:
    Text() = default;
    explicit Text(std::string text, float size = 28, TextAlign align = TextAlign::MiddleCenter);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    Color32 GetColor() const { return _style.color; }
    void SetColor(Color32 color);
    float FontSize() const { return _style.size; }
    void SetFontSize(float size);
    void SetAlign(TextAlign align);
    void SetWrap(bool wrap);
    void SetBestFit(bool on, float minSize = 10);
    void SetLineSpacing(float spacing);
    void SetRichText(bool on);
    void SetRaycastTarget(bool on) { _raycast = on; }
    const TextStyle& Style() const { return _style; }

    /// The text as it was last set in its box (laid out now if needed).
    const TextLayout& Layout();
    bool IsRaycastTarget() const override { return _raycast; }
    void Draw(DrawContext& context) override;
    /// Height the text needs at its width without shrinking, in canvas units.
    glm::vec2 PreferredSize() const override;

  private:
    void Invalidate();

    std::string _text;
    TextStyle _style;
    bool _raycast = false;
    TextLayout _layout;
    bool _valid = false;
    glm::vec2 _laidBox{-1};
    float _laidScale = -1;
};

}  // namespace engine::ui
