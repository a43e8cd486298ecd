/*
 * Loads named sprites from atlas indexes on disk, looks them up by item or cloud number, and packs
 * loose textures into a new atlas. Loading turns each JSON index into a map from name to sprite,
 * and the lookups return pointers into those maps. Packing is separate: it copies pixels row by
 * row into one image and returns sprites in the order of the input. Both paths give a sprite its
 * pixel rectangle and the same rectangle as fractions of the texture.
 */
#include "core/sprites/SpriteManager.h"

#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace vm {
namespace {

constexpr std::size_t kMaxIndexBytes = 16 * 1024 * 1024;

/// Parses an atlas index, refusing an object that names one key twice: the parser alone would keep
/// one of the two silently, and a sprite name stands for exactly one picture.
nlohmann::json ParseIndex(const std::vector<std::uint8_t>& bytes) {
    // One set of keys for each object still open, so only a repeat within the same object counts:
    // {"a":{"x":1},"b":{"x":2}} passes, {"x":1,"x":2} does not.
    std::vector<std::unordered_set<std::string>> open;
    std::string repeated;
    auto json = nlohmann::json::parse(
        bytes.begin(), bytes.end(), [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            using Event = nlohmann::json::parse_event_t;
            if (event == Event::object_start) {
                open.emplace_back();
            } else if (event == Event::object_end) {
                if (!open.empty()) open.pop_back();
            } else if (event == Event::key && !open.empty() && repeated.empty()) {
                const std::string key = parsed.get<std::string>();
                if (!open.back().insert(key).second) repeated = key;
            }
            // Returning true keeps the parsed value; false would make the parser discard it.
            return true;
        });
    // Thrown once parsing is over, and caught in LoadAtlas, which then gives up the whole atlas.
    // Only the first repeated name is reported.
    if (!repeated.empty())
        throw std::runtime_error(fmt::format("the sprite name {} is used twice", repeated));
    return json;
}

}  // namespace

SpriteManager::SpriteManager(std::filesystem::path texturesFolder) : _folder(std::move(texturesFolder)) {
    LoadItemsAtlas();
    LoadCloudsAtlas();
}

void SpriteManager::LoadItemsAtlas() {
    const std::filesystem::path second = _folder / "items2.json";
    std::error_code missing;
    // This index is optional, so its absence is tested first and logs nothing. The error code
    // overload keeps a failed test from throwing. Its sprites land in the map that is searched
    // first and so win over those of items.json.
    _items1 = std::filesystem::exists(second, missing) ? LoadAtlas(second) : decltype(_items1){};
    _items2 = LoadAtlas(_folder / "items.json");
    // Has to follow the load above, as it copies that result.
    _items3 = _items2;
}

void SpriteManager::LoadCloudsAtlas() {
    _clouds = LoadAtlas(_folder / "clouds.json");
}

// The index names its texture, relative to its own folder, and maps each sprite name to [x, y,
// width, height] in pixels. The result is a whole atlas or an empty map; failures do not reach the
// caller as exceptions from the parsing below.
std::unordered_map<std::string, Sprite> SpriteManager::LoadAtlas(const std::filesystem::path& index) {
    std::unordered_map<std::string, Sprite> sprites;
    std::string error;
    auto bytes = ReadFileBytes(index, kMaxIndexBytes, &error);
    if (!bytes) {
        engine::LogWarning("sprites: {}", error);
        return sprites;
    }
    try {
        auto json = ParseIndex(*bytes);
        const auto texturePath = index.parent_path() / json.at("texture").get<std::string>();
        auto texture = engine::Texture::Load(texturePath.string());
        if (!texture) return sprites;
        const float width = static_cast<float>(texture->Width());
        const float height = static_cast<float>(texture->Height());
        for (const auto& [name, rect] : json.at("sprites").items()) {
            Sprite sprite;
            sprite.Name = name;
            sprite.Texture = texture;
            sprite.Rect = {rect.at(0).get<int>(), rect.at(1).get<int>(), rect.at(2).get<int>(),
                           rect.at(3).get<int>()};
            // Touching the edge is allowed: in a texture 64 wide, x 48 with width 16 ends at 64
            // and passes, while x 49 is refused.
            if (sprite.Rect.z <= 0 || sprite.Rect.w <= 0 || sprite.Rect.x < 0 || sprite.Rect.y < 0 ||
                sprite.Rect.x + sprite.Rect.z > texture->Width() ||
                sprite.Rect.y + sprite.Rect.w > texture->Height()) {
                throw std::runtime_error(fmt::format("sprite {} lies outside its texture", name));
            }
            // In a texture 256 wide, x 32 with width 16 gives 0.125 here and 48 / 256 = 0.1875 for
            // the far edge.
            sprite.UvMin = {static_cast<float>(sprite.Rect.x) / width,
                            static_cast<float>(sprite.Rect.y) / height};
            sprite.UvMax = {static_cast<float>(sprite.Rect.x + sprite.Rect.z) / width,
                            static_cast<float>(sprite.Rect.y + sprite.Rect.w) / height};
            sprites.emplace(name, std::move(sprite));
        }
    } catch (const std::exception& failure) {
        engine::LogError("sprites: {} is unreadable: {}", index.string(), failure.what());
        // Sprites read before the bad entry go too, so no half-filled atlas is returned.
        sprites.clear();
    }
    return sprites;
}

