/*
 * Builds sine-wave WAV data in memory and follows it from decoding, through the mixer, to an audio
 * source attached to a scene object. Mixer tests either render samples with Mix and measure their
 * peaks, or move time on with Advance and ask which voices are still playing. The engine test
 * writes the same WAV data to a temporary asset folder, so clip lookup by name runs against a real
 * file. A last test checks that resource paths cannot lead out of their root folder.
 */
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Resources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

/// A folder under the temporary directory that belongs to this process: other runs share that directory.
/// A mono 16-bit WAV file of a sine, as the asset build writes them.
std::vector<std::uint8_t> SineWav(int rate, float seconds, float amplitude = 0.5f) {
    // The count is cut to whole frames: 22050 Hz for 0.5 s gives 11025. Both size fields in the
    // header derive from it, so it must match the number of samples written below.
    const int frames = static_cast<int>(rate * seconds);
    std::vector<std::uint8_t> out;
    // WAV numbers are stored lowest byte first; shifting writes them that way whatever the byte
    // order of the host.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus two bytes a sample.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    // Bytes per second: one channel of two bytes a sample, so 22050 Hz gives 44100.
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    for (int i = 0; i < frames; ++i) {
        put16(std::uint16_t(
            std::int16_t(std::lround(amplitude * 32767 * std::sin(i * 2 * 3.14159265 * 440 / rate)))));
    }
    return out;
}

