/*
 * Plays the game's sounds by clip name, taken from a JSON manifest that the constructor copies
 * into slots and lists. Most play calls end in PlayAudioClip, which keeps one entry in _sources
 * for each source it creates, so that one-shots can be reused and volume changes can reach running
 * voices. Steps and digs choose a list by sound kind and walk through its variations, and
 * continuous digging runs as a routine. A missing slot or list becomes an empty name or list,
 * which plays nothing. The settings are optional and are let go when the registry is ejected.
 */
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

// Cuts at the last dot, so "step.1.ogg" becomes "step.1"; a name without a dot is kept whole.
std::string ClipName(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

// Reads each section on its own: a missing section, or an entry of the wrong type, is skipped and
// the rest still loads. A root that is not an object gives an empty bank without an error, since
// find then returns end().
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
                // Creates the list before reading its files, so an empty array yields an empty
                // list rather than a missing one; both are silent when played.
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
        // Drops whatever was read before the exception, so the caller gets an empty bank and not a
        // partial one.
        return {};
    }
    return bank;
}

// The view points into the map's string and holds only while that entry lives. An unknown slot
// gives an empty view.
std::string_view SoundBank::Clip(std::string_view slot) const {
    auto it = Clips.find(slot);
    return it == Clips.end() ? std::string_view{} : std::string_view(it->second);
}

const std::vector<std::string>* SoundBank::List(std::string_view name) const {
    auto it = Lists.find(name);
    return it == Lists.end() ? nullptr : &it->second;
}

SoundManager::SoundManager(engine::Audio& audio, SoundBank bank, GameSettings* settings)
    : _audio(audio), _settings(settings) {
    // Copies each name, because `bank` is a parameter and its strings are gone once the
    // constructor returns.
    const auto clip = [&bank](std::string_view slot) { return std::string(bank.Clip(slot)); };
    const auto list = [&bank](std::string_view name) {
        const std::vector<std::string>* found = bank.List(name);
        return found ? *found : std::vector<std::string>{};
    };
    _buttonClick = clip("buttonClick");
    _pickup = clip("pickup");
    _drop = clip("drop");
    _doorOpen = clip("doorOpen");
    _doorClose = clip("doorClose");
    _chestOpen = clip("chestOpen");
    _chestClose = clip("chestClose");
    _lvlUped = clip("lvlUped");
    _expGoten = clip("expGoten");
    _poorWater = clip("poorWater");
    _scoopWater = clip("scoopWater");
    _manPain = clip("manPain");
    _womanPain = clip("womanPain");
    _buildBlock = clip("buildBlock");
    _bowShoot = clip("bowShoot");
    _explode = clip("explode");
    _fuse = clip("fuse");
    _itemBroken = clip("itemBroken");
    _eat = clip("eat");
    _lightning = clip("lightning");
    _raining = clip("raining");
    _extinguish = clip("extinguish");
    _openRewardWindow = clip("openRewardWindow");
    _claimReward = clip("claimReward");
    _itemPurchased = clip("itemPurchased");
    _grassStep = list("grassStep");
    _gravelStep = list("gravelStep");
    _ladderStep = list("ladderStep");
    _sandStep = list("sandStep");
    _snowStep = list("snowStep");
    _stoneStep = list("stoneStep");
    _woodStep = list("woodStep");
    _grassDig = list("grassDig");
    _gravelDig = list("gravelDig");
    _sandDig = list("sandDig");
    _snowDig = list("snowDig");
    _stoneDig = list("stoneDig");
    _woodDig = list("woodDig");
    _leavesDig = list("leavesDig");
    _glassDig = list("glassDig");
    _iceDig = list("iceDig");
    _woolDig = list("woolDig");
    _hit = list("hit");
    _entities = list("entities");
    for (const auto& [kindName, hurtClip] : bank.Hurt) {
        EntityId kind{};
        // Kinds that ParseName does not recognise are left out, so they simply have no hurt sound.
        if (ParseName(kindName, kind)) EntityHurtSound.push_back(vm::EntityHurtSound{kind, hurtClip});
    }
    if (_settings) {
        // The callback captures `this`, so the subscription has to be disconnected before the
        // manager goes; OnDestroy and the registry handler both do so.
        _volumeChanged = _settings->OnVolumeChange.Subscribe(
            [this](float previous, float now) { OnVolumeChanged(previous, now); });
    }
}

