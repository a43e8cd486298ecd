/*
 * Builds the named sprites the widgets draw with and packs them into one texture atlas. The
 * constructor does all the work: LoadFrom cuts sprites out of a sheet if there is a usable one,
 * Paint draws the missing ones with the pixel routines at the top, and both store through Add.
 * "white" goes in last, as the sprite Find returns for unknown names, and then the atlas is
 * frozen. From then on the sprite table is only read. Image rows run from the bottom up, which the
 * gradients, the check mark and the arrow depend on.
 */
#include "engine/ui/Skin.h"

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine::ui {
namespace {

// Blends all four channels, alpha included: t = 0 gives a, t = 1 gives b, and 200 to 100 at t =
// 0.25 gives 175. Callers must keep t within 0..1, since the result is cast to 8 bits without
// clamping.
Color32 Mix(Color32 a, Color32 b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return std::uint8_t(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

/// Coverage of a rounded box of `size` pixels at pixel (x, y), anti-aliased by distance.
float RoundedCoverage(glm::vec2 p, glm::vec2 size, float radius, float inset) {
    // Signed distance to the rounded outline, negative inside, becomes coverage over a one-pixel
    // ramp. With size 32, radius 7 and no inset, the pixel centre (0.5, 0.5) gives q = (6.5, 6.5),
    // a distance of about 2.2 and coverage 0; (0.5, 16.5) gives -0.5 and full coverage.
    glm::vec2 half = size * 0.5f - inset;
    glm::vec2 q = glm::abs(p - size * 0.5f) - (half - radius);
    float outside = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    return std::clamp(0.5f - outside, 0.0f, 1.0f);
}

// Paint fills this by position, so reordering the fields changes every sprite.
struct BoxStyle {
    Color32 outline;
    Color32 top;                    // fill colour at the top
    Color32 bottom;                 // and at the bottom
    Color32 highlight{0, 0, 0, 0};  // a line inside the top edge: light from above
    Color32 shade{0, 0, 0, 0};      // a lip along the bottom edge
    float radius = 6;
    float outlineWidth = 2;
    int lip = 0;  // pixels of shade at the bottom
};

engine::Image Box(int w, int h, const BoxStyle& s) {
    engine::Image image(w, h);
    glm::vec2 size(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float outer = RoundedCoverage(p, size, s.radius, 0);
            // The radius shrinks by the outline's width so that both curves share a centre and the
            // outline keeps its thickness round the corners.
            float inner = RoundedCoverage(p, size, std::max(0.0f, s.radius - s.outlineWidth), s.outlineWidth);
            float t = float(y) / float(std::max(1, h - 1));
            Color32 fill = Mix(s.bottom, s.top, t);
            // Rows count from the bottom and include those under the outline: an outline of 2 and
            // a lip of 3 tint rows 0 to 4, of which 2 to 4 show.
            if (s.lip > 0 && y < s.outlineWidth + s.lip) fill = Mix(fill, s.shade, float(s.shade.a) / 255);
            if (s.highlight.a > 0 && y >= h - s.outlineWidth - 1 && y < h - s.outlineWidth)
                fill = Mix(fill, s.highlight, float(s.highlight.a) / 255);
            Color32 c = Mix(s.outline, fill, inner);
            // Blending towards a clear fill would also pull the colour towards black and darken
            // the soft inner edge; only the alpha may fade.
            if (fill.a == 0)
                c = {s.outline.r, s.outline.g, s.outline.b, c.a};  // a bare frame keeps its colour
            c.a = std::uint8_t(std::lround(float(c.a) * outer));
            image.At(x, y) = c;
        }
    }
    return image;
}

// The outline lies inside `radius`. Paint keeps the radius below half the size, so that the
// one-pixel fade is not cut off at the image's edge.
engine::Image Disc(int size, float radius, Color32 fill, Color32 outline, float outlineWidth) {
    engine::Image image(size, size);
    glm::vec2 centre(size * 0.5f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre);
            float outer = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            float inner = std::clamp(radius - outlineWidth - d + 0.5f, 0.0f, 1.0f);
            Color32 c = Mix(outline, fill, inner);
            c.a = std::uint8_t(std::lround(float(c.a) * outer));
            image.At(x, y) = c;
        }
    }
    return image;
}

/// A thick check mark, by distance to its two strokes.
engine::Image Check(int size, Color32 color) {
    engine::Image image(size, size);
    // Left end, low corner and right end, with y upwards: at 40 pixels (8, 20.8), (16.8, 11.2) and
    // (32, 30.4).
    glm::vec2 a(size * 0.2f, size * 0.52f), b(size * 0.42f, size * 0.28f), c(size * 0.8f, size * 0.76f);
    auto segment = [](glm::vec2 p, glm::vec2 s, glm::vec2 e) {
        glm::vec2 d = e - s;
        float t = std::clamp(glm::dot(p - s, d) / glm::dot(d, d), 0.0f, 1.0f);
        return glm::length(p - (s + d * t));
    };
    float width = size * 0.09f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec2 p(x + 0.5f, y + 0.5f);
            float d = std::min(segment(p, a, b), segment(p, b, c));
            float cover = std::clamp(width - d + 0.5f, 0.0f, 1.0f);
            image.At(x, y) = {color.r, color.g, color.b, std::uint8_t(std::lround(cover * color.a))};
        }
    }
    return image;
}

