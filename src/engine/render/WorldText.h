#pragma once

#include "engine/render/Renderable.h"
#include "engine/render/text/TextLayout.h"

#include <memory>
#include <string>

namespace engine {

class FontLibrary;
class Material;
class TextureAtlas;
class Mesh;

/// The faces and glyph atlas for text in the world. Its atlas filters smoothly, since world text is
/// seen at every size; the interface's keeps its pixel art crisp instead. One for the world scene;
/// main thread only.
class WorldFonts {
  public:
    WorldFonts();
    ~WorldFonts();
    FontLibrary& Fonts() { return *_fonts; }

  private:
    std::unique_ptr<TextureAtlas> _atlas;
    std::unique_ptr<FontLibrary> _fonts;
};

/// Text standing in the world: sign lines, name labels. It is set in a box of `boxSize` pixels whose
/// centre is the renderable's origin, one world unit per pixel before the matrix's scale (0.01 makes a
/// 100-pixel line one block wide). Rebuilt only when its text, style or the glyph atlas changes. Owns
/// its mesh and renderable; main thread only.
class WorldText {
  public:
    WorldText(RenderScene& scene, FontLibrary& fonts);
    ~WorldText();

    void SetText(std::string text);
    const std::string& Text() const { return _text; }
    void SetStyle(const TextStyle& style);
    void SetBoxSize(glm::vec2 pixels);
    void SetMatrix(const glm::mat4& localToWorld) { _renderable.SetMatrix(localToWorld); }
    void SetEnabled(bool on) { _renderable.SetEnabled(on); }
    void SetLayer(int layer) { _renderable.SetLayer(layer); }
    Renderable& GetRenderable() { return _renderable; }

    /// Rebuilds the mesh if anything changed; call before the frame is drawn.
    void Refresh();

  private:
    FontLibrary& _fonts;
    Renderable _renderable;
    std::shared_ptr<Mesh> _mesh;
    std::shared_ptr<Material> _material;
    std::string _text;
    TextStyle _style;
    glm::vec2 _box{400, 100};
    bool _dirty = true;
    int _generation = -1;
};

/// A soft dark disc lying flat, one unit across, facing up: the shadow under a creature or an item.
/// Scale it to the body; the mesh and material are shared by every shadow.
std::shared_ptr<Mesh> BlobShadowMesh();
std::shared_ptr<Material> BlobShadowMaterial();

}  // namespace engine
