#pragma once

#include "core/types/BlockTypes.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "entities/core/EntityId.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Audio;
class AudioClip;
}  // namespace engine

namespace vm {

class Block;
class GameSettings;

/// Which clip fills each sound slot of the game, by clip name (`sounds/<name>.wav`). Any slot may be
/// empty; a variant list may be empty or missing. Read from the built manifest `sounds/sounds.json`.
struct SoundBank {
    std::map<std::string, std::string, std::less<>> Clips;               // slot → clip
    std::map<std::string, std::vector<std::string>, std::less<>> Lists;  // list → variants in turn
    std::map<std::string, std::string, std::less<>> Hurt;                // creature kind name → clip

    /// Parses the manifest's text; an unreadable manifest gives an empty bank (and a log line).
    static SoundBank Parse(std::string_view json);
    std::string_view Clip(std::string_view slot) const;
    const std::vector<std::string>* List(std::string_view name) const;
};

/// A creature kind and the clip it cries out when hurt.
struct EntityHurtSound {
    EntityId Kind = EntityId::NotSet;
    std::string Clip;
};

/// Plays every flat (not positional) sound of the game by slot: the interface's click, the player's
/// steps, digging, building and the other one-shot sounds, weather, rewards. A clip never overlaps
/// itself: a repeat while it still sounds is dropped, and each non-looping clip has one voice, made on
/// first use and kept with the volume it was made with (times the player's volume). Looping clips get a
/// voice on every start. Steps and digs walk through their variants in turn; digging repeats every
/// 0.3 s from the first sound on until it is stopped. Nothing sounds at volume 0.
///
/// A scene component kept across scenes, made by the menu's registration when it holds none; it
/// destroys its own object when the registry that holds it is ejected. Main thread only.
class SoundManager final : public engine::Component {
  public:
    static constexpr float kDigInterval = 0.3f;
    static constexpr float kStepVolume = 0.2f;
    static constexpr float kRainVolume = 0.25f;

    /// `settings` gives the player's volume and gender (absent: full volume, male).
    SoundManager(engine::Audio& audio, SoundBank bank, GameSettings* settings);
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void PlayButtonClick() { PlayAudioClip(_buttonClick); }
    void PlayPickUp() { PlayAudioClip(_pickup); }
    void PlayDrop() { PlayAudioClip(_drop); }
    void PlayLvlUp() { PlayAudioClip(_lvlUped); }
    void PlayExperienceOrb() { PlayAudioClip(_expGoten); }
    void PlayChestOpen() { PlayAudioClip(_chestOpen); }
    void PlayChestClose() { PlayAudioClip(_chestClose); }
    void PlayDoorOpen() { PlayAudioClip(_doorOpen); }
    void PlayDoorClose() { PlayAudioClip(_doorClose); }
    void PlayPoorWater() { PlayAudioClip(_poorWater); }
    void PlayScoopWater() { PlayAudioClip(_scoopWater); }
    void PlayBuildBlock() { PlayAudioClip(_buildBlock); }
    void PlayBowShoot() { PlayAudioClip(_bowShoot); }
    void PlayEat() { PlayAudioClip(_eat); }
    void PlayLightning() { PlayAudioClip(_lightning); }
    void PlayExtinguish() { PlayAudioClip(_extinguish); }
    void PlayItemBroken() { PlayAudioClip(_itemBroken); }
    void PlayRewardOpenWindows() { PlayAudioClip(_openRewardWindow); }
    void PlayClaimReward() { PlayAudioClip(_claimReward); }
    void PlayItemPurchased() { PlayAudioClip(_itemPurchased); }
    /// The man's or the woman's cry, by the player's gender (1 male).
    void PlayPain();
    /// A random hit variant, lower (pitch 0.65).
    void PlayHit();
    void PlayJump() {}
    void PlayGrounded() {}
    void PlayMusic() {}

