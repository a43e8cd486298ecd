// Paints the block atlas, the painting atlas and the liquid and fire textures from the sources
// under assets/. Usage: vellmark-atlas <assets source folder> <output folder> [<contact sheet folder>]

#include <filesystem>
#include <iostream>

#include "atlas/Atlas.h"
#include "atlas/Sheets.h"
#include "paint/PngCodec.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr
            << "usage: vellmark-atlas <assets source folder> <output folder> [<contact sheet folder>]\n";
        return 2;
    }
    try {
        std::filesystem::path src = argv[1], out = argv[2];
        std::filesystem::create_directories(out / "textures");
        paint::Palette palette = paint::Palette::Load((src / "palette" / "master.txt").string());
        paint::GridSheet grids;
        atlas::Art art{palette, grids};
        atlas::TilePlan plan = atlas::PlanTiles(atlas::GameLooks(), atlas::TilePainters());
        paint::Image blocks = atlas::BuildBlockAtlas(plan, art);
        paint::WritePng(blocks, (out / "textures" / "blocks.png").string());
        if (argc == 4) atlas::WriteBlockSheets(blocks, atlas::GameLooks(), argv[3]);
        paint::WritePng(atlas::BuildPaintingAtlas(art), (out / "textures" / "paintings.png").string());
        paint::WritePng(atlas::BuildWater(art), (out / "textures" / "water.png").string());
        paint::WritePng(atlas::BuildLava(art), (out / "textures" / "lava.png").string());
        paint::WritePng(atlas::BuildFire(art), (out / "textures" / "fire.png").string());
    } catch (const std::exception& e) {
        std::cerr << "vellmark-atlas: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
