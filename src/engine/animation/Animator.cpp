/*
 * Plays a controller's layered state machines on the named parts of a model. BindParts records the
 * parts and their rest pose; each Advance then lets every layer take at most one transition, moves
 * its clocks and calls Pose. Pose samples the clips, blends fades and layers into one offset per
 * part and writes it on top of the rest pose. Bools and triggers are shared by the layers, and the
 * controller itself is only read.
 */
#include "engine/animation/Animator.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Walks depth first and leaves out the object itself. This order decides which part wins when
// names repeat, as BindParts takes the first match.
void CollectParts(const SceneObject& object, std::vector<const SceneObject*>& out) {
    for (const Transform* child : object.GetTransform().Children()) {
        out.push_back(&child->Owner());
        CollectParts(child->Owner(), out);
    }
}

// Looping time wraps, so 5 s into a clip of 2 s reads at 1 s; other clips hold their last moment.
// Negative time counts as 0.
float ClipTime(const AnimationClip& clip, float time) {
    if (clip.loop) return std::fmod(std::max(0.0f, time), clip.length);
    return std::clamp(time, 0.0f, clip.length);
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : _controller(std::move(controller)) {
    Reset();
}

// The copy shares the controller and speed but starts in the default states with no bools or
// triggers set. Parts are not taken over, since they hold the ids of the source's objects;
// BindParts finds the copy's own.
Animator::Animator(const Animator& other)
    : Component(other), _controller(other._controller), _speed(other._speed) {
    Reset();
}

void Animator::Reset() {
    _layers.clear();
    _bools.clear();
    _triggers.clear();
    if (!_controller) return;
    for (const auto& layer : _controller->layers) {
        LayerState state;
        state.weight = layer.weight;
        state.state = layer.defaultState;
        _layers.push_back(state);
    }
}

// Until this has run Advance does nothing, because _ready is set at the end of BindParts.
void Animator::OnCreate() {
    BindParts();
}

void Animator::BindParts() {
    _parts.clear();
    std::vector<const SceneObject*> all;
    CollectParts(Object(), all);
    if (_controller) {
        std::vector<std::string> names;
        for (const auto& [clipName, clip] : _controller->clips) {
            for (const PartTrack& track : clip.tracks) names.push_back(track.part);
        }
        // Several clips usually move the same part; sorting brings equal names together so that
        // unique can drop them. Each part is then bound once and a missing one is warned about
        // once.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (const std::string& name : names) {
            auto found =
                std::find_if(all.begin(), all.end(), [&](const SceneObject* o) { return o->Name() == name; });
            if (found == all.end()) {
                LogWarning("animator on '{}': the model has no part '{}'", Object().Name(), name);
                continue;
            }
            // The transform as it stands now becomes the rest pose, so binding must happen before
            // the first Pose; binding a posed model would make that pose the new rest.
            const Transform& t = (*found)->GetTransform();
            _parts.push_back({name, (*found)->Id(), t.LocalPosition(), t.LocalRotation(), t.LocalScale()});
        }
    }
    _ready = _controller != nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    _bools[std::string(name)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

// Stays set until a transition takes it, ResetTrigger removes it or the animator is disabled.
void Animator::SetTrigger(std::string_view name) {
    _triggers[std::string(name)] = true;
}
void Animator::ResetTrigger(std::string_view name) {
    _triggers.erase(std::string(name));
}

int Animator::LayerIndex(std::string_view name) const {
    if (!_controller) return -1;
    for (std::size_t i = 0; i < _controller->layers.size(); ++i) {
        if (_controller->layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < LayerCount())
        _layers[std::size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::LayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? _layers[std::size_t(layer)].weight : 0.0f;
}

// The returned name belongs to the controller, or is a shared empty string for a layer out of
// range.
const std::string& Animator::CurrentState(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= LayerCount()) return none;
    return _controller->layers[std::size_t(layer)]
        .states[std::size_t(_layers[std::size_t(layer)].state)]
        .name;
}

void Animator::OnFrame() {
    Advance(GetStage().Time().delta);
}

void Animator::OnDisable() {
    // A hidden model forgets where it was: shown again, it starts from its default states.
    Reset();
}

void Animator::StepTransitions(std::size_t index) {
    const auto& layer = _controller->layers[index];
    LayerState& live = _layers[index];
    const auto& current = layer.states[std::size_t(live.state)];
    for (const auto& t : layer.transitions) {
        // A transition without a source state may start from any state. If it has no trigger it is
        // skipped while its target is already playing, or it would restart that state on each
        // step; with a trigger, the restart is allowed.
        if (t.from ? *t.from != live.state : t.to == live.state && t.trigger.empty()) continue;
        bool pass = std::all_of(t.when.begin(), t.when.end(),
                                [&](const auto& c) { return GetBool(c.first) == c.second; });
        if (pass && !t.trigger.empty()) {
            auto trigger = _triggers.find(t.trigger);
            pass = trigger != _triggers.end() && trigger->second;
        }
        // State time is not wrapped, so a looping clip also counts as ended after its first pass.
        // A state without a clip has ended at once.
        if (pass && t.atEnd) pass = !current.clip || live.time >= current.clip->length;
        if (!pass) continue;
        // Used up only when the transition is really taken. Layers later in the list no longer see
        // it in this step.
        if (!t.trigger.empty()) _triggers.erase(t.trigger);
        // The state being left keeps its own clock so that it plays on during the fade. If a fade
        // was still running, its older state is dropped here.
        live.previous = live.state;
        live.previousTime = live.time;
        live.state = t.to;
        live.time = 0;
        live.fade = t.fade;
        live.fadeTime = 0;
        return;
    }
}

void Animator::Advance(float seconds) {
    if (!_controller || !_ready) return;
    const float step = std::max(0.0f, seconds) * _speed;
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        // Transitions come before the clocks move, so atEnd judges the time reached by the last
        // step, and a newly entered state receives the whole of this one.
        StepTransitions(i);
        LayerState& live = _layers[i];
        const auto& states = _controller->layers[i].states;
        live.time += step * states[std::size_t(live.state)].speed;
        if (live.previous >= 0) {
            live.previousTime += step * states[std::size_t(live.previous)].speed;
            live.fadeTime += step;
            // A negative previous means no fade is running. A fade of 0 ends here in the step that
            // began it.
            if (live.fadeTime >= live.fade) live.previous = -1;
        }
    }
    Pose();
}

// moves tells a part the clip has no track for from one that is held at a zero offset; Pose needs
// this to let lower layers show through.
Animator::Offset Animator::SampleState(const AnimatorController::State& state, float time,
                                       const std::string& part, bool& moves) {
    Offset offset;
    moves = false;
    if (!state.clip) return offset;
    const PartTrack* track = state.clip->Track(part);
    if (!track) return offset;
    moves = true;
    const float t = ClipTime(*state.clip, time);
    offset.rotation = QuaternionFromEuler(Sample(track->rotation, t, glm::vec3(0)));
    offset.position = Sample(track->position, t, glm::vec3(0));
    offset.scale = Sample(track->scale, t, glm::vec3(1));
    return offset;
}

void Animator::Pose() {
    Stage& stage = GetStage();
    for (const Part& part : _parts) {
        // Parts are kept by id and looked up each time, so one that no longer resolves is passed
        // over.
        SceneObject* object = stage.Resolve(part.object);
        if (!object) continue;
        Offset pose;
        for (std::size_t i = 0; i < _layers.size(); ++i) {
            const LayerState& live = _layers[i];
            const auto& states = _controller->layers[i].states;
            bool moves = false;
            Offset layerPose = SampleState(states[std::size_t(live.state)], live.time, part.name, moves);
            if (live.previous >= 0) {
                bool movedBefore = false;
                const Offset before = SampleState(states[std::size_t(live.previous)], live.previousTime,
                                                  part.name, movedBefore);
                // 0.1 s into a fade of 0.4 s gives 0.25, a quarter of the way to the new state.
                const float f = live.fade > 0 ? std::clamp(live.fadeTime / live.fade, 0.0f, 1.0f) : 1.0f;
                layerPose.rotation = glm::slerp(before.rotation, layerPose.rotation, f);
                layerPose.position = glm::mix(before.position, layerPose.position, f);
                layerPose.scale = glm::mix(before.scale, layerPose.scale, f);
                moves = moves || movedBefore;
            }
            // A layer that does not touch this part leaves the result of the layers before it as
            // it is.
            if (!moves) continue;
            // The base layer sets the pose; the others lie over it by their weight.
            const float w = i == 0 ? 1.0f : live.weight;
            pose.rotation = glm::slerp(pose.rotation, layerPose.rotation, w);
            pose.position = glm::mix(pose.position, layerPose.position, w);
            pose.scale = glm::mix(pose.scale, layerPose.scale, w);
        }
        Transform& t = object->GetTransform();
        // Built from the stored rest pose and not from the current transform, so offsets do not
        // pile up from frame to frame. With the rest rotation on the left, the clip's turn happens
        // within the rest orientation.
        t.SetLocalRotation(part.restRotation * pose.rotation);
        t.SetLocalPosition(part.restPosition + pose.position);
        t.SetLocalScale(part.restScale * pose.scale);
    }
}

}  // namespace engine
