#pragma once

#include "engine/render/Color.h"
#include "engine/render/TextureAtlas.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::ui {

/// One picture of the skin in the interface atlas, with the widths of its nine-slice border in pixels
/// (left, bottom, right, top): the corners keep their size, the edges and the middle stretch.
struct Sprite {
    TextureAtlas::Region region;
    glm::vec4 border{0};
    float unitsPerPixel = 1;  // canvas units one sprite pixel covers (pixel art is drawn large)
};

/// The skin's colours: dark slate panels, parchment text, one amber accent.
struct Palette {
    static constexpr Color32 kText{236, 226, 200, 255};  // parchment
    static constexpr Color32 kTextDim{180, 166, 138, 255};
    static constexpr Color32 kTextDisabled{122, 116, 110, 255};
    static constexpr Color32 kAccent{244, 188, 82, 255};  // amber
    static constexpr Color32 kDanger{224, 96, 90, 255};
    static constexpr Color32 kPanel{46, 42, 56, 255};  // slate
    static constexpr Color32 kPanelDark{23, 21, 29, 255};
    static constexpr Color32 kWhite{255, 255, 255, 255};
};

/// The named sprites the widgets draw with: "panel", "frame", "button", "button_pressed",
/// "button_disabled", "button_accent", "tab", "tab_selected", "text_field", "text_field_focus",
/// "toggle_off", "toggle_on", "radio", "radio_dot", "slider_track", "slider_fill", "slider_knob",
/// "scroll_track", "scroll_thumb", "dropdown", "dropdown_arrow", "white", and whatever else the sheet
/// holds. They come from `<directory>/skin.png` with `skin.json` (name to pixel rectangle, counted from
/// the bottom, and nine-slice border; one art pixel is two canvas units) when those exist; any the
/// sheet lacks are painted here. Lives in the canvas's atlas, added before any glyph. Main thread only.
class Skin {
  public:
    Skin(TextureAtlas& atlas, const std::string& directory);

    /// The sprite of that name; "white" for an unknown name.
    const Sprite& Find(std::string_view name) const;
    bool Has(std::string_view name) const { return _sprites.count(std::string(name)) != 0; }
    /// The names of every sprite in a folder of the sheet ("folder/name", folders joined by '/'), its
    /// sub-folders too, in name order; none for a folder the sheet lacks.
    std::vector<std::string> LoadAll(std::string_view folder) const;
    /// A loaded sheet is pixel art, sampled without filtering.
    bool IsPixelArt() const { return _pixelArt; }
    const std::shared_ptr<Texture>& GetTexture() const { return _atlas.GetTexture(); }
    const TextureAtlas& Atlas() const { return _atlas; }

  private:
    bool LoadFrom(const std::string& directory);
    void Paint();
    void Add(const std::string& name, const engine::Image& image, glm::vec4 border, float unitsPerPixel = 1);
    bool _pixelArt = false;

    TextureAtlas& _atlas;
    std::unordered_map<std::string, Sprite> _sprites;
};

}  // namespace engine::ui
