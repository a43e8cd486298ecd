#pragma once

#include "engine/audio/AudioClip.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

/// How one voice sounds. A positional voice fades with distance from the listener, to silence at
/// `range`, and leans to the listener's ear on its side.
struct VoiceSettings {
    float volume = 1;
    float pitch = 1;  // playback speed; 0.65 plays lower and longer
    bool loop = false;
    bool positional = false;
    glm::vec3 position{0};
    float range = 15;  // world units
};

/// Mixes every playing voice into the output. The game's thread starts, changes and stops voices;
/// the audio device's thread pulls mixed samples. Without a device, Advance moves the voices on by
/// frame time, so that is-playing and lengths behave the same with no sound card. Any thread; one
/// lock, held only to copy or step the voice list.
class AudioMixer {
  public:
    using VoiceId = std::uint64_t;

    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
    void Change(VoiceId voice, const VoiceSettings& settings);
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    std::size_t PlayingCount() const;

    /// Where the listener stands and which way its right ear faces.
    void SetListener(glm::vec3 position, glm::vec3 right);
    void SetMasterVolume(float volume);
    float MasterVolume() const;

    /// Fills `frames` stereo frames (2 x frames floats), replacing what is there. The device's thread.
    void Mix(float* out, std::size_t frames);
    /// Moves every voice on by `seconds` without making sound.
    void Advance(double seconds);

  private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double cursor = 0;  // in frames of the clip
    };
    void Gains(const VoiceSettings& settings, float& left, float& right) const;

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    VoiceId _nextId = 0;
    glm::vec3 _listener{0};
    glm::vec3 _listenerRight{1, 0, 0};
    float _master = 1;
};

}  // namespace engine