engine::Image ArrowDown(int size, Color32 color) {
    engine::Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float top = size * 0.7f, bottom = size * 0.3f;
            // Grows from 0 at the bottom to 0.32 of the size at the top, so the tip points down.
            float halfWidth = (py - bottom) / (top - bottom) * size * 0.32f;
            float cover = py < bottom || py > top
                              ? 0
                              : std::clamp(halfWidth - std::abs(px - size * 0.5f) + 0.5f, 0.0f, 1.0f);
            image.At(x, y) = {color.r, color.g, color.b, std::uint8_t(std::lround(cover * color.a))};
        }
    }
    return image;
}

}  // namespace

Skin::Skin(TextureAtlas& atlas, const std::string& directory) : _atlas(atlas) {
    // On success LoadFrom has already painted what the sheet lacks, so Paint runs here only
    // without a usable sheet.
    if (directory.empty() || !LoadFrom(directory)) Paint();
    Add("white", engine::Image(4, 4, {255, 255, 255, 255}), glm::vec4(0));
    // A 4-pixel white inset from its edges so that filtering reads pure white.
    auto& white = _sprites["white"].region;
    // Both UV corners collapse onto the centre, so a quad of any size samples that one point.
    glm::vec2 centre = (white.uvMin + white.uvMax) * 0.5f;
    white.uvMin = white.uvMax = centre;
    _atlas.Freeze();
}

const Sprite& Skin::Find(std::string_view name) const {
    // The constructor's "white" entry exists even if its Add failed, because operator[] creates
    // it, so the at() below has something to return.
    auto it = _sprites.find(std::string(name));
    if (it != _sprites.end()) return it->second;
    return _sprites.at("white");
}

