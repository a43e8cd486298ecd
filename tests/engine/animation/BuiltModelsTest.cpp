/*
 * Loads the models, animations and sounds that the asset build produced, so a broken or mismatched
 * asset fails here and not in the game. Both tests walk a folder on disk, read each file through
 * Resources, and skip themselves when nothing was built.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/JointedModel.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace engine {
namespace {

// The asset build writes beside the programs; every model, animation and sound it makes must load.
const std::filesystem::path kAssets = ExecutableDirectory() / "assets";

TEST(BuiltModelsTest, EveryModelAndItsAnimationLoadAndNameOnlyPartsTheModelHas) {
    const Resources resources(kAssets);
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "models")) {
        const std::string file = entry.path().filename().string();
        // Animation documents are JSON too, but they are left out here and read together with the
        // model they belong to.
        if (entry.path().extension() != ".json" || file.find(".anim.") != std::string::npos) continue;
        SCOPED_TRACE(file);
        std::string error;
        const auto model = JointedModel::Parse(*resources.ReadText("models/" + file), error);
        ASSERT_TRUE(model) << error;
        ++models;
        // The names of all parts, against which the tracks are checked below.
        std::set<std::string> parts;
        for (const auto& part : model->Parts()) parts.insert(part.name);

        const std::string stem = entry.path().stem().string();
        // The animation is found by name: "cow.json" goes with "cow.anim.json". A model without
        // one is accepted.
        if (!resources.Exists("models/" + stem + ".anim.json")) continue;
        const auto animator =
            AnimatorController::Parse(*resources.ReadText("models/" + stem + ".anim.json"), error);
        ASSERT_TRUE(animator) << error;
        // A track for a part the model lacks would have nothing to move, so a part renamed in only
        // one of the two files shows up here. EXPECT lets one run report all such tracks.
        for (const auto& [name, clip] : animator->clips) {
            for (const PartTrack& track : clip.tracks)
                EXPECT_TRUE(parts.count(track.part)) << name << " moves " << track.part;
        }
    }
    // Without this, an empty folder would count as a pass although nothing was checked.
    if (models == 0) GTEST_SKIP() << "no models built";
}

TEST(BuiltModelsTest, EverySoundDecodes) {
    const Resources resources(kAssets);
    if (!std::filesystem::is_directory(kAssets / "sounds")) GTEST_SKIP() << "no sounds built";
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "sounds")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto bytes = resources.ReadBytes("sounds/" + entry.path().filename().string());
        ASSERT_TRUE(bytes);
        const auto clip = DecodeWav(entry.path().stem().string(), *bytes);
        ASSERT_TRUE(clip);
        // The bounds are wide on purpose: they catch a clip that decodes to almost nothing or to
        // an absurd length.
        EXPECT_GT(clip->Length(), 0.01f);
        EXPECT_LT(clip->Length(), 30.0f);
    }
}

}  // namespace
}  // namespace engine
