/*
 * Draws pictures and text into the rectangles that layout left on their elements. RawImage's
 * setters ask only for a redraw, while Text asks for a new layout because its size may matter to a
 * parent. Text keeps its laid-out glyphs between draws and rebuilds them when content, style, box
 * size, scale or font atlas changes.
 */
#include "engine/ui/Graphics.h"

#include "engine/render/Texture.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Skin.h"

namespace engine::ui {

void Image::Draw(DrawContext& context) {
    const Element& e = GetElement();
    const Sprite& sprite = context.GetSkin().Find(_sprite);
    Rect rect = e.CachedScreenRect();
    // Fits the whole sprite, centred on whole pixels: 64 by 32 in a 100 by 100 rectangle scales by
    // min(1.5625, 3.125) to 100 by 50. The region checks prevent a division by zero.
    if (_preserveAspect && _type == ImageType::Simple && sprite.region.size.x > 0 &&
        sprite.region.size.y > 0) {
        glm::vec2 size = rect.Size(), native(sprite.region.size);
        float fit = std::min(size.x / native.x, size.y / native.y);
        glm::vec2 shown = glm::round(native * fit);
        rect.min = glm::round(rect.Centre() - shown * 0.5f);
        rect.max = rect.min + shown;
    }
    context.DrawSprite(sprite, rect, _color, _type, e.CachedScreenScale().y * sprite.unitsPerPixel, _fill,
                       _method, _fromEnd);
}

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    _texture = std::move(texture);
    Redraw();
}

void RawImage::SetUvRect(glm::vec2 min, glm::vec2 max) {
    _uvMin = min, _uvMax = max;
    Redraw();
}

void RawImage::SetColor(Color32 color) {
    _color = color;
    Redraw();
}

void RawImage::SetFillAmount(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == _fill) return;
    _fill = amount;
    Redraw();
}

void RawImage::Draw(DrawContext& context) {
    if (!_texture || _fill <= 0) return;
    Rect rect = GetElement().CachedScreenRect();
    glm::vec2 uvMax = _uvMax;
    // Cuts rectangle and texture range by the same share, so the picture is cropped at the right,
    // not squeezed: a fill of 0.25 turns 200 pixels into 50.
    if (_fill < 1) {
        rect.max.x = rect.min.x + rect.Size().x * _fill;
        uvMax.x = _uvMin.x + (_uvMax.x - _uvMin.x) * _fill;
    }
    context.Quad(_texture.get(), rect, _uvMin, uvMax, _color);
}

Text::Text(std::string text, float size, TextAlign align) : _text(std::move(text)) {
    _style.size = size;
    _style.align = align;
    _style.color = Palette::kText;
    // Keeps best fit's lower limit from exceeding the size: 12 for size 28, but 10 for size 10.
    _style.minSize = std::min(size, 12.0f);
}

void Text::Invalidate() {
    _valid = false;
    Relayout();  // a parent that fits its content may need another size
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Invalidate();
}

void Text::SetColor(Color32 color) {
    if (color == _style.color) return;
    _style.color = color;
    // The colour belongs to the style the glyphs are laid out with, so it needs a new layout too;
    // Draw itself passes plain white.
    Invalidate();
}

void Text::SetFontSize(float size) {
    _style.size = size;
    Invalidate();
}

void Text::SetAlign(TextAlign align) {
    _style.align = align;
    Invalidate();
}

void Text::SetWrap(bool wrap) {
    _style.wrap = wrap;
    Invalidate();
}

void Text::SetBestFit(bool on, float minSize) {
    _style.bestFit = on;
    _style.minSize = minSize;
    Invalidate();
}

void Text::SetLineSpacing(float spacing) {
    _style.lineSpacing = spacing;
    Invalidate();
}

void Text::SetRichText(bool on) {
    _style.richText = on;
    Invalidate();
}

const TextLayout& Text::Layout() {
    Element& e = GetElement();
    // ScreenRect brings the layout up to date, so the cached scale read next is current. Only the
    // box's size is compared below, so a text that merely moves keeps its layout.
    Rect rect = e.ScreenRect();
    float scale = e.CachedScreenScale().y;
    FontLibrary& fonts = e.GetCanvas().Fonts();
    if (_valid && _laidBox == rect.Size() && _laidScale == scale &&
        _layout.atlasGeneration == fonts.Atlas().Generation())
        return _layout;
    TextStyle style = _style;
    // Text is laid out in screen pixels: size 28 at scale 1.5 becomes 42.
    style.size = _style.size * scale;
    style.minSize = _style.minSize * scale;
    _layout = LayOutText(fonts, _text, rect.Size(), style);
    _valid = true;
    _laidBox = rect.Size();
    _laidScale = scale;
    return _layout;
}

void Text::Draw(DrawContext& context) {
    if (_text.empty()) return;
    const TextLayout& layout = Layout();
    context.Text(layout, GetElement().CachedScreenRect().min, {255, 255, 255, 255});
}

glm::vec2 Text::PreferredSize() const {
    Element& e = GetElement();
    float scale = e.GetCanvas().ScaleFactor();
    TextStyle style = _style;
    style.size *= scale;
    // Best fit could shrink the text; the height wanted here is the one at full size.
    style.bestFit = false;
    glm::vec2 box(e.CachedSize().x * scale, 1e6f);
    TextLayout layout = LayOutText(e.GetCanvas().Fonts(), _text, box, style);
    // Back to canvas units, rounded up with 2 to spare: 61 pixels at scale 1.5 give 41 + 2 = 43.
    return {-1, std::ceil(layout.extent.y / scale) + 2};
}

}  // namespace engine::ui
