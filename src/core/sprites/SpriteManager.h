#pragma once

#include "core/ItemId.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}

namespace vm {

/// One named picture inside an atlas texture. The rectangle is in pixels from the bottom left.
struct Sprite {
    std::string Name;
    std::shared_ptr<engine::Texture> Texture;
    glm::ivec4 Rect{0};  // x, y, width, height
    glm::vec2 UvMin{0};
    glm::vec2 UvMax{0};
};

/// The icons of items and the cloud pictures, looked up by key. An atlas is a PNG with a JSON index
/// beside it ({"texture": ..., "size": [w, h], "sprites": {name: [x, y, w, h]}}); item icons are
/// named by item number, then "_" and the variant when it is not 0. The item atlas "items.json" may be
/// joined by a second one, "items2.json", whose icons are looked up first. One per game, made by game
/// registration; main thread.
class SpriteManager {
  public:
    /// Loads the item atlases and then the cloud atlas from `texturesFolder`; a missing atlas is logged
    /// and its lookups give none (the second item atlas is optional and is not looked for when absent).
    explicit SpriteManager(std::filesystem::path texturesFolder);

    void LoadItemsAtlas();
    void LoadCloudsAtlas();

    /// The icon of an item; none, with one warning, when it has none.
    const Sprite* GetItemIcon(ItemId id, std::uint8_t variant) const;
    /// Cloud number n, named "cloud" and two digits at least (cloud07, cloud12).
    const Sprite* GetCloudSprite(int number) const;

    std::size_t ItemIconCount() const { return _items1.size() + _items2.size(); }

    /// Reads an atlas index and its texture; the sprites by name, empty (and logged) on failure.
    static std::unordered_map<std::string, Sprite> LoadAtlas(const std::filesystem::path& index);

  private:
    std::filesystem::path _folder;
    std::unordered_map<std::string, Sprite> _items1;  // the second item atlas, "items2.json"
    std::unordered_map<std::string, Sprite> _items2;  // the item atlas, "items.json"
    std::unordered_map<std::string, Sprite> _items3;  // the same sprites, for names with "_0"
    std::unordered_map<std::string, Sprite> _clouds;
};

/// Packs loose textures into one atlas texture at run time and cuts a sprite for each. The atlas is
/// 2048 x 2048 RGBA, each texture placed in the given order, row by row from the bottom left, with one
/// pixel between neighbours; one that no longer fits gets an empty rectangle and a warning. Main thread.
class SpriteCreator {
  public:
    static constexpr int PixelPerUnit = 100;
    static constexpr int kAtlasSize = 2048;
    static constexpr int kPadding = 1;

    /// Sprite i is named names[i], or after texture i when no names are given.
    std::vector<Sprite> PackSprites(const std::vector<std::shared_ptr<engine::Texture>>& textures,
                                    const std::vector<std::string>& names);
    std::vector<Sprite> PackSprites(const std::vector<std::shared_ptr<engine::Texture>>& textures,
                                    std::shared_ptr<engine::Texture>& atlas);
    std::vector<Sprite> PackSprites(const std::vector<std::shared_ptr<engine::Texture>>& textures,
                                    const std::vector<std::string>& names,
                                    std::shared_ptr<engine::Texture>& atlas, std::vector<glm::ivec4>& rects);

  private:
    std::shared_ptr<engine::Texture> _atlas;
    std::vector<glm::ivec4> _rects;  // x, y, width, height in pixels, one a packed texture
};

}  // namespace vm
