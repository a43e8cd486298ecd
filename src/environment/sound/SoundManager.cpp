#include "environment/sound/SoundManager.h"

#include "engine/audio/Audio.h"

#include <algorithm>

namespace vm {

engine::AudioMixer::VoiceId SoundManager::PlayAudioClip(std::string_view clip, float volume, float pitch) {
    const float level = volume * (_volume ? std::clamp(_volume(), 0.0f, 1.0f) : 1.0f);
    if (level <= 0) return 0;
    auto last = std::find_if(_voices.begin(), _voices.end(), [&](const auto& v) { return v.first == clip; });
    if (last != _voices.end() && _audio.Mixer().IsPlaying(last->second)) return 0;
    engine::VoiceSettings settings;
    settings.volume = level;
    settings.pitch = pitch;
    const engine::AudioMixer::VoiceId voice = _audio.Play(clip, settings);
    if (voice == 0) return 0;
    if (last != _voices.end()) {
        last->second = voice;
    } else {
        _voices.emplace_back(std::string(clip), voice);
    }
    return voice;
}

}  // namespace vm