void SoundManager::OnCreate() {
    GetStage().KeepAcrossScenes(Object());
}

void SoundManager::OnDestroy() {
    // The dig loop goes first, so it cannot start another sound while the subscriptions and
    // sources are being released.
    StopPlayingDig();
    _volumeChanged.Disconnect();
    _ejected.Disconnect();
    _sources.clear();
}

// When the event fires, the settings are about to disappear, so the subscription is cut before the
// pointer is cleared. The dig loop stops before the voices do, so it cannot add a new one, and the
// object is destroyed last because the earlier steps use its members.
void SoundManager::FollowRegistry(engine::Event<>& ejected) {
    _ejected = ejected.Subscribe([this] {
        _volumeChanged.Disconnect();  // the settings go with the registry
        _settings = nullptr;
        StopPlayingDig();
        for (const AudioStruct& source : _sources) _audio.Mixer().Stop(source.Source);
        GetStage().Destroy(Object());
    });
}

// Without settings sounds play at full volume, which is also the case after the registry has been
// ejected.
float SoundManager::UserVolume() const {
    return _settings ? _settings->Volume() : 1.0f;
}

void SoundManager::PlayPain() {
    // Without settings the value 1 applies, which selects _manPain; any other value selects
    // _womanPain.
    const int gender = _settings ? _settings->Gender() : 1;
    PlayAudioClip(gender == 1 ? _manPain : _womanPain);
}

void SoundManager::PlayHit() {
    // The negative index asks for a random pick, where steps and digs pass a counter; the pitch of
    // 0.65 makes the hit deeper.
    PlayRandomSound(_hit, -1, 1.0f, 0.65f);
}

