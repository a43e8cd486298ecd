#include "core/sprites/SpriteManager.h"

#include "core/io/FileRead.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace vm {
namespace {

constexpr std::size_t kMaxIndexBytes = 16 * 1024 * 1024;

/// Parses an atlas index, refusing an object that names one key twice: the parser alone would keep
/// one of the two silently, and a sprite name stands for exactly one picture.
nlohmann::json ParseIndex(const std::vector<std::uint8_t>& bytes) {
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
            return true;
        });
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
    _items = LoadAtlas(_folder / "items.json");
}

void SpriteManager::LoadCloudsAtlas() {
    _clouds = LoadAtlas(_folder / "clouds.json");
}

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
            if (sprite.Rect.z <= 0 || sprite.Rect.w <= 0 || sprite.Rect.x < 0 || sprite.Rect.y < 0 ||
                sprite.Rect.x + sprite.Rect.z > texture->Width() ||
                sprite.Rect.y + sprite.Rect.w > texture->Height()) {
                throw std::runtime_error(fmt::format("sprite {} lies outside its texture", name));
            }
            sprite.UvMin = {static_cast<float>(sprite.Rect.x) / width,
                            static_cast<float>(sprite.Rect.y) / height};
            sprite.UvMax = {static_cast<float>(sprite.Rect.x + sprite.Rect.z) / width,
                            static_cast<float>(sprite.Rect.y + sprite.Rect.w) / height};
            sprites.emplace(name, std::move(sprite));
        }
    } catch (const std::exception& failure) {
        engine::LogError("sprites: {} is unreadable: {}", index.string(), failure.what());
        sprites.clear();
    }
    return sprites;
}

const Sprite* SpriteManager::GetItemIcon(ItemId id, std::uint8_t variant) const {
    std::string key = std::to_string(static_cast<int>(id));
    if (variant != 0) key += "_" + std::to_string(variant);
    if (auto it = _items.find(key); it != _items.end()) return &it->second;
    if (variant == 0) {
        if (auto it = _items.find(key + "_0"); it != _items.end()) return &it->second;
    }
    std::string_view name = ToString(id);
    engine::LogWarning("Can't find icon of {} ({})!",
                       name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name), variant);
    return nullptr;
}

const Sprite* SpriteManager::GetCloudSprite(int number) const {
    const std::string name = fmt::format("cloud{:02}", number);
    auto it = _clouds.find(name);
    return it == _clouds.end() ? nullptr : &it->second;
}

}  // namespace vm
