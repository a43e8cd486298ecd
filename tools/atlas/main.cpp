// Paints the block atlas, the painting atlas and the liquid and fire textures from the sources
// under assets/. Usage: vellmark-atlas <assets source folder> <output folder> [<contact sheet folder>]

#include <filesystem>
#include <iostream>

#include "atlas/Atlas.h"
#include "atlas/Sheets.h"
#include "paint/PngCodec.h"

// Paints the block atlas first, then the four other textures, and writes them all under the
// output's textures folder; a third argument adds enlarged views for people. Returns 2 for a wrong
// argument count, 1 when a standard exception ends the work, and 0 otherwise.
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
        paint::Image blocks = atlas::BuildBlockAtlas(art);
        paint::WritePng(blocks, (out / "textures" / "blocks.png").string());
        if (argc == 4) {
            // Goes first because it creates the sheet folder, which WriteWorldPreview and
            // WriteEnlarged do not do themselves.
            atlas::WriteBlockSheets(blocks, argv[3]);
            atlas::WriteWorldPreview(blocks, argv[3]);
        }
        struct Texture {
            const char* name;
            paint::Image image;
            int enlarge;
        };
        // All four images are built before the loop writes any, so an exception while painting one
        // leaves blocks.png as the only new texture. The number enlarges just the viewing copy:
        // water is 32 pixels wide in the output and 256 in the sheet folder.
        Texture textures[] = {{"paintings", atlas::BuildPaintingAtlas(art), 3},
                              {"water", atlas::BuildWater(art), 8},
                              {"lava", atlas::BuildLava(art), 8},
                              {"fire", atlas::BuildFire(art), 6}};
        for (const Texture& t : textures) {
            paint::WritePng(t.image, (out / "textures" / (std::string(t.name) + ".png")).string());
            if (argc == 4)
                atlas::WriteEnlarged(t.image, t.enlarge, std::string(argv[3]) + "/" + t.name + ".png");
        }
    } catch (const std::exception& e) {
        std::cerr << "vellmark-atlas: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
