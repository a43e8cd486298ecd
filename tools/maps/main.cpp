#include <algorithm>
#include <cstdio>
#include <string>

#include "MapPicture.h"
#include "generation/worldmap/SphericalGenerator.h"

using namespace vm;

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : ".";
    const int32_t seeds[] = {0, 1, 2, 20, 28, 36, 37, 38, 5, 22};
    for (int32_t seed : seeds) {
        gen::SphericalGenerator generator(seed, {}, 7919);
        generator.Generate();
        auto& tiles = generator.Tiles();
        int village = 0, river = 0, water = 0;
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y) {
                village += tiles.At(x, y).villageId >= 0;
                river += tiles.At(x, y).heightType == gen::HeightType::River;
                water += !tiles.At(x, y).collidable;
            }
        int hist[11][11] = {};
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y) {
                const auto& t = tiles.At(x, y);
                if (!t.collidable) continue;
                hist[std::min(10, int(t.heatValue * 10))][std::min(10, int(t.moistureValue * 10))]++;
            }
        for (int h = 0; h <= 10; ++h) {
            std::printf("T%3d:", h * 10);
            for (int m = 0; m <= 10; ++m) std::printf(" %5d", hist[h][m]);
            std::printf("\n");
        }
        std::printf("seed %d: rivers %zu river tiles %d water %d village tiles %d\n", seed,
                    generator.AcceptedRivers().size(), river, water, village);
        tools::WritePng(out + "/map_seed" + std::to_string(seed) + ".png", tools::PaintMap(tiles));
    }
    return 0;
}