std::vector<std::string> Skin::LoadAll(std::string_view folder) const {
    std::string prefix(folder);
    // The slash keeps "icons" from matching "iconset/a", while "icons/a" and "icons/big/b" both
    // match. An empty folder lists every sprite.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> names;
    for (const auto& [name, sprite] : _sprites) {
        if (name.size() > prefix.size() && name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A new name that finds no room stays unregistered, and Find then gives "white" for it. An
// existing name is overwritten, which is why Paint asks Has first.
void Skin::Add(const std::string& name, const engine::Image& image, glm::vec4 border, float unitsPerPixel) {
    auto region = _atlas.Add(image, 2, true);
    if (!region) {
        LogError("No room in the interface atlas for the sprite {}", name);
        return;
    }
    _sprites[name] = {*region, border, unitsPerPixel};
}

bool Skin::LoadFrom(const std::string& directory) {
    namespace fs = std::filesystem;
    fs::path png = fs::path(directory) / "skin.png", index = fs::path(directory) / "skin.json";
    if (!fs::exists(png) || !fs::exists(index)) return false;
    auto sheet = LoadImageFile(png.string());
    std::ifstream in(index);
    // Parsing without exceptions gives a discarded value for malformed text. All these checks come
    // before the first Add, so a false return leaves the table empty for the constructor to paint
    // in full.
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!sheet || json.is_discarded() || !json.contains("sprites") || !json["sprites"].is_object()) {
        LogError("The interface skin in {} is unreadable; drawing the built-in one", directory);
        return false;
    }
    // Rectangles are x, y, width, height in pixels, y counted from the bottom as the image is held.
    float unitsPerPixel = json.value("unitsPerPixel", 2.0f);
    for (const auto& [name, entry] : json["sprites"].items()) {
        auto rect = entry.value("rect", std::vector<int>{});
        auto border = entry.value("border", std::vector<float>{0, 0, 0, 0});
        // A rectangle may touch the far edge: on a sheet 64 wide, x 48 with width 16 passes and
        // width 17 does not. A built-in name left out here is painted afterwards.
        if (rect.size() != 4 || border.size() != 4 || rect[2] <= 0 || rect[3] <= 0 || rect[0] < 0 ||
            rect[1] < 0 || rect[0] + rect[2] > sheet->width || rect[1] + rect[3] > sheet->height) {
            LogWarning("Skin sprite {} has a bad rectangle; left out", name);
            continue;
        }
        engine::Image part(rect[2], rect[3]);
        for (int y = 0; y < rect[3]; ++y)
            for (int x = 0; x < rect[2]; ++x) part.At(x, y) = sheet->At(rect[0] + x, rect[1] + y);
        Add(name, part, {border[0], border[1], border[2], border[3]}, unitsPerPixel);
    }
    _pixelArt = true;
    // The filter is set on the whole atlas texture, so the sprites painted next are sampled like
    // those of the sheet.
    _atlas.GetTexture()->SetFilter(FilterMode::Nearest);
    Paint();  // whatever the sheet lacks
    return true;
}

// Every nonzero border is at least as wide as its box's corner radius, so the curves stay in the
// parts that do not stretch. "scroll_track", 12 wide with a border of 5, leaves 2 pixels to
// stretch across.
void Skin::Paint() {
    const Color32 outline{16, 18, 26, 255};
    const Color32 clear{0, 0, 0, 0};
    auto add = [&](const char* name, const engine::Image& image, float border) {
        if (!Has(name)) Add(name, image, glm::vec4(border));
    };
    add("panel",
        Box(32, 32, {outline, {54, 61, 75, 250}, {40, 45, 57, 250}, {92, 98, 110, 255}, clear, 7, 2, 0}), 10);
    add("frame", Box(32, 32, {{112, 118, 134, 255}, clear, clear, clear, clear, 7, 2, 0}), 10);
    add("button",
        Box(32, 32,
            {outline,
             {92, 102, 122, 255},
             {66, 74, 92, 255},
             {140, 146, 160, 255},
             {34, 38, 50, 255},
             7,
             2,
             3}),
        11);
    // The gradient is reversed from "button", with a dark line on top and no lip, so the face
    // looks sunk. Size and border match, so swapping the two does not move the corners.
    add("button_pressed",
        Box(32, 32, {outline, {52, 58, 72, 255}, {62, 69, 85, 255}, {40, 44, 56, 255}, clear, 7, 2, 0}), 11);
    add("button_disabled",
        Box(32, 32, {{36, 38, 44, 255}, {60, 62, 68, 255}, {54, 56, 62, 255}, clear, clear, 7, 2, 0}), 11);
    add("text_field",
        Box(32, 32, {outline, {24, 27, 35, 255}, {30, 34, 43, 255}, {12, 14, 20, 255}, clear, 6, 2, 0}), 10);
    add("text_field_focus",
        Box(32, 32, {{240, 168, 48, 255}, {24, 27, 35, 255}, {30, 34, 43, 255}, clear, clear, 6, 2, 0}), 10);
    engine::Image box =
        Box(40, 40, {outline, {24, 27, 35, 255}, {32, 36, 46, 255}, {12, 14, 20, 255}, clear, 7, 2, 0});
    add("toggle_off", box, 0);
    engine::Image checked = box;
    engine::Image mark = Check(40, Palette::kAccent);
    // Both pictures are 40 by 40, so one index means the same pixel in each. The mark's alpha
    // serves only as the blend weight; mixing towards an opaque colour keeps the box opaque
    // beneath it.
    for (std::size_t i = 0; i < checked.pixels.size(); ++i) {
        Color32 m = mark.pixels[i];
        if (m.a > 0) checked.pixels[i] = Mix(checked.pixels[i], {m.r, m.g, m.b, 255}, float(m.a) / 255);
    }
    add("toggle_on", checked, 0);
    add("dropdown",
        Box(32, 32,
            {outline,
             {92, 102, 122, 255},
             {66, 74, 92, 255},
             {140, 146, 160, 255},
             {34, 38, 50, 255},
             7,
             2,
             3}),
        11);
    add("button_accent",
        Box(32, 32,
            {{120, 78, 20, 255},
             {250, 196, 96, 255},
             {226, 160, 60, 255},
             {255, 230, 160, 255},
             {150, 96, 30, 255},
             7,
             2,
             3}),
        11);
    add("radio", Disc(32, 15, {28, 31, 40, 255}, outline, 2), 0);
    add("radio_dot", Disc(32, 8, Palette::kAccent, Palette::kAccent, 0), 0);
    add("slider_track", Box(16, 16, {outline, {22, 25, 32, 255}, {28, 31, 40, 255}, clear, clear, 6, 2, 0}),
        7);
    // Shares the track's size, radius and border, so the two have the same corners.
    add("slider_fill",
        Box(16, 16, {{120, 78, 20, 255}, {250, 190, 80, 255}, {224, 148, 40, 255}, clear, clear, 6, 2, 0}),
        7);
    add("slider_knob", Disc(40, 18, {236, 224, 196, 255}, {60, 52, 40, 255}, 2.5f), 0);
    add("scroll_track",
        Box(12, 32, {{20, 22, 30, 200}, {26, 29, 37, 200}, {26, 29, 37, 200}, clear, clear, 5, 1, 0}), 5);
    add("scroll_thumb",
        Box(12, 32, {outline, {122, 128, 142, 255}, {100, 106, 120, 255}, clear, clear, 5, 1, 0}), 5);
    add("dropdown_arrow", ArrowDown(16, Palette::kText), 0);
    add("tab",
        Box(32, 32, {outline, {58, 64, 78, 255}, {48, 54, 66, 255}, {92, 98, 110, 255}, clear, 7, 2, 0}), 10);
    add("tab_selected",
        Box(32, 32,
            {Palette::kAccent, {84, 92, 110, 255}, {66, 74, 92, 255}, {140, 146, 160, 255}, clear, 7, 2, 0}),
        10);
    add("dot", Disc(16, 7, {255, 255, 255, 255}, {255, 255, 255, 255}, 0), 0);
}

}  // namespace engine::ui
