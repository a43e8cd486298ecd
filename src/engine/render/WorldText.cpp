/*
 * Turns laid-out text into a mesh of one quad per glyph, and builds the shared mesh and material
 * for blob shadows. Setters only mark the text as changed; the work waits for the refresh, which
 * also runs when the atlas generation has moved on, since the old quads would then point at reused
 * texels. Fonts are held by reference and must outlive the texts that use them.
 */
#include "engine/render/WorldText.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/render/text/FontLibrary.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The font library keeps a reference to the atlas, so the atlas is declared first: it is built
// before the library and destroyed after it.
WorldFonts::WorldFonts()
    : _atlas(std::make_unique<TextureAtlas>("world text", 1024, 1024)),
      _fonts(std::make_unique<FontLibrary>(*_atlas, FontLibrary::DefaultFacePaths())) {}

// Defined here because the header only forward-declares the two owned types, and deleting them
// needs their full definitions.
WorldFonts::~WorldFonts() = default;

WorldText::WorldText(RenderScene& scene, FontLibrary& fonts)
    : _fonts(fonts), _renderable(scene), _mesh(std::make_shared<Mesh>("text")) {
    _material = Material::Create(Shader::Find("Text"), fonts.Atlas().GetTexture());
    _material->SetBlend(BlendMode::Transparent);
    // With culling off, the text is drawn from behind too, where it reads mirrored.
    _material->SetCull(CullMode::Off);
    _renderable.SetMesh(_mesh);
    _renderable.SetMaterials(_material);
    _style.wrap = true;
}

WorldText::~WorldText() = default;

void WorldText::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _dirty = true;
}

void WorldText::SetStyle(const TextStyle& style) {
    _style = style;
    _dirty = true;
}

void WorldText::SetBoxSize(glm::vec2 pixels) {
    _box = pixels;
    _dirty = true;
}

void WorldText::Refresh() {
    if (!_dirty && _generation == _fonts.Atlas().Generation()) return;
    TextLayout layout = LayOutText(_fonts, _text, _box, _style);
    // Storing the generation the layout reports, and not a fresh reading, lets the next refresh
    // notice any reset that came after it.
    _generation = layout.atlasGeneration;
    _dirty = false;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    glm::vec2 centre = _box * 0.5f;
    for (const auto& g : layout.glyphs) {
        // Moves the box's centre to the origin: in the default 400 x 100 box, a glyph corner at
        // (0, 0) lands at (-200, -50).
        glm::vec2 a = g.min - centre, b = g.max - centre;
        auto base = std::uint32_t(positions.size());
        positions.insert(positions.end(), {{a.x, a.y, 0}, {a.x, b.y, 0}, {b.x, b.y, 0}, {b.x, a.y, 0}});
        uvs.insert(uvs.end(), {g.uvMin, {g.uvMin.x, g.uvMax.y}, g.uvMax, {g.uvMax.x, g.uvMin.y}});
        colors.insert(colors.end(), {g.color, g.color, g.color, g.color});
        // Two triangles share the quad's diagonal. The second glyph has base 4, giving 4, 5, 6 and
        // 4, 6, 7.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    _mesh->Clear();
    _mesh->SetPositions(positions);
    _mesh->SetUvs(uvs);
    _mesh->SetColors(colors);
    _mesh->SetIndices(0, indices);
}

std::shared_ptr<Mesh> BlobShadowMesh() {
    // Built on the first call and kept until the program ends; callers get the same object, so an
    // edit through one pointer shows in every shadow.
    static const auto mesh = [] {
        auto m = std::make_shared<Mesh>("blob shadow");
        // Clockwise seen from above, so it faces up.
        glm::vec3 p[] = {{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
        glm::vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        std::uint32_t i[] = {0, 1, 2, 0, 2, 3};
        m->SetPositions(p);
        m->SetUvs(uv);
        m->SetIndices(0, i);
        return m;
    }();
    return mesh;
}

std::shared_ptr<Material> BlobShadowMaterial() {
    static const auto material = [] {
        constexpr int kSize = 32;
        Image disc(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Maps texel centres to -1..1, so the disc is symmetric: column 0 gives about
                // -0.97 and column 31 about 0.97.
                float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // Squaring softens the rim: alpha is near 150 at the centre, about 38 halfway out,
                // and 0 from the edge into the corners.
                disc.At(x, y) = {20, 12, 30, std::uint8_t(std::lround(a * a * 150))};  // violet-leaning dark
            }
        }
        auto texture = Texture::Create("blob shadow", disc);
        texture->SetFilter(FilterMode::Linear);
        texture->SetWrap(WrapMode::Clamp);
        auto m = Material::Create(Shader::Find("Unlit"), texture);
        m->SetBlend(BlendMode::Transparent);
        m->SetQueue(kQueueTransparent - 10);  // under other blended things
        return m;
    }();
    return material;
}

}  // namespace engine
