/*
 * Checks that the cloud sheet and the loose sky and weather pictures under assets/textures exist
 * and have something painted on them. Clouds are found through the manifest and judged by how much
 * of their rectangle is filled, while the single pictures are loaded by file name and need only a
 * few visible pixels.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

namespace {

std::filesystem::path Textures() {
    return engine::ExecutableDirectory() / "assets" / "textures";
}

TEST(SkyTextures, SixteenCloudShapesAndTheSunMoonAndWeatherArePainted) {
    std::ifstream in(Textures() / "clouds.json");
    ASSERT_TRUE(in);
    nlohmann::json manifest = nlohmann::json::parse(in);
    auto sheet = engine::LoadImageFile((Textures() / manifest["texture"].get<std::string>()).string());
    ASSERT_TRUE(sheet);
    for (int i = 0; i < 16; ++i) {
        char name[16];
        // Pads the number to two digits, so the sprites run from cloud00 to cloud15.
        std::snprintf(name, sizeof name, "cloud%02d", i);
        ASSERT_TRUE(manifest["sprites"].contains(name)) << name;
        auto r = manifest["sprites"][name];
        int x = r[0], y = r[1], w = r[2], h = r[3];
        ASSERT_LE(x + w, sheet->width);
        ASSERT_LE(y + h, sheet->height);
        int filled = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) filled += sheet->At(xx, yy).a > 0;
        // More than a fifth of the rectangle must be visible: 64 by 32 is 2048 pixels, so at least
        // 410.
        EXPECT_GT(filled, w * h / 5) << name << " is too thin to read as a cloud";
    }
    for (const char* file : {"sun.png", "moon.png", "star.png", "rain.png", "snow.png", "flash.png",
                             "smoke.png", "shadow.png"}) {
        auto image = engine::LoadImageFile((Textures() / file).string());
        ASSERT_TRUE(image) << file;
        int opaque = 0;
        for (const auto& p : image->pixels) opaque += p.a > 0;
        EXPECT_GT(opaque, 3) << file;
    }
}

}  // namespace