float Peak(const std::vector<float>& samples, int channel) {
    float peak = 0;
    // Samples are interleaved, so channel 0 reads indices 0, 2, 4 and channel 1 reads 1, 3, 5.
    for (std::size_t i = channel; i < samples.size(); i += 2) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(AudioTest, WavFilesBecomeStereoClipsOfTheirLength) {
    const auto clip = DecodeWav("tone", SineWav(22050, 0.5f));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
    EXPECT_NEAR(Peak(clip->samples, 0), 0.5f, 0.05f);
    // The source has one channel, so a matching peak on the right shows that it was copied to both
    // sides at full level.
    EXPECT_NEAR(Peak(clip->samples, 1), 0.5f, 0.05f);
    const std::vector<std::uint8_t> junk(100, 7);
    EXPECT_FALSE(DecodeWav("junk", junk));
    EXPECT_FALSE(DecodeWav("empty", {}));
}

TEST(AudioTest, PositionalVoicesFadeWithDistanceAndLeanToTheNearEar) {
    const auto clip = DecodeWav("tone", SineWav(48000, 1));
    AudioMixer mixer;
    mixer.SetListener({0, 0, 0}, {1, 0, 0});
    std::vector<float> out(2 * 4800);
    auto mixAt = [&](glm::vec3 position) {
        VoiceSettings s;
        s.positional = true;
        s.position = position;
        s.range = 15;
        // The previous voice must go first, or its sound would add to the one being measured.
        mixer.StopAll();
        mixer.Play(clip, s);
        mixer.Mix(out.data(), 4800);
    };
    mixAt({14.9f, 0, 0});
    // Kept in a variable because the next mix writes into the same buffer.
    const float farRight = Peak(out, 1);
    mixAt({3, 0, 0});
    EXPECT_GT(Peak(out, 1), 10 * farRight);
    EXPECT_GT(Peak(out, 1), 2 * Peak(out, 0));  // to the right of the listener
    mixAt({0, 0, 20});
    // Peaks cannot be negative, so a zero sum means both are zero. The buffer still held the
    // louder mix, so Mix must also overwrite old samples with silence.
    EXPECT_EQ(Peak(out, 0) + Peak(out, 1), 0.0f);  // beyond the range

    // Many loud voices stay inside full scale.
    mixer.StopAll();
    // Ten voices in step, peaking near 0.5, would add up to about 5.0 if simply summed.
    for (int i = 0; i < 10; ++i) mixer.Play(clip, {});
    mixer.Mix(out.data(), 4800);
    EXPECT_LE(Peak(out, 0), 1.0f);
}

TEST(AudioTest, VoicesEndAfterTheirLengthScaledByPitchUnlessLooping) {
    const auto clip = DecodeWav("tone", SineWav(48000, 1));
    AudioMixer mixer;
    VoiceSettings low;
    // Half pitch doubles the playing time, so the 1 s clip lasts 2 s: still playing at 1.1 s, over
    // at 2.1 s.
    low.pitch = 0.5f;
    VoiceSettings looping;
    looping.loop = true;
    const auto plain = mixer.Play(clip, {});
    const auto slow = mixer.Play(clip, low);
    const auto loop = mixer.Play(clip, looping);
    mixer.Advance(1.1);
    EXPECT_FALSE(mixer.IsPlaying(plain));
    EXPECT_TRUE(mixer.IsPlaying(slow));
    mixer.Advance(1.0);
    EXPECT_FALSE(mixer.IsPlaying(slow));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_EQ(mixer.Play(nullptr, {}), 0u);
}

TEST(AudioTest, SourcesPlayClipsByNameAndFallSilentWithTheirObject) {
    const vm::test::TempFolder temp("vellmark-audio-assets");
    const std::filesystem::path& root = temp.Path();
    std::filesystem::create_directories(root / "sounds");
    {
        const auto wav = SineWav(44100, 0.5f);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine looks for it.
        std::ofstream(root / "sounds" / "dig_stone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    Engine engine(Backends::Null(), root);
    Audio& audio = engine.GetAudio();
    EXPECT_EQ(audio.Clip("no_such_sound"), nullptr);
    ASSERT_NE(audio.Clip("dig_stone"), nullptr);
    // Comparing the pointers shows that a repeated lookup returns the same clip object.
    EXPECT_EQ(audio.Clip("dig_stone"), audio.Clip("dig_stone"));

    SceneObject& object = engine.GetStage().CreateObject("cow");
    AudioSource& source = object.AddComponent<AudioSource>(audio);
    source.clip = audio.Clip("dig_stone");
    EXPECT_NEAR(source.Length(), 0.5f, 0.01f);
    source.Play();
    source.PlayOneShot(audio.Clip("dig_stone"));
    engine.RunFrame();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(audio.Mixer().PlayingCount(), 2u);
    object.SetActive(false);
    EXPECT_EQ(audio.Mixer().PlayingCount(), 0u);

    // Without a sound card, frame time plays the sound out.
    object.SetActive(true);
    source.Play();
    // Twenty steps of 0.1 s allow 2 s for a 0.5 s clip; the limit keeps a sound that never ends
    // from hanging the test.
    for (int i = 0; i < 20 && source.IsPlaying(); ++i) {
        static_cast<ManualClock&>(engine.GetClock()).Advance(0.1);
        engine.RunFrame();
    }
    EXPECT_FALSE(source.IsPlaying());
}

TEST(ResourcesTest, ReadsInsideTheRootOnlyAndReportsWhatIsMissing) {
    const vm::test::TempFolder temp("vellmark-resources");
    const std::filesystem::path root = temp.Path() / "root";
    std::filesystem::create_directories(root / "ui");
    std::ofstream(root / "ui" / "layout.json") << "{}";
    // This file really exists beside the root, so the refusals below cannot be explained by a
    // missing file.
    std::ofstream(root.parent_path() / "secret.txt") << "outside";
    const Resources resources(root);
    EXPECT_EQ(resources.ReadText("ui/layout.json"), "{}");
    EXPECT_TRUE(resources.Exists("ui/layout.json"));
    for (const char* refused : {"../secret.txt", "ui/../../secret.txt", "/etc/passwd", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(resources.Resolve(refused));
        EXPECT_FALSE(resources.ReadBytes(refused));
    }
    EXPECT_FALSE(resources.ReadBytes("ui/missing.png"));
    EXPECT_EQ(resources.FirstMissing({"ui/layout.json", "fonts/text.ttf"}), "fonts/text.ttf");
    EXPECT_EQ(resources.FirstMissing({"ui/layout.json"}), std::nullopt);
}

}  // namespace
}  // namespace engine
