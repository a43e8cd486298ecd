/*
 * Connects a scene object to the mixer. The source remembers the ids of the voices it started: one
 * main voice and a list of one-shots. At the end of each frame a positional source sends its
 * current place to those voices, and the listener sends its own, so panning and fading follow
 * movement.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

// The voice ids are left out on purpose of ownership: a copy starts silent and cannot stop the
// voices of the source it came from.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      positional(other.positional),
      range(other.range),
      _audio(other._audio) {}

VoiceSettings AudioSource::Settings(float volumeScale) const {
    VoiceSettings s;
    s.volume = volume * volumeScale;
    s.pitch = pitch;
    s.loop = loop;
    s.positional = positional;
    s.position = GetTransform().Position();
    s.range = range;
    return s;
}

void AudioSource::Play() {
    Stop();
    if (clip) _main = _audio->Mixer().Play(clip, Settings());
}

void AudioSource::Stop() {
    // The id is cleared as it is handed over, so a second Stop does nothing.
    if (_main) _audio->Mixer().Stop(std::exchange(_main, 0));
}

bool AudioSource::IsPlaying() const {
    return _main && _audio->Mixer().IsPlaying(_main);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    VoiceSettings s = Settings(volumeScale);
    s.loop = false;
    AudioMixer& mixer = _audio->Mixer();
    // Finished one-shots are dropped before a new one is added, which keeps the list from growing
    // with each sound played.
    std::erase_if(_oneShots, [&](const OneShot& o) { return !mixer.IsPlaying(o.id); });
    if (const auto id = mixer.Play(std::move(oneShot), s)) _oneShots.push_back({id, volumeScale});
}

void AudioSource::OnEndOfFrame() {
    if (!positional) return;
    AudioMixer& mixer = _audio->Mixer();
    // All settings are sent, so a changed volume or pitch is heard too. A 2D source returns above
    // and picks up such changes at its next Play.
    if (_main) mixer.Change(_main, Settings());
    for (const OneShot& o : _oneShots) {
        VoiceSettings s = Settings(o.volumeScale);
        // The source's own loop flag applies to the main voice; on a one-shot it would repeat
        // without end.
        s.loop = false;
        mixer.Change(o.id, s);
    }
}

void AudioSource::OnDisable() {
    Stop();
    for (const OneShot& o : _oneShots) _audio->Mixer().Stop(o.id);
    _oneShots.clear();
}

void AudioSource::OnDestroy() {
    OnDisable();
}

void AudioListener::OnEndOfFrame() {
    _audio->Mixer().SetListener(GetTransform().Position(), GetTransform().Right());
}

}  // namespace engine
