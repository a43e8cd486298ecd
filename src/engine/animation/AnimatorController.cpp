/*
 * Turns JSON text into an AnimatorController and refuses documents whose names or shapes do not
 * fit together. Parse reads clips, then parameters, then layers, and that order matters: states
 * take pointers to clips, and transitions check their conditions and triggers against the
 * parameters. The helpers report trouble by throwing, and Parse turns that into a null result and
 * a message, so a half-filled controller does not get out.
 */
#include "engine/animation/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {
namespace {

using nlohmann::json;

// Bounds on what a model's animation may hold, so that a broken file cannot ask for the moon.
constexpr std::size_t kMaxItems = 4096;

// Carries a message from the nested readers up to Parse. It has no base class, so it needs its own
// catch clause beside the one for json::exception.
struct ParseError {
    std::string message;
};

// Marked noreturn so that the stateIndex lambda in ReadLayer may end in this call without
// returning a value.
[[noreturn]] void Fail(std::string message) {
    throw ParseError{std::move(message)};
}

// The result refers into `object`, which must outlive it. A value that is not an object has no
// keys to find, so it fails here just like a missing key.
const json& Need(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) Fail(where + ": no \"" + key + "\"");
    return *it;
}

std::vector<Keyframe> ReadKeys(const json& list, const std::string& where) {
    if (!list.is_array() || list.size() > kMaxItems) Fail(where + ": keyframes must be a list");
    std::vector<Keyframe> keys;
    for (const json& key : list) {
        if (!key.is_array() || key.size() != 4 ||
            !std::all_of(key.begin(), key.end(), [](const json& v) { return v.is_number(); })) {
            Fail(where + ": a keyframe is [seconds, x, y, z]");
        }
        keys.push_back(
            {key[0].get<float>(), {key[1].get<float>(), key[2].get<float>(), key[3].get<float>()}});
    }
    // The file may list keys out of order. The stable sort keeps keys of equal time as written, so
    // two keys at 0.5 hold their order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return keys;
}

AnimationClip ReadClip(const std::string& name, const json& data) {
    const std::string where = "clip " + name;
    if (!data.is_object()) Fail(where + ": not an object");
    AnimationClip clip;
    clip.name = name;
    clip.length = data.value("length", 1.0f);
    clip.loop = data.value("loop", true);
    if (!(clip.length > 0)) Fail(where + ": length must be above 0");
    // Held in a named value because items() refers to the object it walks; calling it on the
    // temporary from value() could leave the loop with a dangling reference.
    const json tracks = data.value("tracks", json::object());
    if (!tracks.is_object() || tracks.size() > kMaxItems) Fail(where + ": tracks must be an object");
    for (const auto& [part, track] : tracks.items()) {
        if (!track.is_object()) Fail(where + ": track " + part + " is not an object");
        PartTrack t;
        t.part = part;
        if (track.contains("rotation")) t.rotation = ReadKeys(track["rotation"], where + "/" + part);
        if (track.contains("position")) t.position = ReadKeys(track["position"], where + "/" + part);
        if (track.contains("scale")) t.scale = ReadKeys(track["scale"], where + "/" + part);
        clip.tracks.push_back(std::move(t));
    }
    return clip;
}

