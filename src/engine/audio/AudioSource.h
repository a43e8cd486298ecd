#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace engine {

class Audio;

/// Plays clips from its object: 2D, or positional at the object's place, following it as it moves.
/// Its sounds stop when it is disabled or destroyed. Main thread only.
class AudioSource : public Component {
  public:
    explicit AudioSource(Audio& audio) : _audio(&audio) {}
    AudioSource(const AudioSource& other);

    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool positional = false;
    float range = 15;  // world units to silence

    /// Plays `clip` from the start, replacing what it played with Play before.
    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Plays a clip over whatever else is playing; stops with the source.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    /// Seconds of `clip`, 0 without one.
    float Length() const { return clip ? clip->Length() : 0; }

  protected:
    void OnEndOfFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    VoiceSettings Settings(float volumeScale = 1) const;

    Audio* _audio;
    AudioMixer::VoiceId _main = 0;
    struct OneShot {
        AudioMixer::VoiceId id;
        float volumeScale;
    };
    std::vector<OneShot> _oneShots;
};

/// Where the ears are: the mixer hears from this object's place each frame. One per scene, on the
/// camera. Main thread only.
class AudioListener : public Component {
  public:
    explicit AudioListener(Audio& audio) : _audio(&audio) {}

  protected:
    void OnEndOfFrame() override;

  private:
    Audio* _audio;
};

}  // namespace engine
