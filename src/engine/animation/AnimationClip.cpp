/*
 * Looks up a part's track by name and interpolates its keyframes, which must be sorted by time.
 */
#include "engine/animation/AnimationClip.h"

#include <glm/common.hpp>

namespace engine {

const PartTrack* AnimationClip::Track(const std::string& part) const {
    for (const PartTrack& track : tracks) {
        if (track.part == part) return &track;
    }
    return nullptr;
}

glm::vec3 Sample(const std::vector<Keyframe>& keys, float time, glm::vec3 fallback) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().time) return keys.front().value;
    // Keys at 1 s and 3 s give a quarter of the way at 1.5 s.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time < keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            const float span = b.time - a.time;
            return span > 0 ? glm::mix(a.value, b.value, (time - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}

}  // namespace engine
