#include "environment/sound/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Resources.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(SoundManagerTest, AClickPlaysOnceAtThePlayersVolumeAndVolumeZeroIsSilent) {
    const engine::Resources resources(engine::ExecutableDirectory() / "assets");
    engine::Audio audio(resources);
    float volume = 0.5f;
    SoundManager sounds(audio, [&] { return volume; });

    const auto first = sounds.PlayAudioClip("buttonClick");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 1u);
    EXPECT_EQ(sounds.PlayAudioClip("buttonClick"), 0u);  // a clip never overlaps itself
    audio.Mixer().Advance(5);
    EXPECT_FALSE(audio.Mixer().IsPlaying(first));
    EXPECT_NE(sounds.PlayAudioClip("buttonClick"), 0u);
    audio.Mixer().StopAll();

    volume = 0;
    EXPECT_EQ(sounds.PlayAudioClip("buildBlock"), 0u);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);
    volume = 1;
    EXPECT_EQ(sounds.PlayAudioClip("noSuchSound"), 0u);
}

}  // namespace
}  // namespace vm
