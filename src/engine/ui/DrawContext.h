#pragma once

#include "engine/render/Color.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Element.h"

namespace engine {
class FontLibrary;
class Texture;
struct TextLayout;
}  // namespace engine

namespace engine::ui {

struct Sprite;
class Skin;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

/// Where components draw while the canvas is built: quads into the draw list, cut to the current
/// clip rectangle (those wholly inside need no scissor and stay in the one batch). Main thread only.
class DrawContext {
  public:
    DrawContext(DrawList2D& list, Skin& skin, FontLibrary& fonts, glm::ivec2 screen);

    Skin& GetSkin() { return _skin; }
    FontLibrary& Fonts() { return _fonts; }

    void Quad(const Texture* texture, const Rect& rect, glm::vec2 uvMin, glm::vec2 uvMax, Color32 color);
    /// A skin sprite; `borderScale` turns sprite pixels into screen pixels for the border.
    void DrawSprite(const Sprite& sprite, const Rect& rect, Color32 color, ImageType type, float borderScale,
                    float fillAmount = 1, FillMethod fill = FillMethod::Horizontal, bool fillFromEnd = false);
    /// A solid rectangle.
    void Solid(const Rect& rect, Color32 color);
    /// Laid-out text whose box has its bottom left at `origin`, multiplying each glyph's colour.
    void Text(const TextLayout& layout, glm::vec2 origin, Color32 tint);

    const Rect& Clip() const { return _clip; }
    /// Narrows the clip to `rect` until PopClip.
    Rect PushClip(const Rect& rect);
    void PopClip(const Rect& previous) { _clip = previous; }
    /// The alpha every colour is multiplied by (a fading group).
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }

  private:
    DrawList2D& _list;
    Skin& _skin;
    FontLibrary& _fonts;
    Rect _screen;
    Rect _clip;
    float _alpha = 1;
};

}  // namespace engine::ui
