#pragma once

#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>

namespace engine {

/// Packs many small images into one texture, shelf by shelf, so that the interface and its text draw
/// from a single texture. Only the changed rows are uploaded again. Owned by whoever draws from it
/// (the interface); main thread only.
class TextureAtlas {
  public:
    struct Region {
        glm::ivec2 position;  // bottom-left pixel
        glm::ivec2 size;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
    };

    TextureAtlas(std::string name, int width, int height);

    /// Copies `image` in with `padding` pixels round it (edge pixels repeated there, so that filtering
    /// does not bleed); empty when there is no room left.
    std::optional<Region> Add(const Image& image, int padding = 1, bool extrudeEdges = true);
    /// Keeps what is in the atlas now through later resets (the skin, added before any glyph).
    void Freeze();
    /// Forgets every region added since the last freeze: for a glyph cache that has filled up and
    /// starts again.
    void Reset();
    int Generation() const { return _generation; }

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    /// A region of one opaque white pixel, for untextured quads drawn in the same batch.
    const Region& White() const { return _white; }

  private:
    std::shared_ptr<Texture> _texture;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    int _frozenY = 0;
    int _generation = 0;
    Region _white{};
};

}  // namespace engine
