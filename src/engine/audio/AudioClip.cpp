/*
 * Turns the bytes of a WAV file into a clip in the mixer's format, letting SDL parse the file and
 * convert it to 48 kHz stereo float.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

std::shared_ptr<const AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes) {
    // The upper bound also keeps the size within the int that SDL takes for it.
    if (bytes.empty() || bytes.size() > 64u * 1024 * 1024) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) return nullptr;

    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2,
                          AudioClip::kRate) < 0) {
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest stage: len_mult times the
    // input.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(convert.len_mult));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    convert.buf = work.data();
    convert.len = static_cast<int>(length);
    if (convert.needed && SDL_ConvertAudio(&convert) != 0) return nullptr;
    const std::size_t converted = convert.needed ? static_cast<std::size_t>(convert.len_cvt) : length;

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // Rounds down to whole stereo frames: 30 bytes hold 7 floats, of which 6 are kept.
    clip->samples.resize(converted / sizeof(float) / 2 * 2);
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
    return clip;
}

}  // namespace engine
