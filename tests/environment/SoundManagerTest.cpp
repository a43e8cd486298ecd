#include "environment/sound/SoundManager.h"

#include "core/io/FileWrite.h"
#include "core/settings/GameSettings.h"
#include "engine/audio/Audio.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace vm {
namespace {

/// A sound service on a stage of its own, over the built clips and a settings file of its own.
class SoundManagerTest : public ::testing::Test {
  protected:
    SoundManagerTest() : resources(engine::ExecutableDirectory() / "assets"), audio(resources) {
        store = std::make_unique<engine::SettingsStore>(
            folder / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
        settings = std::make_unique<GameSettings>(*store);
        settings->SetVolume(1);
        const auto manifest = resources.ReadText("sounds/sounds.json");
        EXPECT_TRUE(manifest.has_value());
        sounds = &stage.CreateObject("Sounds").AddComponent<SoundManager>(
            audio, SoundBank::Parse(manifest.value_or("{}")), settings.get());
        Frame();
    }
    ~SoundManagerTest() override { stage.Shutdown(); }

    /// One frame of 1/30 s: routines move on, and so do the voices.
    void Frame() {
        ++frame;
        stage.RunFrame({frame, 1.0f / 30, frame / 30.0});
        audio.Mixer().Advance(1.0 / 30);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Frame();
    }
    /// The clip names of every voice made so far, in order.
    std::vector<std::string> Clips() const {
        std::vector<std::string> names;
        for (const auto& source : sounds->Sources()) names.push_back(source.Clip);
        return names;
    }

    test::TempFolder temp{"vellmark-sounds"};
    std::filesystem::path folder = temp.Path();
    engine::Resources resources;
    engine::Audio audio;
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<GameSettings> settings;
    engine::Stage stage;
    SoundManager* sounds = nullptr;
    std::uint64_t frame = 0;
};

TEST_F(SoundManagerTest, VolumeZeroIsSilentAndARaisedVolumeReachesVoicesAlreadyMade) {
    EXPECT_GT(sounds->PlayAudioClip("pickup"), 0.0f);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);
    audio.Mixer().StopAll();

    settings->SetVolume(0);
    EXPECT_EQ(sounds->PlayAudioClip("buildBlock"), 0.0f);
    sounds->PlayStep(SoundType::Stone);
    sounds->PlayDig(SoundType::Stone);
    Seconds(1);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);
    EXPECT_EQ(Clips(), std::vector<std::string>{"pickup"});  // nothing new was made silently

    settings->SetVolume(0.5f);
    sounds->StopPlayingDig();
    EXPECT_GT(sounds->PlayAudioClip("pickup"), 0.0f);  // the same voice, started again
    EXPECT_EQ(sounds->Sources().size(), 1u);
    EXPECT_EQ(sounds->PlayAudioClip("noSuchSound"), 0.0f);
}

TEST_F(SoundManagerTest, AClipNeverOverlapsItselfButReplaysOnceItEnded) {
    const float length = sounds->PlayAudioClip("pickup");
    ASSERT_GT(length, 0.0f);
    EXPECT_EQ(sounds->PlayAudioClip("pickup"), length);  // still sounding: dropped, length answered
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);
    Seconds(length + 0.2);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);
    sounds->PlayPickUp();
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);
    EXPECT_EQ(sounds->Sources().size(), 1u);
}

TEST_F(SoundManagerTest, StepsWalkThroughTheirVariantsInTurnAtAFifthOfTheVolume) {
    // Four stone variants; the counter is raised before use and shared by every kind.
    for (int i = 0; i < 5; ++i) {
        sounds->PlayStep(SoundType::Stone);
        Seconds(0.6);
    }
    EXPECT_EQ(Clips(),
              (std::vector<std::string>{"stoneStep_1", "stoneStep_2", "stoneStep_3", "stoneStep_0"}));
    for (const auto& source : sounds->Sources()) EXPECT_FLOAT_EQ(source.Volume, SoundManager::kStepVolume);

    sounds->PlayStep(SoundType::Leaves);  // leaves, and a kind of none, use the leaves' dig clips
    EXPECT_EQ(Clips().back(), "leavesDig_2");
    const std::size_t made = sounds->Sources().size();
    for (SoundType silent : {SoundType::Ice, SoundType::Glass, SoundType::Wool}) sounds->PlayStep(silent);
    EXPECT_EQ(sounds->Sources().size(), made);
    EXPECT_EQ(sounds->StepIndex(), 9);
}

TEST_F(SoundManagerTest, DiggingSoundsAtOnceThenEveryThreeTenthsOfASecondUntilStopped) {
    sounds->PlayDig(SoundType::Gravel);
    EXPECT_EQ(sounds->DigIndex(), 1);  // at once
    Seconds(3);
    EXPECT_EQ(sounds->DigIndex(), 11);   // then ten more in three seconds
    sounds->PlayDig(SoundType::Ladder);  // replaces the loop: a ladder digs like wood
    EXPECT_EQ(sounds->DigIndex(), 12);
    EXPECT_EQ(Clips().back().rfind("woodDig_", 0), 0u);
    Seconds(0.6);
    EXPECT_EQ(sounds->DigIndex(), 14);  // one loop only
    sounds->StopPlayingDig();
    sounds->StopPlayingDig();  // nothing running: nothing happens
    Seconds(1);
    EXPECT_EQ(sounds->DigIndex(), 14);
    EXPECT_FALSE(sounds->IsDigging());

    EXPECT_THROW(sounds->PlaySingleDig(SoundType::Explode), std::out_of_range);
    sounds->PlaySingleDig(SoundType::None);  // no sound, no error
}

TEST_F(SoundManagerTest, EachRainStartIsALoopOfItsOwnAndAStopEndsOne) {
    sounds->PlayRaining();
    sounds->PlayRaining();
    EXPECT_EQ(audio.Mixer().PlayingCount(), 2u);
    sounds->StopRaining();
    Seconds(10);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);  // one rain keeps looping
    sounds->StopRaining();
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);
    sounds->StopRaining();
}

TEST_F(SoundManagerTest, CreatureCallsAndPositionalClipsFollowTheirTables) {
    EXPECT_EQ(SoundManager::GetEntityIdIndex(EntityId::AggressiveFish),
              SoundManager::GetEntityIdIndex(EntityId::Chicken));  // fish cluck
    for (int none : {0, 8, 14, 17})
        EXPECT_EQ(SoundManager::GetEntityIdIndex(static_cast<EntityId>(none)), -1);
    sounds->PlayEntity(EntityId::AggressiveFish);
    EXPECT_EQ(Clips().back(), "call_chicken");
    sounds->PlayEntity(EntityId::Skeleton);
    EXPECT_EQ(sounds->Sources().size(), 1u);
    EXPECT_NE(sounds->GetClip(SoundType::Explode), nullptr);
    EXPECT_EQ(sounds->GetClip(SoundType::Hurt), nullptr);
    EXPECT_NE(sounds->GetEntityHurtClip(EntityId::Zombie), nullptr);

    settings->SetGender(0);
    sounds->PlayPain();
    EXPECT_EQ(Clips().back(), "womanPain");
}

}  // namespace
}  // namespace vm
