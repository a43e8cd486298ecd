/*
 * Opens the default SDL output and connects its callback to the mixer, falling back to the null
 * device when either SDL step fails.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"

#include <SDL.h>

namespace engine {
namespace {

class SdlAudioDevice final : public AudioDevice {
  public:
    // SDL opens a device paused; this starts the callbacks.
    explicit SdlAudioDevice(SDL_AudioDeviceID device) : _device(device) { SDL_PauseAudioDevice(_device, 0); }
    ~SdlAudioDevice() override {
        // Closing comes first: it ends the callbacks, which use the mixer, before this device's
        // hold on the subsystem is dropped.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Pulls() const override { return true; }

  private:
    SDL_AudioDeviceID _device;
};

// SDL counts in bytes, and a stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
void Pull(void* mixer, Uint8* stream, int length) {
    static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                         static_cast<std::size_t>(length) / (2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogInfo("sound: none ({})", SDL_GetError());
        return std::make_unique<NullAudioDevice>();
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;  // about 21 ms: short enough for a dig to sound with its crack
    wanted.callback = Pull;
    wanted.userdata = &mixer;
    // With no changes allowed, SDL converts for the hardware itself, so Pull can rely on the
    // format wanted here.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        LogInfo("sound: none ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<NullAudioDevice>();
    }
    return std::make_unique<SdlAudioDevice>(device);
}

}  // namespace engine
