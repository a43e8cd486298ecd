/*
 * Finds clips by name, decoding each WAV asset on first request and answering later ones from the
 * cache, nulls included. Play passes the result straight to the mixer, which returns voice 0 for a
 * null clip, so a missing sound simply stays silent.
 */
#include "engine/audio/Audio.h"

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"

namespace engine {

std::shared_ptr<const AudioClip> Audio::Clip(std::string_view name) {
    if (auto found = _clips.find(name); found != _clips.end()) return found->second;
    std::shared_ptr<const AudioClip> clip;
    if (auto bytes = _resources->ReadBytes("sounds/" + std::string(name) + ".wav")) {
        clip = DecodeWav(std::string(name), *bytes);
        if (!clip) LogError("sound {}: not a readable WAV file", name);
    }
    _clips.emplace(std::string(name), clip);  // a miss is kept too, so it is reported once
    return clip;
}

AudioMixer::VoiceId Audio::Play(std::string_view clipName, const VoiceSettings& settings) {
    return _mixer.Play(Clip(clipName), settings);
}

}  // namespace engine
