/*
 * Holds the default skins, checks genders and stored look indexes, and turns them into names and
 * textures. A gender passes through CheckedGender to the first skin of its list, while a stored
 * look passes through WornLook and LookName to a picture file.
 */
#include "players/model/SkinDatas.h"

#include "engine/platform/SettingsStore.h"
#include "engine/render/Texture.h"

#include <cstdio>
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
    if (GirlSkins.empty() || ManSkins.empty()) throw std::logic_error("every gender needs a skin");
    // The order must match kGirl = 0 and kMan = 1, because DefaultTextureFor uses the gender as
    // the index.
    return {GirlSkins.front().SkinTexture(), ManSkins.front().SkinTexture()};
}

std::optional<int> SkinDatas::CheckedGender(int gender) {
    if (gender == kGirl || gender == kMan) return gender;
    return std::nullopt;
}

std::string SkinDatas::DefaultTextureFor(int gender) const {
    return DefaultTextures()[static_cast<std::size_t>(CheckedGender(gender).value_or(kMan))];
}

std::string SkinDatas::LookName(bool woman, int index) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", index);
    return (woman ? "Woman" : "Man") + std::string(number);
}

int SkinDatas::WornLook(const engine::SettingsStore* settings, bool woman) {
    const int stored = settings ? settings->GetInt(woman ? kGirlKey : kManKey, 0) : 0;
    // With 11 looks, 10 passes while 11 or -1 falls back to 0.
    return stored >= 0 && stored < kLooksPerGender ? stored : 0;
}

std::shared_ptr<engine::Texture> SkinDatas::WornTexture(const std::filesystem::path& models,
                                                        const engine::SettingsStore* settings, bool woman,
                                                        bool arm) {
    const std::string name = (arm ? "Arm" : "") + LookName(woman, WornLook(settings, woman)) + ".png";
    std::error_code error;
    // With an error code, a failed check gives false instead of throwing, so it too ends in null.
    if (!std::filesystem::exists(models / name, error)) return nullptr;
    return engine::Texture::Load((models / name).string());
}

}  // namespace vm
