/*
 * Picks the upper world's sky colour for a clock interval and sizes the fog band for a render
 * distance, both as plain calculations with no stored state.
 */
#include "environment/sky/SkyColour.h"

#include <algorithm>

namespace vm {

namespace {
engine::Color Blend(const engine::Color& from, const engine::Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from * (1.0f - t) + to * t;  // exact at both ends
}
}  // namespace

engine::Color SkyColour::At(DayNightInterval interval, float progress) {
    switch (interval) {
        case DayNightInterval::Day:
            return kDay;
        case DayNightInterval::Night:
            return kNight;
        case DayNightInterval::Dusk:
            return Blend(kDay, kNight, progress);
        case DayNightInterval::Dawn:
            return Blend(kNight, kDay, progress);
    }
    return kDay;
}

FogBand FogBand::ForRenderDistance(int chunks) {
    const float size = float(chunks) * 0.5f * 16.0f;
    // The 20-block cap takes over above 7 chunks: 4 chunks give about 21.3 to 32, 8 chunks give 44
    // to 64.
    const float width = std::min(size * 20.0f / 60.0f, 20.0f);
    return {size - width, size};
}

}  // namespace vm
