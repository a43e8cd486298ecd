#pragma once

#include "engine/animation/AnimationClip.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What an Animator plays, as data: named bool and trigger parameters, and layers of states joined by
/// transitions. The first layer is the base; each further layer is laid over it with its weight, on
/// the parts its current clip moves. Read from JSON:
///   {"clips": {"Walk": {"length": 1, "loop": true,
///                       "tracks": {"LeftLeg": {"rotation": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0,
///                       0]]}}}},
///    "parameters": {"Run": "bool", "Attack": "trigger"},
///    "layers": [{"name": "Base", "weight": 1, "default": "Idle",
///                "states": {"Idle": {}, "Run": {"clip": "Walk", "speed": 1}},
///                "transitions": [{"from": "Idle", "to": "Run", "when": {"Run": true}, "fade": 0.1},
///                                {"from": "*", "to": "Hit", "trigger": "Attack"},
///                                {"from": "Hit", "to": "Idle", "atEnd": true}]}]}
/// Keyframes are [seconds, x, y, z]. Immutable once loaded; shared by every animator that plays it.
struct AnimatorController {
    enum class ParameterKind { Bool, Trigger };
    struct State {
        std::string name;
        const AnimationClip* clip = nullptr;  // none: the rest pose
        float speed = 1;
    };
    struct Transition {
        std::optional<int> from;  // none: from any other state
        int to = 0;
        std::vector<std::pair<std::string, bool>> when;  // bool parameters that must have these values
        std::string trigger;                             // consumed when the transition is taken
        bool atEnd = false;                              // once the state's clip has played through
        float fade = 0.1f;                               // seconds of blending into the new state
    };
    struct Layer {
        std::string name;
        float weight = 1;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
    };

    AnimatorController() = default;
    AnimatorController(const AnimatorController&) = delete;  // states point into `clips`
    AnimatorController& operator=(const AnimatorController&) = delete;

    std::map<std::string, AnimationClip, std::less<>> clips;
    std::map<std::string, ParameterKind, std::less<>> parameters;
    std::vector<Layer> layers;

    /// Null, with the reason in `error`, for text that is not such a document.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view json, std::string& error);
};

}  // namespace engine
