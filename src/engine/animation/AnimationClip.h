#pragma once

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;  // seconds from the clip's start
    glm::vec3 value{0};
};

/// How one named part of a jointed model moves through a clip, relative to its rest pose: Euler
/// degrees turned on top of its rest rotation, an offset added to its rest position, and a factor on
/// its rest scale. An empty list leaves that property alone.
struct PartTrack {
    std::string part;
    std::vector<Keyframe> rotation;
    std::vector<Keyframe> position;
    std::vector<Keyframe> scale;
};

/// A clip as data: tracks of named parts over `length` seconds. Immutable once loaded; any thread.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<PartTrack> tracks;

    const PartTrack* Track(const std::string& part) const;
};

/// The value at `time` between the keyframes around it (held before the first and after the last);
/// `fallback` when there are none.
glm::vec3 Sample(const std::vector<Keyframe>& keys, float time, glm::vec3 fallback);

}  // namespace engine
