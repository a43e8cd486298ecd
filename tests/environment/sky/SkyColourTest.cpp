/*
 * Checks the sky colour for each part of the day and the fog band for several render distances.
 */
#include "environment/sky/SkyColour.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(SkyColourTest, DayNightAndTheBlendsOfDuskAndDawn) {
    EXPECT_EQ(engine::ToColor32(SkyColour::At(DayNightInterval::Day, 0)),
              (engine::Color32{162, 195, 206, 255}));
    EXPECT_EQ(engine::ToColor32(SkyColour::At(DayNightInterval::Night, 0.7f)),
              (engine::Color32{0, 21, 45, 255}));
    // Each channel blends in a straight line: a quarter into dusk, red has gone from 162 to 121.5
    // and blue from 206 to 165.75.
    const engine::Color quarter = SkyColour::At(DayNightInterval::Dusk, 0.25f);
    EXPECT_NEAR(quarter.r, (162 + (0 - 162) * 0.25f) / 255.0f, 1e-6);
    EXPECT_NEAR(quarter.b, (206 + (45 - 206) * 0.25f) / 255.0f, 1e-6);
    EXPECT_EQ(SkyColour::At(DayNightInterval::Dawn, 0), SkyColour::kNight);
    EXPECT_EQ(SkyColour::At(DayNightInterval::Dawn, 1), SkyColour::kDay);
    EXPECT_EQ(SkyColour::At(DayNightInterval::Dusk, 3), SkyColour::kNight);  // progress is clamped
    EXPECT_EQ(engine::ToColor32(SkyColour::kInWater), (engine::Color32{0, 16, 141, 255}));
    EXPECT_EQ(engine::ToColor32(SkyColour::kInNether), (engine::Color32{15, 2, 0, 255}));
}

TEST(SkyColourTest, FogBandFollowsTheRenderDistance) {
    struct Case {
        int chunks;
        float start, end;
    };
    // The band ends at 8 units a chunk and mostly starts at two thirds of that: 7 chunks give 56
    // and 37.333. The case of 8 differs, starting at 44 rather than 42.667.
    for (const Case& c : {Case{7, 37.333f, 56}, Case{8, 44, 64}, Case{3, 16, 24}, Case{4, 21.333f, 32}}) {
        const FogBand band = FogBand::ForRenderDistance(c.chunks);
        EXPECT_NEAR(band.start, c.start, 1e-3) << c.chunks;
        EXPECT_FLOAT_EQ(band.end, c.end) << c.chunks;
    }
}

}  // namespace
}  // namespace vm
