#pragma once

#include <memory>

namespace engine {

class AudioMixer;

/// The sound card, pulling mixed samples from the mixer on its own thread. Without one (no device, a
/// server, a test) the frame loop moves the mixer on by frame time instead. Main thread only.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    /// True when the device pulls samples; false for the null device.
    virtual bool Pulls() const = 0;
};

class NullAudioDevice final : public AudioDevice {
  public:
    bool Pulls() const override { return false; }
};

/// Opens the default output for the mixer; the null device (and an info line) when there is none,
/// which is not an error. The mixer must outlive the device.
std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer);

}  // namespace engine
