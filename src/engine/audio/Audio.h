#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Resources;

/// The game's sound: the mixer and the clips, found by name as `sounds/<name>.wav` among the assets
/// and kept once loaded. Owned by the Engine; main thread (the mixer itself is thread-safe).
class Audio {
  public:
    explicit Audio(const Resources& resources) : _resources(&resources) {}

    AudioMixer& Mixer() { return _mixer; }
    /// The clip of that name, or null (logged once) when there is no such sound.
    std::shared_ptr<const AudioClip> Clip(std::string_view name);
    /// A sound not tied to any object: 2D, or at a point in the world when `settings.positional`.
    AudioMixer::VoiceId Play(std::string_view clipName, const VoiceSettings& settings = {});

  private:
    const Resources* _resources;
    AudioMixer _mixer;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _clips;
};

}  // namespace engine
