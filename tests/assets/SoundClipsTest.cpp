/*
 * Checks the sound files named by assets/sounds/sounds.json by decoding them and measuring their
 * samples. One reader turns a WAV file into numbers between -1 and 1; the first test measures
 * loudness, peak and both ends of every clip but the rain, and the second measures how the rain
 * loop joins. A file the reader rejects comes back as an empty clip, which the first assertions on
 * it catch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/Paths.h"

namespace {

std::filesystem::path SoundFolder() {
    return engine::ExecutableDirectory() / "assets" / "sounds";
}

struct Clip {
    int rate = 0, channels = 0, bits = 0;
    std::vector<float> samples;
};

// Reads the plain PCM files the sound tool writes, checking the header as it goes.
Clip ReadWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    Clip clip;
    // The size is tested first, so that the comparisons and the header reads below stay inside the
    // buffer. A rejected file returns the zeros and the empty sample list set by default.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0)
        return clip;
    auto u16 = [&](size_t at) {
        // WAV stores the low byte first. The casts to unsigned keep a byte above 127 from turning
        // negative and spoiling the result: 0x44 followed by 0xAC gives 0xAC44, or 44100.
        return static_cast<int>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
    };
    clip.channels = u16(22);
    clip.rate = u16(24) | u16(26) << 16;
    clip.bits = u16(34);
    // The samples are taken to start right after a 44-byte header and to be 16 bits wide; the bit
    // depth is left for the caller to check. The bound needs a full pair, so an odd last byte is
    // dropped. Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        clip.samples.push_back(static_cast<int16_t>(u16(at)) / 32768.0f);
    return clip;
}

TEST(SoundClips, EverySlotHasALevelledClipWithoutClicksOrClipping) {
    std::ifstream in(SoundFolder() / "sounds.json");
    ASSERT_TRUE(in);
    nlohmann::json manifest = nlohmann::json::parse(in);
    std::vector<std::string> files;
    for (auto& [slot, file] : manifest["clips"].items())
        if (slot != "raining") files.push_back(file);  // The rain loop is checked at its seam.
    for (auto& [slot, list] : manifest["lists"].items()) {
        EXPECT_FALSE(list.empty()) << slot;
        for (auto& file : list) files.push_back(file);
    }
    for (auto& [kind, file] : manifest["hurt"].items()) files.push_back(file);
    // The total includes the rain slot, although that file is not in the list measured below.
    EXPECT_EQ(manifest["clips"].size(), 25u);
    EXPECT_EQ(manifest["lists"]["entities"].size(), 7u) << "one call for each kind of the call list";
    EXPECT_EQ(manifest["hurt"].size(), 15u) << "one hurt cry for each creature";

    for (const std::string& file : files) {
        Clip clip = ReadWav(SoundFolder() / file);
        ASSERT_EQ(clip.channels, 1) << file;
        ASSERT_EQ(clip.bits, 16) << file;
        // Also guarantees that the division by the sample count and the reads of the first and
        // last sample are valid.
        ASSERT_GT(clip.samples.size(), 1000u) << file;
        double sum = 0;
        float peak = 0;
        for (float s : clip.samples) sum += s * s, peak = std::max(peak, std::abs(s));
        // The mean of the squares is already a power, so the factor is 10 and no root is taken: a
        // mean of 0.01 gives -20 dB. Pure silence gives minus infinity and fails the lower limit.
        double rmsDb = 10 * std::log10(sum / clip.samples.size());
        EXPECT_GT(rmsDb, -32) << file << " is too quiet to hear";
        EXPECT_LT(rmsDb, -10) << file << " is louder than any sound should be";
        EXPECT_LT(peak, 0.95f) << file << " clips";
        // In 16-bit terms the first and the last sample may be at most 327 away from zero.
        EXPECT_LT(std::abs(clip.samples.front()), 0.01f) << file << " starts with a click";
        EXPECT_LT(std::abs(clip.samples.back()), 0.01f) << file << " ends with a click";
    }
}

TEST(SoundClips, TheRainLoopJoinsWithoutASeam) {
    std::ifstream in(SoundFolder() / "sounds.json");
    nlohmann::json manifest = nlohmann::json::parse(in);
    Clip rain = ReadWav(SoundFolder() / manifest["clips"]["raining"].get<std::string>());
    ASSERT_GT(rain.samples.size(), 44100u);
    // The jump across the loop point is no bigger than the jumps inside the sound.
    float largest = 0;
    for (size_t i = 1; i < rain.samples.size(); ++i)
        largest = std::max(largest, std::abs(rain.samples[i] - rain.samples[i - 1]));
    // Playback jumps from the last sample to the first. With a largest inner step of 0.08, ends of
    // 0.03 and -0.02 differ by 0.05 and pass.
    EXPECT_LE(std::abs(rain.samples.front() - rain.samples.back()), largest);
}

}  // namespace