// Needs the controller's clips and parameters filled in already. The layer is appended at the very
// end, so until then controller.layers.size() is this layer's own index: a nameless second layer
// becomes "Layer 1".
void ReadLayer(AnimatorController& controller, const json& data) {
    AnimatorController::Layer layer;
    layer.name = data.value("name", std::string("Layer ") + std::to_string(controller.layers.size()));
    const std::string where = "layer " + layer.name;
    layer.weight = data.value("weight", controller.layers.empty() ? 1.0f : 0.0f);
    const json& states = Need(data, "states", where);
    if (!states.is_object() || states.empty() || states.size() > kMaxItems)
        Fail(where + ": states must be an object");
    // A json object is walked in key order, not file order, so states written as Run, Idle get the
    // indices 1 and 0.
    for (const auto& [name, state] : states.items()) {
        AnimatorController::State s;
        s.name = name;
        if (!state.is_object()) Fail(where + ": state " + name + " is not an object");
        if (state.contains("clip") && !state["clip"].is_null()) {
            auto clip = controller.clips.find(state["clip"].get<std::string>());
            if (clip == controller.clips.end()) Fail(where + ": state " + name + " plays an unknown clip");
            // The pointer stays good because map nodes do not move when others are added; taking
            // the clip out of the map would leave it dangling.
            s.clip = &clip->second;
        }
        s.speed = state.value("speed", 1.0f);
        layer.states.push_back(std::move(s));
    }
    auto stateIndex = [&](const std::string& name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) return static_cast<int>(i);
        }
        Fail(where + ": no state " + name);
    };
    // With no default given, index 0 is the first name in sorted order: Idle for a layer of Run
    // and Idle.
    layer.defaultState = data.contains("default") ? stateIndex(data["default"].get<std::string>()) : 0;
    const json transitions = data.value("transitions", json::array());
    if (!transitions.is_array()) Fail(where + ": transitions must be a list");
    for (const json& t : transitions) {
        AnimatorController::Transition transition;
        const std::string from = Need(t, "from", where).get<std::string>();
        if (from != "*") transition.from = stateIndex(from);
        transition.to = stateIndex(Need(t, "to", where).get<std::string>());
        const json when = t.value("when", json::object());
        for (const auto& [parameter, value] : when.items()) {
            auto known = controller.parameters.find(parameter);
            if (known == controller.parameters.end() ||
                known->second != AnimatorController::ParameterKind::Bool || !value.is_boolean()) {
                Fail(where + ": condition on " + parameter + " is not on a bool parameter");
            }
            transition.when.emplace_back(parameter, value.get<bool>());
        }
        transition.trigger = t.value("trigger", std::string());
        if (!transition.trigger.empty()) {
            auto known = controller.parameters.find(transition.trigger);
            if (known == controller.parameters.end() ||
                known->second != AnimatorController::ParameterKind::Trigger) {
                Fail(where + ": " + transition.trigger + " is not a trigger");
            }
        }
        transition.atEnd = t.value("atEnd", false);
        // A negative fade is raised to 0, and a missing one gives 0.1.
        transition.fade = std::max(0.0f, t.value("fade", 0.1f));
        layer.transitions.push_back(std::move(transition));
    }
    controller.layers.push_back(std::move(layer));
}

}  // namespace

// Writes `error` on failure only; after a success it holds whatever the caller left in it.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check reports.
    const json document = json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    try {
        const json clips = document.value("clips", json::object());
        const json parameters = document.value("parameters", json::object());
        if (!clips.is_object() || !parameters.is_object()) Fail("clips and parameters must be objects");
        for (const auto& [name, clip] : clips.items()) controller->clips.emplace(name, ReadClip(name, clip));
        for (const auto& [name, kind] : parameters.items()) {
            // A kind that is not a string equals neither word, so it ends in Fail as well.
            if (kind == "bool") {
                controller->parameters[name] = ParameterKind::Bool;
            } else if (kind == "trigger") {
                controller->parameters[name] = ParameterKind::Trigger;
            } else {
                Fail("parameter " + name + " must be \"bool\" or \"trigger\"");
            }
        }
        const json& layers = Need(document, "layers", "animator");
        if (!layers.is_array() || layers.empty() || layers.size() > 64) Fail("layers must be a list");
        for (const json& layer : layers) ReadLayer(*controller, layer);
    } catch (const ParseError& e) {
        error = e.message;
        return nullptr;
    } catch (const json::exception& e) {
        // Type mismatches land here, for example a "length" given as text or a "default" given as
        // a number.
        error = e.what();
        return nullptr;
    }
    return controller;
}

}  // namespace engine