    /// One footstep for the block under the player, at volume 0.2; kinds above Leaves are silent.
    void PlayStep(const Block& block);
    void PlayStep(SoundType kind);
    /// One dig sound for the block (a block broken at once). Throws std::out_of_range for a kind that is
    /// no block's sound (bow, explosion, hurt, fuse).
    void PlaySingleDig(const Block& block);
    void PlaySingleDig(SoundType kind);
    /// Digging sounds for the block now and every 0.3 s until stopped; replaces a running loop.
    void PlayDig(const Block& block);
    void PlayDig(SoundType kind);
    void StopPlayingDig();
    bool IsDigging() const { return _digTask.has_value(); }

    /// The rain loop at volume 0.25; each start makes another loop. Stop ends the first one.
    void PlayRaining();
    void StopRaining();

    /// The clip a positional source plays for a sound kind: the bow, the explosion and the fuse.
    std::shared_ptr<const engine::AudioClip> GetClip(SoundType soundType);
    /// A creature kind's call, or nothing.
    void PlayEntity(EntityId entityId);
    /// The index of a creature kind's call in `_entities`, -1 without one.
    static int GetEntityIdIndex(EntityId id);
    /// The hurt clip of a creature kind: the first record of that kind, or none.
    std::shared_ptr<const engine::AudioClip> GetEntityHurtClip(EntityId entityId);

    /// Plays a clip by name; answers its length in seconds, 0 when nothing can play (volume 0, no clip).
    /// A non-looping clip that still sounds is not started again, and the answer is still its length.
    float PlayAudioClip(std::string_view clip, bool isLoop = false, float volume = 1, float pitch = 1);

    /// Voices this service made, in order, for tests and the volume.
    struct AudioStruct {
        std::string Clip;
        engine::AudioMixer::VoiceId Source = 0;
        float Volume = 1;  // before the player's volume
        float Pitch = 1;
        bool Loop = false;
    };
    const std::vector<AudioStruct>& Sources() const { return _sources; }
    int StepIndex() const { return _stepIndex; }
    int DigIndex() const { return _digIndex; }

    /// The player's volume went from `previous` to `now`: every voice follows, playing ones included.
    void OnVolumeChanged(float previous, float now);
    /// Destroys this service's object when `ejected` is raised (the registry going).
    void FollowRegistry(engine::Event<>& ejected);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    std::string_view EntityCall(EntityId entityId) const;
    void PlayRandomSound(const std::vector<std::string>& list, int index, float volume, float pitch);
    void PlayDigSound(SoundType kind);
    engine::Routine DigLoop(SoundType kind);
    float UserVolume() const;
    engine::AudioMixer::VoiceId CreateAudioSource(std::string_view clip, bool isLoop, float volume,
                                                  float pitch);

    engine::Audio& _audio;
    // The clip of each slot, by name; an empty name is an empty slot.
    std::string _buttonClick, _pickup, _drop, _doorOpen, _doorClose;
    std::string _chestOpen, _chestClose, _lvlUped, _expGoten, _poorWater;
    std::string _scoopWater, _manPain, _womanPain, _buildBlock, _bowShoot;
    std::string _explode, _fuse, _itemBroken, _eat, _lightning;
    std::string _raining, _extinguish, _openRewardWindow, _claimReward, _itemPurchased;
    // Variant lists, played in turn (steps, digs) or at random (hits); the creature calls by kind.
    std::vector<std::string> _grassStep, _gravelStep, _ladderStep, _sandStep, _snowStep, _stoneStep,
        _woodStep;
    std::vector<std::string> _grassDig, _gravelDig, _sandDig, _snowDig, _stoneDig;
    std::vector<std::string> _woodDig, _leavesDig, _glassDig, _iceDig, _woolDig;
    std::vector<std::string> _hit, _entities;
    std::vector<vm::EntityHurtSound> EntityHurtSound;  // the hurt cries by creature kind
    GameSettings* _settings;
    std::vector<AudioStruct> _sources;
    std::optional<engine::RoutineHandle> _digTask;
    const engine::Seconds _wait{kDigInterval};  // between two dig sounds
    int _stepIndex = 0;
    int _digIndex = 0;
    std::uint32_t _randomState = 0x9e3779b9u;
    engine::Connection _volumeChanged;
    engine::Connection _ejected;
};

}  // namespace vm