// Returns the clip's length, or 0 when the volume is zero, the name is empty or the clip cannot be
// found. A one-shot that is still playing is neither restarted nor doubled, yet its length is
// still returned.
float SoundManager::PlayAudioClip(std::string_view clip, bool isLoop, float volume, float pitch) {
    if (UserVolume() <= 0) return 0;
    if (clip.empty()) return 0;
    const std::shared_ptr<const engine::AudioClip> data = _audio.Clip(clip);
    if (!data) return 0;
    auto found =
        std::find_if(_sources.begin(), _sources.end(), [&](const AudioStruct& s) { return s.Clip == clip; });
    // A looping entry is not reused for a new request. For a one-shot, the first call fixes volume
    // and pitch: created at pitch 0.65, it replays at 0.65 even if a later call passes 1.
    if (found == _sources.end() || found->Loop) {
        CreateAudioSource(clip, isLoop, volume, pitch);
    } else if (!_audio.Mixer().IsPlaying(found->Source)) {
        // The same source again, with the volume and pitch it was made with.
        engine::VoiceSettings settings;
        settings.volume = found->Volume * UserVolume();
        settings.pitch = found->Pitch;
        // Stores the new voice id, since later volume changes and stops go through this entry.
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
    // Records the volume without the user's factor, so OnVolumeChanged can apply a new one. A clip
    // at 0.5 with user volume 0.8 plays at 0.4; after a change to 0.5 it plays at 0.25.
    _sources.push_back(AudioStruct{std::string(clip), voice, volume, pitch, isLoop});
    return voice;
}

// Recomputes from the stored base volume instead of scaling by now / previous, which would fail
// after a volume of 0. Pitch and loop are passed again because Change takes a full set of
// settings.
void SoundManager::OnVolumeChanged(float /*previous*/, float now) {
    for (const AudioStruct& source : _sources) {
        engine::VoiceSettings settings;
        settings.volume = source.Volume * now;
        settings.pitch = source.Pitch;
        settings.loop = source.Loop;
        _audio.Mixer().Change(source.Source, settings);
    }
}

// A negative `index` means a random choice; otherwise it wraps round the list, so with 4 clips
// index 5 plays number 1. The empty check must come first, as both paths divide by the count.
void SoundManager::PlayRandomSound(const std::vector<std::string>& list, int index, float volume,
                                   float pitch) {
    if (list.empty()) return;
    const int count = static_cast<int>(list.size());
    if (index < 0) {
        _randomState = _randomState * 1664525u + 1013904223u;
        // The low bits of a linear congruential generator repeat in short cycles, so the lowest 8
        // are dropped before taking the remainder.
        index = static_cast<int>((_randomState >> 8) % static_cast<std::uint32_t>(count));
    }
    PlayAudioClip(list[static_cast<std::size_t>(index % count)], false, volume, pitch);
}

void SoundManager::PlayStep(const Block& block) {
    PlayStep(block.Sound());
}

void SoundManager::PlayStep(SoundType kind) {
    // One counter serves all surfaces, so consecutive steps on the same surface play its clips in
    // turn instead of repeating one.
    ++_stepIndex;
    const std::vector<std::string>* list = nullptr;
    switch (kind) {
        case SoundType::Grass:
            list = &_grassStep;
            break;
        case SoundType::Gravel:
            list = &_gravelStep;
            break;
        case SoundType::Ladder:
            list = &_ladderStep;
            break;
        case SoundType::Sand:
            list = &_sandStep;
            break;
        case SoundType::Snow:
            list = &_snowStep;
            break;
        case SoundType::Stone:
            list = &_stoneStep;
            break;
        case SoundType::Wood:
            list = &_woodStep;
            break;
        // These kinds have no step list of their own and borrow the leaves' dig sounds.
        case SoundType::None:
        case SoundType::Leaves:
            list = &_leavesDig;
            break;
        default:
            return;  // not a surface one walks on
    }
    PlayRandomSound(*list, _stepIndex, kStepVolume, 1.0f);
}

void SoundManager::PlaySingleDig(const Block& block) {
    PlayDigSound(block.Sound());
}

void SoundManager::PlaySingleDig(SoundType kind) {
    PlayDigSound(kind);
}

// Kind None is silent, but a kind outside the list throws std::out_of_range. DigLoop catches that;
// PlaySingleDig lets it reach its caller.
void SoundManager::PlayDigSound(SoundType kind) {
    ++_digIndex;
    const std::vector<std::string>* list = nullptr;
    switch (kind) {
        case SoundType::None:
            return;
        case SoundType::Grass:
            list = &_grassDig;
            break;
        case SoundType::Gravel:
            list = &_gravelDig;
            break;
        // Ladders have step sounds of their own but share the wood's dig sounds.
        case SoundType::Ladder:
        case SoundType::Wood:
            list = &_woodDig;
            break;
        case SoundType::Sand:
            list = &_sandDig;
            break;
        case SoundType::Snow:
            list = &_snowDig;
            break;
        case SoundType::Stone:
            list = &_stoneDig;
            break;
        case SoundType::Leaves:
            list = &_leavesDig;
            break;
        case SoundType::Ice:
            list = &_iceDig;
            break;
        case SoundType::Glass:
            list = &_glassDig;
            break;
        case SoundType::Wool:
            list = &_woolDig;
            break;
        default:
            throw std::out_of_range("no dig sound for sound kind " + std::to_string(static_cast<int>(kind)));
    }
    PlayRandomSound(*list, _digIndex, 1.0f, 1.0f);
}

void SoundManager::PlayDig(const Block& block) {
    PlayDig(block.Sound());
}

void SoundManager::PlayDig(SoundType kind) {
    // Ends the previous loop first; otherwise its handle would be overwritten and two loops would
    // sound together.
    StopPlayingDig();
    _digTask = StartRoutine(DigLoop(kind));
}

// Plays at once, then again after each wait, until StopPlayingDig ends it. `kind` is taken by
// value, so it stays valid while the routine is suspended.
engine::Routine SoundManager::DigLoop(SoundType kind) {
    for (;;) {
        try {
            PlayDigSound(kind);
        } catch (const std::out_of_range& e) {
            engine::LogError("SoundManager: {}", e.what());
            // A kind without a dig sound would throw again on each pass, so the loop ends after
            // logging once.
            co_return;
        }
        co_await _wait;
    }
}

// Does nothing when no loop was started, so it can be called repeatedly, as the shutdown paths do.
void SoundManager::StopPlayingDig() {
    if (!_digTask) return;
    StopRoutine(*_digTask);
    _digTask.reset();
}

void SoundManager::PlayRaining() {
    PlayAudioClip(_raining, true, kRainVolume, 1.0f);
}

void SoundManager::StopRaining() {
    // The empty-name test keeps a manifest without a rain clip from matching any entry.
    auto found = std::find_if(_sources.begin(), _sources.end(),
                              [&](const AudioStruct& s) { return !_raining.empty() && s.Clip == _raining; });
    if (found == _sources.end()) return;
    _audio.Mixer().Stop(found->Source);
    // Removes the entry as well as stopping the voice, so volume changes no longer address it and
    // the next PlayRaining creates a new source.
    _sources.erase(found);
}

// Hands out the clip instead of playing it, so the user volume is not applied here. Kinds other
// than these three, and slots left empty, give null.
std::shared_ptr<const engine::AudioClip> SoundManager::GetClip(SoundType soundType) {
    const std::string* clip = nullptr;
    switch (soundType) {
        case SoundType::BowShoot:
            clip = &_bowShoot;
            break;
        case SoundType::Explode:
            clip = &_explode;
            break;
        case SoundType::Fuse:
            clip = &_fuse;
            break;
        default:
            return nullptr;
    }
    return clip->empty() ? nullptr : _audio.Clip(*clip);
}

// The numbers are positions in the manifest's "entities" list, so its order has to match this
// switch: zombie first, spider seventh. -1 means the entity has no call.
int SoundManager::GetEntityIdIndex(EntityId id) {
    switch (id) {
        case EntityId::Zombie:
            return 0;
        case EntityId::Pig:
            return 1;
        case EntityId::Chicken:
            return 2;
        case EntityId::Cow:
            return 3;
        case EntityId::Rabbit:
            return 4;
        case EntityId::Sheep:
            return 5;
        case EntityId::Spider:
            return 6;
        case EntityId::PeacefulFish:  // fish of either temper clucks like a chicken
        case EntityId::AggressiveFish:
            return 2;
        default:
            return -1;
    }
}

std::string_view SoundManager::EntityCall(EntityId entityId) const {
    const int index = GetEntityIdIndex(entityId);
    // The upper bound matters because the list's length comes from the manifest: with 5 names,
    // sheep at index 5 gets an empty view, which PlayEntity turns into silence.
    if (index < 0 || index >= static_cast<int>(_entities.size())) return {};
    return _entities[static_cast<std::size_t>(index)];
}

void SoundManager::PlayEntity(EntityId entityId) {
    PlayAudioClip(EntityCall(entityId));
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetEntityHurtClip(EntityId entityId) {
    // The first entry for the kind wins. The type needs its vm:: prefix in the lambda because the
    // member of the same name hides it.
    auto found =
        std::find_if(EntityHurtSound.begin(), EntityHurtSound.end(),
                     [entityId](const vm::EntityHurtSound& sound) { return sound.Kind == entityId; });
    return found == EntityHurtSound.end() || found->Clip.empty() ? nullptr : _audio.Clip(found->Clip);
}

}  // namespace vm