// Item 35 looks for "35", and its variant 2 for "35_2", with no fallback from a variant to the
// plain picture. The pointer leads into this manager's maps, so it must not be used after the
// manager is gone or the atlas is loaded again. Null after a warning when nothing matches.
const Sprite* SpriteManager::GetItemIcon(ItemId id, std::uint8_t variant) const {
    std::string key = std::to_string(static_cast<int>(id));
    if (variant != 0) key += "_" + std::to_string(variant);
    if (auto it = _items1.find(key); it != _items1.end()) return &it->second;
    if (auto it = _items2.find(key); it != _items2.end()) return &it->second;
    // Some pictures may be listed with an explicit zero, so "35" is tried once more as "35_0".
    if (variant == 0) {
        if (auto it = _items3.find(key + "_0"); it != _items3.end()) return &it->second;
    }
    std::string_view name = ToString(id);
    engine::LogWarning("Can't find icon of {} ({})!",
                       name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name), variant);
    return nullptr;
}

const Sprite* SpriteManager::GetCloudSprite(int number) const {
    // Padded to two digits: 3 gives "cloud03", 12 gives "cloud12". An unknown number gives null
    // without a log entry.
    const std::string name = fmt::format("cloud{:02}", number);
    auto it = _clouds.find(name);
    return it == _clouds.end() ? nullptr : &it->second;
}

// Fills rows from left to right in the order given, without sorting. The rectangles and the atlas
// stay in members, where the overloads below pick them up.
std::vector<Sprite> SpriteCreator::PackSprites(const std::vector<std::shared_ptr<engine::Texture>>& textures,
                                               const std::vector<std::string>& names) {
    engine::Image pixels(kAtlasSize, kAtlasSize, engine::Color32{0, 0, 0, 0});
    _rects.clear();
    int x = 0, y = 0, rowHeight = 0;
    for (const auto& texture : textures) {
        const int w = texture ? texture->Width() : 0;
        const int h = texture ? texture->Height() : 0;
        // A row is as tall as its tallest picture: after heights 16 and 32 the next starts 32 plus
        // the padding lower. The test for x > 0 keeps a picture wider than the atlas from opening
        // another row in vain.
        if (x > 0 && x + w > kAtlasSize) {  // the next row
            x = 0;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (w <= 0 || h <= 0 || x + w > kAtlasSize || y + h > kAtlasSize) {
            if (w > 0 && h > 0)
                engine::LogWarning("SpriteCreator: {} does not fit in the atlas", texture->Name());
            // An empty rectangle holds the place of a null, empty or unfitting texture, so that
            // rectangle i still belongs to texture i in the loop below. Such a sprite has both UV
            // corners at 0.
            _rects.emplace_back(0, 0, 0, 0);
            continue;
        }
        const engine::Image& source = texture->Pixels();
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column)
                pixels.At(x + column, y + row) = source.At(column, row);
        }
        _rects.emplace_back(x, y, w, h);
        // The gap keeps the transparent fill, which separates neighbouring pictures.
        x += w + kPadding;
        rowHeight = std::max(rowHeight, h);
    }
    // Each call makes a new texture; sprites from an earlier call hold on to theirs.
    _atlas = engine::Texture::Create("packed sprites", std::move(pixels));

    std::vector<Sprite> sprites;
    sprites.reserve(textures.size());
    const float size = static_cast<float>(kAtlasSize);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        Sprite sprite;
        // The name list may be shorter than the textures: the rest take their texture's name, or
        // an empty one for a null texture.
        sprite.Name = i < names.size() ? names[i] : (textures[i] ? textures[i]->Name() : std::string());
        sprite.Texture = _atlas;
        sprite.Rect = _rects[i];
        sprite.UvMin = {static_cast<float>(_rects[i].x) / size, static_cast<float>(_rects[i].y) / size};
        sprite.UvMax = {static_cast<float>(_rects[i].x + _rects[i].z) / size,
                        static_cast<float>(_rects[i].y + _rects[i].w) / size};
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}

std::vector<Sprite> SpriteCreator::PackSprites(const std::vector<std::shared_ptr<engine::Texture>>& textures,
                                               std::shared_ptr<engine::Texture>& atlas) {
    // With no names given, sprites are named after their textures. The braces can only mean the
    // name list, since the other overload needs an existing pointer to write to.
    auto sprites = PackSprites(textures, {});
    atlas = _atlas;
    return sprites;
}

std::vector<Sprite> SpriteCreator::PackSprites(const std::vector<std::shared_ptr<engine::Texture>>& textures,
                                               const std::vector<std::string>& names,
                                               std::shared_ptr<engine::Texture>& atlas,
                                               std::vector<glm::ivec4>& rects) {
    auto sprites = PackSprites(textures, names);
    atlas = _atlas;
    // A copy, so the next packing, which clears the member, leaves the caller's rectangles alone.
    rects = _rects;
    return sprites;
}

}  // namespace vm
