/*
 * A blast given to the pool goes to the first effect object that is not playing, or to a newly
 * created one. That object emits one burst of smoke and starts the clip, then OnFrame counts down
 * two separate timers: one for drawing the smoke, one for how long the object counts as playing.
 * The particle system and the audio source come from OnCreate, and a play skips whichever of them
 * is absent.
 */
#include "simulation/explosions/ExplosionEffects.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Particles.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"

namespace vm {

namespace {

engine::ParticleSettings SmokeSettings() {
    engine::ParticleSettings s;
    s.boxSize = {1.6f, 1.2f, 1.6f};
    s.rate = 0;  // bursts only
    // This is also the ceiling for a burst of 24 puffs per unit of power: power 4 emits 96, while
    // power 7 would give 168 and is cut to 160.
    s.maximum = 160;
    s.lifetime = 1.6f;
    s.lifetimeSpread = 0.7f;
    s.direction = {0, 1, 0};
    s.speed = 1.6f;
    s.speedSpread = 1.4f;
    s.directionSpread = 1;
    s.gravity = {0, 0.6f, 0};  // warm smoke keeps rising
    s.size = 0.7f;
    s.endSize = 2.4f;
    s.startColor = {92, 88, 96, 235};
    s.startColorMax = engine::Color32{236, 232, 226, 255};
    s.fadeOut = true;
    s.worldSpace = true;
    return s;
}

}  // namespace

ExplosionEffects::ExplosionEffects(Look look) : _look(std::move(look)) {}

ExplosionEffects::~ExplosionEffects() = default;

void ExplosionEffects::OnCreate() {
    engine::Engine* engine = GetStage().GetEngine();
    if (engine == nullptr) return;
    if (_look.smoke) {
        _smoke =
            std::make_unique<engine::ParticleSystem>(engine->GetRenderScene(), _look.smoke, SmokeSettings());
        // The system stays stopped and hidden until a blast, so an idle pooled object draws no
        // smoke.
        _smoke->Stop();
        _smoke->GetRenderable().SetEnabled(false);
    }
    _audioSource = &Object().AddComponent<engine::AudioSource>(engine->GetAudio());
    _audioSource->clip = _look.clip;
    _audioSource->positional = true;
}

void ExplosionEffects::OnDestroy() {
    _smoke.reset();
    _audioSource = nullptr;
}

void ExplosionEffects::PlayExplosionEffects(const glm::vec3& position, float power) {
    if (_playing) return;
    GetTransform().SetPosition(position);
    if (_smoke) {
        _smoke->SetMatrix(glm::translate(glm::mat4(1), position));
        // A muted blast does not set _playing, so this object can be taken again while its old
        // puffs are alive; they are dropped here.
        _smoke->Clear();
        _smoke->GetRenderable().SetEnabled(true);
        // A bigger blast makes more smoke.
        _smoke->Emit(std::clamp(static_cast<int>(power * 24), 12, _smoke->Settings().maximum));
        _smokeLeft = SmokeSeconds;
    }
    const float volume = _look.volume ? _look.volume() : 1.0f;
    engine::AudioSource* source = _audioSource;
    // Leaving here keeps _playing false, so the pool may give this object to the next blast.
    if (volume <= 0 || source == nullptr || !source->clip) return;
    const bool firstPerson = !_look.firstPersonCamera || _look.firstPersonCamera();
    source->range = (firstPerson ? 15.0f : 30.0f) * power;
    source->volume = volume;
    source->Play();
    _playing = true;
    // The longer of the two wins: a clip of 1 second still holds the object for the 2.5 seconds of
    // smoke.
    _left = std::max(SmokeSeconds, source->Length());
}

void ExplosionEffects::OnFrame() {
    const float seconds = GetStage().Time().delta;
    if (_playing) {
        _left -= seconds;
        if (_left <= 0) _playing = false;
    }
    // The smoke has its own timer because it also runs after a muted blast, when _playing is
    // false.
    if (!_smoke || _smokeLeft <= 0) return;
    _smokeLeft -= seconds;
    const engine::Camera* camera = _look.camera ? _look.camera() : nullptr;
    // Without a camera the puffs stand still, but their time still runs out.
    if (camera != nullptr) _smoke->Step(seconds, *camera);
    if (_smokeLeft <= 0 || _smoke->AliveCount() == 0) {
        _smokeLeft = 0;
        _smoke->Clear();
        _smoke->GetRenderable().SetEnabled(false);
    }
}

std::size_t ExplosionEffects::SmokeCount() const {
    return _smoke ? _smoke->AliveCount() : 0;
}

void ExplosionEffectsPool::Play(const glm::vec3& position, float power) {
    engine::Stage& stage = GetStage();
    for (engine::ObjectId id : _explosionEffects) {
        // Ids are resolved on every use, so an object that has left the stage gives null and is
        // passed over.
        engine::SceneObject* object = stage.Resolve(id);
        auto* effects = object ? object->GetComponent<ExplosionEffects>() : nullptr;
        if (effects != nullptr && !effects->IsPlaying()) {
            effects->PlayExplosionEffects(position, power);
            return;
        }
    }
    engine::SceneObject& object = stage.CreateObject("ExplosionEffects", &Object());
    auto& effects = object.AddComponent<ExplosionEffects>(_look);
    _explosionEffects.push_back(object.Id());
    effects.PlayExplosionEffects(position, power);
}

std::size_t ExplosionEffectsPool::SmokeCount() const {
    std::size_t count = 0;
    for (engine::ObjectId id : _explosionEffects) {
        engine::SceneObject* object = GetStage().Resolve(id);
        if (auto* effects = object ? object->GetComponent<ExplosionEffects>() : nullptr)
            count += effects->SmokeCount();
    }
    return count;
}

}  // namespace vm
