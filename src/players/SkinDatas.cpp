/*
 * Supplies the built-in skins and picks a default texture by gender, which doubles as the index
 * into DefaultTextures.
 */
#include "players/SkinDatas.h"

#include <stdexcept>

namespace vm {

const SkinDatas& SkinDatas::Builtin() {
    static const SkinDatas skins = [] {
        SkinDatas s;
        s.ManSkins.push_back({"Man", "Man"});
        s.GirlSkins.push_back({"Woman", "Woman"});
        return s;
    }();
    return skins;
}

std::vector<std::string> SkinDatas::DefaultTextures() const {
    // Guards the front() calls below, which are undefined on an empty list.
    if (GirlSkins.empty() || ManSkins.empty()) throw std::logic_error("every gender needs a skin");
    return {GirlSkins.front()._skinTexture, ManSkins.front()._skinTexture};
}

std::optional<int> SkinDatas::CheckedGender(int gender) {
    if (gender == kGirl || gender == kMan) return gender;
    return std::nullopt;
}

std::string SkinDatas::DefaultTextureFor(int gender) const {
    // Gender 7 fails the check, becomes 1 and gives the man's texture.
    return DefaultTextures()[static_cast<std::size_t>(CheckedGender(gender).value_or(kMan))];
}

}  // namespace vm
