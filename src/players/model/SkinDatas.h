#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SettingsStore;
class Texture;
}  // namespace engine

namespace vm {

/// One character skin: the avatar model painted with it and the picture the skin shop shows.
class SkinData {
  public:
    SkinData(std::string skinTexture, std::string skinSprite)
        : _skinTexture(std::move(skinTexture)), _skinSprite(std::move(skinSprite)) {}
    /// The model whose painting this skin is.
    const std::string& SkinTexture() const { return _skinTexture; }
    /// Its picture in the skin shop.
    const std::string& SkinSprite() const { return _skinSprite; }

  private:
    std::string _skinTexture;
    std::string _skinSprite;
};

/// The character skins of the world scene, one list for the man and one for the girl. Other players
/// on a device wear the default skin of their gender. A value; main thread.
class SkinDatas {
  public:
    /// Genders as players send them: the girl 0, the man 1.
    static constexpr int kGirl = 0;
    static constexpr int kMan = 1;

    std::vector<SkinData> ManSkins;
    std::vector<SkinData> GirlSkins;

    /// The skins the game ships with.
    static const SkinDatas& Builtin();

    /// The first skin of each list: the girl's at index 0, the man's at index 1, so that a gender
    /// indexes it. Throws std::logic_error when either list is empty.
    std::vector<std::string> DefaultTextures() const;
    /// A gender as another device sent it, when it is one; none for any other value, which the
    /// receiver ignores.
    static std::optional<int> CheckedGender(int gender);
    /// The default skin of a gender from another device; the man's for a value that is none.
    std::string DefaultTextureFor(int gender) const;

    /// The looks each avatar can wear; look 0 is free.
    static constexpr int kLooksPerGender = 11;
    /// Where the chosen look of each avatar is kept.
    static constexpr const char* kManKey = "SkinElementMan";
    static constexpr const char* kGirlKey = "SkinElementGirl";
    /// The painting of look `index` ("Man05", "Woman00").
    static std::string LookName(bool woman, int index);
    /// The look the avatar wears: the stored index, or look 0 for none, a negative one or one beyond
    /// the list.
    static int WornLook(const engine::SettingsStore* settings, bool woman);
    /// The painting of the worn look for the body ("Man05.png") or the first-person arm
    /// ("ArmMan05.png") from the models folder; null when it cannot be read.
    static std::shared_ptr<engine::Texture> WornTexture(const std::filesystem::path& models,
                                                        const engine::SettingsStore* settings, bool woman,
                                                        bool arm);
};

}  // namespace vm
