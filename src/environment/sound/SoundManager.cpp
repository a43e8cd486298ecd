#include "environment/sound/SoundManager.h"

#include "blocks/Block.h"
#include "core/settings/GameSettings.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace vm {

namespace {

std::string ClipName(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

SoundBank SoundBank::Parse(std::string_view json) {
    SoundBank bank;
    try {
        const nlohmann::json root = nlohmann::json::parse(json);
        if (auto clips = root.find("clips"); clips != root.end() && clips->is_object()) {
            for (auto& [slot, file] : clips->items())
                if (file.is_string()) bank.Clips[slot] = ClipName(file.get<std::string>());
        }
        if (auto lists = root.find("lists"); lists != root.end() && lists->is_object()) {
            for (auto& [name, files] : lists->items()) {
                if (!files.is_array()) continue;
                auto& list = bank.Lists[name];
                for (const auto& file : files)
                    if (file.is_string()) list.push_back(ClipName(file.get<std::string>()));
            }
        }
        if (auto hurt = root.find("hurt"); hurt != root.end() && hurt->is_object()) {
            for (auto& [kind, file] : hurt->items())
                if (file.is_string()) bank.Hurt[kind] = ClipName(file.get<std::string>());
        }
    } catch (const std::exception& e) {
        engine::LogError("SoundBank: the sound manifest cannot be read: {}", e.what());
        return {};
    }
    return bank;
}

std::string_view SoundBank::Clip(std::string_view slot) const {
    auto it = Clips.find(slot);
    return it == Clips.end() ? std::string_view{} : std::string_view(it->second);
}

const std::vector<std::string>* SoundBank::List(std::string_view name) const {
    auto it = Lists.find(name);
    return it == Lists.end() ? nullptr : &it->second;
}

SoundManager::SoundManager(engine::Audio& audio, SoundBank bank, GameSettings* settings)
    : _audio(audio), _bank(std::move(bank)), _settings(settings) {
    if (_settings) {
        _volumeChanged = _settings->OnVolumeChange.Subscribe(
            [this](float previous, float now) { OnVolumeChanged(previous, now); });
    }
}

void SoundManager::OnCreate() {
    GetStage().KeepAcrossScenes(Object());
}

void SoundManager::OnDestroy() {
    StopPlayingDig();
    _volumeChanged.Disconnect();
    _ejected.Disconnect();
    _sources.clear();
}

void SoundManager::FollowRegistry(engine::Event<>& ejected) {
    _ejected = ejected.Subscribe([this] {
        _volumeChanged.Disconnect();  // the settings go with the registry
        _settings = nullptr;
        StopPlayingDig();
        for (const AudioStruct& source : _sources) _audio.Mixer().Stop(source.Source);
        GetStage().Destroy(Object());
    });
}

float SoundManager::UserVolume() const {
    return _settings ? _settings->Volume() : 1.0f;
}

void SoundManager::PlayPain() {
    const int gender = _settings ? _settings->Gender() : 1;
    PlaySlot(gender == 1 ? "manPain" : "womanPain");
}

void SoundManager::PlayHit() {
    PlayRandomSound(_bank.List("hit"), -1, 1.0f, 0.65f);
}

float SoundManager::PlayAudioClip(std::string_view clip, bool isLoop, float volume, float pitch) {
    if (UserVolume() <= 0) return 0;
    if (clip.empty()) return 0;
    const std::shared_ptr<const engine::AudioClip> data = _audio.Clip(clip);
    if (!data) return 0;
    auto found =
        std::find_if(_sources.begin(), _sources.end(), [&](const AudioStruct& s) { return s.Clip == clip; });
    if (found == _sources.end() || found->Loop) {
        CreateAudioSource(clip, isLoop, volume, pitch);
    } else if (!_audio.Mixer().IsPlaying(found->Source)) {
        // The same source again, with the volume and pitch it was made with.
        engine::VoiceSettings settings;
        settings.volume = found->Volume * UserVolume();
        settings.pitch = found->Pitch;
        found->Source = _audio.Mixer().Play(data, settings);
    }
    return data->Length();
}

engine::AudioMixer::VoiceId SoundManager::CreateAudioSource(std::string_view clip, bool isLoop, float volume,
                                                            float pitch) {
    engine::VoiceSettings settings;
    settings.volume = UserVolume() * volume;
    settings.pitch = pitch;
    settings.loop = isLoop;
    const engine::AudioMixer::VoiceId voice = _audio.Play(clip, settings);
    _sources.push_back(AudioStruct{std::string(clip), voice, volume, pitch, isLoop});
    return voice;
}

void SoundManager::OnVolumeChanged(float /*previous*/, float now) {
    for (const AudioStruct& source : _sources) {
        engine::VoiceSettings settings;
        settings.volume = source.Volume * now;
        settings.pitch = source.Pitch;
        settings.loop = source.Loop;
        _audio.Mixer().Change(source.Source, settings);
    }
}

void SoundManager::PlayRandomSound(const std::vector<std::string>* list, int index, float volume,
                                   float pitch) {
    if (!list || list->empty()) return;
    const int count = static_cast<int>(list->size());
    if (index < 0) {
        _randomState = _randomState * 1664525u + 1013904223u;
        index = static_cast<int>((_randomState >> 8) % static_cast<std::uint32_t>(count));
    }
    PlayAudioClip((*list)[static_cast<std::size_t>(index % count)], false, volume, pitch);
}

void SoundManager::PlayStep(const Block& block) {
    PlayStep(block.Sound());
}

void SoundManager::PlayStep(SoundType kind) {
    ++_stepIndex;
    const char* list = nullptr;
    switch (kind) {
        case SoundType::Grass:
            list = "grassStep";
            break;
        case SoundType::Gravel:
            list = "gravelStep";
            break;
        case SoundType::Ladder:
            list = "ladderStep";
            break;
        case SoundType::Sand:
            list = "sandStep";
            break;
        case SoundType::Snow:
            list = "snowStep";
            break;
        case SoundType::Stone:
            list = "stoneStep";
            break;
        case SoundType::Wood:
            list = "woodStep";
            break;
        case SoundType::None:
        case SoundType::Leaves:
            list = "leavesDig";
            break;
        default:
            return;  // not a surface one walks on
    }
    PlayRandomSound(_bank.List(list), _stepIndex, kStepVolume, 1.0f);
}

void SoundManager::PlaySingleDig(const Block& block) {
    PlayDigSound(block.Sound());
}

void SoundManager::PlaySingleDig(SoundType kind) {
    PlayDigSound(kind);
}

void SoundManager::PlayDigSound(SoundType kind) {
    ++_digIndex;
    const char* list = nullptr;
    switch (kind) {
        case SoundType::None:
            return;
        case SoundType::Grass:
            list = "grassDig";
            break;
        case SoundType::Gravel:
            list = "gravelDig";
            break;
        case SoundType::Ladder:
        case SoundType::Wood:
            list = "woodDig";
            break;
        case SoundType::Sand:
            list = "sandDig";
            break;
        case SoundType::Snow:
            list = "snowDig";
            break;
        case SoundType::Stone:
            list = "stoneDig";
            break;
        case SoundType::Leaves:
            list = "leavesDig";
            break;
        case SoundType::Ice:
            list = "iceDig";
            break;
        case SoundType::Glass:
            list = "glassDig";
            break;
        case SoundType::Wool:
            list = "woolDig";
            break;
        default:
            throw std::out_of_range("no dig sound for sound kind " + std::to_string(static_cast<int>(kind)));
    }
    PlayRandomSound(_bank.List(list), _digIndex, 1.0f, 1.0f);
}

void SoundManager::PlayDig(const Block& block) {
    PlayDig(block.Sound());
}

void SoundManager::PlayDig(SoundType kind) {
    StopPlayingDig();
    _digTask = StartRoutine(DigLoop(kind));
}

engine::Routine SoundManager::DigLoop(SoundType kind) {
    for (;;) {
        try {
            PlayDigSound(kind);
        } catch (const std::out_of_range& e) {
            engine::LogError("SoundManager: {}", e.what());
            co_return;
        }
        co_await engine::Seconds{kDigInterval};
    }
}

void SoundManager::StopPlayingDig() {
    if (!_digTask) return;
    StopRoutine(*_digTask);
    _digTask.reset();
}

void SoundManager::PlayRaining() {
    PlayAudioClip(_bank.Clip("raining"), true, kRainVolume, 1.0f);
}

void SoundManager::StopRaining() {
    const std::string_view rain = _bank.Clip("raining");
    auto found = std::find_if(_sources.begin(), _sources.end(),
                              [&](const AudioStruct& s) { return !rain.empty() && s.Clip == rain; });
    if (found == _sources.end()) return;
    _audio.Mixer().Stop(found->Source);
    _sources.erase(found);
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetClip(SoundType soundType) {
    std::string_view slot;
    switch (soundType) {
        case SoundType::BowShoot:
            slot = "bowShoot";
            break;
        case SoundType::Explode:
            slot = "explode";
            break;
        case SoundType::Fuse:
            slot = "fuse";
            break;
        default:
            return nullptr;
    }
    const std::string_view clip = _bank.Clip(slot);
    return clip.empty() ? nullptr : _audio.Clip(clip);
}

int SoundManager::GetEntityIdIndex(std::int32_t entityId) {
    switch (entityId) {
        case 1:
            return 0;  // zombie
        case 2:
            return 1;  // pig
        case 3:
            return 2;  // chicken
        case 4:
            return 3;  // cow
        case 5:
            return 4;  // rabbit
        case 6:
            return 5;  // sheep
        case 7:
            return 6;  // spider
        case 15:       // fish of either temper clucks like a chicken
        case 16:
            return 2;
        default:
            return -1;
    }
}

std::string_view SoundManager::EntityCall(std::int32_t entityId) const {
    const int index = GetEntityIdIndex(entityId);
    const std::vector<std::string>* calls = _bank.List("entities");
    if (index < 0 || !calls || index >= static_cast<int>(calls->size())) return {};
    return (*calls)[static_cast<std::size_t>(index)];
}

void SoundManager::PlayEntity(std::int32_t entityId) {
    PlayAudioClip(EntityCall(entityId));
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetEntityHurtClip(std::string_view kindName) {
    auto it = _bank.Hurt.find(kindName);
    return it == _bank.Hurt.end() ? nullptr : _audio.Clip(it->second);
}

}  // namespace vm
