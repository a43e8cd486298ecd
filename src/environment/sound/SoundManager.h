#pragma once

#include "engine/audio/AudioMixer.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Audio;
}

namespace vm {

/// Plays the game's flat (not positional) sounds by name from the built clips, at the player's volume.
/// A clip never overlaps itself: asking for one that is still playing does nothing. Made by the
/// application beside the engine and kept across scenes; main thread only.
class SoundManager {
  public:
    /// `volume`: the player's volume now, 0..1; absent means full volume.
    SoundManager(engine::Audio& audio, std::function<float()> volume = {})
        : _audio(audio), _volume(std::move(volume)) {}

    /// The interface's click, offered to every button of the toolkit.
    void PlayButtonClick() { PlayAudioClip("buttonClick"); }
    void PlayBuildBlock() { PlayAudioClip("buildBlock"); }
    void PlayDrop() { PlayAudioClip("drop"); }
    void PlayEat() { PlayAudioClip("eat"); }

    /// Plays a clip once at `volume` times the player's volume; nothing at volume 0, for a missing
    /// clip, or while the same clip still plays. The voice, or 0 when nothing started.
    engine::AudioMixer::VoiceId PlayAudioClip(std::string_view clip, float volume = 1, float pitch = 1);

  private:
    engine::Audio& _audio;
    std::function<float()> _volume;
    std::vector<std::pair<std::string, engine::AudioMixer::VoiceId>> _voices;  // the last voice of each clip
};

}  // namespace vm
