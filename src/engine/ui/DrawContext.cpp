/*
 * Turns rectangles, sprites and text into quads on the draw list. Solid, DrawSprite and Text end
 * in Quad, which applies the clip and the group alpha for them. These three draw from the skin's
 * texture, which lets their quads share a batch, so glyphs and sprites have to live in the same
 * atlas.
 */
#include "engine/ui/DrawContext.h"

#include "engine/render/text/TextLayout.h"
#include "engine/ui/Skin.h"

#include <algorithm>

namespace engine::ui {

DrawContext::DrawContext(DrawList2D& list, Skin& skin, FontLibrary& fonts, glm::ivec2 screen)
    : _list(list), _skin(skin), _fonts(fonts), _screen{{0, 0}, glm::vec2(screen)}, _clip(_screen) {}

// Only narrows: the result is the overlap with the current clip. No stack is kept, so the caller
// holds the returned rectangle and hands it to PopClip, inner pushes first.
Rect DrawContext::PushClip(const Rect& rect) {
    Rect previous = _clip;
    _clip = _clip.Intersect(rect);
    return previous;
}

void DrawContext::Quad(const Texture* texture, const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax,
                       Color32 color) {
    // Cut on the CPU rather than by scissor, so that clipped parts stay in the same batch.
    Rect cut = rect.Intersect(_clip);
    // An empty rectangle gives an empty cut, so this also keeps the division below from a zero
    // size.
    if (cut.Empty() || color.a == 0) return;
    glm::vec2 size = rect.Size();
    // Texture coordinates are cut in proportion. A rectangle from x 0 to 100 cut at 25 has a t0.x
    // of 0.25, so a range of 0.2 to 0.6 starts at 0.3.
    glm::vec2 t0 = (cut.min - rect.min) / size, t1 = (cut.max - rect.min) / size;
    glm::vec2 uv0 = uvMin + (uvMax - uvMin) * t0, uv1 = uvMin + (uvMax - uvMin) * t1;
    if (_alpha < 1) color.a = std::uint8_t(float(color.a) * std::max(0.0f, _alpha));
    DrawList2D::Vertex corners[4] = {
        {cut.min, uv0, color},
        {{cut.min.x, cut.max.y}, {uv0.x, uv1.y}, color},
        {cut.max, uv1, color},
        {{cut.max.x, cut.min.y}, {uv1.x, uv0.y}, color},
    };
    _list.AddQuad(texture, {0, 0, 0, 0}, corners);
}

void DrawContext::Solid(const Rect& rect, Color32 color) {
    const Sprite& white = _skin.Find("white");
    Quad(_skin.GetTexture().get(), rect, white.region.uvMin, white.region.uvMax, color);
}

void DrawContext::DrawSprite(const Sprite& sprite, const Rect& rect, Color32 color, ImageType type,
                             float borderScale, float fillAmount, FillMethod fill, bool fillFromEnd) {
    const Texture* texture = _skin.GetTexture().get();
    const auto& region = sprite.region;
    if (type == ImageType::Filled) {
        // Only the filled share is kept, with the texture cut alike so the picture is uncovered,
        // not squeezed. For x 100 to 300 and an amount of 0.25 that is 100 to 150, or 250 to 300
        // from the end.
        float t = std::clamp(fillAmount, 0.0f, 1.0f);
        int axis = fill == FillMethod::Horizontal ? 0 : 1;
        Rect r = rect;
        glm::vec2 uv0 = region.uvMin, uv1 = region.uvMax;
        if (fillFromEnd) {
            r.min[axis] = rect.max[axis] - rect.Size()[axis] * t;
            uv0[axis] = region.uvMax[axis] - (region.uvMax[axis] - region.uvMin[axis]) * t;
        } else {
            r.max[axis] = rect.min[axis] + rect.Size()[axis] * t;
            uv1[axis] = region.uvMin[axis] + (region.uvMax[axis] - region.uvMin[axis]) * t;
        }
        if (t <= 0) return;
        if (sprite.border != glm::vec4(0)) {
            // A framed bar keeps its rounded ends: draw it whole, cut to the filled part.
            Rect previous = PushClip(r);
            DrawSprite(sprite, rect, color, ImageType::Sliced, borderScale);  // already in screen pixels
            PopClip(previous);
            return;
        }
        Quad(texture, r, uv0, uv1, color);
        return;
    }
    if (type == ImageType::Simple || sprite.border == glm::vec4(0)) {
        Quad(texture, rect, region.uvMin, region.uvMax, color);
        return;
    }
    // Nine slices: the border keeps its size (shrunk to fit a rectangle smaller than two borders).
    glm::vec2 size = rect.Size();
    glm::vec4 b = sprite.border * borderScale;
    // The border holds left, bottom, right and top. Each axis shrinks by itself: 20 + 20 on a
    // width of 30 gives a factor of 0.75 and two borders of 15, which leaves the middle column
    // empty and skipped below.
    float fitX = b.x + b.z > size.x ? size.x / (b.x + b.z) : 1;
    float fitY = b.y + b.w > size.y ? size.y / (b.y + b.w) : 1;
    b.x *= fitX, b.z *= fitX, b.y *= fitY, b.w *= fitY;
    glm::vec2 texel = (region.uvMax - region.uvMin) / glm::vec2(region.size);
    float xs[4] = {rect.min.x, rect.min.x + b.x, rect.max.x - b.z, rect.max.x};
    float ys[4] = {rect.min.y, rect.min.y + b.y, rect.max.y - b.w, rect.max.y};
    // These use the unscaled border, so a shrunk corner still shows its whole piece of the sprite.
    float us[4] = {region.uvMin.x, region.uvMin.x + sprite.border.x * texel.x,
                   region.uvMax.x - sprite.border.z * texel.x, region.uvMax.x};
    float vs[4] = {region.uvMin.y, region.uvMin.y + sprite.border.y * texel.y,
                   region.uvMax.y - sprite.border.w * texel.y, region.uvMax.y};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            Rect r{{xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}};
            if (r.Empty()) continue;
            Quad(texture, r, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color);
        }
    }
}

void DrawContext::Text(const TextLayout& layout, glm::vec2 origin, Color32 tint) {
    const Texture* texture = _skin.GetTexture().get();
    origin = glm::round(origin);  // glyphs land on whole pixels and stay crisp
    for (const auto& g : layout.glyphs) {
        Color32 c = g.color;
        c.r = std::uint8_t(c.r * tint.r / 255), c.g = std::uint8_t(c.g * tint.g / 255);
        c.b = std::uint8_t(c.b * tint.b / 255), c.a = std::uint8_t(c.a * tint.a / 255);
        Quad(texture, {origin + g.min, origin + g.max}, g.uvMin, g.uvMax, c);
    }
}

}  // namespace engine::ui
