#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A sound in the mixer's format: stereo float samples at AudioClip::kRate, interleaved. Immutable once
/// made, and shared between the library and the voices playing it (the mixer's thread reads it).
struct AudioClip {
    static constexpr int kRate = 48000;

    std::string name;
    std::vector<float> samples;  // left, right, left, right...

    std::size_t Frames() const { return samples.size() / 2; }
    /// Seconds.
    float Length() const { return static_cast<float>(Frames()) / kRate; }
};

/// Reads a WAV file's bytes (8, 16 or 32-bit PCM, or float; mono or stereo; any rate) into a clip.
/// Null for anything unreadable. Any thread.
std::shared_ptr<const AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes);

}  // namespace engine
