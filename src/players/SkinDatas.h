#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vm {

/// One character skin: the avatar model painted with it and the picture the skin shop shows.
struct SkinData {
    std::string _skinTexture;  // the model whose painting this skin is
    std::string _skinSprite;   // its picture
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
};

}  // namespace vm
