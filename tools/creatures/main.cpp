// Writes every creature's and avatar's model, animator and texture, and each avatar skin.
// Usage: vellmark-creatures <assets source folder> <output folder> [<contact sheet folder>]

#include <filesystem>
#include <fstream>
#include <iostream>

#include "creatures/Creatures.h"
#include "paint/PngCodec.h"
#include "paint/Text.h"

namespace {

using namespace paint;

// A file that could not be opened leaves the stream failed, so the single test after the write
// reports that case too.
void WriteText(const std::string& text, const std::filesystem::path& path) {
    std::ofstream out(path);
    out << text << "\n";
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when any step throws and 0 otherwise. Armour pieces come
// first, then all creatures, then skins, because each stage uses what the one before left in the
// catalogue.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr
            << "usage: vellmark-creatures <assets source folder> <output folder> [<contact sheet folder>]\n";
        return 2;
    }
    try {
        std::filesystem::path src = argv[1], out = std::filesystem::path(argv[2]) / "models";
        std::filesystem::create_directories(out);
        Palette pal = Palette::Load((src / "palette" / "master.txt").string());
        creatures::Catalogue catalogue =
            creatures::LoadCreatures((src / "creatures" / "creatures.txt").string());
        std::vector<std::pair<std::string, Image>> views;
        // Runs before the creature loop so that the pieces are packed, painted and written there
        // like any other creature.
        for (const creatures::Armour& a : catalogue.armour) {
            auto avatar = std::find_if(catalogue.creatures.begin(), catalogue.creatures.end(),
                                       [&](const creatures::Creature& c) { return c.name == a.of; });
            if (avatar == catalogue.creatures.end())
                throw std::runtime_error("armour " + a.material + " for no avatar " + a.of);
            // The pieces are built into their own vector first. The insert may move the creatures
            // in memory, after which avatar no longer points at one, so it is not used again.
            auto pieces = creatures::ArmourPieces(*avatar, a);
            catalogue.creatures.insert(catalogue.creatures.end(), pieces.begin(), pieces.end());
        }
        // Taken by reference because PackUv stores the box places in the catalogue itself. The
        // painting and the model below read them, and so do the skins later through their copies.
        for (creatures::Creature& c : catalogue.creatures) {
            creatures::PackUv(c);
            Image texture = creatures::PaintTexture(c, pal);
            WritePng(texture, (out / (c.name + ".png")).string());
            WriteText(creatures::ModelJson(c), out / (c.name + ".json"));
            // Held things (tools) do not move by themselves.
            if (c.plan != "item") WriteText(creatures::AnimatorJson(c), out / (c.name + ".anim.json"));
            views.emplace_back(c.name, creatures::Views(c, texture, 3));
        }
        for (const creatures::Skin& skin : catalogue.skins) {
            auto base = std::find_if(catalogue.creatures.begin(), catalogue.creatures.end(),
                                     [&](const creatures::Creature& c) { return c.name == skin.of; });
            if (base == catalogue.creatures.end())
                throw std::runtime_error("skin " + skin.name + " of no creature " + skin.of);
            // The copy keeps the packed layout and changes colours alone, so the new picture fits
            // the model file already written for the base and no second model is needed. The base
            // stays as it was for other skins.
            creatures::Creature dressed = *base;
            for (const auto& [colour, ramp] : skin.ramps) {
                auto it = std::find_if(dressed.ramps.begin(), dressed.ramps.end(),
                                       [&](const auto& r) { return r.first == colour; });
                // A skin may replace a colour but not add one, so a misspelt colour stops the run.
                if (it == dressed.ramps.end())
                    throw std::runtime_error("skin " + skin.name + ": " + skin.of + " has no colour " +
                                             colour);
                it->second = ramp;
            }
            Image texture = creatures::PaintTexture(dressed, pal);
            WritePng(texture, (out / (skin.name + ".png")).string());
            // The picture in the list of looks: the avatar from the front.
            if (base->plan != "item")
                WritePng(creatures::Views(dressed, texture, 4, true),
                         (out / (skin.name + "_preview.png")).string());
            views.emplace_back(skin.name, creatures::Views(dressed, texture, 3));
            // The first-person arm of the look: its skin, and a sleeve of the shirt or the dress.
            auto arm = std::find_if(catalogue.creatures.begin(), catalogue.creatures.end(),
                                    [&](const creatures::Creature& c) { return c.name == "Arm" + skin.of; });
            // An arm model is optional. By now the skin's own pictures are written, so skipping
            // here loses nothing else.
            if (arm == catalogue.creatures.end()) continue;
            creatures::Creature sleeve = *arm;
            for (auto& [colour, ramp] : sleeve.ramps) {
                for (const auto& [from, given] : skin.ramps) {
                    // Equal names match, and the arm's sleeve also takes the skin's shirt or
                    // dress. With shirt=a and dress=b in that order the sleeve ends as b, since
                    // the loop goes on and the later match wins.
                    const bool match =
                        from == colour || (colour == "sleeve" && (from == "shirt" || from == "dress"));
                    if (match) ramp = given;
                }
            }
            WritePng(creatures::PaintTexture(sleeve, pal), (out / ("Arm" + skin.name + ".png")).string());
        }
        if (argc == 4) {
            // One labelled sheet: each model from the front, the side and the back.
            const Rgba ground{96, 118, 96, 255}, text{250, 244, 228, 255};
            // This pass only measures. It must break rows by the same rule as the drawing pass
            // below, or views would land outside the sheet. Views 200 wide take 220 each, so eight
            // fill 1760 and the ninth starts a new row.
            int width = 0, height = 0, rowH = 0, x = 0;
            for (auto& [name, v] : views) {
                if (x + v.Width() + 20 > 1800) x = 0, height += rowH, rowH = 0;
                x += v.Width() + 20;
                width = std::max(width, x);
                rowH = std::max(rowH, v.Height() + 24);
            }
            // A row's height is added when the next row begins, so the last one is still missing
            // here.
            height += rowH;
            Image sheet(width, height, ground);
            x = 0;
            int y = 0;
            rowH = 0;
            for (auto& [name, v] : views) {
                if (x + v.Width() + 20 > 1800) x = 0, y += rowH, rowH = 0;
                // The 20 spare texels across leave 10 on either side. Of the 24 spare below, 4 go
                // above the view and the label starts 4 under it.
                sheet.Draw(v, x + 10, y + 4);
                DrawText(sheet, x + 10, y + v.Height() + 8, name, text);
                x += v.Width() + 20;
                rowH = std::max(rowH, v.Height() + 24);
            }
            std::filesystem::create_directories(argv[3]);
            WritePng(sheet, std::string(argv[3]) + "/creatures.png");
        }
    } catch (const std::exception& e) {
        std::cerr << "vellmark-creatures: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
