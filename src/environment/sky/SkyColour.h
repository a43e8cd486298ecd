#pragma once

#include "engine/render/Color.h"
#include "environment/DayNightTimeManager.h"

namespace vm {

/// The upper world's sky colour over the day and the fog band that goes with a render distance. Plain
/// values; any thread.
struct SkyColour {
    static inline const engine::Color kDay{162 / 255.0f, 195 / 255.0f, 206 / 255.0f, 1};
    static inline const engine::Color kNight{0, 21 / 255.0f, 45 / 255.0f, 1};
    static inline const engine::Color kInWater{0, 16 / 255.0f, 141 / 255.0f, 1};
    static inline const engine::Color kInLava{175 / 255.0f, 60 / 255.0f, 40 / 255.0f, 1};
    static inline const engine::Color kInNether{15 / 255.0f, 2 / 255.0f, 0, 1};

    /// The sky for an interval of the clock and its progress (0..1 through dawn or dusk).
    static engine::Color At(DayNightInterval interval, float progress);
};

/// Where the fog starts and ends, in blocks, outside water and lava.
struct FogBand {
    float start = 0;
    float end = 0;
    /// The band for a render distance in chunks: it ends half way to the last chunk and is a third of
    /// that deep, at most 20 blocks.
    static FogBand ForRenderDistance(int chunks);
};

}  // namespace vm
