#pragma once
// Creature and avatar models as data: parts, boxes and paint read from a text file, turned into
// the engine's jointed-model and animator documents and a painted texture. Used only by the
// creature program.

#include <array>
#include <string>
#include <vector>

#include "paint/Image.h"
#include "paint/Palette.h"

namespace creatures {

// Sizes and places in texels, 16 to a block, measured from the model's feet; the model faces +z.
struct Part {
    std::string name, parent = "Root";
    std::array<float, 3> pivot{0, 0, 0};                // Where it turns, in model space.
    std::array<float, 3> from{0, 0, 0}, size{0, 0, 0};  // The box, from the pivot.
    std::string paint;                                  // A ramp name of the creature's colours.
    std::string role;     // How it moves: body, head, armA, armB, legA, legB, wingA, wingB, tail, jaw.
    std::string face;     // A face drawn on the box's front, if any.
    std::string pattern;  // An extra mark: spots, stripes, ribs, bandage, wool, armour.
    std::array<int, 2> uv{0, 0};  // Filled by packing.
};

struct Creature {
    std::string name;
    int textureWidth = 64, textureHeight = 64;
    std::vector<std::pair<std::string, std::string>> ramps;  // Colour name -> palette ramp.
    std::vector<Part> parts;
    std::string plan = "biped";     // biped, quadruped, spider, bird, crawler, block; item: no animator
    std::string attack = "strike";  // strike (a lunge and a blow) or swell (a lit fuse: it puffs up)
    std::string hands;  // The name of the upper layer of held arm poses (digging, eating); none when empty.
};

// Another picture for a creature: its name and the colours that differ.
struct Skin {
    std::string name, of;
    std::vector<std::pair<std::string, std::string>> ramps;
};

// A set of armour of one material, fitted over an avatar's parts.
struct Armour {
    std::string material, ramp, of;
};

struct Catalogue {
    std::vector<Creature> creatures;
    std::vector<Skin> skins;
    std::vector<Armour> armour;
};

// The four pieces of one material as creatures of their own: the avatar's parts that each piece
// covers, with boxes grown round them.
std::vector<Creature> ArmourPieces(const Creature& avatar, const Armour& armour);

Catalogue LoadCreatures(const std::string& path);

// Lays the parts' boxes out on the texture; throws when they do not fit.
void PackUv(Creature& c);
paint::Image PaintTexture(const Creature& c, const paint::Palette& pal);
std::string ModelJson(const Creature& c);
std::string AnimatorJson(const Creature& c);
// Front, side and back views, for contact sheets; or the front alone, for the list of looks.
paint::Image Views(const Creature& c, const paint::Image& texture, int scale, bool frontOnly = false);

}  // namespace creatures
