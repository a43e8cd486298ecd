/*
 * Keeps the list of playing voices and turns it into sound. Play adds a voice with its cursor at
 * the clip's start, Mix or Advance moves the cursors on, and both drop a voice that has run out,
 * which is what makes IsPlaying turn false. One mutex guards the voices, the listener and the
 * master volume, since the device's thread calls Mix while other threads change them.
 */
#include "engine/audio/AudioMixer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    // An empty clip must not become a voice: looping wraps the cursor with fmod by the frame
    // count, which has no result for 0.
    if (!clip || clip->Frames() == 0) return 0;
    std::lock_guard lock(_mutex);
    // Counting up before use keeps 0 free to mean no voice.
    const VoiceId id = ++_nextId;
    _voices.push_back({id, std::move(clip), settings, 0});
    return id;
}

// Replaces the settings but keeps the cursor, so a sound goes on from where it was. The id of a
// finished voice matches nothing and is ignored.
void AudioMixer::Change(VoiceId voice, const VoiceSettings& settings) {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        if (v.id == voice) v.settings = settings;
    }
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_voices.begin(), _voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

std::size_t AudioMixer::PlayingCount() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

void AudioMixer::SetListener(glm::vec3 position, glm::vec3 right) {
    std::lock_guard lock(_mutex);
    _listener = position;
    const float length = glm::length(right);
    // Gains takes a dot product with this vector as the pan, so it must have unit length; a
    // near-zero one falls back to the x axis.
    _listenerRight = length > 1e-5f ? right / length : glm::vec3(1, 0, 0);
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _master = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(_mutex);
    return _master;
}

// Works out the gain for each ear. The caller must hold the lock, as the listener and master
// volume are read here.
void AudioMixer::Gains(const VoiceSettings& settings, float& left, float& right) const {
    float gain = std::max(0.0f, settings.volume) * _master;
    float pan = 0;
    if (settings.positional) {
        const glm::vec3 offset = settings.position - _listener;
        const float distance = glm::length(offset);
        const float range = std::max(settings.range, 0.01f);
        // Linear fade to the range, squared for a softer tail.
        const float fade = std::clamp(1.0f - distance / range, 0.0f, 1.0f);
        // At 7.5 units with a range of 15 the fade is 0.5, so the gain drops to a quarter.
        gain *= fade * fade;
        // A source on top of the listener has no direction, so it stays centred and the division
        // by zero is avoided.
        if (distance > 1e-3f) pan = std::clamp(glm::dot(offset / distance, _listenerRight), -1.0f, 1.0f);
    }
    // Equal-power pan, centred at 1/sqrt(2) on each side so panning does not change loudness.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    // The factor of sqrt(2) brings a centred voice to a gain of 1 on both sides. At pan 1 the
    // angle is pi/2, giving about 0 left and 1.41 right.
    left = gain * std::cos(angle) * 1.41421356f;
    right = gain * std::sin(angle) * 1.41421356f;
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    // Voices are added on top of each other, so the buffer has to start as silence.
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(_mutex);
    for (Voice& voice : _voices) {
        float left = 0;
        float right = 0;
        Gains(voice.settings, left, right);
        const std::vector<float>& samples = voice.clip->samples;
        const double clipFrames = static_cast<double>(voice.clip->Frames());
        // The floor keeps the cursor moving forward even for a zero or negative pitch.
        const double step = std::max(0.01f, voice.settings.pitch);
        for (std::size_t f = 0; f < frames; ++f) {
            if (voice.cursor >= clipFrames) {
                if (!voice.settings.loop) break;
                // Wrapping keeps the fraction past the end: 100.5 in a clip of 100 frames goes on
                // at 0.5, so the loop does not drift.
                voice.cursor = std::fmod(voice.cursor, clipFrames);
            }
            // Linear interpolation between neighbouring frames, for pitches other than 1.
            const std::size_t i = static_cast<std::size_t>(voice.cursor);
            // The last frame blends towards the first when looping; otherwise it blends with
            // itself, so nothing past the samples is read.
            const std::size_t next = i + 1 < voice.clip->Frames() ? i + 1 : (voice.settings.loop ? 0 : i);
            const float t = static_cast<float>(voice.cursor - static_cast<double>(i));
            const float l = samples[i * 2] + (samples[next * 2] - samples[i * 2]) * t;
            const float r = samples[i * 2 + 1] + (samples[next * 2 + 1] - samples[i * 2 + 1]) * t;
            out[f * 2] += l * left;
            out[f * 2 + 1] += r * right;
            voice.cursor += step;
        }
    }
    // Removal waits until the loop over the voices is done, as erasing inside it would invalidate
    // the iteration.
    std::erase_if(_voices, [](const Voice& v) { return !v.settings.loop && v.cursor >= v.clip->Frames(); });
    // Many loud voices at once bend smoothly into the limit rather than clip: linear up to the knee,
    // then a curve that meets the line with the same slope, so there is no click at the knee.
    constexpr float kKnee = 0.8f;
    constexpr float kHeadroom = 1.0f - kKnee;
    for (std::size_t i = 0; i < frames * 2; ++i) {
        const float magnitude = std::abs(out[i]);
        if (magnitude > kKnee) {
            // A magnitude of 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.95; louder sums approach 1.
            out[i] = std::copysign(kKnee + kHeadroom * std::tanh((magnitude - kKnee) / kHeadroom), out[i]);
        }
    }
}

void AudioMixer::Advance(double seconds) {
    std::lock_guard lock(_mutex);
    for (Voice& voice : _voices) {
        // Uses the same pitch floor as Mix, so a voice lasts equally long with or without a
        // device.
        voice.cursor += seconds * AudioClip::kRate * std::max(0.01f, voice.settings.pitch);
        if (voice.settings.loop)
            voice.cursor = std::fmod(voice.cursor, static_cast<double>(voice.clip->Frames()));
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.settings.loop && v.cursor >= v.clip->Frames(); });
}

}  // namespace engine
